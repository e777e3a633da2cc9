/*
 * Keeps one test in memory and ties it to its files on disk. Opening fills a separate copy that
 * replaces the current data only after the checks have passed; saving writes the .hol directly or,
 * while a change is open, stages it until CommitChange. The identity of the .hol last read or
 * written is remembered, so that a save can be refused when another program has replaced the file.
 * File names are built from the patient details, serial number and start time, so editing those
 * changes the names too. The global g_pArrhythmia points into the document's own table and has to
 * be set again whenever that table is replaced.
 */
#include "data/COndrimaDoc.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "data/AppScreenMode.h"
#include "data/CDataManager.h"
#include "data/RecordingUnits.h"
#include "data/TestBaseName.h"
#include "platform/Archive.h"
#include "platform/FileLock.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"

namespace {

constexpr const char* kTitlePrefix = "OndrimaXT   ";

constexpr const char* kAttention = "Attention Please!";
constexpr const char* kInvalidFormat =
    "Invalid file format!\n\nPlease check the Version &/ Model of the test to review!!";

// The error-code form of current_path does not throw; when the folder cannot be found out, "."
// still gives a usable relative path.
std::string CurrentFolder()
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

void ReportFileProblem(const std::string& what, const std::string& path)
{
    ReportNaming(what + "\n\n" + path, "Error", kButtonsOk);
}

// Thrown for a file that passes as an archive but is not a readable test.
struct InvalidFormat {};

// The length of the recording at `path`, or -1 with the system's reason when
// it cannot be opened and read as a file.
std::int64_t RecordingBytes(const std::string& path, int& err)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the name belongs to a FIFO, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    // The reason is settled before close, which may overwrite errno. Only a regular file gives 0;
    // a directory gives EISDIR, and a device or pipe gives EINVAL.
    err = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? 0 : EINVAL;
    ::close(fd);
    return err == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

} // namespace

// ---------------------------------------------------------------- lifecycle

COndrimaDoc::COndrimaDoc()
{
    g_pArrhythmia = nullptr;
    DeleteContents();
    // The members from here on are ones that ResetTest leaves alone, so they need their first
    // values here.
    m_firstNew = 1;
    m_fileVersion = kFormatVersion;
    m_summaryPending = 0;
    m_bigeminyCount = 0;
    m_trigeminyCount = 0;
    m_valid = 0;
    m_gainCode = 1.0f;
}

COndrimaDoc::~COndrimaDoc()
{
    // The global is cleared only while it still points at this document's table; a table published
    // by another document stays.
    if (g_pArrhythmia == m_arrhythmia.get())
        g_pArrhythmia = nullptr;
}

// Works on the data passed in, so it serves both the live document and the copy that is being
// loaded.
void COndrimaDoc::ResetSummaryFigures(TestDocumentData& d)
{
    d.m_averageHr = 0;
    d.m_maxHr = 0;
    d.m_maxHrHour = 0;
    d.m_maxHrMinute = 0;
    d.m_minHr = 0;
    d.m_minHrHour = 0;
    d.m_minHrMinute = 0;
    d.m_pauseCount = 0;
    d.m_longestPause = 0.0f;
    d.m_longestPauseHour = 0;
    d.m_longestPauseMinute = 0;
    d.m_totalBeats = 0;
    d.m_veTotal = 0;
    d.m_sveTotal = 0;
    d.m_vePairs = 0;
    d.m_svePairs = 0;
    d.m_longestVTach = 0.0f;
    d.m_longestSveTach = 0.0f;
    std::fill(std::begin(d.m_stMinutes), std::end(d.m_stMinutes), 0);
    d.m_longestStEpisodeMinutes = 0;
    d.m_longestStEpisodeHour = 0;
    d.m_longestStEpisodeMinute = 0;
    d.m_analysedMinutes = 0;
    d.m_rejectedMinutes = 0;
    d.m_rejectedPercent = 0.0f;
    d.m_summaryText.clear();
    // Channel numbers start at 0, so -1 stands for no channel found.
    d.m_maxPositiveStChannel = -1;
    d.m_maxPositiveStHour = 0;
    d.m_maxPositiveStMinute = 0;
    d.m_maxPositiveStValue = 0.0f;
    d.m_maxNegativeStChannel = -1;
    d.m_maxNegativeStHour = 0;
    d.m_maxNegativeStMinute = 0;
    d.m_maxNegativeStValue = 0.0f;
    d.m_summaryPositiveStChannel = -1;
    d.m_summaryPositiveStValue = 0.0f;
    d.m_summaryNegativeStChannel = -1;
    d.m_summaryNegativeStValue = 0.0f;
}

