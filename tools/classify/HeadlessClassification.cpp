#include "classify/HeadlessClassification.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

#include "analysis/AnalysisCommit.h"
#include "analysis/CClassificationDriver.h"
#include "analysis/CMedianCalculator.h"
#include "analysis/ClassificationView.h"
#include "analysis/StExclusion.h"
#include "common/QuietReporter.h"
#include "common/StagedOutput.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "data/CTrendQueries.h"
#include "data/Globals.h"
#include "data/SampleFileCheck.h"
#include "platform/FileLock.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

namespace classify {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBytesPerFrame = 3; // a sample of each channel

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Passes every message of the program's code on, keeping each on one line:
// the last is the reason a step failed, which the tool gives back.
class LastReport : public UserReporter {
public:
    LastReport() : m_next(Reporter()), m_previous(SetReporter(this)) {}
    ~LastReport() override { SetReporter(m_previous); }
    LastReport(const LastReport&) = delete;
    LastReport& operator=(const LastReport&) = delete;

    int Report(const std::string& text, const std::string& title, int buttonSet) override
    {
        Keep(text);
        return m_next.Report(text, title, buttonSet);
    }
    int ReportAt(const std::string& text, const std::string& title, int buttonSet, float x, float y) override
    {
        Keep(text);
        return m_next.ReportAt(text, title, buttonSet, x, y);
    }
    int ReportWithIcon(const std::string& text, const std::string& title, int buttonSet, float x, float y,
                       int icon) override
    {
        Keep(text);
        return m_next.ReportWithIcon(text, title, buttonSet, x, y, icon);
    }
    int ReportUtf8(const std::string& text, const std::string& title, int buttonSet, float x, float y,
                   int icon) override
    {
        Keep(text);
        return m_next.ReportUtf8(text, title, buttonSet, x, y, icon);
    }
    void ReportPlain(const std::string& text) override
    {
        Keep(text);
        m_next.ReportPlain(text);
    }
    // The last message, or `otherwise` when there was none.
    std::string Or(const std::string& otherwise) const { return m_kept.empty() ? otherwise : m_kept.back(); }
    const std::vector<std::string>& All() const { return m_kept; }

private:
    void Keep(const std::string& text) { m_kept.push_back(QuietReporter::OneLine(text)); }

    UserReporter& m_next;
    UserReporter* m_previous;
    std::vector<std::string> m_kept;
};

// Removes on failure the folders it made, when they hold nothing: a run that
// fails leaves the disk as it was.
class MadeFolders {
public:
    explicit MadeFolders(const std::string& folder)
    {
        std::error_code ec;
        for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, ec);
             p = p.parent_path())
            m_made.push_back(p);
    }
    ~MadeFolders()
    {
        std::error_code ec;
        for (const std::filesystem::path& p : m_made)
            if (m_undo && !std::filesystem::remove(p, ec))
                return;
    }
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    void Keep() { m_undo = false; }

private:
    std::vector<std::filesystem::path> m_made; // the deepest first
    bool m_undo = true;
};

class HeadlessView : public ClassificationView {
public:
    explicit HeadlessView(bool stop) : m_stop(stop) {}
    bool AskStopForMissingData() override { return m_stop; }

private:
    bool m_stop;
};

// A fresh test: an anonymous patient recorded on a fixed date, so that the
// files' base name is the same on every run.
void PrepareDocument(COndrimaDoc& doc, const Options& options)
{
    doc.OnNewDocument();
    doc.m_testFolder = options.folder;
    doc.m_patientName = "Classify";
    doc.m_age = 50;
    doc.m_sex = "M";
    doc.m_serialNo = 1;
    doc.GetStartTime()->SetDate(2024, 1, 1);
    doc.GetStartTime()->SetTime(9, 0, 0, 0);
    doc.SetAnalysisChannel(options.channel);
    doc.SetGainCode(options.gainCode);
    doc.SetAnalysisRange(options.analysisStart, options.analysisStart);
}

