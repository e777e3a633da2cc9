/*
 * Runs RecorderLink against a scripted port and a clock that moves only when the link idles, so no
 * real time passes in its waits. A test queues bytes on the port. ConnectUnit or FindAndOpenUnit
 * opens a device, sends the command byte and reads the ready byte and version; a download method
 * then skips fill bytes up to the sync byte, stores the recording in the .evg file, logs to
 * Debug.dat and closes the unit. The recording is 3402 packets of 7936 bytes and a tail of 1728,
 * 27,000,000 bytes in all. Connecting must come before a download, and the stream is queued behind
 * the handshake's answer.
 */
#include "download/RecorderLink.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "download/RecorderLinkBytes.h"
#include "platform/FileUtil.h"
#include "support/FakeRecorderPort.h"
#include "support/FakeReporter.h"
#include "support/RecorderUnitFixture.h"
#include "support/ScratchDir.h"

namespace rl = RecorderLinkBytes;
using testsupport::FakeRecorderPort;
using testsupport::FakeReporter;

namespace {

// Advances one millisecond on every turn of a waiting loop; starts just before a wrap.
class FakeClock : public RecorderClock {
public:
    std::uint32_t TickCountMs() override { return now; }
    // Time moves nowhere else, so a waiting loop that does not call this would never end.
    void Idle() override
    {
        ++now;
        ++waitedMs;
    }
    // 256 ticks before the wrap. A 300 ms wait ends at tick 44, so code that compares now with
    // start + 300 directly would stop at once; only the difference of the two ticks works.
    std::uint32_t now = 0xFFFFFF00u;
    // Kept apart from now, so that a test can reset the count without moving the clock.
    std::uint32_t waitedMs = 0;
};

std::string ReadText(const std::string& path)
{
    std::vector<std::uint8_t> b;
    ReadWholeFile(path, b);
    return std::string(b.begin(), b.end());
}

// Does no bounds check: from + n must not exceed the recording's size.
std::vector<std::uint8_t> Slice(std::size_t from, std::size_t n)
{
    const auto& r = *testsupport::SyntheticRecording();
    return std::vector<std::uint8_t>(r.begin() + from, r.begin() + from + n);
}

class RecorderLinkTest : public ::testing::Test {
protected:
    RecorderLinkTest() : guard(scratch.path()), link(port, clock, reporter) {}

    // The unit answers the ready byte and version 6.5 to the first command.
    void AnswerReady()
    {
        // Answers once only, so later commands meet silence until a test sets answered back to
        // false.
        port.onWrite = [this](RecorderHandle, const std::vector<std::uint8_t>& b) {
            if (b.size() == 1 && b[0] == rl::kHighSpeedCommand && !answered) {
                answered = true;
                port.Feed({rl::kReady, 6, 5});
            }
        };
    }
    // Connects; the stream (everything after the handshake) is fed by the test.
    void Connect()
    {
        AnswerReady();
        ASSERT_TRUE(link.ConnectUnit(plain, {}));
        // Later writes, such as the low speed acknowledgements, must not set off any more answers.
        port.onWrite = {};
    }
    std::string Evg() const { return scratch.file("t.evg"); }

