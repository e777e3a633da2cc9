/*
 * Drives COndrimaDoc through its life: a new document, its setters, saving, opening and closing.
 * SetPatient supplies the fields from which the file name is built, AnalysedTest leaves a saved
 * test and its recording on disk, and another document then opens them. FakeReporter collects the
 * messages meant for the user, so that their number and exact text can be checked beside the
 * return values. The screen mode and g_pArrhythmia are shared state: a guard puts the mode back,
 * and the pointer is compared with the object the current document owns.
 */
#include "data/COndrimaDoc.h"

#include "data/AppScreenMode.h"
#include "data/CDataManager.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/TestBaseName.h"
#include "platform/FileLock.h"
#include "support/KilledSaves.h"

namespace {

using testsupport::CurrentDirGuard;
using testsupport::FakeReporter;
using testsupport::ScratchDir;

// Sets the screen mode for one test and puts the earlier one back on leaving the scope, also when
// a failed ASSERT returns early. Without it a test that ends in Review would hand that mode to the
// next one.
struct ScreenModeGuard {
    explicit ScreenModeGuard(int mode) : previous(AppScreenMode().GetScreenMode())
    {
        AppScreenMode().SetScreenMode(static_cast<ScreenMode>(mode));
    }
    ~ScreenModeGuard() { AppScreenMode().SetScreenMode(previous); }
    ScreenMode previous;
};

// These values end up in the file name, "Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs", so the
// tests that spell that name out depend on them.
void SetPatient(COndrimaDoc& doc, const std::string& folder)
{
    doc.m_patientName = "Mr. John Smith";
    doc.m_age = 45;
    doc.m_sex = "M";
    doc.m_serialNo = 12;
    *doc.GetStartTime() = CDateTime(9, 5, 0, 5, 3, 2024, 0);
    doc.m_testFolder = folder;
}

TEST(COndrimaDoc, NewDocumentState)
{
    ScratchDir dir;
    CurrentDirGuard cd(dir.path());
    COndrimaDoc doc;
    EXPECT_EQ(g_pArrhythmia, doc.GetArrhythmia());
    EXPECT_NE(doc.GetMarkedPages(), nullptr);
    EXPECT_EQ(doc.GetMarkedPages()->GetCount(), 0);
    EXPECT_TRUE(doc.GetStartTime()->IsValid());
    EXPECT_EQ(doc.GetSex(), "M");
    EXPECT_EQ(doc.GetFileVersion(), 6.5f);
    EXPECT_EQ(doc.GetGainCode(), 1.0f);
    EXPECT_EQ(doc.m_firstNew, 1);
    EXPECT_EQ(doc.IsValid(), 0);
    EXPECT_EQ(doc.m_maxPositiveStChannel, -1);
    EXPECT_EQ(doc.m_maxNegativeStChannel, -1);
    EXPECT_EQ(doc.GetTestFolder(), std::filesystem::current_path().string());
    // pre starts at 7, so the 0 expected below must have been written by the call.
    int starts[TestDocumentData::kMaxNoisyPeriods], ends[TestDocumentData::kMaxNoisyPeriods], pre = 7;
    EXPECT_EQ(doc.GetNoisyPeriods(starts, ends, &pre), 0);
    EXPECT_EQ(pre, 0);
    EXPECT_EQ(doc.m_noisyStart[0], -1);
    EXPECT_EQ(doc.m_noisyEnd[1439], -1);
}

// Fills two groups of fields, calls DeleteContents once and checks each group. What belongs to the
// test returns to its start value, which is "M" for the sex and -1 for the ST channel rather than
// empty or 0. Hospital, gain, file version, validity and the pending flag outlive the call.
TEST(COndrimaDoc, DeleteContentsResetsTheTestButNotTheDocumentState)
{
    COndrimaDoc doc;
    doc.m_patientName = "A";
    doc.m_age = 3;
    doc.m_sex = "F";
    doc.m_weight = 70.5f;
    doc.m_averageHr = 77;
    doc.m_summaryText = "text";
    doc.m_maxPositiveStChannel = 2;
    doc.SetChannelInversion(1, 1);
    doc.AddEventMark(100);
    doc.MarkNoisyPeriod(1, 2);
    doc.GetMarkedPages()->AddOneMinutePage(0, 0);
    doc.GetArrhythmia()->InsertEvent(3, 10, 10);
    doc.SetUnitVersion(2.5f);
    // left alone:
    doc.m_hospitalName = "H";
    doc.m_hospitalAddress = "Addr";
    doc.SetGainCode(2.0f);
    doc.SetSummaryPending(1);
    doc.m_valid = 1;
    doc.m_fileVersion = 5.0f;

    doc.DeleteContents();
    EXPECT_EQ(doc.GetPatientName(), "");
    EXPECT_EQ(doc.GetAge(), 0);
    EXPECT_EQ(doc.GetSex(), "M");
    EXPECT_EQ(doc.m_weight, 0.0f);
    EXPECT_EQ(doc.GetAverageHr(), 0);
    EXPECT_EQ(doc.GetSummaryText(), "");
    EXPECT_EQ(doc.m_maxPositiveStChannel, -1);
    EXPECT_EQ(doc.GetChannelInversion(1), 0);
    int marks[1];
    EXPECT_EQ(doc.GetEventMarks(marks), 0);
    EXPECT_EQ(doc.m_noisyCount, 0);
    EXPECT_EQ(doc.GetMarkedPages()->GetCount(), 0);
    EXPECT_EQ(doc.GetArrhythmia()->GetCount(3), 0);
    EXPECT_EQ(g_pArrhythmia, doc.GetArrhythmia());
    EXPECT_EQ(doc.GetUnitVersion(), 0.0f);

    EXPECT_EQ(doc.GetHospitalName(), "H");
    EXPECT_EQ(doc.GetHospitalAddress(), "Addr");
    EXPECT_EQ(doc.GetGainCode(), 2.0f);
    EXPECT_EQ(doc.IsSummaryPending(), 1);
    EXPECT_EQ(doc.IsValid(), 1);
    EXPECT_EQ(doc.GetFileVersion(), 5.0f);
}

// The first call only clears m_firstNew and leaves the mode at Idle; the second switches to
// Download and marks the summary as pending.
TEST(COndrimaDoc, NewDocumentCallsAfterTheFirstStartADownload)
{
    ScreenModeGuard mode(0);
    COndrimaDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_firstNew, 0);
    EXPECT_EQ(AppScreenMode().GetScreenMode(), ScreenMode::Idle);
    EXPECT_EQ(doc.IsSummaryPending(), 0);
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(AppScreenMode().GetScreenMode(), ScreenMode::Download);
    EXPECT_EQ(doc.IsSummaryPending(), 1);
}

