/*
 * Drives serial ttys through POSIX calls behind the RecorderPort interface. CreateDeviceInfoList
 * takes a snapshot of paths with a busy flag each, and Open picks from that snapshot by index, so
 * a list must be made first. Open locks the tty, puts it in raw mode and files its descriptor
 * under a new handle; the other calls find the descriptor through that handle until Close drops
 * it. Descriptors are non-blocking, so Read and Write do their own waiting with poll against a
 * deadline on the steady clock.
 */
#include "platform/SerialRecorderPort.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Unix98 pseudo-terminal slaves.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

bool IsPseudoTerminal(int fd)
{
    // A descriptor that cannot be examined, or is not a character device, counts as a real line,
    // so its settings are held to the strict check.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned m = major(st.st_rdev);
    return m >= kPtySlaveMajorFirst && m <= kPtySlaveMajorLast;
}

// termios takes its own constants, not the plain number, so a rate outside this table yields
// nothing and SetBaudRate refuses it before it touches the tty.
std::optional<speed_t> SpeedCode(std::uint32_t baud)
{
    switch (baud) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    case 1000000:
        return B1000000;
    case 1500000:
        return B1500000;
    case 2000000:
        return B2000000;
    case 3000000:
        return B3000000;
    default:
        return std::nullopt;
    }
}

// Whole milliseconds until the deadline, rounded down and never negative. A negative value would
// make poll wait without end, and callers take 0 as "time is up".
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A lock file holds a process id, as ten characters and a line end or as four
// bytes; anything longer is not one.
constexpr std::size_t kMaxLockFileBytes = 256;

constexpr unsigned kFtdiVendor = 0x0403;
// How far above a tty's device its USB device may lie (port, interface, device).
constexpr int kMaxDeviceDepth = 8;

// Names by their text, the number at their end by its value: ttyUSB2 before ttyUSB10.
bool NameOrder(const std::string& a, const std::string& b)
{
    // Walks back over the digits at the end: "ttyUSB10" becomes "ttyUSB" and "10", and a name
    // without a number gets an empty second part.
    const auto split = [](const std::string& s) {
        std::size_t d = s.size();
        while (d > 0 && std::isdigit(static_cast<unsigned char>(s[d - 1])))
            --d;
        return std::pair<std::string, std::string>(s.substr(0, d), s.substr(d));
    };
    const auto [stemA, numberA] = split(a);
    const auto [stemB, numberB] = split(b);
    if (stemA != stemB)
        return stemA < stemB;
    // Without leading zeros the shorter run of digits is the smaller number, so "2" comes before
    // "10" although its text sorts after it. Comparing text this way needs no conversion that
    // could overflow.
    if (numberA.size() != numberB.size())
        return numberA.size() < numberB.size();
    return numberA < numberB;
}

// The USB vendor of the device a tty belongs to: its sysfs device, or the first
// device above it that carries one; nothing for a tty that is not on USB.
std::optional<unsigned> UsbVendorOf(const fs::path& ttyEntry, const fs::path& sysfsRoot)
{
    std::error_code ec;
    // Follows the entry's "device" link to the real directory, since climbing by parent_path only
    // makes sense on a path without links. A tty that has no such link ends here.
    fs::path dir = fs::canonical(ttyEntry / "device", ec);
    if (ec)
        return std::nullopt;
    for (int depth = 0; depth < kMaxDeviceDepth; ++depth) {
        // Only devices of the tree itself count, not what a link reaches outside it.
        const fs::path inside = dir.lexically_relative(sysfsRoot);
        // An inside of "." means the climb has reached the root itself, and a leading ".." means
        // the directory lies outside it.
        if (inside.empty() || inside == "." || *inside.begin() == "..")
            break;
        std::vector<std::uint8_t> bytes;
        // A directory without a readable idVendor is just a level in between, so the climb goes
        // on.
        if (ReadSmallRegularFile((dir / "idVendor").string(), 16, bytes)) {
            const std::string text(bytes.begin(), bytes.end());
            char* end = nullptr;
            // The file holds hexadecimal text: "0403" with a line end gives 0x0403, as strtoul
            // stops at the line end.
            const unsigned long vendor = std::strtoul(text.c_str(), &end, 16);
            // The nearest idVendor decides. When it holds no number, or one beyond 16 bits, the
            // search stops instead of taking the vendor of a device further up, such as a hub.
            if (end == text.c_str() || vendor > 0xFFFF)
                return std::nullopt;
            return static_cast<unsigned>(vendor);
        }
        dir = dir.parent_path();
    }
    return std::nullopt;
}

} // namespace