// Brings the data to an empty test but keeps the format version, gain code, hospital name and
// address, m_firstNew, m_summaryPending, m_valid and the bigeminy and trigeminy counts.
// OnOpenDocument copies or sets just these by hand, so a member left out here has to be added
// there as well.
void COndrimaDoc::ResetTest(TestDocumentData& d)
{
    d.m_analysisChannel = 0;
    d.m_demo = 0;
    d.m_analysisStart = 0;
    d.m_analysisEnd = 0;
    d.m_templateCount = 0;
    d.m_serialNo = 0;
    d.m_age = 0;
    d.m_weight = 0.0f;
    d.m_height = 0;
    d.m_pacemaker = 0;
    d.m_trendRecordCount = 0;
    d.m_eventMarkCount = 0;
    d.m_eventMarks.assign(kMaxEventMarks, 0);
    d.m_reservedInt = 0;
    for (std::string* s : {&d.m_patientId, &d.m_patientName, &d.m_address, &d.m_phone, &d.m_doctor,
                           &d.m_doctorDesignation, &d.m_referredBy, &d.m_referrerDesignation, &d.m_technician,
                           &d.m_medication, &d.m_reservedText, &d.m_diagnosis, &d.m_indication})
        s->clear();
    d.m_sex = "M";
    d.m_markedPages = std::make_unique<CPage>();
    // On the live document this frees the table g_pArrhythmia may point to. Nothing is published
    // here, because the function also runs on a copy; DeleteContents publishes right after.
    d.m_arrhythmia = std::make_unique<CArrhythmia>();
    d.m_startTime = std::make_unique<CDateTime>();

    ResetSummaryFigures(d);

    std::fill(std::begin(d.m_inverted), std::end(d.m_inverted), 0);
    d.m_noisyCount = 0;
    d.m_preAnalysisNoisyCount = 0;
    d.m_noisyStart.fill(-1);
    d.m_noisyEnd.fill(-1);

    // Only a starting value: OnOpenDocument puts the folder of the opened file in its place.
    d.m_testFolder = CurrentFolder();
    d.m_unitVersion = 0.0f;
}

void COndrimaDoc::PublishArrhythmiaTable()
{
    g_pArrhythmia = m_arrhythmia.get();
}

void COndrimaDoc::DeleteContents()
{
    ResetTest(*this);
    PublishArrhythmiaTable();
}

void COndrimaDoc::ReplaceArrhythmiaTable()
{
    // The old table is destroyed by this assignment, so pointers kept into it are no longer valid;
    // the global is renewed at once.
    m_arrhythmia = std::make_unique<CArrhythmia>();
    PublishArrhythmiaTable();
}

bool COndrimaDoc::OnNewDocument()
{
    // A new test ends a change left open: it was not committed.
    AbandonChange();
    DeleteContents();
    m_modified = false;
    m_pathName.clear();
    // With no identity remembered, CheckTestFileUnchanged has nothing to compare and lets the
    // first save through.
    SeeTestFile("", std::nullopt);
    SetTitle("Untitled");
    // The first call only prepares an empty document. Later calls also switch to the Download
    // screen and set m_summaryPending.
    if (m_firstNew) {
        m_firstNew = 0;
        return true;
    }
    AppScreenMode().SetScreenMode(ScreenMode::Download);
    m_summaryPending = 1;
    return true;
}

