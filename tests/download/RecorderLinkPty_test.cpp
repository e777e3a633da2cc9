// The recorder link through the real serial port code, with the simulated unit
// at the other end of a pseudo-terminal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/COndrimaDoc.h"
#include "download/RecorderLink.h"
#include "download/RecorderLinkBytes.h"
#include "platform/FileUtil.h"
#include "platform/SerialRecorderPort.h"
#include "support/FakeReporter.h"
#include "support/RecorderUnitFixture.h"
#include "support/ScratchDir.h"

namespace rl = RecorderLinkBytes;
using Fault = RecorderUnitScript::Fault;
using testsupport::FakeReporter;
using testsupport::RecorderUnitFixture;

namespace {

// The simulated unit's answer is queued before the port's write returns
// (UnitSerialPort), so the link's own waits for it can be short.
RecorderLink::Timings Quick(std::uint32_t readTimeoutMs = 1000)
{
    RecorderLink::Timings t;
    t.readTimeoutMs = readTimeoutMs;
    t.openDelaySeconds = 0.0f;
    t.replyDelaySeconds = 0.005f;
    return t;
}

std::string ReadText(const std::string& path)
{
    std::vector<std::uint8_t> b;
    ReadWholeFile(path, b);
    return std::string(b.begin(), b.end());
}

class RecorderLinkPtyTest : public ::testing::Test {
protected:
    RecorderLinkPtyTest() : guard(scratch.path()) {}

    // Connects to a unit running `script` and runs one transfer at the speed the
    // speed file asks for; the port's read time-out is shortened where the unit
    // is meant to go quiet, so that giving up takes a moment only.
    bool Download(RecorderUnitFixture& unit, bool lowSpeed, std::uint32_t readTimeoutMs = 1000)
    {
        StoreSpeed(lowSpeed);
        testsupport::UnitSerialPort port(unit);
        RecorderLink link(port, clock, reporter);
        link.SetTimings(Quick(readTimeoutMs));
        if (!link.ConnectUnit(plain, [&](float v) { version = v; }))
            return false;
        progress = 0;
        return lowSpeed ? link.DownloadPacketsWithAck(Evg(), progress)
                        : link.DownloadPackets(Evg(), progress);
    }
    void StoreSpeed(bool lowSpeed)
    {
        ASSERT_TRUE(
            WriteFileAtomic("DownloadSpeed.dat", {static_cast<std::uint8_t>(lowSpeed ? 1 : 0), 0, 0, 0}));
    }
    bool EvgIsTheRecording() const
    {
        std::vector<std::uint8_t> stored;
        return ReadWholeFile(Evg(), stored) && stored == *testsupport::SyntheticRecording();
    }
    std::string Evg() const { return scratch.file("t.evg"); }

    testsupport::ScratchDir scratch;
    testsupport::CurrentDirGuard guard;
    SystemTickClock clock;
    FakeReporter reporter;
    FakeReporter plain;
    float version = -1;
    int progress = 0;
};

TEST_F(RecorderLinkPtyTest, WholeDayArrivesByteForByteAtBothSpeeds)
{
    for (bool lowSpeed : {false, true}) {
        RecorderUnitScript script;
        script.fillBytes = 5;
        RecorderUnitFixture unit(script);
        ASSERT_TRUE(unit.ok()) << unit.error();
        // Twice in the same run: the first download must leave the unit free.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Download(unit, lowSpeed)) << "low " << lowSpeed << " round " << round;
            EXPECT_TRUE(EvgIsTheRecording());
            EXPECT_EQ(progress, 68);
            const std::string log = ReadText("Debug.dat");
            EXPECT_TRUE(log.ends_with("packet-3402 Bytes-1728\nNo of packets = 3403, Bytes read = 1728"))
                << log;
            EXPECT_EQ(log.find("Only"), std::string::npos);
            EXPECT_EQ(log.find("error"), std::string::npos);
        }
        EXPECT_EQ(unit.unit().SessionsCompleted(), 2);
        EXPECT_EQ(unit.unit().AcksReceived(), lowSpeed ? 2 * 3402 : 0);
        EXPECT_FLOAT_EQ(version, 6.05f);
        EXPECT_TRUE(reporter.messages.empty());
    }
}

TEST_F(RecorderLinkPtyTest, HandshakeCases)
{
    struct Case {
        const char* name;
        RecorderUnitScript script;
        bool found;
        int commands;
    };
    RecorderUnitScript retries, wrong, silent;
    retries.ignoredCommands = 3;
    wrong.fault = Fault::kWrongReply;
    silent.fault = Fault::kSilent;
    const Case cases[] = {
        {"ready at once", {}, true, 1},
        {"ready on the fourth try", retries, true, 4},
        {"wrong byte", wrong, false, 1},
        {"no answer", silent, false, 25},
    };
    for (const Case& c : cases) {
        RecorderUnitFixture unit(c.script);
        ASSERT_TRUE(unit.ok()) << unit.error();
        testsupport::UnitSerialPort port(unit);
        RecorderLink link(port, clock, reporter);
        link.SetTimings(Quick());
        plain.messages.clear();
        EXPECT_EQ(link.ConnectUnit(plain, {}), c.found) << c.name;
        link.CloseUnit();
        unit.unit().Stop();
        EXPECT_EQ(unit.unit().CommandsSeen(), c.commands) << c.name;
        ASSERT_EQ(plain.messages.size(), 1u);
        EXPECT_EQ(plain.messages[0].text, c.found ? RecorderLink::kFoundText : RecorderLink::kNotFoundText);
    }
}

