/*
 * Forks a child that opens the database and reads the table, while the parent collects the answer
 * from a pipe and rebuilds the rows from it. The child turns its result into bytes with Encode;
 * the parent runs ReadAnswer, then waitpid, then Decode, and accepts rows only when the pipe
 * reached end of file, the child exited with status 0 and the bytes parse completely. Encode and
 * Decode share the tags and the length layout, so a change to one needs the matching change in the
 * other.
 */
#include "platform/LegacyTableReader.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileUtil.h"

namespace {

using Row = LegacyDatabase::Row;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// What the child writes: a row is 'R' and its cells, a cell is 0 (NULL) or 1
// with a 32-bit length and the bytes; 'E' ends a whole table; 'F' with a
// length and a text is a failure the reader itself reported.
constexpr std::uint8_t kRowTag = 'R';
constexpr std::uint8_t kEndTag = 'E';
constexpr std::uint8_t kFailureTag = 'F';
// Far above any patient table; an answer beyond it is not one.
constexpr std::size_t kMaxAnswerBytes = std::size_t{256} << 20;

// The reason reported when the child gave none: after a crash, an oversized answer or bytes that
// do not parse.
const char* const kDamaged = "the file is damaged and cannot be read";

// The length goes lowest byte first, as AnswerReader::Text expects: 300 is written as 44, 1, 0, 0.
void PutText(Bytes& out, const std::string& text)
{
    const auto n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    out.insert(out.end(), text.begin(), text.end());
}

// The number of cells per row is not sent: Decode takes it from the caller's column list, so a row
// must hold exactly one cell per requested column, as ReadTable builds it.
Bytes Encode(bool ok, const std::vector<Row>& rows, const std::string& failure)
{
    Bytes out;
    if (!ok) {
        out.push_back(kFailureTag);
        PutText(out, failure);
        return out;
    }
    for (const Row& row : rows) {
        out.push_back(kRowTag);
        for (const auto& cell : row) {
            out.push_back(cell ? 1 : 0);
            if (cell)
                PutText(out, *cell);
        }
    }
    out.push_back(kEndTag);
    return out;
}

[[noreturn]] void RunChild(int out, const std::string& path, const std::string& table,
                           const std::vector<std::string>& columns)
{
    // A crash ends the child at once, without the parent's handlers; the
    // library's complaints about the file are not for the user.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGPIPE})
        std::signal(sig, SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0)
        ::dup2(null, STDERR_FILENO);

    LegacyDatabase db;
    std::vector<Row> rows;
    std::string failure;
    // When Open fails, ReadTable is not called and the reason from Open stays in `failure`.
    const bool ok = db.Open(path, &failure) && db.ReadTable(table, columns, rows, &failure);
    // A reported failure is a complete answer too, so the exit status tells whether the write
    // succeeded, not whether the table was read. Leaving by _exit skips the exit handlers and
    // stdio buffers inherited from the parent.
    const Bytes answer = Encode(ok, rows, failure);
    ::_exit(WriteToDescriptor(out, answer.data(), answer.size()) ? 0 : 1);
}

// A cursor over bytes it does not own, so the answer must outlive it. m_at never passes the end,
// which keeps the subtractions in Text from wrapping.
class AnswerReader {
public:
    explicit AnswerReader(const Bytes& bytes) : m_bytes(bytes) {}
    bool AtEnd() const { return m_at == m_bytes.size(); }
    bool Byte(std::uint8_t& b)
    {
        if (AtEnd())
            return false;
        b = m_bytes[m_at++];
        return true;
    }
    bool Text(std::string& text)
    {
        if (m_bytes.size() - m_at < 4)
            return false;
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= static_cast<std::uint32_t>(m_bytes[m_at++]) << (8 * i);
        // The length comes from the child, so it is compared with what is left before anything is
        // copied.
        if (m_bytes.size() - m_at < n)
            return false;
        text.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                    m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + n));
        m_at += n;
        return true;
    }

private:
    const Bytes& m_bytes;
    std::size_t m_at = 0;
};

// The rows of a whole answer; false with the reason otherwise.
bool Decode(const Bytes& answer, std::size_t columns, std::vector<Row>& rows, std::string& error)
{
    AnswerReader in(answer);
    std::uint8_t tag = 0;
    while (in.Byte(tag)) {
        // The end tag counts only as the last byte; with more behind it, it falls through to the
        // damaged case.
        if (tag == kEndTag && in.AtEnd())
            return true;
        if (tag == kFailureTag && in.Text(error) && in.AtEnd())
            return false;
        if (tag != kRowTag)
            break;
        Row row(columns);
        for (auto& cell : row) {
            std::uint8_t present = 0;
            std::string text;
            // A length of zero is a present, empty text and stays distinct from NULL, which has no
            // length at all.
            if (!in.Byte(present) || present > 1 || (present == 1 && !in.Text(text))) {
                error = kDamaged;
                return false;
            }
            if (present)
                cell = std::move(text);
        }
        rows.push_back(std::move(row));
    }
    error = kDamaged;
    return false;
}

// Everything the child writes until it closes the pipe; false when the time
// runs out first or the answer grows past any table's size.
bool ReadAnswer(int in, int timeLimitMs, Bytes& answer, bool& timedOut)
{
    // Fixed once for the whole answer, so a child that sends a few bytes now and then cannot
    // stretch the limit.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeLimitMs);
    std::uint8_t buffer[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            return false;
        }
        pollfd p{in, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        // Back to the top, where the clock decides whether this was the time-out.
        if (ready == 0)
            continue;
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file also comes when the child dies, so true here does not prove a whole answer;
        // the exit status and the end tag do.
        if (n <= 0)
            return n == 0;
        answer.insert(answer.end(), buffer, buffer + n);
        if (answer.size() > kMaxAnswerBytes)
            return false;
    }
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

bool ReadLegacyTable(const std::string& path, const std::string& table,
                     const std::vector<std::string>& columns, std::vector<Row>& rows, std::string* error,
                     int timeLimitMs)
{
    rows.clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        SetError(error, std::string("no reader could be started: ") + std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, because the close calls may change errno.
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        SetError(error, std::string("no reader could be started: ") + std::strerror(err));
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        RunChild(fds[1], path, table, columns);
    }
    ::close(fds[1]);
    // The parent's write end must be closed by now: while it stayed open, the pipe would never
    // reach end of file.
    Bytes answer;
    bool timedOut = false;
    const bool whole = ReadAnswer(fds[0], timeLimitMs, answer, timedOut);
    ::close(fds[0]);
    // Killed before the wait below, which would otherwise last as long as a child stuck in the
    // library.
    if (!whole)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    if (timedOut) {
        SetError(error, "the file could not be read in time");
        return false;
    }
    std::string reason;
    // Decode runs only after a normal exit with status 0; in the other cases `reason` stays empty
    // and kDamaged is reported.
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !Decode(answer, columns.size(), rows, reason)) {
        // Decode may have added rows before it met the bad byte.
        rows.clear();
        SetError(error, reason.empty() ? kDamaged : reason);
        return false;
    }
    return true;
}
