// The four tools as a script runs them, the built programs in a folder of
// their own: help and version on stdout with status 0; a bad option or value
// in one line on stderr with status 2; a failure of the work in one line
// naming the file with status 1; and in each of these cases the folder as it
// was. The manual pages list the options of --help.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "data/COndrimaDoc.h"
#include "generator/Generator.h"
#include "support/Process.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the four built programs through the shell in one shared scratch folder and checks their
// exit status, their output and what they leave on disk. The fixture fills that folder once for
// the suite with a generated recording, its truth, a classified test and some deliberately
// unusable files. The refusal tests hand tables of cases to ExpectTold, which runs them through
// Run and compares the folder's listing before and after. The other tests compare --help with the
// manual pages, read the tables written by the classifier, and look at warnings on odd recordings.
// A test that adds files to the folder leaves them there for the tests after it.
constexpr const char* kClassify = "holter-classify";
constexpr const char* kGenerate = "holter-generate";
constexpr const char* kAgreement = "holter-trend-agreement";
constexpr const char* kSimulator = "recorder_sim";
constexpr const char* kTools[] = {kClassify, kGenerate, kAgreement, kSimulator};
// Path of the classified test without an extension, relative to the work folder. It holds spaces,
// so a command line has to put it in quotes.
constexpr const char* kTest = "test/Classify 50Y M 1 01-01-2024 09-00 hrs";

// HOLTER_BUILD_DIR has to be set before the tests run: both the programs and the manual pages are
// looked up under it.
fs::path BuildDir()
{
    return std::getenv("HOLTER_BUILD_DIR");
}

fs::path ToolPath(const std::string& tool)
{
    // The comparison is of text, as `tool` is a std::string. The classifier and the agreement tool
    // share the folder "classify", so a new tool with a folder of its own needs a branch here.
    const char* folder = tool == kGenerate ? "generator" : tool == kSimulator ? "recorder_sim" : "classify";
    return BuildDir() / "tools" / folder / tool;
}

// Paths relative to `folder`, at every depth. They are names only, so two listings tell of files
// added or removed, not of changed contents.
std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// `arguments` is a string of its own because some cases join it at run time from kTest. `told` is
// a part of the expected line, so a case need not spell out the whole message.
struct ToldCase {
    const char* tool;
    std::string arguments;
    const char* told;
};

// `err` is one line, "<tool>: ..." holding `fragment`.
void ExpectOneLine(const CommandResult& run, const std::string& tool, const std::string& fragment,
                   const std::string& what)
{
    // rfind from position 0 can match only at the start, so this asks whether the line begins with
    // the tool's name.
    EXPECT_EQ(run.err.rfind(tool + ": ", 0), 0u) << what << ": " << run.err;
    // The first newline must also be the last character, which rules out a second line and a
    // missing line end. Empty output would pass here, since npos equals 0 - 1 in std::size_t, but
    // it fails the check above.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << what << ": " << run.err;
    EXPECT_NE(run.err.find(fragment), std::string::npos) << what << ": " << run.err;
}

