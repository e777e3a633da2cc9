#include "data/COndrimaDoc.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "data/AppScreenMode.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/TestBaseName.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"

namespace {

constexpr float kWrittenVersion = 6.5f;
constexpr const char* kSignature = "Ondrima";
constexpr int kFormatNumber = 4;
constexpr const char* kTitlePrefix = "OndrimaXT   ";
constexpr int kMaxSamples = 8640000;
constexpr int kMinutesPerDay = 1440;
constexpr int kScreenPreAnalysisMinute = 3;
constexpr int kScreenDownload = 1;
constexpr int kScreenReview = 9;

constexpr const char* kAttention = "Attention Please!";
constexpr const char* kInvalidFormat =
    "Invalid file format!\n\nPlease check the Version &/ Model of the test to review!!";
constexpr const char* kNoisyListFull = "Maximum of 10 noisy periods can be marked";

std::string CurrentFolder()
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

void ReportFileProblem(const char* what, const std::string& path)
{
    Reporter().Report(std::string(what) + "\n\n" + Cp1252FromUtf8(path), "Error", kButtonsOk);
}

void Check(bool ok, const char* what)
{
    if (!ok)
        throw ArchiveError(what);
}

bool DateTimeFieldsValid(const CDateTime& t)
{
    // Exactly what the validated setters accept, so anything the program can set it can read back.
    CDateTime probe;
    int year;
    std::uint8_t month, day, hour, minute, second;
    t.GetDate(year, month, day);
    t.GetTime(hour, minute, second);
    return t.Millisecond() <= 32767 && probe.SetDate(year, month, day) &&
           probe.SetTime(hour, minute, second, static_cast<std::int16_t>(t.Millisecond()));
}

// Thrown for a file that passes as an archive but is not a readable test.
struct InvalidFormat {};

}  // namespace

// ---------------------------------------------------------------- lifecycle

COndrimaDoc::COndrimaDoc()
{
    g_pArrhythmia = nullptr;
    DeleteContents();
    m_firstNew = 1;
    m_fileVersion = kWrittenVersion;
    m_summaryPending = 0;
    m_bigeminyCount = 0;
    m_trigeminyCount = 0;
    m_valid = 0;
    m_gainCode = 1.0f;
}

COndrimaDoc::~COndrimaDoc()
{
    if (g_pArrhythmia == m_arrhythmia.get())
        g_pArrhythmia = nullptr;
}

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
    d.m_maxPositiveStChannel = -1;
    d.m_maxPositiveStHour = 0;
    d.m_maxPositiveStMinute = 0;
    d.m_maxPositiveStValue = 0.0f;
    d.m_maxNegativeStChannel = -1;
    d.m_maxNegativeStHour = 0;
    d.m_maxNegativeStMinute = 0;
    d.m_maxNegativeStValue = 0.0f;
}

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
    d.m_arrhythmia = std::make_unique<CArrhythmia>();
    d.m_startTime = std::make_unique<CDateTime>();

    ResetSummaryFigures(d);

    std::fill(std::begin(d.m_inverted), std::end(d.m_inverted), 0);
    d.m_noisyCount = 0;
    d.m_preAnalysisNoisyCount = 0;
    d.m_noisyStart.fill(-1);
    d.m_noisyEnd.fill(-1);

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
    m_arrhythmia = std::make_unique<CArrhythmia>();
    PublishArrhythmiaTable();
}

bool COndrimaDoc::OnNewDocument()
{
    DeleteContents();
    m_modified = false;
    m_pathName.clear();
    SetTitle("Untitled");
    if (m_firstNew) {
        m_firstNew = 0;
        return true;
    }
    AppScreenMode().SetScreenMode(kScreenDownload);
    m_summaryPending = 1;
    return true;
}

bool COndrimaDoc::OnOpenDocument(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        ReportFileProblem("The test file could not be opened.", path);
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
    fresh.m_valid = 0;
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        SerializeData(ar, fresh);
        if (!fresh.m_valid || !(fresh.m_fileVersion >= 1.0f))
            throw InvalidFormat{};
    } catch (const ArchiveError&) {
        ReportFileProblem("The test file is damaged or incomplete and was not opened.", path);
        return false;
    } catch (const InvalidFormat&) {
        Reporter().Report(kInvalidFormat, kAttention, kButtonsOk);
        return false;
    }

    static_cast<TestDocumentData&>(*this) = std::move(fresh);
    PublishArrhythmiaTable();
    m_pathName = path;
    m_modified = false;
    const std::string folder = FolderOf(path);
    m_testFolder = folder.empty() ? CurrentFolder() : folder;
    if (!g_bPenDriveImport)
        AppScreenMode().SetScreenMode(kScreenReview);
    SetTitleFromBaseName();
    return true;
}

