#include "data/SampleFileWindow.h"
#include "data/RecordingUnits.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr std::int64_t kFrameBytes = 3;
// A small read fetches a minute ahead (ten slices), and a minute of history is
// plenty for the per-beat reads, which lag the slices by 10 to 20 seconds;
// five minutes are kept.
constexpr std::int64_t kReadAheadBytes = kSamplesPerMinute * kFrameBytes;
constexpr std::int64_t kHistoryBytes = 30000 * kFrameBytes;

} // namespace

std::atomic<long long> SampleFileWindow::s_reads{0};

ssize_t ReadFull(int fd, std::uint8_t* out, std::size_t n, off_t offset, std::atomic<long long>* calls)
{
    std::size_t done = 0;
    while (done < n) {
        if (calls != nullptr)
            ++*calls;
        const ssize_t r = offset < 0 ? ::read(fd, out + done, n - done)
                                     : ::pread(fd, out + done, n - done, offset + static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

void SampleFileWindow::Reset(int fd, std::int64_t lengthBytes)
{
    m_fd = fd;
    m_length = fd >= 0 ? std::max<std::int64_t>(lengthBytes, 0) : 0;
    m_start = 0;
    m_bytes.clear();
}

const std::uint8_t* SampleFileWindow::Hold(std::int64_t from, std::int64_t to, std::int64_t* held)
{
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, m_length);
    *held = 0;
    if (m_fd < 0 || from >= to)
        return nullptr;
    const std::int64_t end = m_start + static_cast<std::int64_t>(m_bytes.size());
    if (from < m_start || from > end) {
        // Not next to what is held: start afresh at `from`.
        m_start = from;
        m_bytes.clear();
        Fetch(from, std::max(to, from + kReadAheadBytes));
    } else if (to > end) {
        Fetch(end, std::max(to, end + kReadAheadBytes));
        DropBefore(std::min(from, m_start + static_cast<std::int64_t>(m_bytes.size()) - kHistoryBytes));
    }
    const std::int64_t heldEnd = m_start + static_cast<std::int64_t>(m_bytes.size());
    *held = std::clamp<std::int64_t>(heldEnd - from, 0, to - from);
    return m_bytes.data() + (from - m_start);
}

// Appends the file's bytes [at, until) to the held ones (at is their end),
// keeping only what the read gave.
void SampleFileWindow::Fetch(std::int64_t at, std::int64_t until)
{
    until = std::min(until, m_length);
    const auto base = static_cast<std::size_t>(at - m_start);
    const auto want = static_cast<std::size_t>(std::max<std::int64_t>(until - at, 0));
    m_bytes.resize(base + want);
    const ssize_t got = ReadFull(m_fd, m_bytes.data() + base, want, static_cast<off_t>(at), &s_reads);
    m_bytes.resize(base + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
}

// Forgets the bytes before `keepFrom`, in steps of at least the history so
// that the copy this costs stays small against the bytes read.
void SampleFileWindow::DropBefore(std::int64_t keepFrom)
{
    const std::int64_t drop = keepFrom - m_start;
    if (drop < kHistoryBytes)
        return;
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(drop));
    m_start = keepFrom;
}