// A folder with a ten-minute recording, its truth and its classified test,
// in which each tool runs.
class ToolCommandLines : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made once for all tests of the suite. The captured output goes to a second folder,
        // otherwise the capture itself would show up as a change in the work folder.
        s_work = new testsupport::ScratchDir;
        s_logs = new testsupport::ScratchDir;
        // Beats of all three classes, events of two types.
        using synth::EventKind;
        // Ten minutes are 60000 frames, the length that the messages about --start and the count
        // of 100 six-second records rely on.
        synth::Scenario scenario = synth::SinusScenario(10 * synth::kSamplesPerMinute, 5);
        for (const int start : {6000, 18000, 30000, 42000})
            scenario.events.push_back(synth::Place(EventKind::IsolatedPvc, start));
        for (const int start : {24000, 48000})
            scenario.events.push_back(synth::Place(EventKind::Sve, start));
        // The noise is there to have beats labelled Q beside the N and V ones. The test of the
        // tables fails if one of the three labels does not occur.
        scenario.events.push_back(synth::Place(EventKind::NoiseBurst, 36000, 1000, 0, 2.0));
        const synth::Recording recording = synth::Generate(scenario);
        ASSERT_TRUE(synth::WriteEcg(s_work->file("s.ecg"), recording));
        ASSERT_TRUE(synth::WriteTruthCsv(s_work->file("s.truth.csv"), recording.truth));
        // Tests the program could not have analysed so.
        for (const auto& [name, gain, start] : {std::tuple{"odd.hol", 1.5f, 0}, {"late.hol", 2.0f, 60000}}) {
            // odd.hol has a gain code between two valid ones and a usable start. late.hol has a
            // valid gain, but starts at 60000, one past the last frame 59999. So each is refused
            // for one reason.
            COndrimaDoc doc;
            doc.SetGainCode(gain);
            doc.SetAnalysisRange(start, start);
            ASSERT_TRUE(doc.OnSaveDocument(s_work->file(name)));
        }
        // empty.csv serves both as a recording without frames and as a reference without beats.
        // file.txt stands where a folder is wanted, and also as a reference.
        std::ofstream(s_work->file("empty.csv")).close();
        std::ofstream(s_work->file("file.txt")) << "a file";
        // The classified test is made by the tool itself, so if the classifier fails here the
        // suite has nothing to work on.
        const CommandResult classified = Run(kClassify, "s.ecg --out test");
        ASSERT_EQ(classified.exitCode, 0) << classified.err;
        // A copy of the test with its .hol file taken away and the other files kept, so that
        // opening the document is what fails.
        fs::copy(s_work->path() / "test", s_work->path() / "no-document");
        fs::remove(s_work->path() / "no-document" / (fs::path(kTest).filename().string() + ".hol"));
    }
    static void TearDownTestSuite()
    {
        delete s_work;
        delete s_logs;
        s_work = s_logs = nullptr;
    }

    // `tool` with `arguments` (for the shell) in the folder; one that does
    // not end in a minute (a simulator that took a bad value) is stopped.
    static CommandResult Run(const std::string& tool, const std::string& arguments)
    {
        // `arguments` goes in unquoted so that the shell splits it; a name with spaces must bring
        // its own quotes. A run stopped by timeout ends with status 124, which matches none of the
        // statuses expected here.
        return RunCommand("cd " + Quote(s_work->path().string()) + " && timeout 60 " +
                              Quote(ToolPath(tool).string()) + " " + arguments,
                          s_logs->path());
    }

    // Each case ends with `status`, told in one line on stderr (nothing on
    // stdout for a bad command line), the folder as it was.
    static void ExpectTold(const std::vector<ToldCase>& cases, int status)
    {
        // Taken once before the first case, so files left by earlier tests do not matter. A file
        // that one case leaves behind fails that case and the ones after it.
        const std::set<std::string> before = Entries(s_work->path());
        for (const ToldCase& c : cases) {
            const std::string what = std::string(c.tool) + " " + c.arguments;
            const CommandResult run = Run(c.tool, c.arguments);
            EXPECT_EQ(run.exitCode, status) << what;
            ExpectOneLine(run, c.tool, c.told, what);
            // Only a refused command line has to keep stdout empty. With status 1 the work may
            // have begun, and what was printed by then is not judged.
            if (status == 2) {
                EXPECT_EQ(run.out, "") << what;
            }
            EXPECT_EQ(Entries(s_work->path()), before) << what;
        }
    }

    // Static because the suite's set-up and Run are static; the folder outlives the fixture object
    // made for each test.
    static inline testsupport::ScratchDir* s_work = nullptr;
    static inline testsupport::ScratchDir* s_logs = nullptr; // the commands' output
};

// The long options of a --help's list, and of a manual page's (each .TP's tag).
std::set<std::string> HelpOptions(const std::string& help)
{
    std::set<std::string> names;
    const std::string heading = "\nOptions:\n";
    // Starts just after the heading, which the help text must contain. The list ends at the first
    // empty line, so options named in later paragraphs are not counted.
    std::istringstream lines(help.substr(help.find(heading) + heading.size()));
    for (std::string line; std::getline(lines, line) && line != "";)
        if (const auto at = line.find("--"); at != std::string::npos && at < 10)
            names.insert(line.substr(at, line.find_first_of(" =", at) - at));
    return names;
}

