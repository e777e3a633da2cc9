#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CArrhythmia.h"
#include "data/CDateTime.h"
#include "data/CPage.h"
#include "data/Globals.h"
#include "data/RecordingUnits.h"
#include "data/ScreenMode.h"
#include "data/TestFileSet.h"
#include "platform/FileIdentity.h"

class Archive;
class RenameJournal;

// Everything the test document keeps, in its declared order. Dialogs that edit
// the patient particulars or the summary figures read and write these members
// directly; everything else goes through the operations of COndrimaDoc.
// Texts are Windows-1252; the test folder is a UTF-8 path.
struct TestDocumentData {
    static constexpr int kMaxEventMarks = 86400;
    static constexpr int kMaxNoisyPeriods = 1440;
    static constexpr int kMaxTrendRecords = kRecordsPerDay;
    static constexpr int kMaxSamples = kSamplesPerDay;
    static constexpr int kMinutesPerDay = ::kMinutesPerDay;
    static constexpr float kFormatVersion = 6.5f; // written into every file

    int m_bigeminyCount = 0;
    int m_trigeminyCount = 0;
    int m_analysisChannel = 0;
    std::unique_ptr<CPage> m_markedPages;
    std::unique_ptr<CDateTime> m_startTime;
    int m_firstNew = 1;
    float m_fileVersion = 6.5f;
    int m_demo = 0;
    std::string m_hospitalName;
    std::string m_hospitalAddress;
    int m_reservedInt = 0;
    int m_templateCount = 0;
    int m_analysisStart = 0;
    int m_analysisEnd = 0;

    // PatientParticulars
    std::string m_patientId;
    int m_serialNo = 0;
    std::string m_patientName;
    std::string m_sex = "M";
    std::string m_address;
    int m_age = 0;
    std::string m_phone;
    std::string m_doctor;
    std::string m_doctorDesignation;
    std::string m_referredBy;
    std::string m_referrerDesignation;
    std::string m_technician;
    std::string m_medication;
    std::string m_reservedText;
    std::string m_diagnosis;
    float m_weight = 0.0f;
    int m_height = 0;
    std::string m_indication;
    int m_pacemaker = 0;

    int m_trendRecordCount = 0;

    // SummaryFigures; hours and minutes are clock times
    std::uint8_t m_averageHr = 0;
    std::uint8_t m_maxHr = 0;
    int m_maxHrHour = 0;
    int m_maxHrMinute = 0;
    std::uint8_t m_minHr = 0;
    int m_minHrHour = 0;
    int m_minHrMinute = 0;
    int m_pauseCount = 0; // pauses longer than 2.5 s
    float m_longestPause = 0.0f;
    int m_longestPauseHour = 0;
    int m_longestPauseMinute = 0;
    int m_totalBeats = 0;
    int m_veTotal = 0;
    int m_sveTotal = 0;
    int m_vePairs = 0;
    int m_svePairs = 0;
    float m_longestVTach = 0.0f;
    float m_longestSveTach = 0.0f;
    int m_stMinutes[3] = {0, 0, 0};
    int m_longestStEpisodeMinutes = 0;
    int m_longestStEpisodeHour = 0;
    int m_longestStEpisodeMinute = 0;
    int m_analysedMinutes = 0;
    int m_rejectedMinutes = 0;
    float m_rejectedPercent = 0.0f;

    std::vector<int> m_eventMarks = std::vector<int>(kMaxEventMarks, 0);
    int m_eventMarkCount = 0;
    std::string m_testFolder;
    int m_summaryPending = 0;
    // Channel -1: not computed yet.
    int m_maxPositiveStChannel = -1;
    int m_maxPositiveStHour = 0;
    int m_maxPositiveStMinute = 0;
    float m_maxPositiveStValue = 0.0f;
    int m_maxNegativeStChannel = -1;
    int m_maxNegativeStHour = 0;
    int m_maxNegativeStMinute = 0;
    float m_maxNegativeStValue = 0.0f;
    // Not saved: the maximum delta ST figures as the last summary computation
    // left them (channel -1: none since the test was opened or reset), which
    // the summary figures editor compares its edits with.
    int m_summaryPositiveStChannel = -1;
    float m_summaryPositiveStValue = 0.0f;
    int m_summaryNegativeStChannel = -1;
    float m_summaryNegativeStValue = 0.0f;
    int m_valid = 0;
    float m_unitVersion = 0.0f;
    float m_gainCode = 1.0f;
    // NoisyPeriod minutes, end exclusive; entries beyond the count hold -1.
    std::array<int, kMaxNoisyPeriods> m_noisyEnd{};
    std::array<int, kMaxNoisyPeriods> m_noisyStart{};
    int m_noisyCount = 0;
    int m_preAnalysisNoisyCount = 0;
    int m_inverted[3] = {0, 0, 0};
    std::string m_summaryText;