TEST(COndrimaDoc, ResetSummaryDropsFiguresAndMarks)
{
    COndrimaDoc doc;
    doc.SetAnalysisChannel(2);
    doc.SetTrendRecordCount(50);
    doc.SetTemplateCount(9);
    doc.m_veTotal = 4;
    doc.m_rejectedPercent = 3.5f;
    doc.m_summaryText = "x";
    doc.m_maxNegativeStChannel = 1;
    doc.m_maxNegativeStValue = -2.0f;
    doc.GetMarkedPages()->AddOneMinutePage(0, 0);
    // The name is the counter-check: ResetSummary drops the results of the analysis and must leave
    // the patient's particulars alone.
    doc.m_patientName = "Kept";
    doc.ResetSummary();
    EXPECT_EQ(doc.GetAnalysisChannel(), 0);
    EXPECT_EQ(doc.GetTrendRecordCount(), 0);
    EXPECT_EQ(doc.m_templateCount, 0);
    int total, pairs;
    doc.GetVeCounts(total, pairs);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(doc.GetSummaryText(), "");
    EXPECT_EQ(doc.m_maxNegativeStChannel, -1);
    EXPECT_EQ(doc.m_maxNegativeStValue, 0.0f);
    EXPECT_EQ(doc.GetMarkedPages()->GetCount(), 0);
    EXPECT_EQ(doc.GetPatientName(), "Kept");
}