// Reads the roff source, where a hyphen is written as a backslash and a minus, and gives names in
// the same form as HelpOptions so that the two sets can be compared.
std::set<std::string> ManPageOptions(const std::string& page)
{
    std::set<std::string> names;
    std::istringstream lines(page);
    bool tag = false;
    for (std::string line; std::getline(lines, line);) {
        // Looks only at the line straight after a .TP, so an option mentioned in running text is
        // not taken for a listed one.
        if (tag)
            if (const auto at = line.find("\\-\\-"); at != std::string::npos) {
                std::string name = "--";
                // Starts behind the four characters of the two escaped hyphens. An escaped hyphen
                // within the name becomes '-' and takes two characters; another escape, such as a
                // font change, ends the name. So \-\-settings\-of\fR gives --settings-of.
                for (std::size_t i = at + 4; i < line.size() && (std::isalpha(line[i]) || line[i] == '\\');
                     ++i)
                    if (line.compare(i, 2, "\\-") == 0)
                        name += '-', ++i;
                    else if (line[i] != '\\')
                        name += line[i];
                    else
                        break;
                names.insert(name);
            }
        // Set after the line has been looked at, so that it speaks of the next one. The line must
        // be exactly ".TP", without an indent argument.
        tag = line == ".TP";
    }
    return names;
}

TEST_F(ToolCommandLines, HelpAndVersionOnStdoutAndTheManualPageListsTheSameOptions)
{
    for (const char* tool : kTools) {
        SCOPED_TRACE(tool);
        const CommandResult help = Run(tool, "--help");
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind(std::string("Usage: ") + tool + " [OPTION]...", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
        std::istringstream lines(help.out);
        // At most 79 characters, so that no line wraps on a terminal of 80 columns.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 79u) << line;
        EXPECT_EQ(Run(tool, "-h").out, help.out);
        const CommandResult version = Run(tool, "--version");
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, std::string(tool) + " " + HOLTER_VERSION + "\n");

        const std::string page = ReadText(BuildDir() / "man" / "man1" / (std::string(tool) + ".1"));
        // The page carries the version in quotes, so one built for another version fails here.
        EXPECT_NE(page.find(std::string("\"holter ") + HOLTER_VERSION + "\""), std::string::npos);
        const std::set<std::string> options = HelpOptions(help.out);
        // Two empty sets would be equal, so this keeps the comparison below from passing when no
        // option was found at all.
        EXPECT_GE(options.size(), 3u);
        EXPECT_EQ(ManPageOptions(page), options);
    }
}

TEST_F(ToolCommandLines, ABadOptionOrValueIsToldInOneLineWithStatus2AndChangesNothing)
{
    // The files named are usable except for the one thing under test. Limits are tried at their
    // edge: --start 60000 is refused because frames run from 0 to 59999, and an event at 7000 lies
    // past a one-minute recording of 6000. No case may create the folder "out" or x.ecg. The last
    // late.hol case gives its own --start, and the message expected is then about the gain.
    ExpectTold(
        {
            {kClassify, "s.ecg --out out --bogus", "unknown option --bogus (see holter-classify --help)"},
            {kClassify, "s.ecg --out out --gain nan", "--gain nan: not a gain code: 1, 2, 3, 4, 5 or 6"},
            {kClassify, "s.ecg --out out --gain 0", "--gain 0: not a gain code"},
            {kClassify, "s.ecg --out out --gain -5", "--gain -5: not a gain code"},
            {kClassify, "s.ecg --out out --gain 1e30", "--gain 1e30: not a gain code"},
            {kClassify, "s.ecg --out out --gain 2.5", "--gain 2.5: not a gain code"},
            {kClassify, "s.ecg --out out --start 99999999",
             "--start 99999999 lies past the end of s.ecg (60000 frames)"},
            {kClassify, "s.ecg --out out --start 60000", "--start 60000 lies past the end of s.ecg"},
            {kClassify, "s.ecg --out out --start -1", "--start -1: not a whole number from 0"},
            {kClassify, "s.ecg --out out --channel 3", "--channel 3: not a whole number from 0 to 2"},
            {kClassify, "s.ecg --out", "--out needs a value (FOLDER)"},
            {kClassify, "--out out", "missing SAMPLE.ecg"},
            {kClassify, "s.ecg s.ecg --out out", "unexpected argument s.ecg"},
            {kClassify, "s.ecg --out out --stop-on-missing-data=1", "--stop-on-missing-data takes no value"},
            {kClassify, "s.ecg --out out --settings-of gone.hol",
             "--settings-of gone.hol: cannot read the test"},
            {kClassify, "s.ecg --out out --settings-of odd.hol",
             "--settings-of odd.hol: its gain code 1.5 is not one of 1, 2, 3, 4, 5 or 6"},
            {kClassify, "s.ecg --out out --settings-of late.hol",
             "--settings-of late.hol: its reference beat 60000 lies past the end of s.ecg"},
            {kClassify, "s.ecg --out out --settings-of late.hol --start 100 --gain 7",
             "--gain 7: not a gain code"},
            {kAgreement, "'" + std::string(kTest) + "' --bogus", "unknown option --bogus"},
            {kAgreement, "--records", "missing BASENAME"},
            {kAgreement, "'" + std::string(kTest) + "' s.truth.csv more", "unexpected argument more"},
            {kGenerate, "--ecg x.ecg --seed -1", "--seed -1: not a whole number from 0 to 2147483647"},
            {kGenerate, "--ecg x.ecg --frames 0", "--frames 0: not a whole number from 1 to 8640000"},
            {kGenerate, "--ecg x.ecg --minutes 1441", "--minutes 1441: not a whole number from 1 to 1440"},
            {kGenerate, "--ecg x.ecg --rate 10", "--rate 10: not a number from 20 to 240"},
            {kGenerate, "--ecg x.ecg --scenario night", "--scenario night: not one of day, sinus"},
            {kGenerate, "--ecg x.ecg --event Foo,1", "--event Foo,1: KIND Foo is not one of the kinds"},
            {kGenerate, "--ecg x.ecg --event Pause,100,10", "DURATION is not a whole number from 20 to 6000"},
            {kGenerate, "--ecg x.ecg --event Tachycardia,100,600", "VALUE of Tachycardia is a rate in bpm"},
            {kGenerate, "--ecg x.ecg --minutes 1 --event SVE,7000",
             "--event SVE,7000: START lies past the end of the recording (6000 frames)"},
            {kGenerate, "--minutes 1", "nothing to write"},
            {kSimulator, "--unit-version 6", "--unit-version 6: not MAJOR.MINOR"},
            {kSimulator, "--fault often", "--fault often: not one of none, silent"},
            {kSimulator, "--at 0", "--at 0: not a whole number from 1 to 3403"},
            {kSimulator, "--rate -1", "--rate -1: not a whole number from 0"},
        },
        2);
}

