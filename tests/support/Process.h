#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

// Running commands from the tests: the install, the scripts and the tools
// as a user runs them.

// A word for the shell, in single quotes.
inline std::string Quote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct CommandResult {
    int exitCode = -1; // -1: did not end normally
    std::string out;
    std::string err;
};

// Runs `command` through the shell with its output kept in `scratch`.
inline CommandResult RunCommand(const std::string& command, const std::filesystem::path& scratch)
{
    const auto out = scratch / "command.out";
    const auto err = scratch / "command.err";
    const int status =
        std::system((command + " >" + Quote(out.string()) + " 2>" + Quote(err.string())).c_str());
    CommandResult result;
    if (status != -1 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadText(out);
    result.err = ReadText(err);
    return result;
}
