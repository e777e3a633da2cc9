/*
 * Checks that the files of a saved test, which share one base name made of patient details and
 * start time, move together when those details change and stay together when they cannot. The
 * rename tests let MakeTest write a set into a fresh scratch folder, take the old .ecg path, edit
 * the document, call RenameTestFiles and compare the folder listing before and after. The old path
 * has to be taken before the edit, since it tells the call which files to move. The later tests
 * leave a rename journal in the folder and check what FinishInterruptedRenames or opening the test
 * makes of it.
 */
#include "data/COndrimaDoc.h"

#include "data/CDataManager.h"
#include "data/CTrendQueries.h"
#include "data/RenameJournal.h"
#include "data/TestBaseName.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using testsupport::ScratchDir;

// Records the wait boxes as well as the messages its base class keeps. Opening adds one to `open`
// and closing takes one off, so a final 0 means that the calls were balanced, on failure paths
// too.
class WaitReporter : public testsupport::FakeReporter {
public:
    void ShowPleaseWait(const std::string& text, const std::string& title) override
    {
        waits.push_back(title + ": " + text);
        ++open;
    }
    void ClosePleaseWait() override { --open; }
    std::vector<std::string> waits;
    int open = 0;
};

// A document whose files fail to move for one extension.
class FailingDoc : public COndrimaDoc {
public:
    // The three-letter extension whose move fails, without a dot; while it is empty the class
    // behaves like its base.
    std::string failFor;

protected:
    bool MoveTestFile(const std::string& from, const std::string& to) override
    {
        // Only the source name is matched, so files of other extensions can still move, forwards
        // and back again. The length test must come first: for a shorter name, size() - 3 would
        // wrap round and substr would throw.
        if (!failFor.empty() && from.size() >= 3 && from.substr(from.size() - 3) == failFor)
            return false;
        return COndrimaDoc::MoveTestFile(from, to);
    }
};

// Reads in binary, so bytes compare exactly on each platform. A file that cannot be opened gives
// an empty string, not an error.
std::string Content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the next line runs. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// The base name that follows from the values MakeTest sets: name, age 45, sex M, serial number 12
// and start time. Change one of those and this text must change too, as must the 46Y and 50Y names
// spelled out in the tests.
const char* const kOldBase = "Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs";

// A saved test in `dir`: the .hol, 100 frames of samples, and the other files
// named in `extras` ("bit", "tpt", "trd"), the trend file with three records.
void MakeTest(COndrimaDoc& doc, CDataManager& store, const ScratchDir& dir,
              const std::vector<std::string>& extras)
{
    // The fields that make up the name are set before the first save, because the .hol and the
    // files after it are placed by that name. An ASSERT that fails in here leaves only this
    // helper; the calling test goes on.
    doc.m_patientName = "Mr. John Smith";
    doc.m_age = 45;
    doc.m_sex = "M";
    doc.m_serialNo = 12;
    *doc.GetStartTime() = CDateTime(9, 5, 0, 5, 3, 2024, 0);
    doc.m_testFolder = dir.path().string();
    doc.m_doctor = "Dr. A";
    ASSERT_TRUE(doc.SaveHolFile());
    Put(doc.BuildTestFileName("ecg"), std::string(300, '\x80'));
    for (const std::string& ext : extras) {
        if (ext != "trd") {
            Put(doc.BuildTestFileName(ext), ext + " content");
            continue;
        }
        // The trend file is written through the store, so that a later read finds real records;
        // the other extras need only bytes that can be compared. It is closed again here, which
        // leaves nothing of it held open when the rename starts.
        store.SetDocument(&doc);
        ASSERT_TRUE(store.CreateTrendFile(doc.BuildTestFileName("trd")));
        std::uint8_t median[300] = {};
        const std::uint8_t* medians[3] = {median, median, median};
        for (int r = 0; r < 3; ++r)
            ASSERT_TRUE(store.AppendTrendRecord(70, 15, 26, 34, 83, medians));
        store.CloseTrendFile();
    }
    // The sample file is left open on purpose: a rename then has to cope with an open file and
    // open it again afterwards. Its 300 bytes count as 100 samples, the figure the tests look for.
    ASSERT_TRUE(store.OpenSampleFile(doc.BuildTestFileName("ecg")));
}