TEST_F(ToolCommandLines, AFailureOfTheWorkIsToldInOneLineNamingTheFileWithStatus1)
{
    // In single quotes for the shell, because the name holds spaces.
    const std::string base = "'" + std::string(kTest) + "'";
    ExpectTold(
        {
            {kClassify, "gone.ecg --out out", "gone.ecg cannot be classified: it is missing"},
            {kClassify, "empty.csv --out out", "empty.csv cannot be classified: it holds 0 frames"},
            {kClassify, "s.ecg --out file.txt", "cannot make the folder file.txt: "},
            {kClassify, "s.ecg --out file.txt/out", "cannot make the folder file.txt/out: "},
            {kAgreement, base + " gone.csv", "cannot open gone.csv: No such file or directory"},
            {kAgreement, base + " empty.csv", "empty.csv holds no reference beat"},
            {kAgreement, base + " s.ecg", ": not a sample,label row"},
            {kAgreement, base + " file.txt", "file.txt holds no reference beat"},
            {kAgreement, base + " test/beats.csv", "test/beats.csv:2: not a sample,label row"},
            {kAgreement, "gone", "cannot open ./beats.csv: No such file or directory"},
            {kAgreement, "'no-document/" + fs::path(kTest).filename().string() + "'",
             "The test file could not be opened. cannot open no-document/Classify 50Y M 1 01-01-2024 09-00 "
             "hrs.hol: "
             "No such file or directory"},
            {kAgreement, "test/gone", "cannot read the sample or trend file of test/gone"},
            {kGenerate, "--minutes 1 --truth x.csv --ecg gone/x.ecg",
             "cannot write gone/x.ecg: No such file"},
            {kSimulator, "--evg gone.evg", "cannot open gone.evg: No such file or directory"},
        },
        1);
}

// Splits at every comma, without regard to quotes. Each row starts with one empty field and each
// comma opens another, so "a,,b" gives three fields and a trailing comma gives an empty last one.
std::vector<std::vector<std::string>> CsvRows(const fs::path& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back(1);
        for (const char c : line)
            if (c == ',')
                rows.back().emplace_back();
            else
                rows.back().back() += c;
    }
    return rows;
}