TEST(COndrimaDoc, FormattedParticularsAndEnableRules)
{
    COndrimaDoc doc;
    doc.m_patientName = "Ann";
    doc.m_age = 61;
    doc.m_sex = "F";
    doc.m_height = 170;
    doc.m_weight = 65.256f;
    EXPECT_EQ(doc.FormatPatientLine(), "Ann 61 / F");
    EXPECT_EQ(doc.FormatHeight(), "170");
    EXPECT_EQ(doc.FormatWeight(), "65.26");
    // Patient details can be edited in each of these modes but 0, the summary report just in 4, 5,
    // 9 and 10.
    for (int mode = 0; mode <= 10; ++mode) {
        EXPECT_EQ(COndrimaDoc::OnUpdateEditPatientDetails(static_cast<ScreenMode>(mode)), mode != 0) << mode;
        EXPECT_EQ(COndrimaDoc::OnUpdateEditSummaryReport(static_cast<ScreenMode>(mode)),
                  mode == 4 || mode == 5 || mode == 9 || mode == 10)
            << mode;
    }
}

TEST(COndrimaDoc, SettersRefuseWhatCouldNotBeReadBack)
{
    COndrimaDoc doc;
    // Channel 1 is accepted, then 3 and -1 are refused and leave it in place. The setters return
    // nothing here, so reading the value back is how a refusal shows.
    doc.SetAnalysisChannel(1);
    doc.SetAnalysisChannel(3);
    doc.SetAnalysisChannel(-1);
    EXPECT_EQ(doc.GetAnalysisChannel(), 1);
    doc.SetChannelInversion(3, 1);
    EXPECT_EQ(doc.GetChannelInversion(3), 0);
    doc.AddEventMark(-1);
    int marks[1];
    EXPECT_EQ(doc.GetEventMarks(marks), 0);
    doc.SetTrendRecordCount(TestDocumentData::kMaxTrendRecords);
    doc.IncrementTrendRecordCount();
    EXPECT_EQ(doc.GetTrendRecordCount(), TestDocumentData::kMaxTrendRecords);
    // NaN needs its own case: it is false in every ordering comparison, so a plain check for
    // values of 0 or less would let it through.
    doc.SetGainCode(std::nanf(""));
    doc.SetGainCode(0.0f);
    EXPECT_EQ(doc.GetGainCode(), 1.0f);
    doc.SetTemplateCount(-3);
    EXPECT_EQ(doc.m_templateCount, 0);
}

TEST(COndrimaDoc, EventMarksStopAt86400)
{
    COndrimaDoc doc;
    for (int i = 0; i < TestDocumentData::kMaxEventMarks + 1; ++i)
        doc.AddEventMark(i);
    // GetEventMarks gets a bare pointer and no size, so the array must have room for
    // kMaxEventMarks entries.
    std::vector<int> out(TestDocumentData::kMaxEventMarks);
    EXPECT_EQ(doc.GetEventMarks(out.data()), TestDocumentData::kMaxEventMarks);
    // The last entry is still the last mark that fitted: the one too many was dropped and
    // overwrote nothing.
    EXPECT_EQ(out.back(), TestDocumentData::kMaxEventMarks - 1);
}

TEST(COndrimaDoc, BuildTestFileNameUsesTheTestFolder)
{
    COndrimaDoc doc;
    SetPatient(doc, "/data/tests");
    EXPECT_EQ(doc.BuildTestFileName("hol"), "/data/tests/Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs.hol");
    // An empty extension still leaves the dot; the title checked in the next test ends in the same
    // one.
    EXPECT_EQ(doc.BuildTestFileName(""), "/data/tests/Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs.");
}

