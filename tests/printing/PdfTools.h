#pragma once

// Reading printed PDFs back with poppler's command-line tools, and printing
// a job to PDF through the print driver.
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <QImage>
#include <QPrinter>

#include "printing/CPrintDriver.h"
#include "printing/PrintPlan.h"
#include "printing/ReportPainter.h"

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

// The -layout text of every page, in page order.
inline std::vector<std::string> PdfPageTexts(const std::string& pdf)
{
    const std::string all = RunTool("pdftotext -layout '" + pdf + "' -");
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t ff = all.find('\f'); ff != std::string::npos; ff = all.find('\f', from)) {
        pages.push_back(all.substr(from, ff - from));
        from = ff + 1;
    }
    return pages;
}

// A word of a page and its box, in points from the page's top-left corner.
struct PdfWord {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// The words of page `page` (from 1) as pdftotext -bbox boxes them.
inline std::vector<PdfWord> PdfPageWords(const std::string& pdf, int page)
{
    const std::string p = std::to_string(page);
    const std::string xml = RunTool("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' -");
    static const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

// Page `page` (from 1) rendered at `dpi` into `stem`.png.
inline QImage RenderPdfPage(const std::string& pdf, int page, int dpi, const std::string& stem)
{
    const std::string p = std::to_string(page);
    RunTool("pdftoppm -singlefile -f " + p + " -l " + p + " -r " + std::to_string(dpi) + " -png '" + pdf +
            "' '" + stem + "'");
    return QImage(QString::fromStdString(stem + ".png"));
}

// Prints `selection` of a test to `pdf` at 600 dpi with the print settings at
// `settingsPath`; the plan of the job goes to `plan`.
inline void PrintToPdf(const PrintSources& sources, const PrintPlan::Selection& selection,
                       const std::string& pdf, const std::string& settingsPath, PrintPlan* plan = nullptr)
{
    QPrinter printer(QPrinter::HighResolution);
    CPrintDriver::Host host;
    host.showPanes = [](bool) {};
    host.runSelector = [selection](COndrimaDoc*, PrintPlan::Selection& out) {
        out = selection;
        return true;
    };
    host.runPrintDialog = [pdf](QPrinter& p, int) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    CPrintDriver driver(printer, sources, host);
    driver.SetSettingsPath(settingsPath);
    driver.Print();
    if (plan)
        *plan = driver.Plan();
}

} // namespace printtest