    testsupport::ScratchDir scratch;
    testsupport::CurrentDirGuard guard;
    FakeRecorderPort port;
    FakeClock clock;
    FakeReporter reporter;
    // Takes the "found" or "not found" message of ConnectUnit. Trouble in a transfer goes to
    // reporter instead, which is why tests can expect reporter to be empty after a successful
    // connect.
    FakeReporter plain;
    // Declared after port, clock and reporter because its constructor receives them, and members
    // are built in the order of declaration.
    RecorderLink link;
    bool answered = false;
    int progress = 0;
};

TEST_F(RecorderLinkTest, DelaySecondsWaitsWholeMillisecondsAcrossTheWrap)
{
    // The 300 ms case comes first, while the clock is still short of its wrap. The first pair is
    // spelled out because the bare braces after it take their type from it. A negative time waits
    // not at all.
    for (const auto& [seconds, ms] : {std::pair{0.3f, 300u}, {0.1f, 100u}, {0.0f, 0u}, {-1.0f, 0u}}) {
        clock.waitedMs = 0;
        DelaySeconds(seconds, clock);
        EXPECT_EQ(clock.waitedMs, ms) << seconds;
    }
}

TEST_F(RecorderLinkTest, OpensTheFirstFreeDeviceThatSetsUpAndAnswers)
{
    // Device 0 is busy and is passed over without an open. Device 1 opens but fails its set-up, so
    // it is closed again. Device 2 fails to open, which leaves nothing to close. Device 3 answers
    // and stays open.
    port.devices = {{kRecorderDeviceBusy, false, ""}, {0, false, "SetBaudRate"}, {0, true, ""}, {}};
    AnswerReady();
    float version = -1;
    EXPECT_TRUE(link.ConnectUnit(plain, [&](float v) { version = v; }));
    EXPECT_EQ(port.CallsNamed("Open"), (std::vector<std::string>{"Open 1", "Open 2", "Open 3"}));
    EXPECT_EQ(port.CallsNamed("Close"), (std::vector<std::string>{"Close 1"}));
    const std::vector<std::string> setUp = {"SetBaudRate 1500000", "SetDataCharacteristics 8 0 0",
                                            "SetUsbParameters 8192 1024", "SetTimeouts 1000 100",
                                            "SetFlowControl 256 0 0"};
    const auto& c = port.calls;
    // Looks for the five calls as one unbroken run, so their order counts and nothing may come
    // between them. Device 1 stopped at the first of them, so the run can only be device 3's.
    EXPECT_NE(std::search(c.begin(), c.end(), setUp.begin(), setUp.end()), c.end());
    EXPECT_FLOAT_EQ(version, 6.05f);
    // One message, at the end of the search.
    ASSERT_EQ(plain.messages.size(), 1u);
    EXPECT_EQ(plain.messages[0].text, RecorderLink::kFoundText);
    EXPECT_EQ(port.OpenCount(), 1);
}

TEST_F(RecorderLinkTest, HandshakeTriesAndReadBudget)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        bool found;
        int commands;
        int reads;
    };
    std::vector<Case> cases = {
        {"silent: 25 tries", [] {}, false, 25, 0},
        {"ready on the third try",
         [this] {
             // The count lives in the handler itself, which is why the lambda is mutable; the
             // first two commands get no answer.
             port.onWrite = [this, n = 0](RecorderHandle, const std::vector<std::uint8_t>&) mutable {
                 if (++n == 3)
                     port.Feed({rl::kReady, 6, 5});
             };
         },
         true, 3, 1},
        {"wrong byte: no more tries",
         [this] {
             port.onWrite = [this](RecorderHandle, const std::vector<std::uint8_t>&) { port.Feed({0x15}); };
         },
         false, 1, 1},
        // Bytes are reported queued but every read brings nothing: 20 reads in
        // all, then the remaining tries only purge, send and wait.
        {"read budget",
         [this] {
             // The 30 pauses outnumber the 20 reads allowed, so the valid answer queued behind
             // them is never reached.
             for (int i = 0; i < 30; ++i)
                 port.FeedPause();
             port.Feed({rl::kReady, 6, 5});
         },
         false, 25, 20},
    };
    for (Case& c : cases) {
        FakeRecorderPort fresh;
        FakeClock freshClock;
        // The scripts act on the fixture's port, so each case swaps an unused one into it. The
        // previous case's bytes, calls and handler leave with fresh. The swap has to come before
        // the script runs.
        std::swap(port, fresh);
        c.script();
        RecorderLink l(port, freshClock, reporter);
        // The handle returned is 0 when no unit was found.
        EXPECT_EQ(l.FindAndOpenUnit({}) != 0, c.found) << c.name;
        EXPECT_EQ(port.CallsNamed("Write 55").size(), static_cast<std::size_t>(c.commands)) << c.name;
        EXPECT_EQ(port.CallsNamed("Purge 3").size(), static_cast<std::size_t>(c.commands)) << c.name;
        EXPECT_EQ(port.reads, c.reads + (c.found ? 1 : 0)) << c.name; // + the version read
        EXPECT_EQ(port.OpenCount(), c.found ? 1 : 0) << c.name;
        // 0.3 s after the open, 0.1 s after each command.
        EXPECT_EQ(freshClock.waitedMs, 300u + 100u * c.commands) << c.name;
    }
}

