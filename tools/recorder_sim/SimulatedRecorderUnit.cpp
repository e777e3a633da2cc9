/*
 * Plays a recorder on the master side of a pseudo-terminal while the program under test opens the
 * slave path. Open must succeed before Serve or Start; Serve then waits for command bytes, Answer
 * handles one and, after the ready reply, Stream sends fill, sync, packets and tail. Waits go
 * through poll with a stop pipe beside the terminal, so Stop can break into them from another
 * thread. Failed sends and waits return up to Serve, which carries on with the next command unless
 * the unit is stopped or hung up.
 */
#include "SimulatedRecorderUnit.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "download/RecorderLinkBytes.h"
#include "platform/FileUtil.h"

namespace rl = RecorderLinkBytes;
using Fault = RecorderUnitScript::Fault;

namespace {

// How long the program must stay quiet after a ready reply before the stream starts.
constexpr int kQuietMs = 250;

bool MakeRaw(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    // CLOCAL ignores modem control lines, and CREAD enables receiving.
    tio.c_cflag |= CLOCAL | CREAD;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Returns false in all cases so that callers can write "return Fail(...)". It reads errno, so call
// it directly after the failed system call.
bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

// m_ignoredLeft counts down over the life of the object and is not refilled for a new session.
SimulatedRecorderUnit::SimulatedRecorderUnit(std::shared_ptr<const std::vector<std::uint8_t>> recording,
                                             RecorderUnitScript script)
    : m_recording(std::move(recording)), m_script(script), m_ignoredLeft(script.ignoredCommands)
{
}

SimulatedRecorderUnit::~SimulatedRecorderUnit()
{
    // The serving thread uses these descriptors, so it is joined before they are closed. After a
    // failed Open or a hang-up some are still -1 and are skipped.
    Stop();
    for (int fd : {m_master, m_slave, m_stopPipe[0], m_stopPipe[1]})
        if (fd >= 0)
            ::close(fd);
}

bool SimulatedRecorderUnit::Open(std::string* error)
{
    // Stream walks through this buffer by packet size without checking its end, so the exact size
    // is a precondition for it.
    if (!m_recording || m_recording->size() != rl::kRecordingBytes) {
        if (error)
            *error = "the recording must hold exactly one day";
        return false;
    }
    // Non-blocking, so that the write in Stop cannot hang on a full pipe.
    if (::pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return Fail(error, "pipe");
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return Fail(error, "posix_openpt");
    char name[128] = {};
    // The slave cannot be opened until access is granted and the pair unlocked, so both come
    // before its open below.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0)
        return Fail(error, "pseudo-terminal set-up");
    m_devicePath = name;
    // Keeping a descriptor of the program's side open keeps the pair alive between
    // the program's opens, as a plugged-in device stays present. It is made raw
    // before anyone sees the path, or the command byte would be echoed back.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return Fail(error, "open " + m_devicePath);
    if (!MakeRaw(m_slave) || !MakeRaw(m_master))
        return Fail(error, "raw mode");
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return true;
}

void SimulatedRecorderUnit::Start()
{
    m_thread = std::thread([this] { Serve(); });
}

void SimulatedRecorderUnit::Stop()
{
    // The flag is set before the byte is written, so a thread woken by the pipe finds it set. The
    // byte is not read back: the pipe stays readable and later polls return at once. Nothing
    // clears the flag, so a stopped unit cannot serve again.
    m_stopped = true;
    if (m_stopPipe[1] >= 0) {
        const std::uint8_t b = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_stopPipe[1], &b, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
}

// Reads first and polls only when nothing is there. A negative timeout waits without limit. kGone
// covers a stop, a closed master and a read error alike, and callers give up on it.
SimulatedRecorderUnit::Wait SimulatedRecorderUnit::WaitByte(int timeoutMs, std::uint8_t* byte)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_stopped && m_master >= 0) {
        const ssize_t n = ::read(m_master, byte, 1);
        if (n == 1)
            return Wait::kByte;
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return Wait::kGone;
        int left = -1;
        if (timeoutMs >= 0) {
            // The time left is worked out anew each round, so an interrupted poll does not extend
            // the wait. Less than a whole millisecond rounds down to 0 and counts as timed out.
            left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0)
                return Wait::kTimeOut;
        }
        pollfd p[2] = {{m_master, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        ::poll(p, 2, left);
    }
    return Wait::kGone;
}

bool SimulatedRecorderUnit::Pause(int ms)
{
    // Sleeps on the stop pipe instead of the clock, so Stop ends a long stall early.
    pollfd p{m_stopPipe[0], POLLIN, 0};
    ::poll(&p, 1, ms);
    return !m_stopped;
}

// The master is non-blocking and may take part of the data, so the loop goes on from `done`. The
// giveUpMs limit applies to each wait for room, not to the whole transfer: a slow reader that
// keeps reading is not cut off.
bool SimulatedRecorderUnit::Send(const std::uint8_t* data, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        if (m_stopped || m_master < 0)
            return false;
        const ssize_t w = ::write(m_master, data + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p[2] = {{m_master, POLLOUT, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(p, 2, m_script.giveUpMs) == 0)
            return false; // nobody reads: the program has given up
    }
    return true;
}

bool SimulatedRecorderUnit::SendPaced(const std::uint8_t* data, std::size_t n)
{
    if (m_script.bytesPerSecond <= 0)
        return Send(data, n);
    constexpr std::size_t kChunk = 1024;
    for (std::size_t done = 0; done < n;) {
        const std::size_t chunk = std::min(kChunk, n - done);
        // The due time is counted from the stream's start, so rounding does not add up and a late
        // chunk is caught up. At 10000 bytes per second the second chunk is due after 1024 *
        // 1000000 / 10000 = 102400 microseconds. After a stall, chunks go out without waiting
        // until the schedule is met again.
        const auto due =
            m_streamStart + std::chrono::microseconds(m_streamed * 1000000 /
                                                      static_cast<std::uint64_t>(m_script.bytesPerSecond));
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        if (wait.count() > 0 && !Pause(static_cast<int>(wait.count())))
            return false;
        if (!Send(data + done, chunk))
            return false;
        done += chunk;
        m_streamed += chunk;
    }
    return true;
}

void SimulatedRecorderUnit::Serve()
{
    std::uint8_t byte = 0;
    while (!m_stopped && m_master >= 0) {
        // A command that AwaitAck read in the middle of a stream is answered before new input is
        // read. A real byte is 0 to 255, so -1 can mean none.
        if (m_pendingCommand >= 0) {
            byte = static_cast<std::uint8_t>(m_pendingCommand);
            m_pendingCommand = -1;
        } else if (WaitByte(-1, &byte) != Wait::kByte) {
            return;
        }
        Answer(byte);
    }
}

void SimulatedRecorderUnit::Answer(std::uint8_t command)
{
    if (command != rl::kHighSpeedCommand && command != rl::kLowSpeedCommand)
        return; // stray acknowledgements of an abandoned session
    ++m_commands;
    // Ignored commands are used up before the scripted fault applies. They count as answered in
    // m_answered but not in m_replied.
    if (m_ignoredLeft > 0) {
        --m_ignoredLeft;
        ++m_answered;
        return;
    }
    if (m_script.fault == Fault::kSilent) {
        ++m_answered;
        return;
    }
    if (m_script.fault == Fault::kWrongReply) {
        Send(&m_script.wrongReply, 1);
        ++m_replied;
        ++m_answered;
        return;
    }
    const std::uint8_t reply[3] = {rl::kReady, m_script.versionMajor, m_script.versionMinor};
    // The clamp keeps the length within the reply array: versionBytes 1 sends the ready byte and
    // the major version, 2 sends all three bytes.
    const std::size_t replyBytes = 1 + static_cast<std::size_t>(std::clamp(m_script.versionBytes, 0, 2));
    // A reply that came too late for the program's wait is asked for again: every
    // repeated command is answered, and the stream starts once the asking stops.
    for (bool answer = true;;) {
        if (answer) {
            if (!Send(reply, replyBytes))
                return;
            ++m_replied;
            ++m_answered;
        }
        std::uint8_t again = 0;
        // The stream starts after kQuietMs without input. A byte that is no command gets no reply,
        // but it does start the quiet wait again.
        const Wait wait = WaitByte(kQuietMs, &again);
        if (wait == Wait::kGone)
            return;
        if (wait == Wait::kTimeOut)
            break;
        answer = again == rl::kHighSpeedCommand || again == rl::kLowSpeedCommand;
        if (answer) {
            ++m_commands;
            // The last command asked decides the mode of the stream, so a program that switches
            // from high to low speed while repeating gets the acknowledged one.
            command = again;
        }
    }
    Stream(command == rl::kLowSpeedCommand);
}

void SimulatedRecorderUnit::Stream(bool acknowledged)
{
    // Clock and byte count restart together for each stream, as SendPaced derives its due times
    // from both. Fill and sync go through Send and are not part of the count.
    m_streamStart = std::chrono::steady_clock::now();
    m_streamed = 0;
    const std::vector<std::uint8_t> fill(static_cast<std::size_t>(m_script.fillBytes), 0x00);
    if (!Send(fill.data(), fill.size()) || !Send(&rl::kSync, 1))
        return;
    const std::uint8_t* data = m_recording->data();
    for (int packet = 1; packet <= static_cast<int>(rl::kPacketCount); ++packet) {
        // Packets count from 1, so with faultPacket 3 the packets 1 to 3 go out and the stream
        // ends before the fourth.
        if (packet > m_script.faultPacket && m_script.fault == Fault::kStopAfterPacket)
            return;
        if (packet > m_script.faultPacket && m_script.fault == Fault::kHangUpAfterPacket) {
            HangUp();
            return;
        }
        if (!SendPacket(packet, data, rl::kPacketBytes))
            return;
        data += rl::kPacketBytes;
        // Low-speed mode holds the next packet back until this one is acknowledged. The tail after
        // the loop is not waited for.
        if (acknowledged && !AwaitAck())
            return;
    }
    if (SendPacket(static_cast<int>(rl::kPacketCount) + 1, data, rl::kTailBytes))
        ++m_sessions;
}

bool SimulatedRecorderUnit::SendPacket(int packet, const std::uint8_t* data, std::size_t n)
{
    if (packet != m_script.faultPacket)
        return SendPaced(data, n);
    // The cut packet still reports success, and Stream advances by the full packet size. The
    // program therefore sees a gap, and the next packet starts at its proper place in the
    // recording.
    if (m_script.fault == Fault::kShortPacket)
        return SendPaced(data, std::min<std::size_t>(n, static_cast<std::size_t>(m_script.shortPacketBytes)));
    if (m_script.fault == Fault::kStall) {
        // Capped at the packet length, so a stallAfterBytes beyond it puts the pause after the
        // whole packet.
        const std::size_t first =
            std::min<std::size_t>(n, static_cast<std::size_t>(m_script.stallAfterBytes));
        return SendPaced(data, first) && Pause(m_script.stallMs) && SendPaced(data + first, n - first);
    }
    return SendPaced(data, n);
}

// Bytes that are neither an acknowledgement nor a command are skipped, and the giveUpMs wait
// starts afresh after each of them.
bool SimulatedRecorderUnit::AwaitAck()
{
    for (;;) {
        std::uint8_t byte = 0;
        if (WaitByte(m_script.giveUpMs, &byte) != Wait::kByte)
            return false;
        if (byte == rl::kReady) {
            ++m_acks;
            return true;
        }
        if (byte == rl::kHighSpeedCommand || byte == rl::kLowSpeedCommand) {
            // The byte has already been taken from the terminal, so it is kept for Serve, which
            // would otherwise wait for a command that was already sent.
            m_pendingCommand = byte; // the program started over
            return false;
        }
    }
}

void SimulatedRecorderUnit::HangUp()
{
    ::close(m_master);
    // The -1 ends the loops in Serve, WaitByte and Send, and keeps the destructor from closing the
    // descriptor twice.
    m_master = -1;
}

bool SimulatedRecorderUnit::LoadRecording(const std::string& path, std::vector<std::uint8_t>& out,
                                          std::string* error)
{
    if (!ReadWholeFile(path, out, error))
        return false;
    // A longer file loses its end and a shorter one is filled up, which gives the exact size that
    // Open demands.
    out.resize(rl::kRecordingBytes, 0xFF);
    return true;
}
