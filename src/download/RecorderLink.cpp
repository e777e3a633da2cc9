/*
 * Finds the recorder among the listed devices and copies the recording it sends into a file.
 * OpenUnit configures each port, shakes hands and keeps the first handle that answers in m_handle;
 * Receive works on that handle, so it must come after OpenUnit or ConnectUnit. Receive reads up to
 * the sync byte, then the packets, then the tail, and closes the unit on every return.
 * DownloadPackets and DownloadPacketsWithAck wrap it and tell the user the outcome, while Receive
 * itself shows no message.
 */
#include "download/RecorderLink.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/COndrimaDoc.h"
#include "download/DownloadSpeedFile.h"
#include "download/RecorderLinkBytes.h"
#include "platform/UserReporter.h"

namespace rl = RecorderLinkBytes;

namespace {

constexpr int kHandshakeTries = 25;
constexpr int kHandshakeReads = 20;
constexpr int kGiveUpCycles = 10;
constexpr int kPacketsPerProgressStep = 50;
// Must be at least as large as a packet and as the tail, since both are gathered in a buffer of
// this size.
constexpr std::uint32_t kReceiveBufferBytes = 8192;
constexpr std::uint32_t kUsbInBytes = 8192;
constexpr std::uint32_t kUsbOutBytes = 1024;
constexpr std::uint32_t kLinkBaud = 1500000;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using LogFile = std::unique_ptr<std::FILE, FileCloser>;

// The transfer log, written afresh. A FIFO or a device at its name is left
// alone: opening it could wait for ever, or act on the device.
LogFile OpenLog(const std::string& path, bool& refused)
{
    // A name that does not exist yet fails here and counts as not refused, so the log can be
    // created below.
    struct stat st {};
    refused = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    if (refused)
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    // Checked again on the open descriptor, because the name may have come to stand for something
    // else since the first look.
    refused = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
    std::FILE* file = refused ? nullptr : ::fdopen(fd, "w+");
    // Only a successful fdopen takes the descriptor over; otherwise it must be closed here.
    if (!file)
        ::close(fd);
    return LogFile(file);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t n)
{
    // A write may take fewer bytes than asked, so the rest is offered again. An interrupted call
    // is repeated, and a count of 0 is a failure, which keeps the loop from running for ever.
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

RecorderLink::RecorderLink(RecorderPort& port, RecorderClock& clock, UserReporter& reporter)
    : m_port(port), m_clock(clock), m_reporter(reporter), m_speedFile(kDownloadSpeedFile),
      m_logFile("Debug.dat")
{
}

RecorderLink::~RecorderLink()
{
    CloseUnit();
}

void RecorderLink::CloseUnit()
{
    if (m_handle != 0)
        m_port.Close(m_handle);
    // Zero stands for no open unit, so closing twice, as after Receive and then in the destructor,
    // does nothing the second time.
    m_handle = 0;
}

bool RecorderLink::ConnectUnit(UserReporter& plainBox, const VersionSink& storeVersion)
{
    const bool found = OpenUnit(storeVersion);
    plainBox.Report(found ? kFoundText : kNotFoundText, "", kButtonsOk);
    return found;
}

bool RecorderLink::OpenUnit(const VersionSink& storeVersion)
{
    // A unit still held is let go first, or its handle would be overwritten without being closed.
    CloseUnit();
    m_handle = FindAndOpenUnit(storeVersion);
    return m_handle != 0;
}

bool RecorderLink::ConnectUnit(UserReporter& plainBox, COndrimaDoc& document)
{
    return ConnectUnit(plainBox, [&document](float v) { document.SetUnitVersion(v); });
}

RecorderHandle RecorderLink::FindAndOpenUnit(COndrimaDoc& document)
{
    return FindAndOpenUnit([&document](float v) { document.SetUnitVersion(v); });
}

RecorderHandle RecorderLink::FindAndOpenUnit(const VersionSink& storeVersion)
{
    std::uint32_t count = 0;
    if (m_port.CreateDeviceInfoList(&count) != kRecorderOk || count == 0)
        return 0;
    // The setting is read afresh for each search, and it picks the command that is sent to every
    // device tried.
    const std::uint8_t command =
        LoadDownloadSpeed(m_speedFile) == kLowSpeed ? rl::kLowSpeedCommand : rl::kHighSpeedCommand;
    std::vector<RecorderDeviceInfo> list;
    if (m_port.GetDeviceInfoList(&list) != kRecorderOk)
        return 0;

    // Count and list come from separate calls and may differ in length, so the index is held
    // within both.
    for (std::uint32_t index = 0; index < count && index < list.size(); ++index) {
        RecorderHandle handle = 0;
        if (list[index].flags != 0 || m_port.Open(static_cast<int>(index), &handle) != kRecorderOk)
            continue;
        DelaySeconds(m_timings.openDelaySeconds, m_clock);
        float version = 0.0f;
        if (SetUpPort(handle) && Handshake(handle, command, &version)) {
            if (storeVersion)
                storeVersion(version);
            return handle;
        }
        // A device that fails the setup or the handshake is closed before the next one is tried;
        // only the handle returned stays open.
        m_port.Close(handle);
    }
    return 0;
}

bool RecorderLink::SetUpPort(RecorderHandle h)
{
    // The chain stops at the first setting the port refuses, and the caller then gives this device
    // up.
    return m_port.SetBaudRate(h, kLinkBaud) == kRecorderOk &&
           m_port.SetDataCharacteristics(h, kRecorderBits8, kRecorderStopBits1, kRecorderParityNone) ==
               kRecorderOk &&
           m_port.SetUsbParameters(h, kUsbInBytes, kUsbOutBytes) == kRecorderOk &&
           m_port.SetTimeouts(h, m_timings.readTimeoutMs, m_timings.writeTimeoutMs) == kRecorderOk &&
           m_port.SetFlowControl(h, kRecorderFlowRtsCts, 0, 0) == kRecorderOk;
}

bool RecorderLink::Handshake(RecorderHandle h, std::uint8_t command, float* version)
{
    int readsLeft = kHandshakeReads; // shared by all tries of this device
    for (int attempt = 0; attempt < kHandshakeTries; ++attempt) {
        std::uint32_t written = 0;
        // Purging before each command keeps an old byte in the buffers from being taken for the
        // reply to this one.
        if (m_port.Purge(h, kRecorderPurgeRx | kRecorderPurgeTx) != kRecorderOk ||
            m_port.Write(h, &command, 1, &written) != kRecorderOk)
            continue;
        DelaySeconds(m_timings.replyDelaySeconds, m_clock);
        std::uint32_t rx = 0, tx = 0, events = 0;
        if (m_port.GetStatus(h, &rx, &tx, &events) != kRecorderOk || rx == 0)
            continue;
        // Empty or failed reads are repeated at once without sending the command again, but each
        // uses up one of the 20 reads.
        while (readsLeft > 0) {
            --readsLeft;
            std::uint8_t byte = 0;
            std::uint32_t got = 0;
            if (m_port.Read(h, &byte, 1, &got) != kRecorderOk || got == 0)
                continue;
            if (byte != rl::kReady)
                return false; // a wrong reply is not retried on this device
            *version = ReadVersion(h);
            return true;
        }
    }
    return false;
}

float RecorderLink::ReadVersion(RecorderHandle h)
{
    std::uint8_t bytes[2] = {0, rl::kNoVersion};
    std::uint32_t got = 0;
    // The number of bytes received, not the status, decides whether there is a version.
    m_port.Read(h, bytes, 2, &got);
    // Fewer than two bytes: the version is unknown, as for a unit without one.
    return got < 2 ? 0.0f : DecodeUnitVersion(bytes[0], bytes[1]);
}

float RecorderLink::DecodeUnitVersion(std::uint8_t major, std::uint8_t minor)
{
    if (minor == rl::kNoVersion)
        return 0.0f;
    // The minor byte counts hundredths below 100 and thousandths from there on: major 2 with minor
    // 5 gives 2.05, and with minor 150 it gives 2.15.
    const double fraction = minor < 100 ? minor * 0.01 : minor * 0.001;
    return static_cast<float>(major + fraction);
}

bool RecorderLink::DownloadPackets(const std::string& evgPath, int& progressCount,
                                   const ProgressSink& progress)
{
    const TransferOutcome outcome = Receive(evgPath, false, progressCount, progress);
    ReportOutcome(outcome);
    return outcome.stored;
}

bool RecorderLink::DownloadPacketsWithAck(const std::string& evgPath, int& progressCount,
                                          const ProgressSink& progress)
{
    const TransferOutcome outcome = Receive(evgPath, true, progressCount, progress);
    ReportOutcome(outcome);
    return outcome.stored;
}

void RecorderLink::ReportOutcome(const TransferOutcome& outcome)
{
    // Failed reads that the transfer got over are not mentioned; the message needs both a failed
    // read and a recording that was not stored.
    if (!outcome.stored && outcome.readFailed)
        m_reporter.Report(kLinkFailureText, kMessageTitle, kButtonsOk);
    if (outcome.logRefused)
        m_reporter.Report("The transfer was not logged: " + m_logFile + " is not a regular file.",
                          kMessageTitle, kButtonsOk);
}

RecorderLink::TransferOutcome RecorderLink::Receive(const std::string& evgPath, bool acknowledge,
                                                    int& progressCount, const ProgressSink& progress)
{
    // The transfer needs no log to work: without one it goes on unlogged.
    bool logRefused = false;
    LogFile log = OpenLog(m_logFile, logRefused);
    auto logLine = [&](const char* format, auto... args) {
        if (log)
            std::fprintf(log.get(), format, args...);
    };
    const RecorderHandle h = m_handle;
    // An earlier file at this path is emptied at once, and a broken transfer leaves its part
    // behind, so only the outcome's stored flag vouches for the file.
    const int evg = ::open(evgPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (evg < 0) {
        CloseUnit();
        return {false, false, logRefused};
    }

    bool synced = false;
    std::uint32_t packets = 0;
    int cycles = 0;
    int errors = 0;
    bool success = false;
    bool writeFailed = false;
    std::uint8_t buffer[kReceiveBufferBytes];
    std::uint32_t held = 0; // bytes of the packet (or the tail) received so far
    std::uint32_t lastRead = 0;

    // Each turn costs a cycle, and only a whole packet or the tail sets the count back. The sync
    // byte and the first packet share the first 10 turns: a sync found on turn 3 leaves 7 for the
    // packet.
    while (cycles < kGiveUpCycles && packets < rl::kPacketCount + 1 && !writeFailed) {
        if (!synced) {
            std::uint8_t byte = 0;
            std::uint32_t got = 0;
            const RecorderStatus status = m_port.Read(h, &byte, 1, &got);
            lastRead = got;
            // Other bytes before the sync byte are dropped one by one, and the sync byte itself is
            // not stored.
            if (status == kRecorderOk && got == 1 && byte == rl::kSync)
                synced = true;
        } else if (packets < rl::kPacketCount) {
            // Short reads keep their bytes: the next read completes the same packet.
            std::uint32_t got = 0;
            // Asks only for what is missing: after a short read of 100 bytes, the next goes to
            // buffer + 100 and wants 100 fewer.
            const RecorderStatus status = m_port.Read(h, buffer + held, rl::kPacketBytes - held, &got);
            lastRead = got;
            std::uint32_t rx = 0, tx = 0, events = 0;
            if (m_port.GetStatus(h, &rx, &tx, &events) == kRecorderOk && rx != 0)
                logLine("Packet - %d, Pending RxBytes = %d \n", static_cast<int>(packets),
                        static_cast<int>(rx));
            if (status != kRecorderOk) {
                logLine("FT_read error = %d\n", static_cast<int>(status));
                ++errors;
            } else if (held + got == rl::kPacketBytes) {
                // Cleared so that the next packet, or the tail after the last one, starts at the
                // front of the buffer.
                held = 0;
                if (!WriteAll(evg, buffer, rl::kPacketBytes)) {
                    writeFailed = true;
                    break;
                }
                ++packets;
                // Packets 50, 100, 150 and so on each add a step to the count the caller passed
                // in, so 149 packets add two.
                if (packets % kPacketsPerProgressStep == 0) {
                    ++progressCount;
                    if (progress)
                        progress(progressCount);
                }
                // The increment at the foot of the loop makes this 1, so nine more turns without a
                // whole packet end the transfer.
                cycles = 0;
            } else {
                held += got;
                logLine("packet-%d Only %d Bytes read \n", static_cast<int>(packets), static_cast<int>(got));
            }
            if (acknowledge) {
                std::uint32_t written = 0;
                // Sent after short and failed reads as well as after whole packets.
                m_port.Write(h, &rl::kReady, 1, &written);
            }
        }
        // Once every packet is in, only the tail is read, so a late tail is
        // never taken for a short packet.
        if (synced && packets == rl::kPacketCount) {
            std::uint32_t got = 0;
            const RecorderStatus status = m_port.Read(h, buffer + held, rl::kTailBytes - held, &got);
            lastRead = got;
            logLine("packet-%d Bytes-%d\n", static_cast<int>(rl::kPacketCount), static_cast<int>(got));
            if (status == kRecorderOk) {
                held += got;
                if (held == rl::kTailBytes) {
                    if (!WriteAll(evg, buffer, rl::kTailBytes)) {
                        writeFailed = true;
                        break;
                    }
                    // One past the packet count marks the tail as stored and ends the loop.
                    packets = rl::kPacketCount + 1;
                    success = true;
                    cycles = 0;
                }
            } else {
                ++errors;
            }
        }
        ++cycles;
    }

    // A file that cannot be closed whole is not a recording.
    if (::close(evg) != 0 || writeFailed)
        success = false;
    logLine("No of packets = %d, Bytes read = %d", static_cast<int>(packets), static_cast<int>(lastRead));
    log.reset();
    CloseUnit();
    // Failed reads are passed on even with a stored recording; ReportOutcome decides whether they
    // matter.
    return {success, errors > 0, logRefused};
}