// Takes the lock on the test's recording that the program holds while it
// has the test open, and makes sure no change of the test's files is under
// way elsewhere (its .hol held). The reason on one line when the test is
// another program's; "" once it is held (or there is no test yet).
std::string HoldTest(const COndrimaDoc& doc, FileLock& recording)
{
    const std::string ecg = doc.BuildTestFileName("ecg");
    const std::string hol = doc.BuildTestFileName("hol");
    const bool elsewhere = (NameInUse(ecg) && recording.Hold(ecg) == FileLock::State::kHeldElsewhere) ||
                           FileLock::IsHeldByAnotherProgram(hol);
    if (!elsewhere)
        return "";
    return "the test " + hol + " is open in another program: close it there first (nothing was written)";
}

// One CSV row of whole numbers, as "%d,%d,..." writes it, and a text cell.
void AppendRow(std::string& text, std::initializer_list<int> values, const char* last)
{
    char digits[12];
    for (const int v : values) {
        text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        text += ',';
    }
    text += last;
    text += '\n';
}

// The class as beat annotations write it; the analysis labels no beat
// supraventricular (its SVEs are events), and a Noise beat is unclassified.
const char* BeatLabel(int beatClass)
{
    switch (beatClass) {
    case kBeatNormal:
        return "N";
    case kBeatPvc:
        return "V";
    case kBeatNoise:
        return "Q";
    default:
        return "";
    }
}

std::string BeatsTable(const CBeatList& beats, const std::vector<int>& rPeaks)
{
    std::string text = "index,r_peak,onset,window_length,class,template,label\n";
    text.reserve(text.size() + static_cast<std::size_t>(beats.GetCount()) * 40);
    for (int i = 0; i < beats.GetCount(); ++i) {
        BeatNode b;
        beats.GetBeat(i, b);
        const int peak = i < static_cast<int>(rPeaks.size()) ? rPeaks[static_cast<std::size_t>(i)] : -1;
        AppendRow(text, {i, peak, b.position, b.rr, b.beatClass, b.templateIndex}, BeatLabel(b.beatClass));
    }
    return text;
}

std::string EventsTable(const std::vector<Event>& events)
{
    std::string text = "type,start,duration,name\n";
    for (const Event& e : events)
        AppendRow(text, {e.type, e.start, e.duration}, CArrhythmia::kTypeNames[e.type]);
    return text;
}

// The tables of the analysis staged: the beats as the staged beat file
// gives them back, the events of the document staged with them.
bool StageTables(COndrimaDoc& doc, const std::vector<int>& rPeaks, StagedOutput& beatsTable,
                 StagedOutput& eventsTable, std::string* error)
{
    CBeatList written;
    if (!written.ReadBeatFile(doc.CurrentTestFile("bit"), error))
        return false;
    return beatsTable.Stage(BeatsTable(written, rPeaks), error) &&
           eventsTable.Stage(EventsTable(EventsOf(*doc.GetArrhythmia())), error);
}

// A recording in which the analysis follows no heart: classified, and said
// to seem to hold no ECG (a flat line, a square wave, missing data, noise).
// One record in twenty with a rate holds more than an hour of a day.
void WarnOfNoEcg(const std::string& recording, const CBeatList& beats, CDataManager& data, Result& result)
{
    const TrendArrays t = data.GetTrendArrays();
    int withRate = 0;
    for (int r = 0; r < t.count; ++r)
        withRate += t.heartRate[r] != CDataManager::kNoHeartRate && t.heartRate[r] != 0;
    if (withRate * 20 >= t.count)
        return;
    int notNoise = 0;
    for (int i = 0; i < beats.GetCount(); ++i) {
        BeatNode b;
        notNoise += beats.GetBeat(i, b) && b.beatClass != kBeatNoise;
    }
    result.warnings.push_back(StrFormat(
        "%s seems to hold no ECG: a heart rate in %d of %d six-second records, %d of %d beats not Noise",
        recording.c_str(), withRate, t.count, notNoise, beats.GetCount()));
}

