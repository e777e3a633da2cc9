#pragma once

// Reading printed PDFs back with poppler's command-line tools.
#include <cstdio>
#include <regex>
#include <string>

namespace printtest {

// What `command` writes to its standard output.
inline std::string RunTool(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The page count pdfinfo gives, or -1.
inline int PdfPages(const std::string& pdf)
{
    std::smatch m;
    const std::string info = RunTool("pdfinfo '" + pdf + "'");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// How often `what` occurs in `text`.
inline int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace printtest
