// A simulated recorder unit on a pseudo-terminal, for trying the download by
// hand: start it, then run the program with the printed device path.
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include <pthread.h>

#include "SimulatedRecorderUnit.h"
#include "common/CommandLine.h"
#include "download/RecorderLinkBytes.h"
#include "platform/Numbers.h"

namespace {

namespace rl = RecorderLinkBytes;

using Fault = RecorderUnitScript::Fault;
// Pairs each --fault word with its enumerator for the lookup in main. The same words are listed
// again in the Choice call there, so a new fault needs both: a word given only to Choice would
// match no row and leave script.fault as it was.
constexpr std::pair<const char*, Fault> kFaults[] = {{"none", Fault::kNone},
                                                     {"silent", Fault::kSilent},
                                                     {"wrong", Fault::kWrongReply},
                                                     {"stop", Fault::kStopAfterPacket},
                                                     {"stall", Fault::kStall},
                                                     {"short", Fault::kShortPacket},
                                                     {"hangup", Fault::kHangUpAfterPacket}};

// MAJOR.MINOR, each 0 to 255, into the script.
std::string TakeUnitVersion(const std::string& value, RecorderUnitScript& script)
{
    // Splits at the first dot, so "6.5" gives 6 and 5. The test for a missing dot has to come
    // first: with npos, dot + 1 wraps to 0 and the minor half would be the whole string, letting
    // "7" be read as 7 for both.
    const std::size_t dot = value.find('.');
    int major = 0, minor = 0;
    if (dot == std::string::npos || !ParseInt(value.substr(0, dot), major) ||
        !ParseInt(value.substr(dot + 1), minor) || major < 0 || major > 255 || minor < 0 || minor > 255)
        return "not MAJOR.MINOR, each a whole number from 0 to 255";
    // The range check above makes these casts lossless; 256 would otherwise wrap to 0. The script
    // is written only once both halves have passed, so a rejected value leaves it unchanged.
    script.versionMajor = static_cast<std::uint8_t>(major);
    script.versionMinor = static_cast<std::uint8_t>(minor);
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    std::string evg = HOLTER_DEMO_RECORDING;
    RecorderUnitScript script;
    std::string fault = "none";
    // A signed copy, used both for the %d in the help texts and as the upper limit of the byte
    // options.
    constexpr int kPacketBytes = static_cast<int>(rl::kPacketBytes);
    CommandLine line("recorder_sim", "",
                     "A simulated recorder unit on a pseudo-terminal: streams a 24-hour recording to\n"
                     "the program's download, and misbehaves on request. It prints the device to give\n"
                     "the program in HOLTER_RECORDER_DEVICES and runs until interrupted (Ctrl-C).");
    line.Option("evg", "FILE",
                std::string("the recording, cut or padded to 24 hours (default ") + HOLTER_DEMO_RECORDING +
                    ")",
                CommandLine::Text(evg));
    // The lambda holds script by reference, so script has to stay alive until Parse has run.
    line.Option("unit-version", "MAJOR.MINOR", "the version the unit answers with (default 6.5)",
                [&script](const std::string& v) { return TakeUnitVersion(v, script); });
    line.Option("fill", "N", "bytes sent before the sync byte, 0 to 1000000",
                CommandLine::Whole(script.fillBytes, 0, 1000000));
    line.Option("ignore", "N", "commands left unanswered before the first ready reply, 0 to 1000",
                CommandLine::Whole(script.ignoredCommands, 0, 1000));
    line.Option("fault", "KIND",
                "none; silent: never answers; wrong: a wrong reply; stop: nothing after packet --at; stall: "
                "pauses --stall-ms in packet --at after --stall-after bytes; short: packet --at keeps "
                "--short-bytes; hangup: closes after packet --at",
                CommandLine::Choice(fault, {"none", "silent", "wrong", "stop", "stall", "short", "hangup"}));
    // Packets count from 1, and the tail comes after the kPacketCount others, hence the limit of
    // kPacketCount + 1.
    line.Option("at", "PACKET",
                StrFormat("the packet of the fault, 1 to %d (the last is the tail)", rl::kPacketCount + 1),
                CommandLine::Whole(script.faultPacket, 1, static_cast<int>(rl::kPacketCount) + 1));
    line.Option("stall-ms", "MS", "how long a stall lasts, 0 to 600000",
                CommandLine::Whole(script.stallMs, 0, 600000));
    line.Option("stall-after", "BYTES",
                StrFormat("bytes of the packet before a stall, 0 to %d", kPacketBytes),
                CommandLine::Whole(script.stallAfterBytes, 0, kPacketBytes));
    line.Option("short-bytes", "N", StrFormat("bytes a short packet keeps, 0 to %d", kPacketBytes),
                CommandLine::Whole(script.shortPacketBytes, 0, kPacketBytes));
    // The figure in the help text assumes ten bits on the wire for each byte: 1,500,000 / 10 =
    // 150,000.
    line.Option("rate", "BYTES_PER_SECOND",
                "the stream's pace, 0 to 100000000; a unit at 1,500,000 baud sends about 150000 bytes a "
                "second; 0 (the default): as fast as it is read",
                CommandLine::Whole(script.bytesPerSecond, 0, 100000000));
    line.Epilogue("Exit status: 0 interrupted after serving; 1 the recording cannot be read or the\n"
                  "pseudo-terminal cannot be opened (the reason on stderr); 2 a bad option or value.\n");
    // A value from Parse ends the program with that exit status; without one, the run goes on.
    if (const auto status = line.Parse(argc, argv))
        return *status;
    // fault is a std::string, so == compares the text and not the pointers. The names are
    // distinct, so at most one row matches and the loop needs no break.
    for (const auto& [name, kind] : kFaults)
        if (fault == name)
            script.fault = kind;

    auto recording = std::make_shared<std::vector<std::uint8_t>>();
    std::string error;
    if (!SimulatedRecorderUnit::LoadRecording(evg, *recording, &error))
        return line.Fail(CommandLine::kFailed, error);
    // Built only after parsing and the fault lookup, so the script it receives is complete.
    SimulatedRecorderUnit unit(recording, script);
    if (!unit.Open(&error))
        return line.Fail(CommandLine::kFailed, error);

    // Both signals are blocked before Start because a new thread inherits its creator's mask. Left
    // unblocked, Ctrl-C would end the process by default action, skipping Stop and the final
    // counts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    unit.Start();
    std::printf("Recorder unit on %s\nRun the program with %s=%s\n", unit.DevicePath().c_str(),
                "HOLTER_RECORDER_DEVICES", unit.DevicePath().c_str());
    // Piped output is normally fully buffered, so without the flush a reader could miss the device
    // path for as long as the wait below lasts.
    std::fflush(stdout);
    int signal = 0;
    // A signal that arrived after the blocking is still pending and is taken here at once. SIGINT
    // and SIGTERM lead to the same ending, so the number is not looked at.
    sigwait(&stopSignals, &signal);
    unit.Stop();
    std::printf("%d commands, %d complete transfers\n", unit.CommandsSeen(), unit.SessionsCompleted());
    return 0;
}