TEST_F(RecorderLinkTest, UnitVersionFromItsTwoBytes)
{
    struct Case {
        // A second byte below 100 counts hundredths, from 100 on thousandths: 5 gives 6.05, 50
        // gives 6.50, 123 gives 6.123. 0xFF or a missing byte gives 0.
        std::vector<std::uint8_t> bytes;
        float version;
    } cases[] = {
        {{6, 5}, 6.05f},    {{6, 50}, 6.50f},  {{6, 99}, 6.99f}, {{6, 100}, 6.100f},
        {{6, 123}, 6.123f}, {{3, 0xFF}, 0.0f}, {{6}, 0.0f},      {{}, 0.0f},
    };
    for (const Case& c : cases) {
        FakeRecorderPort p;
        p.onWrite = [&](RecorderHandle, const std::vector<std::uint8_t>&) {
            std::vector<std::uint8_t> reply{rl::kReady};
            reply.insert(reply.end(), c.bytes.begin(), c.bytes.end());
            p.Feed(reply);
            // Only the first command is answered. This stays the last statement, since clearing
            // the handler may destroy the captures it is running with.
            p.onWrite = {};
        };
        RecorderLink l(p, clock, reporter);
        float stored = -1;
        // A unit that sends the ready byte but no full version still counts as found; 0 is then
        // stored as its version.
        ASSERT_NE(l.FindAndOpenUnit([&](float v) { stored = v; }), 0u);
        EXPECT_FLOAT_EQ(stored, c.version) << int(c.bytes.size());
    }
    // No unit: the version is left alone.
    FakeRecorderPort none;
    none.devices.clear();
    RecorderLink l(none, clock, reporter);
    bool stored = false;
    EXPECT_FALSE(l.ConnectUnit(plain, [&](float) { stored = true; }));
    EXPECT_FALSE(stored);
    ASSERT_EQ(plain.messages.size(), 1u);
    EXPECT_EQ(plain.messages[0].text, RecorderLink::kNotFoundText);
}

TEST_F(RecorderLinkTest, CommandByteFollowsTheSpeedFile)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file; // empty: no file
        const char* write;
    } cases[] = {
        {"missing", {}, "Write 55"},     {"0", {0, 0, 0, 0}, "Write 55"},   {"1", {1, 0, 0, 0}, "Write 54"},
        {"2", {2, 0, 0, 0}, "Write 55"}, {"truncated", {1, 0}, "Write 55"},
    };
    for (const Case& c : cases) {
        DeleteFileAt("DownloadSpeed.dat");
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteFileAtomic("DownloadSpeed.dat", c.file));
        }
        FakeRecorderPort p;
        RecorderLink l(p, clock, reporter);
        // Nothing answers on this port, so the search fails; only the first byte sent matters
        // here. Just the value 1 selects the other command, and a damaged file acts like a missing
        // one.
        l.FindAndOpenUnit({});
        ASSERT_FALSE(p.CallsNamed("Write").empty()) << c.name;
        EXPECT_EQ(p.CallsNamed("Write")[0], c.write) << c.name;
    }
}

TEST_F(RecorderLinkTest, ReconnectingClosesTheUnitKeptBefore)
{
    AnswerReady();
    ASSERT_TRUE(link.ConnectUnit(plain, {}));
    // Lets the handler answer the second connect as well.
    answered = false;
    ASSERT_TRUE(link.ConnectUnit(plain, {}));
    // A count of 2 would mean that the first handle had been left open.
    EXPECT_EQ(port.OpenCount(), 1);
    link.CloseUnit();
    EXPECT_EQ(port.OpenCount(), 0);
}

TEST_F(RecorderLinkTest, WholeStreamIsStoredAndLogged)
{
    Connect();
    // Eight is the most fill the link accepts, as FillBytesCountAgainstTheGiveUpCycles shows.
    port.Feed(std::vector<std::uint8_t>(8, 0x00)); // fill bytes
    port.Feed({rl::kSync});
    port.Feed(Slice(0, rl::kRecordingBytes));
    std::vector<int> positions;
    EXPECT_TRUE(link.DownloadPackets(Evg(), progress, [&](int p) { positions.push_back(p); }));

    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(ReadWholeFile(Evg(), stored));
    EXPECT_TRUE(stored == *testsupport::SyntheticRecording());
    EXPECT_EQ(progress, 68);
    ASSERT_EQ(positions.size(), 68u);
    EXPECT_EQ(positions.back(), 68);
    const std::string log = ReadText("Debug.dat");
    // Logged once packet 0 has been read: 27,000,000 - 7936 leaves 26,992,064 bytes waiting.
    EXPECT_NE(log.find("Packet - 0, Pending RxBytes = " + std::to_string(rl::kRecordingBytes - 7936) + " \n"),
              std::string::npos);
    // Packets are numbered from 0, so the tail is packet 3402 and the total 3403.
    EXPECT_NE(log.find("packet-3402 Bytes-1728\nNo of packets = 3403, Bytes read = 1728"), std::string::npos);
    EXPECT_TRUE(log.ends_with("No of packets = 3403, Bytes read = 1728"));
    EXPECT_TRUE(port.CallsNamed("Write").size() == 1); // only the command: no acknowledgements
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(port.OpenCount(), 0); // closed after the transfer
}