TEST_F(RecorderLinkPtyTest, UnitVersions)
{
    struct Case {
        std::uint8_t major, minor;
        float version;
    } cases[] = {{6, 5, 6.05f}, {6, 50, 6.50f}, {6, 123, 6.123f}, {6, 0xFF, 0.0f}};
    for (const Case& c : cases) {
        RecorderUnitScript script;
        script.versionMajor = c.major;
        script.versionMinor = c.minor;
        RecorderUnitFixture unit(script);
        ASSERT_TRUE(unit.ok()) << unit.error();
        testsupport::UnitSerialPort port(unit);
        RecorderLink link(port, clock, reporter);
        link.SetTimings(Quick());
        COndrimaDoc document;
        document.SetUnitVersion(-1.0f);
        ASSERT_TRUE(link.ConnectUnit(plain, document));
        EXPECT_FLOAT_EQ(document.GetUnitVersion(), c.version) << int(c.minor);
    }
}

TEST_F(RecorderLinkPtyTest, MisbehavingUnitsEndAsFailureOrAreRidden)
{
    struct Case {
        const char* name;
        RecorderUnitScript script;
        bool lowSpeed;
        bool success;
        const char* logged;      // in Debug.dat
        bool linkFailureMessage; // "USB communication link failure!!"
        std::int64_t evgBytes;   // -1: the whole recording, byte for byte; -2: less than it
        // Long enough that a loaded machine still delivers what the unit sent
        // before a stall within one read; ten of them in a row give up.
        std::uint32_t readTimeoutMs = 100;
    };
    RecorderUnitScript stop, stallMid, stallLong, shortPacket, hangUp;
    stop.fault = Fault::kStopAfterPacket;
    stop.faultPacket = 2000;
    stallMid.fault = Fault::kStall; // a pause inside a packet: its bytes are kept
    stallMid.faultPacket = 300;
    stallMid.stallAfterBytes = 5000;
    stallMid.stallMs = 400; // past one read time-out, within the ten that give up
    stallLong = stallMid;   // until long after the program has given up
    stallLong.stallMs = 60000;
    stallLong.stallAfterBytes = 0;
    shortPacket.fault = Fault::kShortPacket;
    shortPacket.faultPacket = 10;
    hangUp.fault = Fault::kHangUpAfterPacket;
    hangUp.faultPacket = 100;
    const Case cases[] = {
        {"stops after packet 2000", stop, false, false, "packet-2000 Only 0 Bytes read \n", false,
         2000 * 7936},
        {"stalls inside a packet", stallMid, false, true, "packet-299 Only 5000 Bytes read \n", false, -1,
         250},
        {"stalls inside a packet, low speed", stallMid, true, true, "packet-299 Only 5000 Bytes read \n",
         false, -1, 250},
        {"stalls past giving up", stallLong, false, false, "packet-299 Only 0 Bytes read \n", false,
         299 * 7936},
        // The bytes a short packet lacks are missing from the end.
        {"short packet", shortPacket, false, false, "packet-3401 Only ", false, 3401 * 7936},
        {"short packet, low speed", shortPacket, true, false, "packet-3401 Only ", false, 3401 * 7936},
        // What was in flight when the line dropped is lost with it.
        {"hangs up", hangUp, false, false, "FT_read error = 4\n", true, -2},
    };
    for (const Case& c : cases) {
        RecorderUnitFixture unit(c.script);
        ASSERT_TRUE(unit.ok()) << unit.error();
        reporter.messages.clear();
        EXPECT_EQ(Download(unit, c.lowSpeed, c.readTimeoutMs), c.success) << c.name;
        ASSERT_EQ(plain.messages.back().text, RecorderLink::kFoundText) << c.name;
        if (c.evgBytes == -1)
            EXPECT_TRUE(EvgIsTheRecording()) << c.name;
        else if (c.evgBytes == -2)
            EXPECT_LT(FileSize(Evg()), std::int64_t(rl::kRecordingBytes)) << c.name;
        else
            EXPECT_EQ(FileSize(Evg()), c.evgBytes) << c.name;
        EXPECT_NE(ReadText("Debug.dat").find(c.logged), std::string::npos) << c.name;
        EXPECT_EQ(reporter.messages.size(), c.linkFailureMessage ? 1u : 0u) << c.name;
        if (c.linkFailureMessage && !reporter.messages.empty()) {
            EXPECT_EQ(reporter.messages[0].text, RecorderLink::kLinkFailureText);
        }
    }
}

} // namespace
