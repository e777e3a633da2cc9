#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An output file of the tool written whole under a temporary name beside
// it, flushed and held by this process, that takes its name only at
// Commit(): a run that stops before then leaves the file of the name as it
// was, and the temporary file of a killed run goes at the next write beside
// it. Uncommitted, it is removed when the object goes.
class StagedOutput {
public:
    explicit StagedOutput(std::string path) : m_path(std::move(path)) {}
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    const std::string& Path() const { return m_path; }
    // False with the reason, which names the file, when it cannot be written.
    bool Stage(const std::vector<std::uint8_t>& bytes, std::string* error);
    bool Stage(const std::string& text, std::string* error);
    bool Commit(std::string* error);

private:
    bool Stage(const std::uint8_t* data, std::size_t size, std::string* error);

    std::string m_path;
    std::string m_staged;
    int m_fd = -1;
};