// A FIFO at the log's name would hold the transfer for ever: the transfer
// goes on unlogged and the user is told afterwards.
TEST_F(RecorderLinkTest, AFifoInPlaceOfTheLogIsLeftAloneAndTold)
{
    ASSERT_EQ(::mkfifo("Debug.dat", 0600), 0);
    Connect();
    port.Feed({rl::kSync});
    port.Feed(Slice(0, rl::kRecordingBytes));
    EXPECT_TRUE(link.DownloadPackets(Evg(), progress));
    EXPECT_EQ(FileSize(Evg()), std::int64_t(rl::kRecordingBytes));
    // The download still returns true: a missing log is reported but does not fail the transfer.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "The transfer was not logged: Debug.dat is not a regular file.");
}

TEST_F(RecorderLinkTest, FillBytesCountAgainstTheGiveUpCycles)
{
    struct Case {
        int fill;
        bool success;
        const char* lastLine; // of Debug.dat: the sync byte's reads count as reads too
    } cases[] = {{8, true, "No of packets = 3403, Bytes read = 1728"},
                 {9, false, "No of packets = 0, Bytes read = 1"},
                 {10, false, "No of packets = 0, Bytes read = 1"}};
    for (const Case& c : cases) {
        int count = 0;
        FakeRecorderPort q;
        // The handshake's answer and the whole stream are queued together, so the handshake must
        // take just its three bytes and leave the rest for the transfer.
        q.onWrite = [&](RecorderHandle, const std::vector<std::uint8_t>& b) {
            if (b[0] == rl::kHighSpeedCommand) {
                q.Feed({rl::kReady, 6, 5});
                q.Feed(std::vector<std::uint8_t>(c.fill, 0x00));
                q.Feed({rl::kSync});
                q.Feed(Slice(0, rl::kRecordingBytes));
            }
        };
        RecorderLink ql(q, clock, reporter);
        ASSERT_TRUE(ql.ConnectUnit(plain, {}));
        EXPECT_EQ(ql.DownloadPackets(Evg(), count), c.success) << c.fill;
        // With nine fill bytes the sync byte is queued but comes too late, so none of the
        // recording behind it is stored.
        EXPECT_EQ(FileSize(Evg()), c.success ? std::int64_t(rl::kRecordingBytes) : 0) << c.fill;
        EXPECT_TRUE(reporter.messages.empty()) << c.fill;
        EXPECT_TRUE(ReadText("Debug.dat").ends_with(c.lastLine)) << c.fill << ": " << ReadText("Debug.dat");
    }
}

TEST_F(RecorderLinkTest, ShortReadKeepsItsBytesAndALateTailIsStillTheTail)
{
    Connect();
    port.Feed({rl::kSync});
    // Packet 17 breaks off after 5000 of its 7936 bytes. The next read has to fetch just the
    // missing 2936, or all later packets would lie off their borders and the tail would not be
    // found as packet 3402.
    port.Feed(Slice(0, 17 * 7936 + 5000));
    port.FeedPause();
    port.Feed(Slice(17 * 7936 + 5000, 3402 * 7936 - (17 * 7936 + 5000)));
    // The tail comes in four reads: two empty, then 1000 and 728 bytes, together 1728.
    port.FeedPause();
    port.FeedPause();
    port.Feed(Slice(3402 * 7936, 1000));
    port.FeedPause();
    port.Feed(Slice(3402 * 7936 + 1000, 728));
    EXPECT_TRUE(link.DownloadPackets(Evg(), progress));
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(ReadWholeFile(Evg(), stored));
    EXPECT_TRUE(stored == *testsupport::SyntheticRecording());
    const std::string log = ReadText("Debug.dat");
    EXPECT_NE(log.find("packet-17 Only 5000 Bytes read \n"), std::string::npos);
    // The closing line gives the size of the last read, 728, not the sum of the tail.
    EXPECT_NE(log.find("packet-3402 Bytes-0\npacket-3402 Bytes-0\npacket-3402 Bytes-1000\n"
                       "packet-3402 Bytes-728\nNo of packets = 3403, Bytes read = 728"),
              std::string::npos)
        << log.substr(log.size() - 300);
}