// Returns true only once the new test has replaced the old one. For a form other than
// TestDocumentFile it just loads the data: recovery, the lock check, the remembered identity and
// the change of screen are left out.
bool COndrimaDoc::OnOpenDocument(const std::string& requested, DocumentFileForm form)
{
    const bool wholeTest = form == DocumentFileForm::TestDocumentFile;
    // Opening a test ends a change left open: it was not committed.
    if (wholeTest)
        AbandonChange();
    const std::string path = wholeTest ? AfterInterruptedRenames(requested) : requested;
    // Runs before the identity and the bytes are taken, so that both belong to the file as
    // recovery leaves it.
    if (wholeTest)
        RecoverTestFiles(path);
    // Taken before the read: a file put at the name meanwhile is then never
    // taken for the one read.
    const std::optional<FileIdentity> read = wholeTest ? FileIdentity::Of(path) : std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, &error, FileLimit::kDocument)) {
        ReportFileProblem("The test file could not be opened.", error);
        return false;
    }

    // What a reset leaves alone carries over into the fresh copy.
    TestDocumentData fresh;
    fresh.m_firstNew = m_firstNew;
    fresh.m_fileVersion = m_fileVersion;
    fresh.m_summaryPending = m_summaryPending;
    fresh.m_gainCode = m_gainCode;
    fresh.m_hospitalName = m_hospitalName;
    fresh.m_hospitalAddress = m_hospitalAddress;
    fresh.m_bigeminyCount = m_bigeminyCount;
    fresh.m_trigeminyCount = m_trigeminyCount;
    ResetTest(fresh);
    // Loading has to set this flag; a file that leaves it at 0 is refused below.
    fresh.m_valid = 0;
    // Only the fresh copy is filled here, so a damaged or invalid file does not touch the test
    // data already in the document. An open change has been dropped by then all the same.
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        SerializeData(ar, fresh, form);
        // Written as a negated comparison so that a NaN version is refused too: every comparison
        // with NaN is false.
        if (!fresh.m_valid || !(fresh.m_fileVersion >= 1.0f))
            throw InvalidFormat{};
    } catch (const ArchiveError&) {
        ReportFileProblem("The test file is damaged or incomplete and was not opened.", path);
        return false;
    } catch (const InvalidFormat&) {
        Reporter().Report(kInvalidFormat, kAttention, kButtonsOk);
        return false;
    }

    // A bare file name has no folder part; the current folder then stands in, since the names of
    // the test's other files are built from it.
    const std::string folder = FolderOf(path).empty() ? CurrentFolder() : FolderOf(path);
    // The sample file's lock is held by the program that has the test open:
    // nothing of it is opened here, so that nothing can be written twice.
    if (wholeTest) {
        // The name comes from the details just read and not from the path, because the .hol may
        // have been opened under another name.
        const std::string samples = TestFilePath(
            folder,
            TestBaseName(fresh.m_patientName, fresh.m_age, fresh.m_sex, fresh.m_serialNo, *fresh.m_startTime),
            "ecg");
        // A change of its files under way elsewhere (holter-classify's run,
        // another program's reanalysis) holds its .hol.
        if (FileLock::IsHeldByAnotherProgram(samples) || FileLock::IsHeldByAnotherProgram(path)) {
            ReportNaming("This test is open in another program:\n" + FileNameOf(path) +
                             "\n\nClose it there first, then open it here.",
                         kAttention, kButtonsOk);
            return false;
        }
    }

    // Replaces only the TestDocumentData part. The move frees the old arrhythmia table, so the new
    // one is published straight away.
    static_cast<TestDocumentData&>(*this) = std::move(fresh);
    PublishArrhythmiaTable();
    m_pathName = path;
    m_modified = false;
    // Has to follow the move, which brings in the folder set by ResetTest, and to come before
    // BuildTestFileName, which uses it.
    m_testFolder = folder;
    // Saves go to the .hol of the document's own base name: it is the one
    // read only when it is the same file.
    const std::string own = BuildTestFileName("hol");
    // A test opened from a file with a different name gets no remembered identity, since a save
    // would go to another file than the one read. Comparing with the identity taken before the
    // read also drops it when the file was replaced meanwhile.
    SeeTestFile(own, read && FileIdentity::Of(own) == read ? read : std::nullopt);
    if (wholeTest)
        AppScreenMode().SetScreenMode(ScreenMode::Review);
    SetTitleFromBaseName();
    return true;
}