// The heart rate of the first record in memory: 70 once the trend file was read.
int FirstHr(const CDataManager& store)
{
    // Three results are told apart: -1 when there are no records, 0 when arrays were allocated but
    // not filled from the file, and 70 after a read.
    const TrendArrays records = store.GetTrendArrays();
    return records.count > 0 ? records.heartRate[0] : -1;
}

// Lists whatever is in the folder, so a leftover journal or a stray copy shows up as a difference.
// Directory order is unspecified, hence the sort.
std::vector<std::string> Names(const ScratchDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names a folder should hold, sorted like those of Names so that the two compare directly
// whatever order the extensions are given in.
std::vector<std::string> Set(const std::string& base, const std::vector<std::string>& extensions)
{
    std::vector<std::string> names;
    for (const std::string& ext : extensions)
        names.push_back(base + "." + ext);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TestFileSet, TheWholeSetMovesToTheNewBaseName)
{
    struct Case {
        const char* what;
        std::vector<std::string> extras;
        std::string newName;
        int newAge;
    };
    // The last case matters where the file system ignores letter case: there the new name already
    // "exists", as the very file being renamed, and must not count as taken.
    const Case cases[] = {
        {"age change, full set", {"bit", "tpt", "trd"}, "Mr. John Smith", 46},
        {"never classified: no bit, tpt or trd", {}, "Mr. John Smith", 46},
        {"letter case only", {"bit", "tpt", "trd"}, "Mr. JOHN Smith", 45},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        WaitReporter reporter;
        CDataManager store;
        COndrimaDoc doc;
        MakeTest(doc, store, dir, c.extras);
        std::vector<std::string> all = c.extras;
        all.push_back("hol");
        all.push_back("ecg");
        std::map<std::string, std::string> before;
        for (const std::string& ext : all)
            before[ext] = Content(doc.BuildTestFileName(ext));
        // Fresh arrays start at heart rate 0, so a 70 seen later can only come from reading the
        // moved trend file.
        store.AllocateTrendArrays(3);

        const std::string old = doc.BuildTestFileName("ecg");
        doc.m_patientName = c.newName;
        doc.m_age = c.newAge;
        ASSERT_TRUE(doc.RenameTestFiles(old, &store)) << c.what;

        const std::string newBase = TestBaseName(c.newName, c.newAge, "M", 12, *doc.GetStartTime());
        EXPECT_EQ(Names(dir), Set(newBase, all)) << c.what;
        for (const std::string& ext : all) {
            // The .hol is left out because it stores the name and age, so its bytes are meant to
            // change. The reopening below checks it instead.
            if (ext != "hol") {
                EXPECT_EQ(Content(doc.BuildTestFileName(ext)), before[ext]) << c.what << " " << ext;
            }
        }
        EXPECT_TRUE(reporter.messages.empty()) << c.what;
        EXPECT_EQ(reporter.waits,
                  std::vector<std::string>{"Attention Please!: Renaming Files...\n\n  Please wait"});
        EXPECT_EQ(reporter.open, 0);
        EXPECT_EQ(doc.GetTitle(), "OndrimaXT   " + newBase + ".") << c.what;
        EXPECT_EQ(store.GetSampleCount(), 100) << c.what;
        // The trend file is read again only when there was one to move.
        EXPECT_EQ(FirstHr(store), c.extras.empty() ? 0 : 70) << c.what;

        // A second document reads the values back from disk, which shows that the new .hol was
        // saved and not just that the first document holds them.
        COndrimaDoc reopened;
        ASSERT_TRUE(
            reopened.OpenTestChecked(doc.BuildTestFileName("hol"), DocumentFileForm::TestDocumentFile))
            << c.what;
        EXPECT_EQ(reopened.GetAge(), c.newAge);
        EXPECT_EQ(reopened.GetPatientName(), c.newName);
    }
}

TEST(TestFileSet, AnUnchangedBaseNameMovesNothing)
{
    ScratchDir dir;
    WaitReporter reporter;
    CDataManager store;
    COndrimaDoc doc;
    MakeTest(doc, store, dir, {"bit", "tpt", "trd"});
    const std::vector<std::string> names = Names(dir);
    store.AllocateTrendArrays(3);
    const std::string old = doc.BuildTestFileName("ecg");
    // The doctor is no part of the base name, so old and new names are equal. The call still
    // succeeds, but shows no wait box and leaves the trend arrays alone.
    doc.m_doctor = "Dr. B";
    EXPECT_TRUE(doc.RenameTestFiles(old, &store));
    EXPECT_EQ(Names(dir), names);
    EXPECT_TRUE(reporter.waits.empty());
    EXPECT_EQ(store.GetSampleCount(), 100); // reopened
    EXPECT_EQ(FirstHr(store), 0);           // not read again
}

TEST(TestFileSet, AFailureHalfWayPutsEverythingBack)
{
    // Each extension fails in turn, so the undo is tried with different numbers of files already
    // moved.
    for (const char* failing : {"ecg", "bit", "tpt", "trd"}) {
        ScratchDir dir;
        WaitReporter reporter;
        CDataManager store;
        FailingDoc doc;
        MakeTest(doc, store, dir, {"bit", "tpt", "trd"});
        const std::vector<std::string> names = Names(dir);
        // Kept as bytes, because the .hol must come back exactly as it was and not merely be saved
        // again with similar values.
        const std::string oldHol = Content(doc.BuildTestFileName("hol"));
        const std::string old = doc.BuildTestFileName("ecg");
        doc.m_age = 46;
        doc.failFor = failing;
        EXPECT_FALSE(doc.RenameTestFiles(old, &store)) << failing;

        EXPECT_EQ(Names(dir), names) << failing;
        EXPECT_EQ(Content(dir.file(std::string(kOldBase) + ".hol")), oldHol) << failing;
        ASSERT_EQ(reporter.messages.size(), 1u) << failing;
        // Both beat files, .bit and .tpt, share one message; .ecg and .trd have their own.
        const std::string want = std::string(failing) == "ecg"   ? "Can not rename ECG File!!"
                                 : std::string(failing) == "trd" ? "Can not rename !!"
                                                                 : "Can not rename beat file!!";
        EXPECT_EQ(reporter.messages[0].text, want);
        EXPECT_EQ(reporter.messages[0].title, "Attention Please!");
        EXPECT_EQ(reporter.open, 0);
        EXPECT_EQ(store.GetSampleCount(), 100) << failing; // the old sample file is open again

        COndrimaDoc reopened;
        ASSERT_TRUE(reopened.OpenTestChecked(dir.file(std::string(kOldBase) + ".hol"),
                                             DocumentFileForm::TestDocumentFile))
            << failing;
        EXPECT_EQ(reopened.GetAge(), 45);
    }
}

TEST(TestFileSet, AnotherTestOfTheNewNameIsNeverOverwritten)
{
    // One file of the new name is enough to refuse, whichever extension it has. No wait box may
    // have appeared, so the clash has to be found before the moving begins.
    for (const char* taken : {"hol", "ecg", "trd"}) {
        ScratchDir dir;
        WaitReporter reporter;
        CDataManager store;
        COndrimaDoc doc;
        MakeTest(doc, store, dir, {"trd"});
        const std::string other =
            dir.file("Mr. John Smith 46Y M 12 05-03-2024 09-05 hrs." + std::string(taken));
        Put(other, "another test");
        const std::vector<std::string> names = Names(dir);
        const std::string old = doc.BuildTestFileName("ecg");
        doc.m_age = 46;
        EXPECT_FALSE(doc.RenameTestFiles(old, &store)) << taken;
        EXPECT_EQ(Names(dir), names) << taken;
        EXPECT_EQ(Content(other), "another test") << taken;
        EXPECT_EQ(reporter.messages.size(), 1u) << taken;
        EXPECT_TRUE(reporter.waits.empty()) << taken;
    }
}

// A rename that does not happen leaves the document naming the files it still
// has, so that later saves go on updating the test rather than starting a new .hol.
TEST(TestFileSet, ARefusedRenameKeepsTheDocumentOnItsFiles)
{
    for (const char* how : {"move fails", "name taken"}) {
        ScratchDir dir;
        WaitReporter reporter;
        CDataManager store;
        FailingDoc doc;
        MakeTest(doc, store, dir, {"trd"});
        const std::string old = doc.BuildTestFileName("ecg");
        if (std::string(how) == "move fails")
            doc.failFor = "ecg";
        else
            Put(dir.file("Mr. John Smith 46Y M 12 05-03-2024 09-05 hrs.trd"), "another test");
        const std::vector<std::string> names = Names(dir);
        // Only the age is in the name. After the refusal it has to go back to 45, while the
        // doctor, edited at the same time, stays "Dr. Z" and reaches the next save.
        doc.m_age = 46;
        doc.m_doctor = "Dr. Z";
        EXPECT_FALSE(doc.RenameTestFiles(old, &store)) << how;

        EXPECT_EQ(doc.BuildTestFileName("ecg"), old) << how;
        EXPECT_EQ(doc.GetTitle(), "OndrimaXT   " + std::string(kOldBase) + ".") << how;
        ASSERT_TRUE(doc.SaveHolFile()) << how;
        // An unchanged listing after the save shows that it went into the old .hol; with the age
        // still at 46 a second .hol would have appeared.
        EXPECT_EQ(Names(dir), names) << how;
        COndrimaDoc reopened;
        ASSERT_TRUE(reopened.OpenTestChecked(dir.file(std::string(kOldBase) + ".hol"),
                                             DocumentFileForm::TestDocumentFile))
            << how;
        EXPECT_EQ(reopened.GetAge(), 45) << how;
        EXPECT_EQ(reopened.GetDoctorName(), "Dr. Z") << how; // the other edits are kept
    }
}

TEST(TestFileSet, PatientDetailsCommandRenamesOnlyAfterOk)
{
    ScratchDir dir;
    WaitReporter reporter;
    CDataManager store;
    COndrimaDoc doc;
    MakeTest(doc, store, dir, {});
    doc.OnEditPatientDetails(
        [](COndrimaDoc& d) {
            d.m_age = 50;
            return false; // cancelled: the caller's copy is dropped by the dialog; here the name stays
        },
        &store);
    EXPECT_EQ(Names(dir), Set(kOldBase, {"ecg", "hol"}));
    // The cancelled callback changed the age in the document itself, so it is put back to match
    // the files before the second try.
    doc.m_age = 45;
    doc.OnEditPatientDetails(
        [](COndrimaDoc& d) {
            d.m_age = 50;
            return true;
        },
        &store);
    EXPECT_EQ(Names(dir), Set("Mr. John Smith 50Y M 12 05-03-2024 09-05 hrs", {"ecg", "hol"}));
}

// A move killed after its .hol and sample file went to the new name: opening
// the test by its old name finishes the move and opens it whole.
TEST(TestFileSet, AnOpenFinishesAMoveCutShort)
{
    ScratchDir dir;
    WaitReporter reporter;
    const std::string newBase = "Mr. John Smith 46Y M 12 05-03-2024 09-05 hrs";
    {
        CDataManager store;
        COndrimaDoc doc;
        MakeTest(doc, store, dir, {"bit", "trd"});
        // MoveFileTo is called directly below, without the document's own handling, so the file
        // MakeTest left open is closed first.
        store.CloseSampleFile();
        RenameJournal journal(dir.path().string(), kOldBase, newBase);
        ASSERT_TRUE(journal.Write());
        doc.m_age = 46;
        // Saving at age 46 writes a second .hol and leaves the old one. The six names counted
        // below are the old .hol, .bit and .trd, the new .hol and .ecg, and the journal.
        ASSERT_TRUE(doc.SaveHolFile());
        ASSERT_TRUE(MoveFileTo(dir.file(std::string(kOldBase) + ".ecg"), dir.file(newBase + ".ecg")));
        // While the journal is held the move is under way: nobody else finishes it.
        EXPECT_TRUE(COndrimaDoc::FinishInterruptedRenames(dir.path().string()).empty());
        EXPECT_EQ(Names(dir).size(), 6u);
    } // the program ends here

    COndrimaDoc opened;
    ASSERT_TRUE(
        opened.OpenTestChecked(dir.file(std::string(kOldBase) + ".hol"), DocumentFileForm::TestDocumentFile));
    EXPECT_EQ(opened.GetAge(), 46);
    EXPECT_EQ(opened.GetPathName(), dir.file(newBase + ".hol"));
    EXPECT_EQ(Names(dir), Set(newBase, {"hol", "ecg", "bit", "trd"}));
    EXPECT_TRUE(reporter.messages.empty());
}

// A journal whose move can be neither finished (no whole .hol of the new
// name) nor undone (no .hol of the old) moves nothing: the files of the new
// name stay, the journal stays for a look, and the user is told.
TEST(TestFileSet, AMoveThatCanBeNeitherFinishedNorUndoneMovesNothing)
{
    ScratchDir dir;
    WaitReporter reporter;
    const std::string newBase = "Mr. John Smith 46Y M 12 05-03-2024 09-05 hrs";
    Put(dir.file(newBase + ".ecg"), std::string(300, '\x80'));
    Put(dir.file(newBase + ".trd"), "trd content");
    // Three bytes do not make a whole .hol, so the move cannot be finished, and with no .hol of
    // the old name there is nothing to go back to.
    Put(dir.file(newBase + ".hol"), "cut");
    Put(dir.file(newBase + ".rename"), std::string(kOldBase) + "\n" + newBase + "\n");
    const std::vector<std::string> names = Names(dir);
    const std::vector<COndrimaDoc::FinishedRename> finished =
        COndrimaDoc::FinishInterruptedRenames(dir.path().string());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].complete);
    EXPECT_EQ(Names(dir), names);
    EXPECT_EQ(Content(dir.file(newBase + ".trd")), "trd content");
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("could not be finished"), std::string::npos)
        << reporter.messages[0].text;
}