SerialRecorderPort::SerialRecorderPort() = default;

// An empty list given here is still a fixed list: the optional is set, so no search of the system
// takes place.
SerialRecorderPort::SerialRecorderPort(std::vector<std::string> devicePaths)
    : m_fixedPaths(std::move(devicePaths))
{
}

SerialRecorderPort::~SerialRecorderPort()
{
    // Close erases the entry it is given, so the first entry is a new one each time and the loop
    // ends with the map empty.
    while (!m_open.empty())
        Close(m_open.begin()->first);
}

std::vector<std::string> SerialRecorderPort::SplitDeviceList(const std::string& value)
{
    std::vector<std::string> paths;
    std::size_t start = 0;
    // The bound includes value.size() so that the text after the last colon gets its turn. Empty
    // parts are dropped: ":a::b" gives "a" and "b", and an empty value gives no paths.
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find(':', start), value.size());
        if (end > start)
            paths.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

std::vector<std::string> SerialRecorderPort::SystemDevicePaths()
{
    // The variable replaces the search as soon as it has any text. A value of ":" therefore lists
    // no devices at all and does not fall back to the FTDI search.
    if (const char* listed = std::getenv(kDevicesVariable); listed && *listed)
        return SplitDeviceList(listed);

    return FtdiDevicePaths();
}

std::vector<std::string> SerialRecorderPort::FtdiDevicePaths(const std::string& sysfs)
{
    std::error_code ec;
    // The root must be free of links too, because UsbVendorOf compares it by text with canonical
    // device paths. A missing sysfs gives an empty list, not an exception.
    const fs::path root = fs::canonical(sysfs, ec);
    if (ec)
        return {};
    std::vector<std::string> names;
    // The error-code forms keep the walk from throwing when a device vanishes in the middle of it;
    // an error ends the loop and the names found so far are kept.
    for (fs::directory_iterator it(root / "class" / "tty", ec), end; !ec && it != end; it.increment(ec)) {
        // An empty optional never equals the vendor, so ttys that are not on USB drop out here.
        if (UsbVendorOf(it->path(), root) == kFtdiVendor)
            names.push_back(it->path().filename().string());
    }
    // A directory walk has no promised order, and callers open devices by their index in this
    // list.
    std::sort(names.begin(), names.end(), NameOrder);
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back("/dev/" + name);
    return paths;
}

// True when a lock folder names a running process as the holder of the device. The signal 0 sent
// by kill only tests for the process, and EPERM means that it exists under another user. Only
// positive ids are tested, since kill takes 0 and negative numbers as process groups.
bool SerialRecorderPort::HasLiveLockFile(const std::string& path) const
{
    std::error_code ec;
    // Lock files carry the name of the device itself, so a link to /dev/ttyUSB0 must be resolved
    // to look for "LCK..ttyUSB0". A path that cannot be resolved is looked up by its own last
    // part.
    const fs::path device = fs::canonical(path, ec);
    const std::string lockName = "LCK.." + (ec ? fs::path(path) : device).filename().string();
    for (const std::string& folder : m_lockFolders) {
        std::vector<std::uint8_t> bytes;
        if (!ReadSmallRegularFile(JoinPath(folder, lockName), kMaxLockFileBytes, bytes))
            continue;
        int pid = 0;
        if (bytes.size() == sizeof(std::int32_t)) { // the old binary form
            std::int32_t binary = 0;
            std::memcpy(&binary, bytes.data(), sizeof binary);
            pid = binary;
        } else {
            // The text form is padded with blanks, as in "      1234" and a line end, so both ends
            // are trimmed before the number is parsed. A file without a number is passed over and
            // the next folder is tried.
            std::string text(bytes.begin(), bytes.end());
            const std::size_t first = text.find_first_not_of(" \t\n");
            const std::size_t last = text.find_last_not_of(" \t\n");
            if (first == std::string::npos || !ParseInt(text.substr(first, last - first + 1), pid))
                continue;
        }
        // A lock left by a process that has ended does not count.
        if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM))
            return true;
    }
    return false;
}