// Only informs the user: the test stays open whether the recording is missing, unreadable or
// short.
void COndrimaDoc::ReportIncompleteRecording() const
{
    const std::string samplePath = BuildTestFileName("ecg");
    int err = 0;
    const std::int64_t bytes = RecordingBytes(samplePath, err);
    if (bytes < 0) {
        const std::string& where = samplePath;
        Reporter().ReportUtf8(err == ENOENT
                                  ? "The recording of this test is missing. It was looked for as\n" + where +
                                        "\n\nThe test opens with what there is; its ECG pages stay empty."
                                  : "The recording of this test cannot be read (" +
                                        std::string(std::strerror(err)) + "):\n" + where +
                                        "\n\nThe test opens with what there is; its ECG pages stay empty.",
                              kAttention, kButtonsOk, 0.25f, 0.4f, kIconInformation);
        return;
    }
    // The analysis wrote one record for each whole six seconds of the
    // recording, and one for a recording shorter than that; a test not
    // analysed says nothing of its length.
    if (m_trendRecordCount < 1)
        return;
    // Widened to 64 bits before multiplying. At 100 samples a second a record is 600 samples, so
    // 600 records stand for 360000 samples, one hour.
    const std::int64_t recordSamples = static_cast<std::int64_t>(m_trendRecordCount) * kSamplesPerRecord;
    // Three bytes make one sample position; an incomplete one at the end is not counted.
    const std::int64_t samples = bytes / 3;
    // A single record may come from a recording of less than six seconds, so one sample is enough
    // for it.
    if (samples >= (m_trendRecordCount == 1 ? 1 : recordSamples))
        return;
    // The missing time to the second (a part of one counted whole): in
    // minutes alone, 36 s left of 60 minutes would read as all 60 missing.
    const std::int64_t missing = recordSamples - samples;
    // Rounds up: 3650 missing samples give (3650 + 99) / 100 = 37 seconds. At least one sample is
    // missing at this point, so the result is 1 or more and the text below cannot stay empty.
    const int seconds = static_cast<int>((missing + kSamplesPerSecond - 1) / kSamplesPerSecond);
    std::string told;
    if (seconds >= 60)
        told = StrFormat("%d minute(s)", seconds / 60);
    if (seconds % 60 != 0)
        told += StrFormat("%s%d second(s)", told.empty() ? "" : " ", seconds % 60);
    Reporter().ReportWithIcon(StrFormat("The recording of this test is shorter than the test file says:\n%s "
                                        "of it are missing.\n\nThe pages end where the recording ends.",
                                        told.c_str()),
                              kAttention, kButtonsOk, 0.25f, 0.4f, kIconInformation);
}

void COndrimaDoc::OnCloseDocument()
{
    // The global is cleared before the table it points to is destroyed. Afterwards the document
    // has no table, marked pages or start time until a new or opened test supplies them.
    if (g_pArrhythmia == m_arrhythmia.get())
        g_pArrhythmia = nullptr;
    m_arrhythmia.reset();
    m_markedPages.reset();
    m_startTime.reset();
    m_modified = false;
}

bool COndrimaDoc::OnSaveDocument(const std::string& path)
{
    // Capturing path by reference is enough, because the writer runs before SaveDocumentAs
    // returns.
    return SaveDocumentAs(path, [&path](const std::vector<std::uint8_t>& bytes, std::string* error) {
        return WriteFileAtomic(path, bytes, error);
    });
}