    // The arrhythmia table of the test, owned here and published in g_pArrhythmia.
    std::unique_ptr<CArrhythmia> m_arrhythmia;
};

// The two forms of the document's archive: the whole test (.hol), and the
// patient-only form of a patient file (.pat) that the import from a removable
// drive reads. Only the whole test is ever written.
enum class DocumentFileForm { TestDocumentFile, PatientOnlyForm };

// The test document: one per run, holding one test at a time. Its file is the
// .hol; the removable-drive import reads a .pat into it in the patient-only form.
//
// Opening never leaves a half-read test behind: a file is read into a fresh
// copy that replaces the open test only when the whole file was read and
// checked; otherwise the user is told and the open test stays as it was.
class COndrimaDoc : public TestDocumentData {
public:
    COndrimaDoc();
    virtual ~COndrimaDoc();
    COndrimaDoc(const COndrimaDoc&) = delete;
    COndrimaDoc& operator=(const COndrimaDoc&) = delete;

    // --- document lifecycle ---
    // Stores the test document file, or loads a file of `form`.
    virtual void Serialize(Archive& ar, DocumentFileForm form);
    void Serialize(Archive& ar) { Serialize(ar, DocumentFileForm::TestDocumentFile); }
    virtual void DeleteContents();
    virtual bool OnNewDocument();
    // Opens a file of `form`; the patient-only form leaves the screen mode alone.
    virtual bool OnOpenDocument(const std::string& path, DocumentFileForm form);
    bool OnOpenDocument(const std::string& path)
    {
        return OnOpenDocument(path, DocumentFileForm::TestDocumentFile);
    }
    virtual void OnCloseDocument();
    // Writes the document to `path` through a temporary file; reports a failure.
    bool OnSaveDocument(const std::string& path);
    void ResetSummary();
    // Every command's open of a test: an invalid file is told; a test whose
    // recording is missing, cannot be read or is short is opened and told.
    bool OpenTestChecked(const std::string& path, DocumentFileForm form);