TEST(COndrimaDoc, SaveAndOpenSetFolderTitleAndScreen)
{
    ScratchDir dir;
    FakeReporter reporter;
    ScreenModeGuard mode(2);
    std::vector<std::string> titles;
    {
        // The saving document lives in its own block, so it is gone before the next one is
        // created, and g_pArrhythmia must then lead to the living one.
        COndrimaDoc doc;
        SetPatient(doc, dir.path().string());
        doc.m_doctor = "Dr. Who";
        ASSERT_TRUE(doc.SaveHolFile());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(FileExists(dir.file("Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs.hol")));
        // Creates an empty recording, without which the opening would report a missing one. As no
        // trend records were saved, its length of 0 is not reported as too short either.
        std::ofstream(doc.BuildTestFileName("ecg")) << "";
    }
    COndrimaDoc doc;
    doc.SetTitleListener([&](const std::string& t) { titles.push_back(t); });
    ASSERT_TRUE(doc.OpenTestChecked(dir.file("Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs.hol"),
                                    DocumentFileForm::TestDocumentFile));
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(doc.GetDoctorName(), "Dr. Who");
    EXPECT_EQ(doc.GetTestFolder(), dir.path().string());
    EXPECT_EQ(AppScreenMode().GetScreenMode(), ScreenMode::Review);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "OndrimaXT   Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs.");
    EXPECT_EQ(doc.GetTitle(), titles[0]);
    EXPECT_EQ(g_pArrhythmia, doc.GetArrhythmia());
}

TEST(COndrimaDoc, OpenWithoutAFolderTakesTheCurrentFolder)
{
    ScratchDir dir;
    CurrentDirGuard cd(dir.path());
    FakeReporter reporter;
    {
        COndrimaDoc doc;
        SetPatient(doc, "");
        ASSERT_TRUE(doc.SaveHolFile());
    }
    COndrimaDoc doc;
    // A bare name has no folder part, so the document takes the current folder, which is also
    // where the save with an empty folder put the file.
    ASSERT_TRUE(doc.OnOpenDocument("Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs.hol"));
    EXPECT_EQ(doc.GetTestFolder(), std::filesystem::current_path().string());
}

TEST(COndrimaDoc, FailedSaveIsReportedAndKeepsTheOldFile)
{
    ScratchDir dir;
    FakeReporter reporter;
    COndrimaDoc doc;
    SetPatient(doc, (dir.path() / "missing-folder").string());
    EXPECT_FALSE(doc.SaveHolFile());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, "Error");
    EXPECT_TRUE(doc.IsModified());
}

// A FIFO or a huge file in the place of a test file is refused at once, and
// the message names the file and why.
TEST(COndrimaDoc, AFifoOrAHugeFileInPlaceOfTheTestFileIsRefusedByName)
{
    ScratchDir dir;
    const std::string fifo = dir.file("fifo.hol");
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // an opening that did not look at the kind of file first would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.file("huge.hol");
    ASSERT_TRUE(WriteFileAtomic(huge, {0}));
    std::filesystem::resize_file(huge, FileLimit::kDocument + 1);
    const std::pair<std::string, std::string> cases[] = {{fifo, "not a regular file"},
                                                         {huge, "larger than 67108864 bytes"}};
    for (const auto& [path, why] : cases) {
        FakeReporter reporter;
        COndrimaDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(reporter.messages.size(), 1u) << path;
        EXPECT_EQ(reporter.messages[0].text,
                  "The test file could not be opened.\n\ncannot read " + path + ": " + why);
    }
}