// The whole document is serialized in memory first, and the writer decides where the bytes go. The
// path and the modified flag change only after the writer succeeds, so a failed save still counts
// as unsaved.
bool COndrimaDoc::SaveDocumentAs(const std::string& path, const DocumentWriter& write)
{
    Archive ar = Archive::Storing();
    Serialize(ar);
    if (!WriteDocumentBytes(path, ar.TakeBytes(), write))
        return false;
    m_pathName = path;
    m_modified = false;
    return true;
}

// The path serves only the error message; the writer already knows its target.
bool COndrimaDoc::WriteDocumentBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                     const DocumentWriter& write)
{
    std::string error;
    if (write(bytes, &error))
        return true;
    ReportFileProblem("The test file could not be saved (" + SystemReasonOf(error) + ").", path);
    return false;
}

// Clears the results of an analysis and the marked pages, but keeps the patient details, the event
// marks, the noisy periods and the arrhythmia table.
void COndrimaDoc::ResetSummary()
{
    m_analysisChannel = 0;
    m_trendRecordCount = 0;
    m_templateCount = 0;
    ResetSummaryFigures(*this);
    m_markedPages = std::make_unique<CPage>();
}

bool COndrimaDoc::OpenTestChecked(const std::string& path, DocumentFileForm form)
{
    // Cleared first so that a flag left from an earlier test cannot pass for the result of this
    // open.
    m_valid = 0;
    if (!OnOpenDocument(path, form))
        return false;
    if (!m_valid) {
        Reporter().Report(kInvalidFormat, kAttention, kButtonsOk);
        return false;
    }
    if (form == DocumentFileForm::TestDocumentFile)
        ReportIncompleteRecording();
    return true;
}

// ---------------------------------------------------------------- document base

void COndrimaDoc::SetTitle(const std::string& title)
{
    m_title = title;
    if (m_titleListener)
        m_titleListener(m_title);
}

// The listener hears of the next SetTitle; it is not told the title already in place.
void COndrimaDoc::SetTitleListener(std::function<void(const std::string&)> listener)
{
    m_titleListener = std::move(listener);
}

void COndrimaDoc::SetTitleFromBaseName()
{
    SetTitle(kTitlePrefix + FileNameOf(BuildTestFileName("")));
}

// ---------------------------------------------------------------- commands

void COndrimaDoc::OnEditPatientDetails(const std::function<bool(COndrimaDoc&)>& runPatientDetails,
                                       CDataManager* dataManager)
{
    // Built before the dialog runs, since the dialog may change the very fields the name is made
    // from; afterwards the old name could no longer be worked out.
    const std::string oldSamplePath = BuildTestFileName("ecg");
    if (runPatientDetails && runPatientDetails(*this))
        RenameTestFiles(oldSamplePath, dataManager);
}

bool COndrimaDoc::OnUpdateEditPatientDetails(ScreenMode screenMode)
{
    return screenMode != ScreenMode::Idle;
}

void COndrimaDoc::OnEditSummaryReport(const std::function<void(COndrimaDoc&)>& runSummaryDetails)
{
    if (runSummaryDetails)
        runSummaryDetails(*this);
}

bool COndrimaDoc::OnUpdateEditSummaryReport(ScreenMode screenMode)
{
    return screenMode == ScreenMode::Review || screenMode == ScreenMode::OneMinuteFromReviewTrend ||
           screenMode == ScreenMode::OneMinuteFromReview || screenMode == ScreenMode::Medians;
}

// ---------------------------------------------------------------- accessors

std::string COndrimaDoc::FormatPatientLine() const
{
    return StrFormat("%s %d / %s", m_patientName.c_str(), m_age, m_sex.c_str());
}

std::string COndrimaDoc::FormatHeight() const
{
    return StrFormat("%d", m_height);
}

std::string COndrimaDoc::FormatWeight() const
{
    return StrFormat("%2.2f", m_weight);
}

void COndrimaDoc::GetMaxHr(std::uint8_t& hr, int& hour, int& minute) const
{
    hr = m_maxHr;
    hour = m_maxHrHour;
    minute = m_maxHrMinute;
}