    // --- document base behaviour ---
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // UTF-8, for the main window's caption.
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title);
    // Called with the new title whenever it changes.
    void SetTitleListener(std::function<void(const std::string&)> listener);
    const std::string& GetPathName() const { return m_pathName; }

    // --- commands (menu 128) ---
    // Edit > Patient Details: runs the dialog (true when it ends with OK), then
    // moves the test's files to the new base name.
    void OnEditPatientDetails(const std::function<bool(COndrimaDoc&)>& runPatientDetails,
                              CDataManager* dataManager);
    static bool OnUpdateEditPatientDetails(ScreenMode screenMode);
    // Edit > Summary Report.
    void OnEditSummaryReport(const std::function<void(COndrimaDoc&)>& runSummaryDetails);
    static bool OnUpdateEditSummaryReport(ScreenMode screenMode);

    // --- owned objects ---
    CDateTime* GetStartTime() const { return m_startTime.get(); }
    CPage* GetMarkedPages() const { return m_markedPages.get(); }
    CArrhythmia* GetArrhythmia() const { return m_arrhythmia.get(); }
    // A new empty arrhythmia table, published in g_pArrhythmia (commit of an analysis).
    void ReplaceArrhythmiaTable();

    // --- patient particulars ---
    std::string GetPatientId() const { return m_patientId; }
    int GetSerialNo() const { return m_serialNo; }
    std::string GetPatientName() const { return m_patientName; }
    std::string GetSex() const { return m_sex; }
    int GetAge() const { return m_age; }
    std::string GetPatientAddress() const { return m_address; }
    std::string GetDoctorName() const { return m_doctor; }
    std::string GetDoctorDesignation() const { return m_doctorDesignation; }
    std::string GetReferredBy() const { return m_referredBy; }
    std::string GetReferrerDesignation() const { return m_referrerDesignation; }
    std::string GetIndication() const { return m_indication; }
    int HasPacemaker() const { return m_pacemaker; }
    std::string FormatPatientLine() const; // "%s %d / %s": name, age, sex
    std::string FormatHeight() const;      // "%d"
    std::string FormatWeight() const;      // "%2.2f"

    // --- hospital ---
    std::string GetHospitalName() const { return m_hospitalName; }
    std::string GetHospitalAddress() const { return m_hospitalAddress; }

    // --- summary figures ---
    std::uint8_t GetAverageHr() const { return m_averageHr; }
    void GetMaxHr(std::uint8_t& hr, int& hour, int& minute) const;
    void GetMinHr(std::uint8_t& hr, int& hour, int& minute) const;
    int GetPauseCount() const { return m_pauseCount; }
    void GetLongestPause(float& seconds, int& hour, int& minute) const;
    int GetTotalBeats() const { return m_totalBeats; }
    void GetVeCounts(int& total, int& pairs) const;
    void GetSveCounts(int& total, int& pairs) const;
    void GetLongestTachRuns(float& vtachSeconds, float& sveTachSeconds) const;
    void GetStMinutes(int out[3]) const;
    void GetLongestStEpisode(int& minutes, int& hour, int& minute) const;
    int GetAnalysedMinutes() const { return m_analysedMinutes; }
    void GetRejectedMinutes(int& minutes, float& percent) const;
    std::string GetSummaryText() const { return m_summaryText; }
    // The maximum delta ST figures; while their channel is -1 they are first
    // computed from the trend records (and kept once there are records).
    void GetMaxPositiveSt(int& channel, int& hour, int& minute, float& valueMm, CDataManager* dataManager);
    void GetMaxNegativeSt(int& channel, int& hour, int& minute, float& valueMm, CDataManager* dataManager);

    // The maximum positive and negative delta ST figures of the last summary
    // computation (its ST sentence quotes the ST minutes of the positive
    // channel); the stored figures while none has run since the test opened.
    void GetSummaryReferenceSt(int& positiveChannel, float& positiveMm, int& negativeChannel,
                               float& negativeMm) const;

    // --- summary text ---
    // A new summary text from the current figures, replacing the old one.
    void BuildSummaryText(CDataManager* dataManager);
    // Recomputes the chosen groups of figures; in a text that exists, every
    // sentence still reading as the old figures had it is replaced by the new
    // one, so wording the user typed stays. An empty text is built afresh.
    void ComputeReportSummary(bool hr, bool events, bool st, CDataManager* dataManager,
                              const CBeatList* beatList);
    // The figures an analysis leaves with the test, from its trend records
    // (in `dataManager`) and its beats: the event table's hourly counts and
    // heart rates, and the summary figures of heart rate and events. The
    // summary is no longer pending.
    void ComputeAnalysisFigures(CDataManager& dataManager, const CBeatList* beatList);
    // The same when the summary is pending, or when the test was saved with
    // its events but without their figures (by a commit of an earlier program
    // whose review screen was never left: the event table's hourly rows are
    // empty while the records fill them). True when it computed them.
    bool EnsureAnalysisFigures(CDataManager& dataManager, const CBeatList* beatList);

    // --- test settings ---
    int IsDemoRecording() const { return m_demo; }
    void SetDemoRecording(int flag) { m_demo = flag; }
    int GetAnalysisChannel() const { return m_analysisChannel; }
    void SetAnalysisChannel(int channel);
    int GetChannelInversion(int channel) const;
    void SetChannelInversion(int channel, int flag);
    float GetGainCode() const { return m_gainCode; }
    void SetGainCode(float code);
    float GetUnitVersion() const { return m_unitVersion; }
    void SetUnitVersion(float version) { m_unitVersion = version; }
    void SetTemplateCount(int count);
    int GetTrendRecordCount() const { return m_trendRecordCount; }
    // Kept within 0 .. kMaxTrendRecords.
    void SetTrendRecordCount(int count);
    void IncrementTrendRecordCount();
    const std::string& GetTestFolder() const { return m_testFolder; }

    // --- document state ---
    float GetFileVersion() const { return m_fileVersion; }
    int IsSummaryPending() const { return m_summaryPending; }
    void SetSummaryPending(int flag) { m_summaryPending = flag; }
    int IsValid() const { return m_valid; }

    // --- test file set ---
    // test folder/<base name>.<extension> (UTF-8); ends in the point for an empty extension.
    std::string BuildTestFileName(const std::string& extension) const;
    // Saves the .hol under the current base name; false (already reported) on
    // failure. While a change of the test's files is open, the document is
    // written as the change's .hol instead, which its commit puts in place.
    bool SaveHolFile();

    // --- changes of the test's files (TestFileSet) ---
    // Opens a change of `kind` of the test's files, under its base name now;
    // nothing is written yet. An open change stays open.
    void BeginChange(TestFileSet::Kind kind);
    // The change under way, or null.
    TestFileSet* Change() { return m_change.IsOpen() ? &m_change : nullptr; }
    // The name to write the test's file of `extension` to: while a change is
    // open its staged name, which the commit takes as it then is.
    std::string NewTestFile(const std::string& extension);
    // The test's file of `extension` as it now stands: the change's staged
    // file when there is one, else the test's own.
    std::string CurrentTestFile(const std::string& extension) const;
    // The change's files take their places. False, told with the file and
    // the reason, when they could not: the change then stays open, unless
    // its record was written (the next open puts the files in place).
    bool CommitChange();
    // The change's files go; the test's files are as they were.
    void AbandonChange();
    // Whether the test's files are still those this document read or last
    // wrote. Every commit and every save of any program puts a new .hol at
    // its name, so another one there means another program changed the
    // test since: then the user is told, naming the test, and false is
    // returned; the caller writes nothing. Every write of the test's files
    // asks first.
    bool CheckTestFilesUnchanged() const;
    // Finishes or undoes what a change cut short left of the test whose
    // document file is `holPath`, and tells the user what it found.
    static void RecoverTestFiles(const std::string& holPath);
    // Moves the test's files from the base name of `oldSamplePath` (the .ecg
    // path taken before the particulars changed) to the current one, and opens
    // the sample file again. The whole set moves or nothing does: a target that
    // already exists refuses the rename, a failed move puts back what had
    // moved, and the old .hol goes only once the new one is saved and every
    // file has moved. A journal beside the files, from before the first move
    // to after the last, lets a move cut short by a kill be finished or undone
    // later (FinishInterruptedRenames). Returns true when the set lies under
    // the current name; otherwise the document goes back to the old base name.
    bool RenameTestFiles(const std::string& oldSamplePath, CDataManager* dataManager);

    // A move of a test's files that was cut short, as it was found again.
    struct FinishedRename {
        std::string folder;
        std::string base;      // the base name the test lies under now
        std::string givenUp;   // the move's other base name
        bool complete = false; // every file found its place and the journal is gone
    };
    // Finishes every move of `folder` that a journal shows was cut short:
    // with a whole .hol of the new name the move goes on, without one it is
    // undone. Tells the user of a move undone or one that cannot be finished.
    // The start runs it on the working folder, an open on the test's folder.
    static std::vector<FinishedRename> FinishInterruptedRenames(const std::string& folder);
    // Reads the test document file at `path` into `out`, touching nothing
    // else; false when it is no whole test.
    static bool ReadTestDocument(const std::string& path, TestDocumentData& out);

    // --- noisy periods, event marks, analysis range ---
    // Adds the minutes [startMinute, endMinute), merged with the periods it
    // touches or covers. Refused, with a message, when the list is full.
    void MarkNoisyPeriod(int startMinute, int endMinute);
    // Takes one minute out of the first period holding it.
    void UnmarkNoisyMinute(int minute);
    // Removes period `index`; outside the pre-analysis minute screen its
    // minutes' beats get their classes back, except where another period
    // still covers them.
    void RemoveNoisyPeriod(int index, CBeatList* beatList);
    void ClearNoisyPeriods();
    // The periods in list order; the arrays need room for kMaxNoisyPeriods.
    // preAnalysisCount may be null.
    int GetNoisyPeriods(int* starts, int* ends, int* preAnalysisCount) const;
    // Whether the minute lies between a period's first and end minute, both
    // left out: a pick there would only repeat the period.
    bool IsInsideNoisyPeriod(int minute) const;
    // The first period holding the minute, -1 for none; whether period
    // `index` was marked before the analysis.
    int FindNoisyPeriod(int minute) const;
    bool IsPreAnalysisNoisyPeriod(int index) const { return index >= 0 && index < m_preAnalysisNoisyCount; }
    void AddEventMark(int sample);
    // out needs room for kMaxEventMarks entries.
    int GetEventMarks(int* out) const;
    void SetAnalysisRange(int start, int end);
    void GetAnalysisRange(int& start, int& end) const;