// A journal is taken only as the program writes it: two plain names of its
// folder, the second its own. Anything else leaves every file where it is.
TEST(TestFileSet, AJournalThatIsNoneOfOursMovesNothing)
{
    const std::string newBase = "Mr. John Smith 46Y M 12 05-03-2024 09-05 hrs";
    const struct {
        const char* what;
        std::string name;
        std::string text;
    } cases[] = {
        {"a name outside the folder", newBase, "../" + std::string(kOldBase) + "\n" + newBase + "\n"},
        {"named after another base", "Other", std::string(kOldBase) + "\n" + newBase + "\n"},
        {"a third line", newBase, std::string(kOldBase) + "\n" + newBase + "\nx\n"},
        {"no end of line", newBase, std::string(kOldBase) + "\n" + newBase},
        {"one name twice", std::string(kOldBase), std::string(kOldBase) + "\n" + kOldBase + "\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        WaitReporter reporter;
        {
            CDataManager store;
            COndrimaDoc doc;
            MakeTest(doc, store, dir, {"trd"});
            // Saving at age 46 leaves a whole .hol under both names, so a well-formed journal
            // would have work to do here. That nothing moves is therefore due to the journal being
            // turned down, not to missing files.
            doc.m_age = 46;
            ASSERT_TRUE(doc.SaveHolFile());
        }
        Put(dir.file(c.name + ".rename"), c.text);
        const std::vector<std::string> names = Names(dir);
        EXPECT_TRUE(COndrimaDoc::FinishInterruptedRenames(dir.path().string()).empty()) << c.what;
        EXPECT_EQ(Names(dir), names) << c.what;
        EXPECT_TRUE(reporter.messages.empty()) << c.what;
    }
}

} // namespace
