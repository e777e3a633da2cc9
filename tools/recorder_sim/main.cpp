// A simulated recorder unit on a pseudo-terminal, for trying the download by
// hand: start it, then run the program with the printed device path.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <pthread.h>

#include "SimulatedRecorderUnit.h"
#include "platform/Numbers.h"

namespace {

void Usage()
{
    std::fprintf(stderr,
                 "usage: recorder_sim [--evg FILE] [--version MAJOR MINOR] [--fill N] [--ignore N]\n"
                 "                    [--fault silent|wrong|stop|stall|short|hangup] [--at PACKET]\n"
                 "                    [--stall-ms MS] [--stall-after BYTES] [--short-bytes N]\n"
                 "                    [--rate BYTES_PER_SECOND]\n"
                 "Streams FILE (default %s) as a 24-hour recording, at the rate given (a unit at\n"
                 "1,500,000 baud sends about 150000 bytes a second) or as fast as it is read.\n",
                 HOLTER_DEMO_RECORDING);
}

bool ParseFault(const std::string& s, RecorderUnitScript::Fault& out)
{
    using F = RecorderUnitScript::Fault;
    static const std::pair<const char*, F> names[] = {{"none", F::kNone},
                                                      {"silent", F::kSilent},
                                                      {"wrong", F::kWrongReply},
                                                      {"stop", F::kStopAfterPacket},
                                                      {"stall", F::kStall},
                                                      {"short", F::kShortPacket},
                                                      {"hangup", F::kHangUpAfterPacket}};
    for (const auto& [name, fault] : names)
        if (s == name) {
            out = fault;
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::string evg = HOLTER_DEMO_RECORDING;
    RecorderUnitScript script;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](int& out) { return i + 1 < argc && ParseInt(argv[++i], out); };
        int v = 0, w = 0;
        bool ok = true;
        if (a == "--evg" && i + 1 < argc)
            evg = argv[++i];
        else if (a == "--version" && next(v) && next(w) && v >= 0 && v < 256 && w >= 0 && w < 256) {
            script.versionMajor = static_cast<std::uint8_t>(v);
            script.versionMinor = static_cast<std::uint8_t>(w);
        } else if (a == "--fill")
            ok = next(script.fillBytes);
        else if (a == "--ignore")
            ok = next(script.ignoredCommands);
        else if (a == "--fault" && i + 1 < argc)
            ok = ParseFault(argv[++i], script.fault);
        else if (a == "--at")
            ok = next(script.faultPacket);
        else if (a == "--stall-ms")
            ok = next(script.stallMs);
        else if (a == "--stall-after")
            ok = next(script.stallAfterBytes);
        else if (a == "--short-bytes")
            ok = next(script.shortPacketBytes);
        else if (a == "--rate")
            ok = next(script.bytesPerSecond) && script.bytesPerSecond >= 0;
        else
            ok = false;
        if (!ok) {
            Usage();
            return 2;
        }
    }

    auto recording = std::make_shared<std::vector<std::uint8_t>>();
    std::string error;
    if (!SimulatedRecorderUnit::LoadRecording(evg, *recording, &error)) {
        std::fprintf(stderr, "recorder_sim: %s: %s\n", evg.c_str(), error.c_str());
        return 1;
    }
    SimulatedRecorderUnit unit(recording, script);
    if (!unit.Open(&error)) {
        std::fprintf(stderr, "recorder_sim: %s\n", error.c_str());
        return 1;
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    unit.Start();
    std::printf("Recorder unit on %s\nRun the program with %s=%s\n", unit.DevicePath().c_str(),
                "HOLTER_RECORDER_DEVICES", unit.DevicePath().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    unit.Stop();
    std::printf("%d commands, %d complete transfers\n", unit.CommandsSeen(), unit.SessionsCompleted());
    return 0;
}