// Probes without keeping anything. The lock files come first, so a device claimed that way is not
// even opened.
bool SerialRecorderPort::IsBusy(const std::string& path) const
{
    if (HasLiveLockFile(path))
        return true;
    // O_NONBLOCK keeps the open from waiting for a carrier signal, O_NOCTTY keeps the tty from
    // becoming the program's controlling terminal, and O_CLOEXEC keeps child programs from
    // inheriting the descriptor and its lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // EBUSY is the answer for a tty in exclusive mode. Other failures, such as a missing path or
    // no permission, are not reported as busy; Open reports them.
    if (fd < 0)
        return errno == EBUSY;
    // Programs that hold a serial device take an exclusive lock on it (as Open does).
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    // The close has also released the lock the probe may have taken, so a later Open can get it.
    return locked;
}

// Rebuilds the snapshot. Indexes from an earlier list lose their meaning, while handles already
// open stay valid because they live in m_open.
RecorderStatus SerialRecorderPort::CreateDeviceInfoList(std::uint32_t* count)
{
    const std::vector<std::string> paths = m_fixedPaths ? *m_fixedPaths : SystemDevicePaths();
    m_list.clear();
    // A device this object holds itself shows as busy too: the probe opens it anew, and its lock
    // conflicts with the one Open took.
    for (const std::string& path : paths)
        m_list.push_back({IsBusy(path) ? kRecorderDeviceBusy : 0u, path});
    if (count)
        *count = static_cast<std::uint32_t>(m_list.size());
    return kRecorderOk;
}

// Hands out the last snapshot without a new search; it is empty until CreateDeviceInfoList has
// run.
RecorderStatus SerialRecorderPort::GetDeviceInfoList(std::vector<RecorderDeviceInfo>* list)
{
    if (!list)
        return kRecorderInvalidParameter;
    *list = m_list;
    return kRecorderOk;
}

// Takes an index of the last snapshot. The handle is 0 after every failure that gets past the null
// check, and numbering starts at 1.
RecorderStatus SerialRecorderPort::Open(int index, RecorderHandle* handle)
{
    if (!handle)
        return kRecorderInvalidParameter;
    *handle = 0;
    if (index < 0 || static_cast<std::size_t>(index) >= m_list.size())
        return kRecorderDeviceNotFound;
    const int fd = ::open(m_list[index].path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // ENOENT means the device has gone since the list was made; anything else means that it is
    // there but cannot be had.
    if (fd < 0)
        return errno == ENOENT ? kRecorderDeviceNotFound : kRecorderDeviceNotOpened;

    termios tio{};
    // The lock comes before any change of settings, so a tty in use by another locking program is
    // left as it was. tcgetattr also turns away paths that are not ttys.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return kRecorderDeviceNotOpened;
    }
    ::ioctl(fd, TIOCEXCL);
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so a converter without a carrier signal still works;
    // CREAD switches the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    // With both at 0 a read returns at once with whatever is queued. The time-out belongs to Read,
    // which waits in poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return kRecorderDeviceNotOpened;
    }

    // The time-outs start at 0, so until SetTimeouts is called Read and Write move what they can
    // and do not wait.
    Device device;
    device.fd = fd;
    device.pseudoTerminal = IsPseudoTerminal(fd);
    *handle = m_nextHandle++;
    m_open[*handle] = device;
    return kRecorderOk;
}

RecorderStatus SerialRecorderPort::Close(RecorderHandle handle)
{
    auto it = m_open.find(handle);
    if (it == m_open.end())
        return kRecorderInvalidHandle;
    // The exclusive mode outlives this descriptor while others keep the tty open.
    ::ioctl(it->second.fd, TIOCNXCL);
    ::close(it->second.fd);
    // Erased last, because the iterator supplies the descriptor for the calls above.
    m_open.erase(it);
    return kRecorderOk;
}

// The pointer leads into the map. Opening or closing other handles leaves it valid; closing this
// one does not.
SerialRecorderPort::Device* SerialRecorderPort::Find(RecorderHandle handle)
{
    auto it = m_open.find(handle);
    return it == m_open.end() ? nullptr : &it->second;
}

