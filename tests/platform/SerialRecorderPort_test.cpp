/*
 * Runs SerialRecorderPort against pseudo-terminals: the test plays the recorder on the master side
 * while the port opens the other side by its path. The order is to list the devices, open one by
 * its index, then use the handle until Close. The tests cover line set-up, reads that time out or
 * lose their device, and the two ways a device counts as busy: a lock on the open device or a lock
 * file naming a live process. Scratch folders stand in for the lock folder and the kernel's device
 * tree, so the outcome does not hang on the machine's own.
 */
#include "platform/SerialRecorderPort.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "support/ScratchDir.h"

namespace {

// A pseudo-terminal pair left in its default (cooked, echoing) mode, so the
// port's own set-up is what makes it raw.
class PtyPair {
public:
    // On failure path stays empty and keeper stays -1, as a constructor has no result to return; a
    // test can check path before going on.
    PtyPair()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        char name[128] = {};
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 &&
            ::ptsname_r(master, name, sizeof name) == 0)
            path = name;
        // Held open so the pair lives between the port's opens.
        if (!path.empty())
            keeper = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PtyPair()
    {
        // A descriptor of -1 was never opened or has been closed by CloseMaster, so it is passed
        // over.
        for (int fd : {master, keeper})
            if (fd >= 0)
                ::close(fd);
    }
    void Send(const std::string& s) const
    {
        // A failed ASSERT leaves only Send, not the test that called it.
        ASSERT_EQ(::write(master, s.data(), s.size()), (ssize_t)s.size());
    }
    void CloseMaster()
    {
        ::close(master);
        // Keeps the destructor from closing the same number again, which by then could belong to
        // another file.
        master = -1;
    }
    // The recorder's end: what is written here arrives at the port as input.
    int master = -1;
    // A second descriptor on the port's side; it also lets a test read the terminal's settings.
    int keeper = -1;
    std::string path;
};