// Each class and event type has its text beside it, today's columns where
// they were; the truth file of the recording is a reference.
TEST_F(ToolCommandLines, TheTablesNameTheirCodesAndTheTruthFileIsAReference)
{
    const auto beats = CsvRows(s_work->path() / "test" / "beats.csv");
    // The header counts as a row, so at least 600 beats are wanted from the ten minutes.
    ASSERT_GT(beats.size(), 600u);
    EXPECT_EQ(beats[0], (std::vector<std::string>{"index", "r_peak", "onset", "window_length", "class",
                                                  "template", "label"}));
    const std::map<std::string, std::string> labels = {{"10", "N"}, {"3", "V"}, {"0", "Q"}};
    std::map<std::string, int> labelled;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        ASSERT_EQ(beats[i].size(), 7u) << i;
        // Row 0 is the header, so the beat in row i has the index i - 1.
        EXPECT_EQ(beats[i][0], std::to_string(i - 1));
        // Stops the test on an unknown class before labels.at() below would throw.
        ASSERT_TRUE(labels.count(beats[i][4])) << i;
        EXPECT_EQ(beats[i][6], labels.at(beats[i][4])) << i;
        ++labelled[beats[i][6]];
    }
    EXPECT_EQ(labelled.size(), 3u) << "a label of each class";

    const auto events = CsvRows(s_work->path() / "test" / "events.csv");
    EXPECT_EQ(events[0], (std::vector<std::string>{"type", "start", "duration", "name"}));
    // The position in this array is the type code: 3 is "Isolated VE" and 7 is "SVE". A reordering
    // here or in the codes breaks the match.
    const char* names[] = {"Pause", "Bigeminy", "Trigeminy", "Isolated VE", "VE Pair",     "VTach",
                           "ROnT",  "SVE",      "SVEPair",   "SVETach",     "Bradycardia", "Tachycardia"};
    std::set<std::string> named;
    for (std::size_t i = 1; i < events.size(); ++i) {
        ASSERT_EQ(events[i].size(), 4u) << i;
        const int type = std::stoi(events[i][0]);
        // Checked before the code is used as an index into the twelve names.
        ASSERT_TRUE(type >= 0 && type < 12) << i;
        EXPECT_EQ(events[i][3], names[type]) << i;
        named.insert(events[i][3]);
    }
    // Exactly the two kinds of event placed in the set-up; the noise burst must not turn into an
    // event of another type.
    EXPECT_EQ(named, (std::set<std::string>{"Isolated VE", "SVE"}));

    const CommandResult agreement = Run(kAgreement, "'" + std::string(kTest) + "' s.truth.csv");
    ASSERT_EQ(agreement.exitCode, 0) << agreement.err;
    EXPECT_EQ(agreement.err, "");
    // Every record of sinus beats is measured against them.
    for (int c = 1; c <= 3; ++c) {
        const std::string channel = "ST channel " + std::to_string(c) + ": ";
        const auto at = agreement.out.find(channel);
        ASSERT_NE(at, std::string::npos) << agreement.out;
        int agree = 0, records = 0;
        // Reads the two counts right behind the channel's label. Only the second is judged: at
        // least 95 of the 100 six-second records must have been measured.
        ASSERT_EQ(std::sscanf(agreement.out.c_str() + at + channel.size(), "%d of %d", &agree, &records), 2);
        EXPECT_GE(records, 95) << agreement.out;
    }
}

// Classified, and told on one line of stderr.
TEST_F(ToolCommandLines, ARecordingCutWithinAFrameOrWithoutEcgIsClassifiedWithAWarning)
{
    // Both variants are built from the fixture's recording. The cut one gets two more bytes, less
    // than a frame; the flat one keeps the length, hence the same 100 records, but every byte has
    // one value.
    std::ifstream in(s_work->file("s.ecg"), std::ios::binary);
    const std::string ecg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(s_work->file("cut.ecg"), std::ios::binary) << ecg << "\x80\x80";
    std::ofstream(s_work->file("flat.ecg"), std::ios::binary) << std::string(ecg.size(), '\x80');
    const struct {
        const char* recording;
        const char* warning; // "" for none
    } cases[] = {
        {"s.ecg", ""},
        {"cut.ecg",
         "holter-classify: warning: cut.ecg ends 2 bytes into a frame; that part frame is left out\n"},
        {"flat.ecg", "holter-classify: warning: flat.ecg seems to hold no ECG: a heart rate in 0 of 100 "
                     "six-second records, 0 of 0 beats not Noise\n"},
    };
    for (const auto& c : cases) {
        const CommandResult run = Run(kClassify, std::string(c.recording) + " --out warned");
        EXPECT_EQ(run.exitCode, 0) << c.recording;
        // The whole of stderr is compared, so an extra line or a warning for the sound recording
        // fails as well.
        EXPECT_EQ(run.err, c.warning) << c.recording;
        EXPECT_TRUE(fs::exists(s_work->path() / "warned" / "beats.csv")) << c.recording;
    }
}

} // namespace