Result ClassifyReporting(const Options& options, const LastReport& reports)
{
    Result result;
    // Refused before anything is made or copied: a FIFO would block, a
    // recording of no trend record gives no analysis, and one past 24 hours
    // would be cut.
    const std::string unusable = SampleFileUnusable(options.sampleFile, true);
    if (!unusable.empty()) {
        result.error = options.sampleFile + " cannot be classified: " + unusable;
        return result;
    }
    if (const std::int64_t cut = FileSize(options.sampleFile) % kBytesPerFrame; cut > 0)
        result.warnings.push_back(StrFormat("%s ends %lld byte%s into a frame; that part frame is left out",
                                            options.sampleFile.c_str(), static_cast<long long>(cut),
                                            cut == 1 ? "" : "s"));

    // Every file of the test is written whole beside the test's own, and
    // they all take their places at the commit, as the program saves a new
    // analysis: a run cut short leaves the test in the folder as it was.
    auto doc = std::make_unique<COndrimaDoc>();
    PrepareDocument(*doc, options);
    result.baseName = doc->BuildTestFileName("");
    result.baseName.pop_back(); // the point before the extension
    // The test is held as the program holds a test it has open, for the
    // whole run: one open in a program, or being changed there, is refused.
    FileLock recording;
    if (const std::string held = HoldTest(*doc, recording); !held.empty()) {
        result.error = held;
        return result;
    }
    MadeFolders made(options.folder);
    std::error_code ec;
    std::filesystem::create_directories(options.folder, ec);
    if (ec) {
        result.error = "cannot make the folder " + options.folder + ": " + ec.message();
        return result;
    }
    // A test of the folder left cut short is finished or undone first.
    COndrimaDoc::RecoverTestFiles(doc->BuildTestFileName("hol"));
    doc->BeginChange(TestFileSet::Kind::Analysis);
    const std::string ecg = doc->NewTestFile("ecg");
    std::string error;
    if (!CopyFileAtomic(options.sampleFile, ecg, &error)) {
        result.error = "cannot copy " + options.sampleFile + " to " + doc->BuildTestFileName("ecg") + ": " +
                       SystemReasonOf(error);
        return result;
    }
    if (!doc->SaveHolFile()) {
        result.error = reports.Or("cannot save the test document");
        return result;
    }

    CSettings settings;
    settings.SetAnalysisChannel(options.channel);
    settings.SetGainCode(options.gainCode);

    CDataManager data;
    data.SetDocument(doc.get());
    UseStExclusion(data);
    if (!data.OpenSampleFile(ecg)) {
        result.error = "cannot open " + ecg;
        return result;
    }
    result.samples = data.GetSampleCount();

    const Clock::time_point classifyStart = Clock::now();
    auto templates = std::make_unique<CTemplate>();
    auto beats = std::make_unique<CBeatList>();
    // The records are appended to the change's trend file.
    const std::string trd = doc->BuildTestFileName("trd");
    if (!data.CreateTrendFile(doc->NewTestFile("trd"), trd)) {
        result.error = data.TrendFileError();
        return result;
    }
    auto pipeline = std::make_unique<CMedianCalculator>(data, beats.get(), templates.get());
    pipeline->Initialize(3, 100, 256);
    pipeline->SetGain(settings.GetGainCode(), settings.GetAnalysisChannel());
    // Each handed-over beat's position and R peak: the beats are found by
    // their positions, as a cut renumbers the beats it keeps.
    std::vector<std::pair<int, int>> peakAtPosition;
    peakAtPosition.reserve(static_cast<std::size_t>(result.samples / 50));
    pipeline->SetHandOverObserver([&peakAtPosition, &beats](int beatIndex, int rPeak) {
        BeatNode beat;
        if (beats->GetBeat(beatIndex, beat))
            peakAtPosition.emplace_back(beat.position, rPeak);
    });

    CClassificationDriver driver;
    templates->SetTemplateCountListener([&driver](int count) { driver.SetTemplateCount(count); });
    HeadlessView view(options.stopOnMissingData);
    CClassificationDriver::Test test;
    test.document = doc.get();
    test.data = &data;
    test.pipeline = pipeline.get();
    test.beats = beats.get();
    test.templates = templates.get();
    test.settings = &settings;
    test.view = &view;
    driver.SetClassificationFinished(false);
    driver.SetReviewEdit(false);
    driver.StartClassification(6, test);
    while (driver.RunSlice() && data.TrendFileError().empty()) {
    }
    result.classifySeconds = SecondsSince(classifyStart);
    const bool trendsWritten = data.FlushTrendFile();
    data.CloseTrendFile();
    const std::string trendError = data.TrendFileError();
    if (!trendsWritten) {
        result.error = "cannot write the trend file " + trd + ": " + SystemReasonOf(trendError);
        return result;
    }
    // A later hand-over at a position wins.
    const auto byPosition = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return a.first < b.first;
    };
    std::stable_sort(peakAtPosition.begin(), peakAtPosition.end(), byPosition);
    result.rPeaks.assign(static_cast<std::size_t>(beats->GetCount()), -1);
    for (int i = 0; i < beats->GetCount(); ++i) {
        BeatNode beat;
        beats->GetBeat(i, beat);
        const auto after = std::upper_bound(peakAtPosition.begin(), peakAtPosition.end(),
                                            std::pair{beat.position, 0}, byPosition);
        const bool found = after != peakAtPosition.begin() && std::prev(after)->first == beat.position;
        if (beat.beatClass != kBeatNoise || beat.rr != 600)
            result.rPeaks[static_cast<std::size_t>(i)] = found ? std::prev(after)->second : -1;
    }

    const Clock::time_point commitStart = Clock::now();
    StagedOutput beatsTable(JoinPath(options.folder, "beats.csv"));
    StagedOutput eventsTable(JoinPath(options.folder, "events.csv"));
    bool staged = StageAnalysis(*doc, beats.get(), templates.get(), data, nullptr);
    if (!staged)
        error = reports.Or("cannot save the test document");
    else
        staged = StageTables(*doc, result.rPeaks, beatsTable, eventsTable, &error);
    bool committed = staged && doc->CommitChange();
    if (staged && !committed)
        error = reports.Or("cannot save the test document");
    // The tables follow the test once its commit is recorded, also when its
    // files take their places only at its next open.
    const bool recorded =
        committed ||
        (staged && NameInUse(TestFileSet::OfDocument(doc->BuildTestFileName("hol")).CommitRecord()));
    std::string tableError;
    if (recorded && (!beatsTable.Commit(&tableError) || !eventsTable.Commit(&tableError))) {
        committed = false;
        if (error.empty())
            error = tableError;
    }
    result.commitSeconds = SecondsSince(commitStart);
    data.CloseTrendFile();
    data.CloseSampleFile();

    result.beats = beats->GetCount();
    result.templates = templates->GetTemplateCount();
    result.records = doc->GetTrendRecordCount();
    result.beatsTable = beatsTable.Path();
    result.eventsTable = eventsTable.Path();
    result.ok = committed;
    result.error = error;
    if (committed) {
        WarnOfNoEcg(options.sampleFile, *beats, data, result);
        made.Keep();
    }
    return result;
}

} // namespace