protected:
    // The file-system step of a rename (a rename(2) within the test folder).
    virtual bool MoveTestFile(const std::string& from, const std::string& to);
    // Called after each change a rename makes in the folder (a test stops the program there).
    virtual void AfterRenameStep() {}

private:
    static void SerializeData(Archive& ar, TestDocumentData& d, DocumentFileForm form);
    static void ResetTest(TestDocumentData& d);
    // All SummaryFigures 0, the text empty, both maximum delta ST not computed.
    static void ResetSummaryFigures(TestDocumentData& d);
    void PublishArrhythmiaTable();
    // Computes the maximum delta ST figures whose channel is -1.
    void EnsureMaxDeltaSt(CDataManager* dataManager);
    void UpdateSentence(const std::string& before, const std::string& after);
    std::string HeartRateSentence(bool textForm) const;
    std::string VeSentence() const;
    std::string SveSentence() const;
    std::string BigeminySentence() const;
    std::string PauseSentence() const;
    std::string AnalysedSentence() const;
    // `olderForm`: the clock times as older versions wrote them, 1 "9:05 hrs", 2 "9:5 hrs".
    static constexpr int kOlderStClockForms = 2;
    std::string StSentence(int olderForm = 0) const;
    // A text stored by an older version takes the ST sentence in the clock form of today.
    void UpdateStClockForm();
    void ComputeStFigures(CDataManager& dataManager);

    // Takes entry i out of the noisy list (its beats untouched).
    void RemoveNoisyEntry(int i);
    // After a rename that did not happen: the particulars that make up the base
    // name are taken back from the old .hol, so the document names the files it
    // still has and later saves do not start a stray .hol. False when the old
    // .hol cannot give them back.
    bool TakeBackBaseName(const std::string& oldSamplePath);
    static FinishedRename FinishRename(RenameJournal& journal);
    // The file to open for `path` once the cut moves of its folder are finished.
    static std::string AfterInterruptedRenames(const std::string& path);
    // Writes a document file's bytes, false with the reason.
    using DocumentWriter = std::function<bool(const std::vector<std::uint8_t>&, std::string*)>;
    // The document written by `write` (to `path`, named in a failure, which is told).
    bool SaveDocumentAs(const std::string& path, const DocumentWriter& write);
    static bool WriteDocumentBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                   const DocumentWriter& write);
    // The rename's save under the new name: the document, or, while a change
    // is open, the test's saved document with the new particulars.
    bool SaveUnderNewName(const std::string& oldHol);
    // Tells the user when the sample file is missing or cannot be read, or
    // holds less than the trend records say.
    void ReportIncompleteRecording() const;
    void SetTitleFromBaseName();

    // The same for the test's .hol at `hol`.
    bool CheckTestFileUnchanged(const std::string& hol) const;
    // The .hol at `hol` is the one this document has read or written.
    void SeeTestFile(const std::string& hol, const std::optional<FileIdentity>& identity);

    bool m_modified = false;
    // The test's .hol as this document read or last wrote it, by its name.
    std::string m_seenPath;
    std::optional<FileIdentity> m_seenFile;
    // The change of the test's files under way, when it is open.
    TestFileSet m_change{"", ""};
    std::string m_title;
    std::string m_pathName;
    std::function<void(const std::string&)> m_titleListener;
};