RecorderStatus SerialRecorderPort::SetBaudRate(RecorderHandle handle, std::uint32_t baud)
{
    Device* d = Find(handle);
    if (!d)
        return kRecorderInvalidHandle;
    const std::optional<speed_t> code = SpeedCode(baud);
    termios tio{};
    if (!code)
        return kRecorderInvalidBaudRate;
    if (::tcgetattr(d->fd, &tio) != 0)
        return kRecorderIoError;
    ::cfsetispeed(&tio, *code);
    ::cfsetospeed(&tio, *code);
    // tcsetattr reports success when it could carry out any part of the request, so the speed is
    // read back and compared.
    const bool applied = ::tcsetattr(d->fd, TCSANOW, &tio) == 0 && ::tcgetattr(d->fd, &tio) == 0 &&
                         ::cfgetospeed(&tio) == *code;
    // A pseudo-terminal passes even when the speed did not take.
    return applied || d->pseudoTerminal ? kRecorderOk : kRecorderInvalidBaudRate;
}

RecorderStatus SerialRecorderPort::SetDataCharacteristics(RecorderHandle handle, std::uint8_t wordLength,
                                                          std::uint8_t stopBits, std::uint8_t parity)
{
    Device* d = Find(handle);
    if (!d)
        return kRecorderInvalidHandle;
    tcflag_t size = 0;
    switch (wordLength) {
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return kRecorderInvalidParameter;
    }
    if ((stopBits != kRecorderStopBits1 && stopBits != kRecorderStopBits2) || parity > kRecorderParityEven)
        return kRecorderInvalidParameter;
    termios tio{};
    if (::tcgetattr(d->fd, &tio) != 0)
        return kRecorderIoError;
    // All the bits are cleared first, or an earlier choice would mix with the new one: CSIZE is a
    // field of several bits, not a flag. From there 8N1 sets only CS8, and 7E2 sets CS7, CSTOPB
    // and PARENB.
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD);
    tio.c_cflag |= size;
    if (stopBits == kRecorderStopBits2)
        tio.c_cflag |= CSTOPB;
    if (parity != kRecorderParityNone)
        tio.c_cflag |= PARENB | (parity == kRecorderParityOdd ? PARODD : 0);
    return ::tcsetattr(d->fd, TCSANOW, &tio) == 0 ? kRecorderOk : kRecorderIoError;
}

RecorderStatus SerialRecorderPort::SetUsbParameters(RecorderHandle handle, std::uint32_t, std::uint32_t)
{
    // The kernel driver sizes its own USB transfers.
    return Find(handle) ? kRecorderOk : kRecorderInvalidHandle;
}

RecorderStatus SerialRecorderPort::SetTimeouts(RecorderHandle handle, std::uint32_t readTimeoutMs,
                                               std::uint32_t writeTimeoutMs)
{
    Device* d = Find(handle);
    if (!d)
        return kRecorderInvalidHandle;
    // Each value limits a whole Read or Write call, not each wait inside it, and applies from the
    // next call on.
    d->readTimeoutMs = readTimeoutMs;
    d->writeTimeoutMs = writeTimeoutMs;
    return kRecorderOk;
}

RecorderStatus SerialRecorderPort::SetFlowControl(RecorderHandle handle, std::uint16_t flow, std::uint8_t,
                                                  std::uint8_t)
{
    Device* d = Find(handle);
    if (!d)
        return kRecorderInvalidHandle;
    if (flow != kRecorderFlowNone && flow != kRecorderFlowRtsCts)
        return kRecorderInvalidParameter;
    termios tio{};
    if (::tcgetattr(d->fd, &tio) != 0)
        return kRecorderIoError;
    // Software flow control goes off in both modes, since it would take the XON and XOFF bytes out
    // of binary data. That is why the two character arguments are not used.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (flow == kRecorderFlowRtsCts)
        tio.c_cflag |= CRTSCTS;
    else
        tio.c_cflag &= ~CRTSCTS;
    // Read back for the same reason as the speed: a driver may accept the call and leave CRTSCTS
    // unchanged.
    const bool applied = ::tcsetattr(d->fd, TCSANOW, &tio) == 0 && ::tcgetattr(d->fd, &tio) == 0 &&
                         ((tio.c_cflag & CRTSCTS) != 0) == (flow == kRecorderFlowRtsCts);
    return applied || d->pseudoTerminal ? kRecorderOk : kRecorderIoError;
}