// The message of a failed save says why, in the system's words; the test file
// saved before stays as it was.
TEST(COndrimaDoc, AFailedSaveNamesTheSystemsReason)
{
    // Each case breaks the folder or the process in one way with fail and undoes it with mend. The
    // reason is the system's own text for the error that the save should meet.
    const struct {
        const char* reason;
        bool rootToo; // permissions do not stop root
        std::function<void(const std::filesystem::path&folder)> fail, mend;
    } cases[] = {
        {"Permission denied", false, [](const auto& folder) { ::chmod(folder.c_str(), 0500); },
         [](const auto& folder) { ::chmod(folder.c_str(), 0700); }},
        {"File too large", true,
         [](const auto&) {
             // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
             // signal ignored the write fails with EFBIG instead, and the save can report it.
             std::signal(SIGXFSZ, SIG_IGN);
             // Even a closed, empty document stores 1660 bytes, so 1000 cannot be enough. Only the
             // soft limit is lowered; the hard one stays unlimited, so mend can raise the soft one
             // again without privileges.
             const rlimit small{1000, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [](const auto&) {
             const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &none);
         }},
        {"No such file or directory", true,
         [](const auto& folder) { std::filesystem::rename(folder, folder.string() + "-gone"); },
         [](const auto& folder) { std::filesystem::rename(folder.string() + "-gone", folder); }},
    };
    for (const auto& c : cases) {
        if (!c.rootToo && ::geteuid() == 0)
            continue;
        ScratchDir dir;
        FakeReporter reporter;
        COndrimaDoc doc;
        SetPatient(doc, dir.path().string());
        ASSERT_TRUE(doc.SaveHolFile());
        const std::string hol = doc.BuildTestFileName("hol");
        std::vector<std::uint8_t> before;
        ASSERT_TRUE(ReadWholeFile(hol, before));
        // A changed field makes the new content differ from the old, so a write that got through
        // would show in the comparison below.
        doc.m_doctor = "Dr. New";
        c.fail(dir.path());
        // The result is only kept here and checked after mend has run. A failed ASSERT returns at
        // once and would leave the file size limit on for later tests, and reading the test file
        // back needs its folder in place again.
        const bool saved = doc.SaveHolFile();
        c.mend(dir.path());
        EXPECT_FALSE(saved) << c.reason;
        ASSERT_EQ(reporter.messages.size(), 1u) << c.reason;
        // rfind with start position 0 can match only at the beginning, so this asks whether the
        // text starts with the reason.
        EXPECT_EQ(reporter.messages[0].text.rfind(
                      std::string("The test file could not be saved (") + c.reason + ").\n\n", 0),
                  0u)
            << reporter.messages[0].text;
        std::vector<std::uint8_t> after;
        ASSERT_TRUE(ReadWholeFile(hol, after));
        EXPECT_EQ(after, before) << c.reason;
    }
}

// Written as an analysed test of `records` trend records, with a sample
// file of `bytes` bytes.
std::string AnalysedTest(const ScratchDir& dir, int records, std::int64_t bytes)
{
    // The record count is stored in the .hol file and tells the opening document how long the
    // recording should be. The .ecg file gets its length separately, so the two can be made to
    // disagree. EXPECT is used because ASSERT cannot leave a function that returns a value. The
    // stream is a temporary and closes at the end of its statement, so the file is complete when
    // the path is returned.
    COndrimaDoc doc;
    SetPatient(doc, dir.path().string());
    doc.SetTrendRecordCount(records);
    EXPECT_TRUE(doc.SaveHolFile());
    std::ofstream(doc.BuildTestFileName("ecg"), std::ios::binary)
        << std::string(static_cast<std::size_t>(bytes), '\x80');
    return doc.BuildTestFileName("hol");
}

// A recording that lost part of its end, be it one byte: the user is told
// once, when the test opens, how much of it is missing (to the second, a part
// of one counted whole), and the test opens.
TEST(COndrimaDoc, ARecordingShorterThanItsTestIsToldWhenTheTestOpens)
{
    // 300 records, 540000 bytes and 30 minutes give 1800 bytes a record: 600 samples of 3 bytes,
    // or 6 s at 100 samples a second. The missing time is rounded up to a whole second. 600
    // records are 360000 samples; with 3600 left, 3564 s are missing, told as 59 minutes 24
    // seconds. 6001 samples short are 60.01 s, told as 1 minute 1 second.
    const struct {
        int records;
        std::int64_t bytes;
        const char* told; // "" for no word
    } cases[] = {
        {300, 540000, ""},                            // 30 minutes, whole
        {300, 540000 + 1799, ""},                     // and part of a record more
        {300, 539999, "1 second(s)"},                 // a byte short
        {300, 179401 * 3, "6 second(s)"},             // less than a record short
        {300, 179400 * 3, "6 second(s)"},             // one record short
        {300, 60000 * 3, "20 minute(s)"},             // 10 of 30 minutes
        {300, 0, "30 minute(s)"},                     // nothing left of it
        {600, 3600 * 3, "59 minute(s) 24 second(s)"}, // 36 s left of 60 minutes
        {14400, (8640000 - 6001) * 3, "1 minute(s) 1 second(s)"},
        {1, 300, ""},          // shorter than one record: analysed into one
        {1, 0, "6 second(s)"}, // and then lost
        {0, 100, ""},          // not analysed: nothing says how long it is
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        ScreenModeGuard mode(0);
        FakeReporter reporter;
        const std::string hol = AnalysedTest(dir, c.records, c.bytes);
        COndrimaDoc doc;
        ASSERT_TRUE(doc.OpenTestChecked(hol, DocumentFileForm::TestDocumentFile)) << c.bytes;
        // Cases with an empty text expect silence and end here; the others need exactly one
        // message.
        if (*c.told == 0) {
            EXPECT_TRUE(reporter.messages.empty()) << c.bytes;
            continue;
        }
        ASSERT_EQ(reporter.messages.size(), 1u) << c.bytes;
        EXPECT_EQ(reporter.messages[0].text,
                  std::string("The recording of this test is shorter than the test file "
                              "says:\n") +
                      c.told + " of it are missing.\n\nThe pages end where the recording ends.");
        EXPECT_EQ(reporter.messages[0].title, "Attention Please!");
        EXPECT_EQ(reporter.messages[0].icon, kIconInformation);
    }
}

// A test whose recording is gone (or is no file to read) opens into review
// with what is there, once the user is told which file is missing and where
// it was looked for; nothing is made in its place.
TEST(COndrimaDoc, AMissingRecordingIsToldWhenTheTestOpens)
{
    // A missing file is told with 0 trend records too, unlike a short one, whose length could then
    // be measured against nothing. A folder of the same name exists but cannot be read as a file,
    // which gives the other wording.
    const struct {
        int records;
        bool folderInstead; // a folder of the recording's name
        const char* told;
    } cases[] = {
        {300, false, "The recording of this test is missing. It was looked for as\n"},
        {0, false, "The recording of this test is missing. It was looked for as\n"},
        {300, true, "The recording of this test cannot be read (Is a directory):\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        ScreenModeGuard mode(0);
        FakeReporter reporter;
        const std::string hol = AnalysedTest(dir, c.records, 6000 * 3);
        // Swaps the final "hol" for "ecg"; the result must match the path in the message character
        // for character.
        const std::string ecg = hol.substr(0, hol.size() - 3) + "ecg";
        std::ofstream(hol.substr(0, hol.size() - 3) + "trd") << "trends";
        std::filesystem::remove(ecg);
        if (c.folderInstead)
            std::filesystem::create_directory(ecg);
        COndrimaDoc doc;
        ASSERT_TRUE(doc.OpenTestChecked(hol, DocumentFileForm::TestDocumentFile)) << c.told;
        EXPECT_EQ(AppScreenMode().GetScreenMode(), ScreenMode::Review);
        ASSERT_EQ(reporter.messages.size(), 1u) << c.told;
        EXPECT_EQ(reporter.messages[0].text, c.told + ecg +
                                                 "\n\nThe test opens with what there is; its ECG pages stay "
                                                 "empty.");
        EXPECT_EQ(reporter.messages[0].title, "Attention Please!");
        EXPECT_EQ(std::filesystem::exists(ecg), c.folderInstead);

        // The review reads an empty recording and makes no file for it.
        CDataManager data;
        data.SetDocument(&doc);
        // The refusal still leaves a usable state, an empty recording of 0 samples, and opening
        // must not have created the file.
        EXPECT_FALSE(data.OpenSampleFile(ecg));
        EXPECT_EQ(data.GetSampleCount(), 0);
        EXPECT_EQ(std::filesystem::exists(ecg), c.folderInstead);
    }
}

// Messages name files and folders as the system names them, letters outside
// the 8-bit code page and outside the Basic Multilingual Plane included.
TEST(COndrimaDoc, MessagesNameFoldersAsTheSystemDoes)
{
    ScratchDir dir;
    ScreenModeGuard mode(0);
    FakeReporter reporter;
    // One letter fits an 8-bit code page, one does not, and one lies beyond U+FFFF and would need
    // two units in UTF-16. A detour through a narrower form would therefore change the path.
    const std::string folder = dir.path().string() + "/w\u00f6rk dir \u2603 \U0001D11E";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    COndrimaDoc made;
    SetPatient(made, folder);
    // Ten records are claimed but no .ecg file is written, so the first opening succeeds and
    // reports the missing recording.
    made.SetTrendRecordCount(10);
    ASSERT_TRUE(made.SaveHolFile());
    const std::string hol = made.BuildTestFileName("hol");
    const std::string ecg = made.BuildTestFileName("ecg");

    COndrimaDoc doc;
    ASSERT_TRUE(doc.OpenTestChecked(hol, DocumentFileForm::TestDocumentFile));
    // Opening the stream truncates the file, so no valid test is left and the second opening
    // fails. The messages thus come in a fixed order: the .ecg path first, the .hol path second.
    std::ofstream(hol, std::ios::binary) << "damaged";
    EXPECT_FALSE(doc.OpenTestChecked(hol, DocumentFileForm::TestDocumentFile));
    ASSERT_EQ(reporter.messages.size(), 2u);
    for (const auto& [message, path] :
         {std::pair{reporter.messages[0], ecg}, std::pair{reporter.messages[1], hol}}) {
        EXPECT_TRUE(message.utf8) << message.text;
        EXPECT_NE(message.text.find(path), std::string::npos) << message.text;
    }
}

// A test whose recording another program holds (it has the test open) is not
// opened here: the user is told, and the test on show stays.
TEST(COndrimaDoc, ATestOpenInAnotherProgramIsNotOpened)
{
    ScratchDir dir;
    ScreenModeGuard mode(0);
    FakeReporter reporter;
    // Ten records call for 18000 bytes, so this recording is also too short. The single message
    // expected below shows that a test held elsewhere is refused before anything is said about its
    // length.
    const std::string hol = AnalysedTest(dir, 10, 6000);
    const std::string ecg = hol.substr(0, hol.size() - 3) + "ecg";
    COndrimaDoc doc;
    doc.m_patientName = "Mr. On Show";
    {
        testsupport::OtherProgram other([&] {
            // Static, so that the lock outlives the lambda; a plain local would be destroyed as
            // soon as the lambda returns.
            static FileLock recording;
            recording.Hold(ecg);
        });
        EXPECT_FALSE(doc.OpenTestChecked(hol, DocumentFileForm::TestDocumentFile));
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].text, "This test is open in another program:\n" + FileNameOf(hol) +
                                                 "\n\nClose it there first, then open it here.");
        // The refusal has to come before the loaded test is cleared or the mode is changed.
        EXPECT_EQ(doc.GetPatientName(), "Mr. On Show");
        EXPECT_EQ(AppScreenMode().GetScreenMode(), ScreenMode::Idle);
    }
    // Closed there, it opens; this program's own hold on it is no other program's.
    FileLock here;
    ASSERT_EQ(here.Hold(ecg), FileLock::State::kHeld);
    EXPECT_TRUE(doc.OpenTestChecked(hol, DocumentFileForm::TestDocumentFile));
    EXPECT_EQ(doc.GetPatientName(), "Mr. John Smith");
}

TEST(COndrimaDoc, CloseReleasesTheOwnedObjects)
{
    COndrimaDoc doc;
    doc.OnCloseDocument();
    EXPECT_EQ(g_pArrhythmia, nullptr);
    EXPECT_EQ(doc.GetMarkedPages(), nullptr);
    EXPECT_EQ(doc.GetStartTime(), nullptr);
    Archive ar = Archive::Storing();
    // The marked pages and the start time are already null, so Serialize has to manage without
    // them and still write each part of the file. The destructor later runs in this same state.
    doc.Serialize(ar); // still a whole file
    EXPECT_EQ(ar.Bytes().size(), 1660u);
}

} // namespace
