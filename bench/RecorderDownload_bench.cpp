// A whole day's High Speed download (27,000,000 bytes) through the serial port
// code, with the simulated recorder unit on a pseudo-terminal. Target: under 5 s.
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "SimulatedRecorderUnit.h"
#include "download/RecorderLink.h"
#include "download/RecorderLinkBytes.h"
#include "platform/SerialRecorderPort.h"

namespace {

void BM_HighSpeedDownload(benchmark::State& state)
{
    auto recording = std::make_shared<std::vector<std::uint8_t>>(RecorderLinkBytes::kRecordingBytes);
    // Bits 24 to 31 of the product give a fixed but uneven byte pattern, the same on every run:
    // index 1 gives 158, index 2 gives 60.
    for (std::size_t i = 0; i < recording->size(); ++i)
        (*recording)[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    SimulatedRecorderUnit unit(recording);
    std::string error;
    // Nothing has been started at this point, so a failure can return at once; the failures inside
    // the loop break instead and still reach Stop and the folder's removal.
    if (!unit.Open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    unit.Start();
    const std::filesystem::path folder = bench::ScratchFolder() / "download";
    std::filesystem::create_directories(folder);
    const std::string evg = (folder / "t.evg").string();

    SerialRecorderPort port(std::vector<std::string>{unit.DevicePath()});
    SystemTickClock clock;
    bench::SilentReporter reporter;
    RecorderLink link(port, clock, reporter);
    // Both paths lie in the bench's own folder, and no speed file is written there by the bench.
    link.SetSpeedFile((folder / "no-speed-file").string());
    link.SetLogFile((folder / "Debug.dat").string());
    for (auto _ : state) {
        state.PauseTiming(); // the handshake's fixed waits are not the transfer
        if (!link.ConnectUnit(reporter, {})) {
            state.SkipWithError("no unit");
            break;
        }
        state.ResumeTiming();
        int progress = 0;
        if (!link.DownloadPackets(evg, progress)) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    // Three iterations count as 81,000,000 bytes, from which the library derives the rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            RecorderLinkBytes::kRecordingBytes);
    unit.Stop();
    std::filesystem::remove_all(folder);
}
// Wall-clock time is measured because a transfer largely waits for bytes, which the thread's CPU
// time would leave out.
BENCHMARK(BM_HighSpeedDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
