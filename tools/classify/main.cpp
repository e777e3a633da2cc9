// holter-classify: classifies a sample file without a display, through the
// program's own analysis path, and writes the test's files and two CSVs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/resource.h>

#include "classify/HeadlessClassification.h"
#include "common/CommandLine.h"
#include "common/QuietReporter.h"
#include "data/PauseTimeFile.h"
#include "data/PrematurityFile.h"
#include "data/SampleFileCheck.h"
#include "platform/Numbers.h"

namespace {

// The codes of the beat selection screen's gains 0.5, 1, 2, 3, 4 and 5: the
// analysis gain a test can have.
constexpr float kGainCodes[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
constexpr const char* kGainCodeList = "1, 2, 3, 4, 5 or 6";

// Exact comparison is enough because small whole numbers have exact float values: "2" and "2.0"
// both match, 2.5 and NaN match nothing.
bool IsGainCode(float code)
{
    for (const float c : kGainCodes)
        if (code == c)
            return true;
    return false;
}

// The peak covers the process's life up to the call, so it has to be asked for after the
// classification to include it. Linux gives ru_maxrss in kilobytes, which the division by 1024 in
// main relies on.
long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Runs in a fixed order: declare the options, parse, check the start against the file, show the
// settings, classify, report. A command line fault ends with status 2 before any classification, a
// failed classification with status 1.
int main(int argc, char** argv)
{
    // The program's messages reach the user through the result, a line each.
    const QuietReporter quiet;
    // Defaults stand here before parsing; an option that is not given leaves its field untouched.
    classify::Options options;
    options.folder = "classified";
    // Where the start came from, for its message.
    std::string startFrom = "--start";
    CommandLine line("holter-classify", "SAMPLE.ecg",
                     "Classifies a sample file as the program does, without a display, and writes the\n"
                     "test's .hol, .ecg, .trd, .bit and .tpt, beats.csv and events.csv into FOLDER.");
    line.Operand("SAMPLE.ecg", "the sample file: 3 bytes a frame, 100 frames a second, at most 24 hours",
                 CommandLine::Text(options.sampleFile));
    line.Option("out", "FOLDER", "where the files go, made when missing (default ./classified)",
                CommandLine::Text(options.folder));
    line.Option("channel", "N", "analysis channel, 0 to 2 (default 0)",
                CommandLine::Whole(options.channel, 0, 2));
    line.Option("gain", "CODE",
                "analysis gain code, 1 to 6 (default 1); the program's beat selection starts at 2 (gain 1)",
                [&options](const std::string& value) -> std::string {
                    float code = 0.0f;
                    // The parse comes first, so text that is no number and a number outside the
                    // list get the same message.
                    if (!ParseFloat(value, code) || !IsGainCode(code))
                        return std::string("not a gain code: ") + kGainCodeList;
                    options.gainCode = code;
                    return "";
                });
    line.Option("start", "SAMPLE", "the reference beat's sample, inside the recording (default 0)",
                [&](const std::string& value) {
                    // Set again because an earlier --settings-of may have put its own text here;
                    // the last of the two options names the source.
                    startFrom = "--start";
                    // The upper limit is only the largest int. The recording's length cannot be
                    // checked yet, as the sample file may come later on the command line.
                    return CommandLine::Whole(options.analysisStart, 0, 0x7fffffff)(value);
                });
    line.Option("settings-of", "TEST.hol",
                "the analysis channel, gain code and reference beat that the program classified TEST with; "
                "options after it override them",
                [&](const std::string& hol) -> std::string {
                    std::string error;
                    // Overwrites what earlier options set: "--channel 1 --settings-of T.hol" ends
                    // with the channel of T, the reverse order with channel 1.
                    if (!classify::TakeTestSettings(hol, options, &error))
                        return error;
                    // This code comes from a file and has not passed the check of --gain, so it is
                    // held to the same list.
                    if (!IsGainCode(options.gainCode))
                        return StrFormat("its gain code %g is not one of %s",
                                         static_cast<double>(options.gainCode), kGainCodeList);
                    startFrom = "--settings-of " + hol + ": its reference beat";
                    return "";
                });
    line.Flag("stop-on-missing-data",
              "answer Yes when the classification asks whether to stop at a long stretch without data",
              [&options] { options.stopOnMissingData = true; });
    line.Epilogue("Positions and lengths in the tables are in samples, 100 a second. The rules read\n"
                  "the SVE prematurity and the pause threshold from the current folder.\n"
                  "\n"
                  "Exit status: 0 classified; 1 the work failed (the file and the reason on\n"
                  "stderr, the folder as it was); 2 a bad option or value.\n");
    // Tests whether a status is present, not its value: --help gives a status of 0 and still ends
    // the run here.
    if (const auto status = line.Parse(argc, argv))
        return *status;

    // A recording that cannot be classified is told by the classification.
    std::int64_t frames = 0;
    // An empty string means the file is usable, and only then is `frames` compared. Samples count
    // from 0, so with 60000 frames 59999 is the last start accepted and 60000 is refused.
    if (SampleFileUnusable(options.sampleFile, true, &frames).empty() && options.analysisStart >= frames)
        return line.Fail(CommandLine::kBadUsage,
                         StrFormat("%s %d lies past the end of %s (%lld frames)", startFrom.c_str(),
                                   options.analysisStart, options.sampleFile.c_str(),
                                   static_cast<long long>(frames)));

    // The rules read their thresholds from the folder the tool runs in, as the
    // program reads them from its working folder.
    PrematurityFile prematurity;
    // These two objects serve the settings line below; they are not handed to Classify.
    prematurity.Load();
    PauseTimeFile pauseTime;
    pauseTime.Load();
    std::printf("settings: --channel %d --gain %.1f --start %d, SVE prematurity %d %%, pause %.1f s\n",
                options.channel, static_cast<double>(options.gainCode), options.analysisStart,
                prematurity.AnalysisPercent(), static_cast<double>(pauseTime.GetPauseSeconds()));
    // Into a pipe or a file stdout is buffered in blocks; without the flush this line could appear
    // only after the long run and behind the warnings on stderr.
    std::fflush(stdout);
    const classify::Result result = classify::Classify(options);
    // Told before the result is checked, so that a failed run shows its warnings as well.
    for (const std::string& warning : result.warnings)
        line.Warn(warning);
    if (!result.ok)
        return line.Fail(CommandLine::kFailed, result.error);
    std::printf("%d frames, %d beats, %d templates, %d trend records\n", result.samples, result.beats,
                result.templates, result.records);
    // The peak is read here, after Classify has returned, and turned from kilobytes into
    // megabytes.
    std::printf("classification %.3f s, commit (files and rules) %.3f s, peak memory %.1f MB\n",
                result.classifySeconds, result.commitSeconds, PeakMemoryKb() / 1024.0);
    std::printf("files: %s.*, %s, %s\n", result.baseName.c_str(), result.beatsTable.c_str(),
                result.eventsTable.c_str());
    return 0;
}