RecorderStatus SerialRecorderPort::Purge(RecorderHandle handle, std::uint32_t mask)
{
    Device* d = Find(handle);
    if (!d)
        return kRecorderInvalidHandle;
    const bool rx = mask & kRecorderPurgeRx;
    const bool tx = mask & kRecorderPurgeTx;
    if (!rx && !tx)
        return kRecorderOk;
    // tcflush takes one selector, not a mask, so both directions together need TCIOFLUSH. What is
    // dropped is input not yet read and output not yet sent.
    const int which = rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH;
    return ::tcflush(d->fd, which) == 0 ? kRecorderOk : kRecorderIoError;
}

RecorderStatus SerialRecorderPort::Write(RecorderHandle handle, const void* data, std::uint32_t count,
                                         std::uint32_t* written)
{
    Device* d = Find(handle);
    if (written)
        *written = 0;
    if (!d)
        return kRecorderInvalidHandle;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const auto deadline = Clock::now() + std::chrono::milliseconds(d->writeTimeoutMs);
    std::uint32_t done = 0;
    // Loops because a non-blocking write may take only part of the data. A time-out still returns
    // kRecorderOk, so the caller has to compare the count with what it asked for.
    while (done < count) {
        const ssize_t n = ::write(d->fd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return kRecorderIoError;
        // The third member starts revents at 0. When a signal interrupts poll, the check below
        // sees no event and the loop tries again with the time that is left.
        pollfd p{d->fd, POLLOUT, 0};
        const int wait = RemainingMs(deadline);
        if (wait == 0)
            break; // time-out: what went out is reported in the count
        if (::poll(&p, 1, wait) < 0 && errno != EINTR)
            return kRecorderIoError;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return kRecorderIoError;
    }
    if (written)
        *written = done;
    return kRecorderOk;
}

RecorderStatus SerialRecorderPort::GetStatus(RecorderHandle handle, std::uint32_t* rxQueue,
                                             std::uint32_t* txQueue, std::uint32_t* events)
{
    Device* d = Find(handle);
    if (!d)
        return kRecorderInvalidHandle;
    // TIOCINQ counts bytes received but not yet read, TIOCOUTQ bytes accepted but not yet sent.
    int in = 0, out = 0;
    if (::ioctl(d->fd, TIOCINQ, &in) != 0 || ::ioctl(d->fd, TIOCOUTQ, &out) != 0)
        return kRecorderIoError;
    if (rxQueue)
        *rxQueue = static_cast<std::uint32_t>(in);
    if (txQueue)
        *txQueue = static_cast<std::uint32_t>(out);
    if (events)
        *events = 0;
    return kRecorderOk;
}

RecorderStatus SerialRecorderPort::Read(RecorderHandle handle, void* data, std::uint32_t count,
                                        std::uint32_t* read)
{
    Device* d = Find(handle);
    if (read)
        *read = 0;
    if (!d)
        return kRecorderInvalidHandle;
    auto* bytes = static_cast<std::uint8_t*>(data);
    const auto deadline = Clock::now() + std::chrono::milliseconds(d->readTimeoutMs);
    std::uint32_t got = 0;
    bool gone = false;
    bool hungUp = false;
    // Ends when count bytes are in, the time is up or the device is gone. Running out of time is
    // no error: the call returns kRecorderOk with the bytes so far, perhaps none.
    while (got < count) {
        const ssize_t n = ::read(d->fd, bytes + got, count - got);
        if (n > 0) {
            got += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A raw tty with no minimum count answers 0 when nothing is queued; after
        // a hang-up (the device unplugged) it answers 0 or an error for good.
        if ((n < 0 && errno != EAGAIN) || hungUp) {
            gone = true;
            break;
        }
        const int wait = RemainingMs(deadline);
        if (wait == 0)
            break;
        pollfd p{d->fd, POLLIN, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR) {
            gone = true;
            break;
        }
        // A hang-up does not end the loop at once, because bytes may still be queued. With time
        // left, 20 bytes followed by an unplugging go like this: read gives 20, then 0, poll
        // reports the hang-up, and one more read of 0 sets gone. The call returns the 20 bytes.
        hungUp = p.revents & (POLLERR | POLLHUP | POLLNVAL);
    }
    if (read)
        *read = got;
    // Bytes that came before a hang-up are handed over; the next read reports it.
    return gone && got == 0 ? kRecorderIoError : kRecorderOk;
}