Result Classify(const Options& options)
{
    const LastReport reports;
    Result result = ClassifyReporting(options, reports);
    // What the program's code told of a run that went through; that of a
    // failure is its reason, which the error gives.
    for (const std::string& told : reports.All())
        if (result.ok && !told.empty())
            result.warnings.push_back(told);
    return result;
}

bool TakeTestSettings(const std::string& hol, Options& options, std::string* error)
{
    COndrimaDoc doc;
    if (!doc.OnOpenDocument(hol)) {
        if (error)
            *error = "cannot read the test " + hol;
        return false;
    }
    int start = 0, end = 0;
    doc.GetAnalysisRange(start, end);
    options.channel = std::clamp(doc.GetAnalysisChannel(), 0, 2);
    options.gainCode = doc.GetGainCode();
    options.analysisStart = std::max(start, 0);
    return true;
}

std::vector<Event> EventsOf(const CArrhythmia& table)
{
    std::vector<Event> events;
    for (int type = 0; type < CArrhythmia::kTypes; ++type) {
        const int n = table.GetCount(type);
        std::vector<int> starts(static_cast<std::size_t>(n)), durations(static_cast<std::size_t>(n));
        table.CopyStarts(type, starts.data());
        table.CopyDurations(type, durations.data());
        for (int i = 0; i < n; ++i)
            events.push_back(
                {type, starts[static_cast<std::size_t>(i)], durations[static_cast<std::size_t>(i)]});
    }
    return events;
}

bool ReadEvents(const std::string& baseName, std::vector<Event>& events, std::string* error)
{
    COndrimaDoc doc;
    if (!doc.OnOpenDocument(baseName + ".hol")) {
        if (error)
            *error = "cannot read " + baseName + ".hol";
        return false;
    }
    events = EventsOf(*doc.GetArrhythmia());
    return true;
}

} // namespace classify