// Waits until the tty has queued `n` bytes (the pty hands them over on a worker).
std::uint32_t WaitForQueue(SerialRecorderPort& port, RecorderHandle h, std::uint32_t n)
{
    // Polls about once a millisecond, 2000 times at most, so some two seconds. The last count is
    // returned even when it falls short, and the caller's comparison with n then fails.
    std::uint32_t rx = 0, tx = 0, ev = 0;
    for (int i = 0; i < 2000; ++i) {
        port.GetStatus(h, &rx, &tx, &ev);
        if (rx >= n)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return rx;
}

// A port with one device, opened at index 0. The result of Open is kept in status for the test to
// check, as the constructor does not assert.
struct OpenPort {
    explicit OpenPort(const std::string& path) : port(std::vector<std::string>{path})
    {
        std::uint32_t count = 0;
        port.CreateDeviceInfoList(&count);
        status = port.Open(0, &handle);
        // Short time-outs keep a Read that asks for more than was sent from holding up the test.
        port.SetTimeouts(handle, 100, 100);
    }
    SerialRecorderPort port;
    RecorderHandle handle = 0;
    RecorderStatus status;
};

TEST(SerialRecorderPort, SplitsTheDeviceListOfTheEnvironment)
{
    struct Case {
        const char* value;
        std::vector<std::string> paths;
    } cases[] = {
        {"", {}},
        {"/dev/pts/3", {"/dev/pts/3"}},
        {"/dev/a:/dev/b", {"/dev/a", "/dev/b"}},
        {":/dev/a::/dev/b:", {"/dev/a", "/dev/b"}},
    };
    // Empty pieces are dropped: ":/dev/a::/dev/b:" has three of them and still gives two paths.
    for (const Case& c : cases)
        EXPECT_EQ(SerialRecorderPort::SplitDeviceList(c.value), c.paths) << c.value;

    ::setenv(SerialRecorderPort::kDevicesVariable, "/dev/x:/dev/y", 1);
    // The listed paths need not exist: the variable's value is split and returned as it is.
    EXPECT_EQ(SerialRecorderPort::SystemDevicePaths(), (std::vector<std::string>{"/dev/x", "/dev/y"}));
    ::unsetenv(SerialRecorderPort::kDevicesVariable);
}

TEST(SerialRecorderPort, SetsAPseudoTerminalUpAndMovesBytesUntranslated)
{
    PtyPair pty;
    ASSERT_FALSE(pty.path.empty());
    OpenPort p(pty.path);
    ASSERT_EQ(p.status, kRecorderOk);
    // A pty keeps no line speed or flow control; the set-up must still pass.
    EXPECT_EQ(p.port.SetBaudRate(p.handle, 1500000), kRecorderOk);
    EXPECT_EQ(
        p.port.SetDataCharacteristics(p.handle, kRecorderBits8, kRecorderStopBits1, kRecorderParityNone),
        kRecorderOk);
    EXPECT_EQ(p.port.SetUsbParameters(p.handle, 8192, 1024), kRecorderOk);
    EXPECT_EQ(p.port.SetFlowControl(p.handle, kRecorderFlowRtsCts, 0, 0), kRecorderOk);
    // An odd rate is refused even on a pty, so the leniency above does not extend to rates the
    // port does not know.
    EXPECT_EQ(p.port.SetBaudRate(p.handle, 1234), kRecorderInvalidBaudRate);

    // Settings belong to the terminal, not to one descriptor, so keeper shows what the port set
    // through its own.
    termios tio{};
    ASSERT_EQ(::tcgetattr(pty.keeper, &tio), 0);
    EXPECT_EQ(tio.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);

    // CR, LF, 0xFF and ^C pass unchanged in both directions, and nothing is echoed.
    pty.Send(std::string("a\r\n\xff\x03", 5));
    // All five bytes must be queued before Read: in line mode CR would turn into LF and ^C would
    // be taken as a signal.
    ASSERT_EQ(WaitForQueue(p.port, p.handle, 5), 5u);
    char in[8] = {};
    std::uint32_t got = 0;
    EXPECT_EQ(p.port.Read(p.handle, in, 5, &got), kRecorderOk);
    EXPECT_EQ(std::string(in, got), std::string("a\r\n\xff\x03", 5));
    std::uint32_t written = 0;
    EXPECT_EQ(p.port.Write(p.handle, "\x06\n", 2, &written), kRecorderOk);
    EXPECT_EQ(written, 2u);
    char out[4] = {};
    // The buffer has room for four bytes so that extras would show: an echo of the earlier input,
    // or LF sent as CR LF, would make the count differ from 2.
    EXPECT_EQ(::read(pty.master, out, sizeof out), 2);
    EXPECT_EQ(std::string(out, 2), "\x06\n");
}

TEST(SerialRecorderPort, ReadReturnsWhatCameWhenTheTimeOutPasses)
{
    PtyPair pty;
    OpenPort p(pty.path);
    ASSERT_EQ(p.status, kRecorderOk);
    pty.Send("abc");
    ASSERT_EQ(WaitForQueue(p.port, p.handle, 3), 3u);
    char in[16] = {};
    // Starts at 99, so the count must really be written by Read.
    std::uint32_t got = 99;
    EXPECT_EQ(p.port.Read(p.handle, in, 16, &got), kRecorderOk);
    EXPECT_EQ(std::string(in, got), "abc");
    // A time-out with nothing received is a success with a count of 0, not an error.
    EXPECT_EQ(p.port.Read(p.handle, in, 16, &got), kRecorderOk);
    EXPECT_EQ(got, 0u);

    // Purge drops what is queued.
    pty.Send("xyz");
    ASSERT_EQ(WaitForQueue(p.port, p.handle, 3), 3u);
    EXPECT_EQ(p.port.Purge(p.handle, kRecorderPurgeRx | kRecorderPurgeTx), kRecorderOk);
    // Non-zero start values show that GetStatus sets rx and ev itself.
    std::uint32_t rx = 1, tx = 1, ev = 1;
    EXPECT_EQ(p.port.GetStatus(p.handle, &rx, &tx, &ev), kRecorderOk);
    EXPECT_EQ(rx, 0u);
    EXPECT_EQ(ev, 0u);
}

TEST(SerialRecorderPort, ReadFailsOnceTheDeviceHasGone)
{
    PtyPair pty;
    OpenPort p(pty.path);
    ASSERT_EQ(p.status, kRecorderOk);
    pty.CloseMaster();
    char in[4];
    std::uint32_t got = 0;
    // Must differ from a time-out, which also brings no bytes but reports kRecorderOk; callers
    // tell a silent device from a lost one by the status alone.
    EXPECT_NE(p.port.Read(p.handle, in, 4, &got), kRecorderOk);
    EXPECT_EQ(got, 0u);
}

TEST(SerialRecorderPort, ADeviceHeldByAnotherProgramIsListedBusy)
{
    PtyPair pty;
    SerialRecorderPort port(std::vector<std::string>{pty.path, "/dev/holter-no-such-device"});
    std::uint32_t count = 0;
    std::vector<RecorderDeviceInfo> list;

    // A flock belongs to the open file, not to the process, so this separate open stands for
    // another program though it is in the same one.
    const int other = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(port.CreateDeviceInfoList(&count), kRecorderOk);
    ASSERT_EQ(port.GetDeviceInfoList(&list), kRecorderOk);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(list[0].flags, kRecorderDeviceBusy);
    // A path that does not exist keeps its place in the list and is not marked busy; only Open
    // tells that it is missing.
    EXPECT_EQ(list[1].flags, 0u);
    RecorderHandle h = 0;
    EXPECT_NE(port.Open(0, &h), kRecorderOk);
    EXPECT_EQ(port.Open(1, &h), kRecorderDeviceNotFound);
    ::close(other);

    // Free again; while we hold it, another port sees it busy; after Close it is free.
    port.CreateDeviceInfoList(&count);
    // Closing the other descriptor gave up its lock, and the list is built anew before it is read.
    port.GetDeviceInfoList(&list);
    EXPECT_EQ(list[0].flags, 0u);
    ASSERT_EQ(port.Open(0, &h), kRecorderOk);
    // A second port object in the same process is shut out as well, so the busy mark does not
    // depend on who holds the device.
    SerialRecorderPort second(std::vector<std::string>{pty.path});
    second.CreateDeviceInfoList(&count);
    second.GetDeviceInfoList(&list);
    EXPECT_EQ(list[0].flags, kRecorderDeviceBusy);
    EXPECT_EQ(port.Close(h), kRecorderOk);
    // The handle is dropped by the first Close, so a second one is refused and does not touch a
    // descriptor.
    EXPECT_EQ(port.Close(h), kRecorderInvalidHandle);
    second.CreateDeviceInfoList(&count);
    second.GetDeviceInfoList(&list);
    EXPECT_EQ(list[0].flags, 0u);
}

TEST(SerialRecorderPort, ALiveLockFileMarksTheDeviceBusy)
{
    PtyPair pty;
    testsupport::ScratchDir locks;
    SerialRecorderPort port(std::vector<std::string>{pty.path});
    // Only the scratch folder is searched, so lock files of the machine cannot change the result.
    port.SetLockFolders({locks.path().string()});
    // The name is built from the last part of the path: /dev/pts/3 gives LCK..3.
    const std::string lockFile = locks.file("LCK.." + std::filesystem::path(pty.path).filename().string());

    // The child is waited for below; until then its id would still exist and could pass for a live
    // process.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    struct Case {
        const char* name;
        std::string content; // empty: no lock file
        std::uint32_t flags;
    } cases[] = {
        {"no lock file", "", 0},
        {"held by this process", StrFormat("%10d\n", static_cast<int>(::getpid())), kRecorderDeviceBusy},
        {"left by an ended process", StrFormat("%10d\n", static_cast<int>(ended)), 0},
        {"not a process id", "garbage\n", 0},
    };
    for (const Case& c : cases) {
        // The result is ignored, since in the first case there is no file to delete.
        DeleteFileAt(lockFile);
        if (!c.content.empty()) {
            ASSERT_TRUE(
                WriteFileAtomic(lockFile, std::vector<std::uint8_t>(c.content.begin(), c.content.end())));
        }
        std::uint32_t count = 0;
        std::vector<RecorderDeviceInfo> list;
        port.CreateDeviceInfoList(&count);
        port.GetDeviceInfoList(&list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].flags, c.flags) << c.name;
    }
}