void COndrimaDoc::GetMinHr(std::uint8_t& hr, int& hour, int& minute) const
{
    hr = m_minHr;
    hour = m_minHrHour;
    minute = m_minHrMinute;
}

void COndrimaDoc::GetLongestPause(float& seconds, int& hour, int& minute) const
{
    seconds = m_longestPause;
    hour = m_longestPauseHour;
    minute = m_longestPauseMinute;
}

void COndrimaDoc::GetVeCounts(int& total, int& pairs) const
{
    total = m_veTotal;
    pairs = m_vePairs;
}

void COndrimaDoc::GetSveCounts(int& total, int& pairs) const
{
    total = m_sveTotal;
    pairs = m_svePairs;
}

void COndrimaDoc::GetLongestTachRuns(float& vtachSeconds, float& sveTachSeconds) const
{
    vtachSeconds = m_longestVTach;
    sveTachSeconds = m_longestSveTach;
}

void COndrimaDoc::GetStMinutes(int out[3]) const
{
    std::copy(std::begin(m_stMinutes), std::end(m_stMinutes), out);
}

void COndrimaDoc::GetLongestStEpisode(int& minutes, int& hour, int& minute) const
{
    minutes = m_longestStEpisodeMinutes;
    hour = m_longestStEpisodeHour;
    minute = m_longestStEpisodeMinute;
}

void COndrimaDoc::GetRejectedMinutes(int& minutes, float& percent) const
{
    minutes = m_rejectedMinutes;
    percent = m_rejectedPercent;
}

// Setters of stored values refuse what the loader would refuse, so that a
// saved test always opens again.
void COndrimaDoc::SetAnalysisChannel(int channel)
{
    if (channel >= 0 && channel <= 2)
        m_analysisChannel = channel;
}

void COndrimaDoc::SetGainCode(float code)
{
    // Infinity is greater than 0 and would pass the second test, so the first one is needed.
    if (std::isfinite(code) && code > 0.0f)
        m_gainCode = code;
}

void COndrimaDoc::SetTemplateCount(int count)
{
    m_templateCount = std::max(count, 0);
}

void COndrimaDoc::SetTrendRecordCount(int count)
{
    m_trendRecordCount = std::clamp(count, 0, kMaxTrendRecords);
}

void COndrimaDoc::IncrementTrendRecordCount()
{
    // Goes through the setter, so the count stops at kMaxTrendRecords.
    SetTrendRecordCount(m_trendRecordCount + 1);
}

int COndrimaDoc::GetChannelInversion(int channel) const
{
    // An unknown channel reads as not inverted, and the setter ignores it.
    return channel >= 0 && channel <= 2 ? m_inverted[channel] : 0;
}

void COndrimaDoc::SetChannelInversion(int channel, int flag)
{
    if (channel >= 0 && channel <= 2)
        m_inverted[channel] = flag;
}

// ---------------------------------------------------------------- file set

std::string COndrimaDoc::BuildTestFileName(const std::string& extension) const
{
    // After OnCloseDocument there is no start time; the current time then keeps the call from
    // reading a null pointer, but the name no longer belongs to the closed test.
    const CDateTime start = m_startTime ? *m_startTime : CDateTime();
    return TestFilePath(m_testFolder, TestBaseName(m_patientName, m_age, m_sex, m_serialNo, start),
                        extension);
}

// Inside a change the .hol is only staged, and the check against other programs waits for
// CommitChange. Outside one, the check comes first and the file is written at once.
bool COndrimaDoc::SaveHolFile()
{
    // Set before the attempt so that a refused or failed save leaves the document marked as
    // modified; SaveDocumentAs clears it on success.
    SetModifiedFlag(true);
    const std::string hol = BuildTestFileName("hol");
    TestFileSet* change = Change();
    if (change) {
        if (!SaveDocumentAs(hol, [change](const std::vector<std::uint8_t>& bytes, std::string* error) {
                return change->Stage("hol", bytes, error);
            }))
            return false;
    } else {
        if (!CheckTestFileUnchanged(hol) || !OnSaveDocument(hol))
            return false;
        // The document's own write changes the file as well. Without a new identity, the next save
        // would take it for another program's work and be refused.
        SeeTestFile(hol, FileIdentity::Of(hol));
    }
    SetTitleFromBaseName();
    return true;
}