void COndrimaDoc::OnCloseDocument()
{
    if (g_pArrhythmia == m_arrhythmia.get())
        g_pArrhythmia = nullptr;
    m_arrhythmia.reset();
    m_markedPages.reset();
    m_startTime.reset();
    m_modified = false;
}

bool COndrimaDoc::OnSaveDocument(const std::string& path)
{
    Archive ar = Archive::Storing();
    Serialize(ar);
    std::string error;
    if (!WriteFileAtomic(path, ar.TakeBytes(), &error)) {
        ReportFileProblem("The test file could not be saved.", path);
        return false;
    }
    m_pathName = path;
    m_modified = false;
    return true;
}

void COndrimaDoc::ResetSummary()
{
    m_analysisChannel = 0;
    m_trendRecordCount = 0;
    m_templateCount = 0;
    ResetSummaryFigures(*this);
    m_markedPages = std::make_unique<CPage>();
}

bool COndrimaDoc::OpenTestChecked(const std::string& path)
{
    m_valid = 0;
    if (!OnOpenDocument(path))
        return false;
    if (!m_valid) {
        Reporter().Report(kInvalidFormat, kAttention, kButtonsOk);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- document base

void COndrimaDoc::SetTitle(const std::string& title)
{
    m_title = title;
    if (m_titleListener)
        m_titleListener(m_title);
}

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
    const std::string oldSamplePath = BuildTestFileName("ecg");
    if (runPatientDetails && runPatientDetails(*this))
        RenameTestFiles(oldSamplePath, dataManager);
}

bool COndrimaDoc::OnUpdateEditPatientDetails(int screenMode)
{
    return screenMode != 0;
}

void COndrimaDoc::OnEditSummaryReport(const std::function<void(COndrimaDoc&)>& runSummaryDetails)
{
    if (runSummaryDetails)
        runSummaryDetails(*this);
}

bool COndrimaDoc::OnUpdateEditSummaryReport(int screenMode)
{
    return screenMode == 9 || screenMode == 4 || screenMode == 5 || screenMode == 10;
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
    SetTrendRecordCount(m_trendRecordCount + 1);
}

int COndrimaDoc::GetChannelInversion(int channel) const
{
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
    const CDateTime start = m_startTime ? *m_startTime : CDateTime();
    return TestFilePath(m_testFolder, TestBaseName(m_patientName, m_age, m_sex, m_serialNo, start), extension);
}

bool COndrimaDoc::SaveHolFile()
{
    SetModifiedFlag(true);
    if (!OnSaveDocument(BuildTestFileName("hol")))
        return false;
    SetTitleFromBaseName();
    return true;
}

namespace {

// `path` with its last three characters (the extension) replaced.
std::string WithExtension(const std::string& path, const char* extension)
{
    return path.size() < 3 ? path : path.substr(0, path.size() - 3) + extension;
}

// Anything at all of that name: a file, a folder, even a dangling link.
bool NameTaken(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Two names of one file (a letter-case change on a volume that ignores case).
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

bool COndrimaDoc::MoveTestFile(const std::string& from, const std::string& to)
{
    return MoveFileTo(from, to);
}

bool COndrimaDoc::RenameTestFiles(const std::string& oldSamplePath, CDataManager* dataManager)
{
    const std::string newSamplePath = BuildTestFileName("ecg");
    const auto reopen = [dataManager](const std::string& samplePath) {
        if (dataManager)
            dataManager->OpenSampleFile(samplePath);
    };
    if (dataManager) {
        dataManager->CloseSampleFile();
        dataManager->CloseTrendFile();
    }
    // Names compare exactly: on this system names differing in letter case are two files.
    if (oldSamplePath == newSamplePath) {
        reopen(newSamplePath);
        return true;
    }

    struct Move {
        std::string from, to;
        const char* failure;
    };
    std::vector<Move> moves;
    bool trendMoves = false;
    for (const auto& [extension, failure] : {std::pair{"ecg", "Can not rename ECG File!!"},
                                             {"bit", "Can not rename beat file!!"},
                                             {"tpt", "Can not rename beat file!!"},
                                             {"trd", "Can not rename !!"}}) {
        const std::string from = WithExtension(oldSamplePath, extension);
        if (!FileExists(from))
            continue;
        moves.push_back({from, WithExtension(newSamplePath, extension), failure});
        trendMoves = trendMoves || std::string(extension) == "trd";
    }
    const std::string oldHol = WithExtension(oldSamplePath, "hol");
    const std::string newHol = WithExtension(newSamplePath, "hol");

    // Never overwrite another test.
    std::vector<std::pair<std::string, std::string>> targets = {{oldHol, newHol}};
    for (const Move& m : moves)
        targets.emplace_back(m.from, m.to);
    for (const auto& [from, to] : targets)
        if (NameTaken(to) && !SameFile(from, to)) {
            Reporter().Report("Can not rename the test files!!\n\nA file of the new name already exists:\n" +
                                  Cp1252FromUtf8(FileNameOf(to)),
                              kAttention, kButtonsOk);
            reopen(oldSamplePath);
            return false;
        }

    if (!SaveHolFile()) {
        reopen(oldSamplePath);
        return false;
    }
    Reporter().ShowPleaseWait("Renaming Files...\n\n  Please wait", kAttention);
    std::size_t moved = 0;
    for (; moved < moves.size(); ++moved)
        if (!MoveTestFile(moves[moved].from, moves[moved].to))
            break;
    if (moved < moves.size()) {
        // Put back what moved; the old .hol was never touched.
        for (std::size_t k = moved; k-- > 0;)
            MoveTestFile(moves[k].to, moves[k].from);
        if (!SameFile(oldHol, newHol))
            DeleteFileAt(newHol);
        Reporter().ClosePleaseWait();
        Reporter().Report(moves[moved].failure, kAttention, kButtonsOk);
        reopen(oldSamplePath);
        return false;
    }
    if (!SameFile(oldHol, newHol))
        DeleteFileAt(oldHol);
    SetTitleFromBaseName();
    Reporter().ClosePleaseWait();
    reopen(newSamplePath);
    if (trendMoves && dataManager)
        dataManager->ReadTrendFile(WithExtension(newSamplePath, "trd"));
    return true;
}

// ---------------------------------------------------------------- event marks, range

void COndrimaDoc::AddEventMark(int sample)
{
    if (m_eventMarkCount >= kMaxEventMarks || sample < 0 || sample > kMaxSamples)
        return;
    m_eventMarks[m_eventMarkCount++] = sample;
}

int COndrimaDoc::GetEventMarks(int* out) const
{
    std::copy_n(m_eventMarks.begin(), m_eventMarkCount, out);
    return m_eventMarkCount;
}

void COndrimaDoc::SetAnalysisRange(int start, int end)
{
    m_analysisStart = start;
    m_analysisEnd = end;
}

void COndrimaDoc::GetAnalysisRange(int& start, int& end) const
{
    start = m_analysisStart;
    end = m_analysisEnd;
}

// ---------------------------------------------------------------- the .hol and the .pat

void COndrimaDoc::Serialize(Archive& ar)
{
    SerializeData(ar, *this);
    if (ar.IsLoading())
        PublishArrhythmiaTable();
}

namespace {

void StoreSummaryFigures(Archive& ar, const TestDocumentData& d)
{
    ar.WriteU8(d.m_averageHr);
    ar.WriteU8(d.m_maxHr);
    ar.WriteInt(d.m_maxHrHour);
    ar.WriteInt(d.m_maxHrMinute);
    ar.WriteU8(d.m_minHr);
    ar.WriteInt(d.m_minHrHour);
    ar.WriteInt(d.m_minHrMinute);
    ar.WriteInt(d.m_pauseCount);
    ar.WriteFloat(d.m_longestPause);
    ar.WriteInt(d.m_longestPauseHour);
    ar.WriteInt(d.m_longestPauseMinute);
    ar.WriteInt(d.m_totalBeats);
    ar.WriteInt(d.m_veTotal);
    ar.WriteInt(d.m_sveTotal);
    ar.WriteInt(d.m_vePairs);
    ar.WriteInt(d.m_svePairs);
    ar.WriteFloat(d.m_longestVTach);
    ar.WriteFloat(d.m_longestSveTach);
    for (int v : d.m_stMinutes)
        ar.WriteInt(v);
    ar.WriteInt(d.m_longestStEpisodeMinutes);
    ar.WriteInt(d.m_longestStEpisodeHour);
    ar.WriteInt(d.m_longestStEpisodeMinute);
    ar.WriteFloat(d.m_maxPositiveStValue);
    ar.WriteInt(d.m_maxPositiveStHour);
    ar.WriteInt(d.m_maxPositiveStMinute);
    ar.WriteInt(d.m_maxPositiveStChannel);
    ar.WriteFloat(d.m_maxNegativeStValue);
    ar.WriteInt(d.m_maxNegativeStHour);
    ar.WriteInt(d.m_maxNegativeStMinute);
    ar.WriteInt(d.m_maxNegativeStChannel);
    ar.WriteInt(d.m_analysedMinutes);
    ar.WriteInt(d.m_rejectedMinutes);
    ar.WriteFloat(d.m_rejectedPercent);
}

// Fields 32 to 46; the maximum negative delta ST only from 5.2 on.
void LoadSummaryFigures(Archive& ar, TestDocumentData& d, float v)
{
    d.m_averageHr = ar.ReadU8();
    d.m_maxHr = ar.ReadU8();
    d.m_maxHrHour = ar.ReadInt();
    d.m_maxHrMinute = ar.ReadInt();
    d.m_minHr = ar.ReadU8();
    d.m_minHrHour = ar.ReadInt();
    d.m_minHrMinute = ar.ReadInt();
    d.m_pauseCount = ar.ReadInt();
    d.m_longestPause = ar.ReadFloat();
    d.m_longestPauseHour = ar.ReadInt();
    d.m_longestPauseMinute = ar.ReadInt();
    d.m_totalBeats = ar.ReadInt();
    d.m_veTotal = ar.ReadInt();
    d.m_sveTotal = ar.ReadInt();
    d.m_vePairs = ar.ReadInt();
    d.m_svePairs = ar.ReadInt();
    d.m_longestVTach = ar.ReadFloat();
    d.m_longestSveTach = ar.ReadFloat();
    for (int& m : d.m_stMinutes)
        m = ar.ReadInt();
    d.m_longestStEpisodeMinutes = ar.ReadInt();
    d.m_longestStEpisodeHour = ar.ReadInt();
    d.m_longestStEpisodeMinute = ar.ReadInt();
    d.m_maxPositiveStValue = ar.ReadFloat();
    d.m_maxPositiveStHour = ar.ReadInt();
    d.m_maxPositiveStMinute = ar.ReadInt();
    d.m_maxPositiveStChannel = ar.ReadInt();
    Check(d.m_maxPositiveStChannel >= -1 && d.m_maxPositiveStChannel <= 2, "ST channel out of range");
    if (v >= 5.2f) {
        d.m_maxNegativeStValue = ar.ReadFloat();
        d.m_maxNegativeStHour = ar.ReadInt();
        d.m_maxNegativeStMinute = ar.ReadInt();
        d.m_maxNegativeStChannel = ar.ReadInt();
        Check(d.m_maxNegativeStChannel >= -1 && d.m_maxNegativeStChannel <= 2, "ST channel out of range");
    }
    d.m_analysedMinutes = ar.ReadInt();
    d.m_rejectedMinutes = ar.ReadInt();
    d.m_rejectedPercent = ar.ReadFloat();
}

void SerializeParticulars(Archive& ar, TestDocumentData& d)
{
    if (ar.IsStoring()) {
        ar.WriteString(d.m_patientId);
        ar.WriteInt(d.m_serialNo);
        ar.WriteString(d.m_patientName);
        ar.WriteString(d.m_sex);
        ar.WriteString(d.m_address);
        ar.WriteInt(d.m_age);
        ar.WriteString(d.m_phone);
        ar.WriteString(d.m_doctor);
        ar.WriteString(d.m_doctorDesignation);
        ar.WriteString(d.m_referredBy);
        ar.WriteString(d.m_technician);
        ar.WriteString(d.m_medication);
        ar.WriteString(d.m_reservedText);
        ar.WriteString(d.m_diagnosis);
        ar.WriteFloat(d.m_weight);
        ar.WriteInt(d.m_height);
        ar.WriteString(d.m_indication);
        ar.WriteInt(d.m_pacemaker);
        ar.WriteInt(d.m_analysisChannel);
        return;
    }
    d.m_patientId = ar.ReadString();
    d.m_serialNo = ar.ReadInt();
    d.m_patientName = ar.ReadString();
    d.m_sex = ar.ReadString();
    d.m_address = ar.ReadString();
    d.m_age = ar.ReadInt();
    d.m_phone = ar.ReadString();
    d.m_doctor = ar.ReadString();
    d.m_doctorDesignation = ar.ReadString();
    d.m_referredBy = ar.ReadString();
    d.m_technician = ar.ReadString();
    d.m_medication = ar.ReadString();
    d.m_reservedText = ar.ReadString();
    d.m_diagnosis = ar.ReadString();
    d.m_weight = ar.ReadFloat();
    d.m_height = ar.ReadInt();
    d.m_indication = ar.ReadString();
    d.m_pacemaker = ar.ReadInt();
    d.m_analysisChannel = ar.ReadInt();
    Check(d.m_analysisChannel >= 0 && d.m_analysisChannel <= 2, "analysis channel out of range");
}

void LoadStartTime(Archive& ar, TestDocumentData& d)
{
    d.m_startTime->Serialize(ar);
    Check(DateTimeFieldsValid(*d.m_startTime), "recording start out of range");
}

}  // namespace

void COndrimaDoc::SerializeData(Archive& ar, TestDocumentData& d)
{
    // A closed document has let its objects go; it still reads and writes a whole file.
    if (!d.m_markedPages)
        d.m_markedPages = std::make_unique<CPage>();
    if (!d.m_startTime)
        d.m_startTime = std::make_unique<CDateTime>();
    if (!d.m_arrhythmia)
        d.m_arrhythmia = std::make_unique<CArrhythmia>();
    if (ar.IsStoring()) {
        d.m_fileVersion = kWrittenVersion;
        ar.WriteFloat(kWrittenVersion);
        ar.WriteString(kSignature);
        ar.WriteInt(kFormatNumber);
        ar.WriteInt(d.m_demo);
        ar.WriteString(d.m_hospitalName);
        ar.WriteInt(d.m_reservedInt);
        ar.WriteInt(d.m_templateCount);
        ar.WriteInt(d.m_analysisStart);
        ar.WriteInt(d.m_analysisEnd);
        SerializeParticulars(ar, d);
        d.m_startTime->Serialize(ar);
        ar.WriteInt(d.m_trendRecordCount);
        StoreSummaryFigures(ar, d);
        ar.WriteString(d.m_summaryText);
        ar.WriteInt(d.m_eventMarkCount);
        for (int i = 0; i < d.m_eventMarkCount; ++i)
            ar.WriteInt(d.m_eventMarks[i]);
        d.m_markedPages->Serialize(ar);
        d.m_arrhythmia->Serialize(ar);
        for (int v : d.m_inverted)
            ar.WriteInt(v);
        ar.WriteInt(d.m_noisyCount);
        for (int i = 0; i < d.m_noisyCount; ++i) {
            ar.WriteInt(d.m_noisyStart[i]);
            ar.WriteInt(d.m_noisyEnd[i]);
        }
        ar.WriteString(d.m_hospitalAddress);
        ar.WriteInt(d.m_preAnalysisNoisyCount);
        ar.WriteString(d.m_referrerDesignation);
        ar.WriteFloat(d.m_unitVersion);
        ar.WriteFloat(d.m_gainCode);
        return;
    }

    // Version gates compare the stored float with single-precision constants,
    // so a file written as 4.7f passes its own ">= 4.7" gate.
    const float v = ar.ReadFloat();
    d.m_fileVersion = v;
    if (v >= 4.7f) {
        if (ar.ReadString() != kSignature)
            return;
        if (ar.ReadInt() != kFormatNumber)
            return;
    }
    d.m_valid = 1;
    // Written so that NaN stops here too.
    if (!(v >= 1.0f))
        return;

    const bool patientOnly = g_bPenDriveImport;
    d.m_demo = ar.ReadInt();
    if (!patientOnly) {
        d.m_hospitalName = ar.ReadString();
        d.m_reservedInt = ar.ReadInt();
        d.m_templateCount = ar.ReadInt();
        d.m_analysisStart = ar.ReadInt();
        d.m_analysisEnd = ar.ReadInt();
        Check(d.m_templateCount >= 0, "template count out of range");
    }
    SerializeParticulars(ar, d);
    if (v >= 5.53f)
        LoadStartTime(ar, d);

    if (!patientOnly) {
        d.m_trendRecordCount = ar.ReadInt();
        Check(d.m_trendRecordCount >= 0 && d.m_trendRecordCount <= kMaxTrendRecords,
              "trend record count out of range");
        if (v < 5.53f)
            LoadStartTime(ar, d);
        LoadSummaryFigures(ar, d, v);
        d.m_summaryText = ar.ReadString();
        const int marks = ar.ReadInt();
        Check(marks >= 0 && marks <= kMaxEventMarks, "event mark count out of range");
        for (int i = 0; i < marks; ++i) {
            d.m_eventMarks[i] = ar.ReadInt();
            Check(d.m_eventMarks[i] >= 0 && d.m_eventMarks[i] <= kMaxSamples, "event mark out of range");
        }
        d.m_eventMarkCount = marks;
        d.m_markedPages->Serialize(ar);
        d.m_arrhythmia->Serialize(ar);
        if (v >= 2.0f) {
            for (int& flag : d.m_inverted)
                flag = ar.ReadInt();
            const int periods = ar.ReadInt();
            Check(periods >= 0 && periods <= kMaxNoisyPeriods, "noisy period count out of range");
            for (int i = 0; i < periods; ++i) {
                d.m_noisyStart[i] = ar.ReadInt();
                d.m_noisyEnd[i] = ar.ReadInt();
                Check(d.m_noisyStart[i] >= 0 && d.m_noisyStart[i] < d.m_noisyEnd[i] &&
                          d.m_noisyEnd[i] <= kMinutesPerDay,
                      "noisy period out of range");
            }
            d.m_noisyCount = periods;
            d.m_hospitalAddress = ar.ReadString();
        }
        if (v >= 3.0f) {
            d.m_preAnalysisNoisyCount = ar.ReadInt();
            Check(d.m_preAnalysisNoisyCount >= 0 && d.m_preAnalysisNoisyCount <= d.m_noisyCount,
                  "pre-analysis noisy count out of range");
        }
    }
    if (v >= 4.1f)
        d.m_referrerDesignation = ar.ReadString();
    if (v >= 5.52f)
        d.m_unitVersion = ar.ReadFloat();
    if (v >= 6.2f) {
        d.m_gainCode = ar.ReadFloat();
        Check(std::isfinite(d.m_gainCode) && d.m_gainCode > 0.0f, "gain code out of range");
    }
}

// ---------------------------------------------------------------- noisy periods

void COndrimaDoc::ClearNoisyPeriods()
{
    std::fill_n(m_noisyStart.begin(), m_noisyCount, -1);
    std::fill_n(m_noisyEnd.begin(), m_noisyCount, -1);
    m_noisyCount = 0;
    m_preAnalysisNoisyCount = 0;
}

int COndrimaDoc::GetNoisyPeriods(int* starts, int* ends, int* preAnalysisCount) const
{
    std::copy_n(m_noisyStart.begin(), m_noisyCount, starts);
    std::copy_n(m_noisyEnd.begin(), m_noisyCount, ends);
    if (preAnalysisCount)
        *preAnalysisCount = m_preAnalysisNoisyCount;
    return m_noisyCount;
}

void COndrimaDoc::RemoveNoisyEntry(int i)
{
    for (int k = i; k + 1 < m_noisyCount; ++k) {
        m_noisyStart[k] = m_noisyStart[k + 1];
        m_noisyEnd[k] = m_noisyEnd[k + 1];
    }
    --m_noisyCount;
    m_noisyStart[m_noisyCount] = -1;
    m_noisyEnd[m_noisyCount] = -1;
    // The pre-analysis entries stay the first ones whatever screen changes them.
    if (i < m_preAnalysisNoisyCount)
        --m_preAnalysisNoisyCount;
}

void COndrimaDoc::MarkNoisyPeriod(int startMinute, int endMinute)
{
    const int a = startMinute;
    const int b = endMinute;
    // An empty or reversed period would be refused when the test is read again.
    if (a < 0 || a >= b || b > kMinutesPerDay)
        return;
    if (m_noisyCount >= kMaxNoisyPeriods) {
        Reporter().Report(kNoisyListFull, kAttention, kButtonsOk);
        return;
    }
    const bool preAnalysis = AppScreenMode().GetScreenMode() == kScreenPreAnalysisMinute;
    // Periods marked after the analysis never merge with those marked before it.
    const int i0 = preAnalysis ? 0 : m_preAnalysisNoisyCount;
    int merged = -1;
    int i = i0;
    while (i < m_noisyCount) {
        int& s = m_noisyStart[i];
        int& e = m_noisyEnd[i];
        if (merged < 0) {
            if (e == a)
                e = b;
            else if (s == b)
                s = a;
            else if (a < s && b > e) {
                s = a;
                e = b;
            } else {
                ++i;
                continue;
            }
            merged = i;
            i = i0;
            continue;
        }
        if (i == merged) {
            ++i;
            continue;
        }
        if (e == m_noisyStart[merged])
            m_noisyStart[merged] = s;
        else if (s == m_noisyEnd[merged])
            m_noisyEnd[merged] = e;
        else if (!(m_noisyStart[merged] < s && m_noisyEnd[merged] > e)) {
            ++i;
            continue;
        }
        // Entry i is absorbed; its minutes stay noisy inside the merged entry.
        RemoveNoisyEntry(i);
        if (i < merged)
            --merged;
        i = i0;
    }
    if (merged >= 0)
        return;
    m_noisyStart[m_noisyCount] = a;
    m_noisyEnd[m_noisyCount] = b;
    ++m_noisyCount;
    if (preAnalysis)
        ++m_preAnalysisNoisyCount;
    if (m_noisyCount == kMaxNoisyPeriods)
        Reporter().Report(kNoisyListFull, kAttention, kButtonsOk);
}

void COndrimaDoc::UnmarkNoisyMinute(int minute)
{
    const int m = minute;
    for (int i = 0; i < m_noisyCount; ++i) {
        const int s = m_noisyStart[i];
        const int e = m_noisyEnd[i];
        if (s == m && e == m + 1) {
            RemoveNoisyEntry(i);
        } else if (s == m && e > m + 1) {
            m_noisyStart[i] = m + 1;
        } else if (s < m && e == m + 1) {
            m_noisyEnd[i] = m;
        } else if (s < m && e > m + 1) {
            if (m_noisyCount >= kMaxNoisyPeriods) {
                Reporter().Report(kNoisyListFull, kAttention, kButtonsOk);
                return;
            }
            for (int k = m_noisyCount; k > i + 1; --k) {
                m_noisyStart[k] = m_noisyStart[k - 1];
                m_noisyEnd[k] = m_noisyEnd[k - 1];
            }
            m_noisyEnd[i] = m;
            m_noisyStart[i + 1] = m + 1;
            m_noisyEnd[i + 1] = e;
            ++m_noisyCount;
            if (i < m_preAnalysisNoisyCount)
                ++m_preAnalysisNoisyCount;
        } else {
            continue;
        }
        return;
    }
}

void COndrimaDoc::RemoveNoisyPeriod(int index, CBeatList* beatList)
{
    if (index < 0 || index >= m_noisyCount)
        return;
    if (AppScreenMode().GetScreenMode() != kScreenPreAnalysisMinute && beatList) {
        const int s = m_noisyStart[index];
        const int e = m_noisyEnd[index];
        beatList->ExcludeMinutes(false, s, e);
        // Periods may overlap: minutes another period still covers stay excluded.
        for (int j = 0; j < m_noisyCount; ++j) {
            const int from = std::max(s, m_noisyStart[j]);
            const int to = std::min(e, m_noisyEnd[j]);
            if (j != index && from < to)
                beatList->ExcludeMinutes(true, from, to);
        }
    }
    RemoveNoisyEntry(index);
}