TEST_F(RecorderLinkTest, UnitStoppingMidStreamFailsWithThePacketsSoFar)
{
    Connect();
    port.Feed({rl::kSync});
    port.Feed(Slice(0, 2 * 7936));
    EXPECT_FALSE(link.DownloadPackets(Evg(), progress));
    EXPECT_EQ(FileSize(Evg()), 2 * 7936);
    // Two packets were queued, so one is still waiting after the first is read.
    std::string expected = "Packet - 0, Pending RxBytes = 7936 \n";
    // Nine empty reads are logged before the closing line. The log is compared whole, so one try
    // more or less fails the test.
    for (int i = 0; i < 9; ++i)
        expected += "packet-2 Only 0 Bytes read \n";
    expected += "No of packets = 2, Bytes read = 0";
    EXPECT_EQ(ReadText("Debug.dat"), expected);
    EXPECT_TRUE(reporter.messages.empty()); // silence is not a read failure
    EXPECT_EQ(port.OpenCount(), 0);
}

TEST_F(RecorderLinkTest, ReadFailureShowsTheLinkFailureMessage)
{
    Connect();
    port.Feed({rl::kSync});
    port.Feed(Slice(0, 7936));
    // The error waits behind one good packet, so it strikes in the middle of the transfer. Unlike
    // silence, it brings up a message.
    port.FeedError(kRecorderIoError);
    EXPECT_FALSE(link.DownloadPackets(Evg(), progress));
    EXPECT_NE(ReadText("Debug.dat").find("FT_read error = 4\n"), std::string::npos);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, RecorderLink::kLinkFailureText);
    EXPECT_EQ(reporter.messages[0].title, "Attention Please...");
}

TEST_F(RecorderLinkTest, LowSpeedAcknowledgesEveryPacketAttemptOnly)
{
    Connect();
    port.Feed({0x00, rl::kSync});
    port.Feed(Slice(0, rl::kRecordingBytes));
    // Drops the command byte of the handshake, so that only acknowledgements are counted.
    port.written.clear();
    EXPECT_TRUE(link.DownloadPacketsWithAck(Evg(), progress));
    // One for each full packet; the 1728-byte tail gets none.
    EXPECT_EQ(port.written.size(), 3402u);
    EXPECT_TRUE(
        std::all_of(port.written.begin(), port.written.end(), [](auto b) { return b == rl::kReady; }));
    EXPECT_EQ(FileSize(Evg()), std::int64_t(rl::kRecordingBytes));
}

TEST_F(RecorderLinkTest, FileFailuresEndTheTransferAsFailure)
{
    // The .evg cannot be created: nothing read, the log empty, the unit closed.
    Connect();
    EXPECT_FALSE(link.DownloadPackets(scratch.file("no-folder/t.evg"), progress));
    EXPECT_TRUE(FileExists("Debug.dat"));
    EXPECT_EQ(ReadText("Debug.dat"), "");
    // One read for the ready byte and one for the version.
    EXPECT_EQ(port.reads, 2); // the handshake's only
    EXPECT_EQ(port.OpenCount(), 0);

    // A write that fails (a full disk) ends the transfer at once.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The first Connect used up the answer, and the failed download closed the unit, so the second
    // half starts with a new handshake.
    answered = false;
    Connect();
    port.Feed({rl::kSync});
    port.Feed(Slice(0, rl::kRecordingBytes));
    // This device can be opened, but writes to it fail for lack of space.
    EXPECT_FALSE(link.DownloadPackets("/dev/full", progress));
    // Just one packet has left the queue. A write error noticed later, say on closing the file,
    // would have let more packets be read first.
    EXPECT_EQ(port.Pending(), rl::kRecordingBytes - 7936); // nothing read after the failed write
    EXPECT_EQ(port.OpenCount(), 0);
}

} // namespace