// Planted in a lock folder any local user can write to, none of these may
// block the listing, read without end or count as a lock.
TEST(SerialRecorderPort, LockFilesAreSmallRegularFilesReadWithoutWaiting)
{
    PtyPair pty;
    testsupport::ScratchDir locks;
    SerialRecorderPort port(std::vector<std::string>{pty.path});
    port.SetLockFolders({locks.path().string()});
    const std::string lockFile = locks.file("LCK.." + std::filesystem::path(pty.path).filename().string());
    const std::string live = StrFormat("%10d\n", static_cast<int>(::getpid()));
    // Holds this process's own id, so the linked case would show as busy if the link were
    // followed.
    const std::string elsewhere = locks.file("elsewhere");
    ASSERT_TRUE(WriteFileAtomic(elsewhere, std::vector<std::uint8_t>(live.begin(), live.end())));

    struct Case {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0); }},
        // Not followed, so a link to /dev/zero is never read either.
        {"a link to a live lock", [&] { std::filesystem::create_symlink(elsewhere, lockFile); }},
        {"a live process id after a megabyte of blanks",
         [&] {
             // 1 << 20 is 1048576 blanks. A reader that took in the whole file and skipped blanks
             // would find a live id, so flags of 0 show that the size is limited.
             std::string text(1 << 20, ' ');
             text += live;
             ASSERT_TRUE(WriteFileAtomic(lockFile, std::vector<std::uint8_t>(text.begin(), text.end())));
         }},
    };
    for (const Case& c : cases) {
        // Removes the link itself and not its target, so the file elsewhere stays as it is.
        std::filesystem::remove(lockFile);
        c.plant();
        // Runs on another thread, so a listing that blocks on the FIFO becomes a failed check
        // after ten seconds and not a test that hangs.
        auto listing = std::async(std::launch::async, [&] {
            std::uint32_t count = 0;
            std::vector<RecorderDeviceInfo> list;
            port.CreateDeviceInfoList(&count);
            port.GetDeviceInfoList(&list);
            return list;
        });
        const bool done = listing.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        EXPECT_TRUE(done) << c.name << ": the listing waits";
        if (!done) {
            // Lets a listing stuck on the FIFO go on, so that the test can end.
            ::close(::open(lockFile.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // Waits for the thread to end, which is why a stuck listing has to be released first.
        const std::vector<RecorderDeviceInfo> list = listing.get();
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(list[0].flags, 0u) << c.name;
    }
}

// A tree laid out as the kernel's: the tty's device is a USB serial port or an
// interface; the vendor is on the USB device above it.
TEST(SerialRecorderPort, ListsOnlyTheTtysOfFtdiConverters)
{
    testsupport::ScratchDir sys;
    namespace fs = std::filesystem;
    const fs::path usb = sys.path() / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1";
    // Makes one USB device with its vendor file and a tty whose device link leads to `below`. That
    // may lie one or two folders under the device, so the lookup has to climb until it meets
    // idVendor.
    const auto device = [&](const std::string& tty, const std::string& usbDevice, const std::string& vendor,
                            const std::string& below) {
        const fs::path dev = usb / usbDevice;
        fs::create_directories(dev / below);
        ASSERT_TRUE(WriteFileAtomic((dev / "idVendor").string(),
                                    std::vector<std::uint8_t>(vendor.begin(), vendor.end())));
        fs::create_directories(sys.path() / "class" / "tty" / tty);
        // The target is made relative to the folder that holds the link, since that is where a
        // relative link is resolved from.
        fs::create_directory_symlink(fs::relative(dev / below, sys.path() / "class" / "tty" / tty),
                                     sys.path() / "class" / "tty" / tty / "device");
    };
    device("ttyUSB10", "1-1", "0403\n", "1-1:1.0/ttyUSB10");
    device("ttyUSB1", "1-2", "067b\n", "1-2:1.0/ttyUSB1"); // another maker's converter
    device("ttyACM0", "1-3", "1546\n", "1-3:1.0");         // a modem
    device("ttyUSB2", "1-4", "0403\n", "1-4:1.0/ttyUSB2");
    // A built-in port, and a tty without a device.
    fs::create_directories(sys.path() / "devices" / "platform" / "serial8250" / "tty" / "ttyS0");
    fs::create_directories(sys.path() / "class" / "tty" / "ttyS0");
    // Three steps up from class/tty/ttyS0 lead to the root of the tree; no folder on this path has
    // an idVendor, so the port is left out.
    fs::create_directory_symlink("../../../devices/platform/serial8250",
                                 sys.path() / "class" / "tty" / "ttyS0" / "device");
    fs::create_directories(sys.path() / "class" / "tty" / "tty0");

    // Ordered by number: as plain text ttyUSB10 would come before ttyUSB2. It is also created
    // first, so the order of creation would not pass either.
    EXPECT_EQ(SerialRecorderPort::FtdiDevicePaths(sys.path().string()),
              (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB10"}));
    // A missing tree gives an empty list, not an error.
    EXPECT_TRUE(SerialRecorderPort::FtdiDevicePaths(sys.file("missing")).empty());
}

TEST(SerialRecorderPort, RefusesUnknownHandlesAndParameters)
{
    SerialRecorderPort port(std::vector<std::string>{});
    char b = 0;
    std::uint32_t n = 0;
    // No device was opened, so 7 cannot be a valid handle; each call has to look it up before it
    // touches a descriptor.
    EXPECT_EQ(port.Read(7, &b, 1, &n), kRecorderInvalidHandle);
    EXPECT_EQ(port.Write(7, &b, 1, &n), kRecorderInvalidHandle);
    EXPECT_EQ(port.Purge(7, 3), kRecorderInvalidHandle);
    RecorderHandle h = 0;
    EXPECT_EQ(port.Open(0, &h), kRecorderDeviceNotFound);
    // A failed Open leaves the caller's handle at 0.
    EXPECT_EQ(h, 0u);
}

} // namespace
