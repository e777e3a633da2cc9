/*
 * Stage() fills a temporary file and Commit() hands it over to take the real name, in that order.
 * Between the two m_fd is 0 or more, which tells the destructor there is a file to discard.
 */
#include "common/StagedOutput.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

#include "platform/FileUtil.h"

StagedOutput::~StagedOutput()
{
    if (m_fd >= 0)
        DiscardTemporaryFile(m_fd, m_staged);
}

bool StagedOutput::Stage(const std::string& text, std::string* error)
{
    return Stage(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

bool StagedOutput::Stage(const std::vector<std::uint8_t>& bytes, std::string* error)
{
    return Stage(bytes.data(), bytes.size(), error);
}

bool StagedOutput::Stage(const std::uint8_t* data, std::size_t size, std::string* error)
{
    std::string problem;
    m_fd = CreateTemporaryFile(m_path, m_staged, &problem);
    // Flushed now: only the renames of the commit are left to fail.
    if (m_fd >= 0 && WriteToDescriptor(m_fd, data, size) && ::fsync(m_fd) == 0)
        return true;
    // The file's own name, not its temporary one.
    if (error)
        *error =
            "cannot write " + m_path + ": " + (m_fd < 0 ? SystemReasonOf(problem) : std::strerror(errno));
    // Discarded only after the message is built, as the cleanup's own calls may change errno.
    if (m_fd >= 0)
        DiscardTemporaryFile(m_fd, m_staged);
    m_fd = -1;
    return false;
}

bool StagedOutput::Commit(std::string* error)
{
    const int fd = m_fd;
    // Cleared before the call, whatever its result, so the destructor does not discard a
    // descriptor already handed over.
    m_fd = -1;
    return CommitTemporaryFile(fd, m_staged, m_path, error);
}