bool COndrimaDoc::CheckTestFilesUnchanged() const
{
    return CheckTestFileUnchanged(BuildTestFileName("hol"));
}

bool COndrimaDoc::CheckTestFileUnchanged(const std::string& hol) const
{
    // A name other than the remembered one, as after an edit of the patient details, has no
    // identity to compare with and passes.
    if (!m_seenFile || hol != m_seenPath)
        return true;
    // A .hol gone is no newer analysis to keep.
    const std::optional<FileIdentity> now = FileIdentity::Of(hol);
    if (!now || *now == *m_seenFile)
        return true;
    ReportNaming("This test was changed by another program after it was opened here:\n" + FileNameOf(hol) +
                     "\n\nWhat was changed here is not saved, so that the newer files are not written "
                     "over. Please open the test again.",
                 kAttention, kButtonsOk, kIconStop);
    return false;
}

// Path and identity are set together, because the check trusts the identity only for the path it
// was taken from.
void COndrimaDoc::SeeTestFile(const std::string& hol, const std::optional<FileIdentity>& identity)
{
    m_seenPath = hol;
    m_seenFile = identity;
}

// ---------------------------------------------------------------- changes of the test's files

void COndrimaDoc::BeginChange(TestFileSet::Kind kind)
{
    // A change already open is carried on: its files stay staged, and the kind asked for now is
    // ignored.
    if (m_change.IsOpen())
        return;
    m_change = TestFileSet::OfDocument(BuildTestFileName("hol"));
    m_change.Begin(kind);
}

// Returns true only when the new files are in their places. False can also mean that they are
// saved but could not all be moved yet; the message tells the two cases apart.
bool COndrimaDoc::CommitChange()
{
    std::string error;
    bool committed = false;
    const std::string hol = m_change.File("hol");
    // This refusal returns with the change still open. AbandonChange, or a new or opened test,
    // ends it.
    if (m_change.IsOpen() && !CheckTestFileUnchanged(hol))
        return false;
    const bool placed = m_change.Commit(&error, &committed);
    // Depends on committed and not on placed, so that the identity is also renewed when some files
    // have yet to take their places.
    if (committed)
        SeeTestFile(hol, FileIdentity::Of(hol));
    if (placed)
        return true;
    ReportNaming(committed ? "The test's new files are saved, but not all could take their places yet (" +
                                 error + "). They will when the test is next opened."
                           : "The test's files could not be saved (" + error + ").",
                 "Error", kButtonsOk);
    return false;
}

// Gives the path a writer should fill: a staged one during a change, otherwise the final name,
// where the write takes effect directly.
std::string COndrimaDoc::NewTestFile(const std::string& extension)
{
    return m_change.IsOpen() ? m_change.StageByWriter(extension) : BuildTestFileName(extension);
}

// The reading side of NewTestFile: during a change the open set decides which file counts as
// current.
std::string COndrimaDoc::CurrentTestFile(const std::string& extension) const
{
    return m_change.IsOpen() ? m_change.Current(extension) : BuildTestFileName(extension);
}

void COndrimaDoc::AbandonChange()
{
    m_change.Abandon();
}

void COndrimaDoc::RecoverTestFiles(const std::string& holPath)
{
    // Works on a set made from the path alone, because the document has not been read yet and
    // m_change knows nothing of this test.
    const TestFileSet::Recovery found = TestFileSet::OfDocument(holPath).RecoverCutShort();
    if (!found.message.empty())
        ReportNaming(found.message, kAttention, kButtonsOk, found.problem ? kIconStop : kIconInformation);
}
