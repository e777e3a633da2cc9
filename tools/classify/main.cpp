// holter-classify: classifies a sample file without a display, through the
// program's own analysis path, and writes the test's files and two CSVs.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "classify/HeadlessClassification.h"
#include "data/PauseTimeFile.h"
#include "data/PrematurityFile.h"
#include "platform/Numbers.h"

namespace {

void Usage()
{
    std::fprintf(stderr,
                 "usage: holter-classify SAMPLE.ecg [--out FOLDER] [--channel 0..2] [--gain CODE]\n"
                 "                       [--start SAMPLE] [--settings-of TEST.hol] [--stop-on-missing-data]\n"
                 "Writes the test's .hol, .ecg, .trd, .bit and .tpt, beats.csv and events.csv into FOLDER\n"
                 "(default ./classified). --settings-of takes the analysis channel, gain code and\n"
                 "reference beat that the program classified TEST with; options after it override them.\n"
                 "The program's beat selection starts at gain code 2.0 (gain 1); the default here is 1.0.\n");
}

long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    classify::Options options;
    options.folder = "classified";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            options.folder = argv[++i];
        } else if (arg == "--channel" && hasValue) {
            if (!ParseInt(argv[++i], options.channel) || options.channel < 0 || options.channel > 2) {
                Usage();
                return 2;
            }
        } else if (arg == "--gain" && hasValue) {
            if (!ParseFloat(argv[++i], options.gainCode)) {
                Usage();
                return 2;
            }
        } else if (arg == "--start" && hasValue) {
            if (!ParseInt(argv[++i], options.analysisStart) || options.analysisStart < 0) {
                Usage();
                return 2;
            }
        } else if (arg == "--settings-of" && hasValue) {
            std::string error;
            if (!classify::TakeTestSettings(argv[++i], options, &error)) {
                std::fprintf(stderr, "holter-classify: %s\n", error.c_str());
                return 2;
            }
        } else if (arg == "--stop-on-missing-data") {
            options.stopOnMissingData = true;
        } else if (arg[0] != '-' && options.sampleFile.empty()) {
            options.sampleFile = arg;
        } else {
            Usage();
            return 2;
        }
    }
    if (options.sampleFile.empty()) {
        Usage();
        return 2;
    }

    // The rules read their thresholds from the folder the tool runs in, as the
    // program reads them from its working folder.
    PrematurityFile prematurity;
    prematurity.Load();
    PauseTimeFile pauseTime;
    pauseTime.Load();
    std::printf("settings: --channel %d --gain %.1f --start %d, SVE prematurity %d %%, pause %.1f s\n",
                options.channel, static_cast<double>(options.gainCode), options.analysisStart,
                prematurity.AnalysisPercent(), static_cast<double>(pauseTime.GetPauseSeconds()));
    const classify::Result result = classify::Classify(options);
    if (!result.ok) {
        std::fprintf(stderr, "holter-classify: %s\n", result.error.c_str());
        return 1;
    }
    std::string error;
    const std::string beatsCsv = options.folder + "/beats.csv";
    const std::string eventsCsv = options.folder + "/events.csv";
    if (!classify::WriteBeatsCsv(result.baseName, result.rPeaks, beatsCsv, &error) ||
        !classify::WriteEventsCsv(result.baseName, eventsCsv, &error)) {
        std::fprintf(stderr, "holter-classify: %s\n", error.c_str());
        return 1;
    }
    std::printf("%d frames, %d beats, %d templates, %d trend records\n", result.samples, result.beats,
                result.templates, result.records);
    std::printf("classification %.3f s, commit (files and rules) %.3f s, peak memory %.1f MB\n",
                result.classifySeconds, result.commitSeconds, PeakMemoryKb() / 1024.0);
    std::printf("files: %s.*, %s, %s\n", result.baseName.c_str(), beatsCsv.c_str(), eventsCsv.c_str());
    return 0;
}
