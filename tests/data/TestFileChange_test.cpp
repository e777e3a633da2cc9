// What a change of a test's files, or a reanalysis of an older program, leaves
// when it is cut short, and what the next open of the test makes of it: the
// old set or the new one whole, told when it had to choose; a leftover that is
// not whole is kept aside and told, never put over a whole file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "data/TestFileSet.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/KilledSaves.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

void Put(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(WriteFileAtomic(path, std::vector<std::uint8_t>(text.begin(), text.end())));
}

// A test analysed into `records` trend records of heart rate `rate`.
class AnalysedTest {
public:
    explicit AnalysedTest(const testsupport::ScratchDir& dir, int records = 3, int rate = 70)
    {
        doc.m_testFolder = dir.path().string();
        doc.m_patientName = "Mr. Files";
        doc.m_age = 40;
        doc.m_serialNo = 3;
        // A recording of ten trend records.
        const std::vector<std::uint8_t> frames(10 * 600 * 3, 128);
        EXPECT_TRUE(WriteFileAtomic(File("ecg"), frames));
        Write(records, rate, "");
    }

    std::string File(const std::string& extension) const { return doc.BuildTestFileName(extension); }

    // The analysis files under the test's names followed by `suffix`.
    void Write(int records, int rate, const std::string& suffix)
    {
        doc.SetTrendRecordCount(records);
        doc.m_summaryText = "rate " + std::to_string(rate);
        ASSERT_TRUE(doc.OnSaveDocument(File("hol") + suffix));
        CDataManager data;
        ASSERT_TRUE(data.CreateTrendFile(File("trd") + suffix));
        const std::vector<std::uint8_t> median(20, 128);
        const std::uint8_t* medians[3] = {median.data(), median.data(), median.data()};
        for (int r = 0; r < records; ++r)
            data.AppendTrendRecord(static_cast<std::uint8_t>(rate), 0, 0, 0, 20, medians);
        data.CloseTrendFile();
        CBeatList beats;
        for (int b = 0; b < 10; ++b)
            beats.AddBeat(0, kBeatNormal, 100 + 60 * b + rate, 60, kBeatNormal);
        ASSERT_TRUE(beats.WriteBeatFile(File("bit") + suffix));
        CTemplate templates;
        ASSERT_TRUE(templates.WriteTemplateFile(File("tpt") + suffix));
    }

    std::map<std::string, std::vector<std::uint8_t>> Set(const std::string& suffix = "") const
    {
        std::map<std::string, std::vector<std::uint8_t>> set;
        for (const char* extension : {"hol", "trd", "bit", "tpt"})
            if (fs::exists(File(extension) + suffix))
                set[extension] = Bytes(File(extension) + suffix);
        return set;
    }

    // The next open: whether it opened, and what it told.
    bool Reopen(std::string& told) const
    {
        testsupport::FakeReporter reporter;
        COndrimaDoc back;
        const bool opened = back.OpenTestChecked(File("hol"), DocumentFileForm::TestDocumentFile);
        for (const auto& m : reporter.messages)
            told += m.text + "\n";
        return opened;
    }

    COndrimaDoc doc;
};

// Leftovers that are not whole, or belong to no analysis in place: the test's
// own files stay as they are, the leftovers are kept aside under .kept and
// told, and nothing is deleted.
TEST(TestFileChange, LeftoversThatAreNotWholeAreKeptAsideAndNeverPutOverTheTest)
{
    const struct {
        const char* what;
        std::map<std::string, std::string> left; // suffix after the test's name -> content
        const char* told;
    } cases[] = {
        {"an empty .hol.previous", {{".hol.previous", ""}}, "which is empty or cannot be read"},
        {"a .hol.previous beside a whole analysis", {{".hol.previous", "not a test"}}, "is whole and stays"},
        {"old .trd/.bit/.tpt.previous alone",
         {{".trd.previous", "old trends"},
          {".bit.previous", "old beats"},
          {".tpt.previous", "old templates"}},
         "left some of its files beside it"},
        {"a stale commit record",
         {{".commit", "test file set commit\nanalysis\nhol 12 0000000000000001\n"}},
         "does not match the files beside it"},
        {"an unreadable commit record", {{".commit", "garbage"}}, "cannot be read"},
    };
    for (const auto& c : cases) {
        testsupport::ScratchDir dir;
        AnalysedTest test(dir);
        const auto before = test.Set();
        for (const auto& [suffix, content] : c.left)
            Put(test.File("") + suffix.substr(1), content);
        std::string told;
        EXPECT_TRUE(test.Reopen(told)) << c.what;
        EXPECT_EQ(test.Set(), before) << c.what;
        EXPECT_NE(told.find(c.told), std::string::npos) << c.what << ": " << told;
        for (const auto& [suffix, content] : c.left) {
            const std::string left = test.File("") + suffix.substr(1);
            EXPECT_FALSE(fs::exists(left)) << c.what << " " << suffix;
            ASSERT_TRUE(fs::exists(left + ".kept")) << c.what << " " << suffix;
            EXPECT_EQ(Bytes(left + ".kept"), std::vector<std::uint8_t>(content.begin(), content.end()));
            EXPECT_NE(told.find(FileNameOf(left + ".kept")), std::string::npos) << c.what << ": " << told;
        }
        // The next open finds nothing more to say.
        std::string again;
        EXPECT_TRUE(test.Reopen(again));
        EXPECT_EQ(again, "") << c.what;
    }
}

// An older program's reanalysis cut short, its kept analysis whole: it comes
// back, and what the new run left under the test's names is kept aside,
// also when the test had no analysis before.
TEST(TestFileChange, AWholeKeptAnalysisComesBackAndTheNewRunsFilesGoAside)
{
    for (const int keptRecords : {3, 0}) {
        testsupport::ScratchDir dir;
        AnalysedTest test(dir, keptRecords, 64);
        const auto kept = test.Set();
        fs::copy_file(test.File("hol"), test.File("hol") + ".previous");
        for (const char* extension : {"trd", "bit", "tpt"})
            if (keptRecords > 0)
                fs::rename(test.File(extension), test.File(extension) + ".previous");
            else
                fs::remove(test.File(extension));
        // The new run: its document reset, a partial beat file and trend file.
        Put(test.File("bit"), "partial");
        Put(test.File("trd"), "part");
        std::string told;
        EXPECT_TRUE(test.Reopen(told));
        auto expected = kept;
        if (keptRecords == 0)
            expected.erase("trd"), expected.erase("bit"), expected.erase("tpt");
        EXPECT_EQ(test.Set(), expected) << keptRecords;
        EXPECT_NE(told.find("has been put back"), std::string::npos) << told;
        const std::string partial = "partial";
        EXPECT_EQ(Bytes(test.File("bit") + ".kept"),
                  std::vector<std::uint8_t>(partial.begin(), partial.end()))
            << keptRecords;
        EXPECT_TRUE(fs::exists(test.File("trd") + ".kept")) << keptRecords;
    }
}

// A commit cut after its record (the new .hol saved or not, the record not
// yet gone): the next open finishes it and says so, and the new set is whole.
TEST(TestFileChange, ACommitCutAfterItsRecordIsFinishedAtTheNextOpen)
{
    const FileCall cuts[] = {FileCall::Rename, FileCall::Delete};
    for (const FileCall cutAt : cuts) {
        testsupport::ScratchDir dir;
        AnalysedTest test(dir);
        const auto old = test.Set();
        AnalysedTest made(dir, 5, 90);
        const auto newSet = made.Set();
        // Back to the old set, the new one staged by the change.
        for (const auto& [extension, bytes] : old)
            ASSERT_TRUE(WriteFileAtomic(test.File(extension), bytes));
        COndrimaDoc doc;
        ASSERT_TRUE(doc.OpenTestChecked(test.File("hol"), DocumentFileForm::TestDocumentFile));
        doc.BeginChange(TestFileSet::Kind::Analysis);
        for (const auto& [extension, bytes] : newSet)
            ASSERT_TRUE(WriteFileAtomic(doc.NewTestFile(extension), bytes));
        {
            // Cut at the first rename after the record's, or at the record's removal.
            int renames = 0;
            SetFileCallFault([&](FileCall call, const std::string& path) {
                if (call != cutAt)
                    return 0;
                if (cutAt == FileCall::Rename && ++renames <= 1)
                    return 0;
                if (cutAt == FileCall::Delete && path != test.File("commit"))
                    return 0;
                return EIO;
            });
            testsupport::FakeReporter quiet;
            // The files are in place when only the record's removal failed.
            EXPECT_EQ(doc.CommitChange(), cutAt == FileCall::Delete);
            SetFileCallFault(nullptr);
        }
        std::string told;
        if (cutAt == FileCall::Rename) {
            // An open that cannot finish it either keeps the record and the
            // staged files for the next one.
            SetFileCallFault(
                [](FileCall call, const std::string&) { return call == FileCall::Rename ? EIO : 0; });
            test.Reopen(told);
            SetFileCallFault(nullptr);
            EXPECT_NE(told.find("could not be finished"), std::string::npos) << told;
            EXPECT_TRUE(fs::exists(test.File("commit")));
        }
        EXPECT_TRUE(test.Reopen(told));
        EXPECT_EQ(test.Set(), newSet);
        EXPECT_FALSE(fs::exists(test.File("commit")));
        EXPECT_NE(told.find("has now been finished"), std::string::npos) << told;
    }
}

// A full disk where a change writes: nothing of the test changes, and the
// failure names the file and the reason.
TEST(TestFileChange, AFullDiskAtTheFirstSaveOfAChangeLosesNothing)
{
    testsupport::ScratchDir dir;
    AnalysedTest test(dir);
    const auto old = test.Set();
    test.doc.BeginChange(TestFileSet::Kind::Analysis);
    test.doc.ResetSummary();
    {
        SetFileCallFault([](FileCall call, const std::string&) {
            return call == FileCall::Write || call == FileCall::Create ? ENOSPC : 0;
        });
        testsupport::FakeReporter reporter;
        EXPECT_FALSE(test.doc.SaveHolFile());
        SetFileCallFault(nullptr);
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_NE(reporter.messages[0].text.find(std::strerror(ENOSPC)), std::string::npos);
        EXPECT_NE(reporter.messages[0].text.find(FileNameOf(test.File("hol"))), std::string::npos);
    }
    test.doc.AbandonChange();
    std::string told;
    EXPECT_TRUE(test.Reopen(told));
    EXPECT_EQ(test.Set(), old);
    EXPECT_EQ(told, "");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos);
}

// A second document of the same test opened while a change is under way
// here does not take the change's files for ones cut short.
TEST(TestFileChange, AChangeUnderWayIsLeftAloneByAnotherOpen)
{
    testsupport::ScratchDir dir;
    AnalysedTest test(dir);
    test.doc.BeginChange(TestFileSet::Kind::Analysis);
    ASSERT_TRUE(test.doc.SaveHolFile());
    const std::string staged = test.doc.CurrentTestFile("hol");
    ASSERT_NE(staged, test.File("hol"));
    std::string told;
    EXPECT_TRUE(test.Reopen(told));
    EXPECT_TRUE(fs::exists(staged));
    EXPECT_EQ(told, "");
}

} // namespace

namespace {

// The patient's particulars changed during a reanalysis: the test's files
// and the change's move to the new name together; the test's saved document
// there has the new particulars and its old analysis until the commit, and
// the commit puts the new analysis under the new name.
TEST(TestFileChange, ARenameDuringAChangeMovesItsFilesWithTheTest)
{
    testsupport::ScratchDir dir;
    AnalysedTest test(dir);
    const auto old = test.Set();
    const std::string oldEcg = test.File("ecg");
    test.doc.BeginChange(TestFileSet::Kind::Analysis);
    test.doc.ResetSummary();
    test.doc.m_summaryText = "the new analysis";
    ASSERT_TRUE(test.doc.SaveHolFile());
    test.doc.m_age = 41;
    testsupport::FakeReporter quiet;
    ASSERT_TRUE(test.doc.RenameTestFiles(oldEcg, nullptr));
    ASSERT_NE(test.File("ecg"), oldEcg);
    EXPECT_FALSE(fs::exists(oldEcg));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("40Y"), std::string::npos) << entry.path();
    ASSERT_NE(test.doc.Change(), nullptr);
    {
        COndrimaDoc saved;
        ASSERT_TRUE(saved.OnOpenDocument(test.File("hol")));
        EXPECT_EQ(saved.GetAge(), 41);
        EXPECT_EQ(saved.m_summaryText, "rate 70");
        EXPECT_EQ(Bytes(test.File("trd")), old.at("trd"));
    }
    ASSERT_TRUE(test.doc.CommitChange());
    COndrimaDoc committed;
    ASSERT_TRUE(committed.OnOpenDocument(test.File("hol")));
    EXPECT_EQ(committed.GetAge(), 41);
    EXPECT_EQ(committed.m_summaryText, "the new analysis");
}

} // namespace

namespace {

using FolderFiles = std::map<std::string, std::vector<std::uint8_t>>;

FolderFiles FilesIn(const testsupport::ScratchDir& dir)
{
    FolderFiles files;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        files[entry.path().filename().string()] = Bytes(entry.path().string());
    return files;
}

void PutFiles(const testsupport::ScratchDir& dir, const FolderFiles& files)
{
    for (const auto& entry : fs::directory_iterator(dir.path()))
        fs::remove(entry.path());
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(WriteFileAtomic(dir.file(name), bytes));
}

// The next open of `test`: what it said, one message each.
std::vector<std::string> Told(const AnalysedTest& test)
{
    testsupport::FakeReporter reporter;
    COndrimaDoc back;
    back.OpenTestChecked(test.File("hol"), DocumentFileForm::TestDocumentFile);
    std::vector<std::string> told;
    for (const auto& m : reporter.messages)
        told.push_back(m.text);
    return told;
}

// An analysed test with a new analysis staged beside it and committed, the
// commit cut by `fault` (given the staged file of the beats): the old set
// and the new one, by extension.
struct CutCommit {
    FolderFiles old, made;
};
CutCommit CommitCut(AnalysedTest& test,
                    const std::function<int(FileCall, const std::string& stagedBeats)>& fault)
{
    CutCommit cut;
    for (const auto& [extension, bytes] : test.Set())
        cut.old[extension] = bytes;
    {
        testsupport::ScratchDir other;
        AnalysedTest made(other, 5, 90);
        for (const auto& [extension, bytes] : made.Set())
            cut.made[extension] = bytes;
    }
    COndrimaDoc doc;
    EXPECT_TRUE(doc.OpenTestChecked(test.File("hol"), DocumentFileForm::TestDocumentFile));
    doc.BeginChange(TestFileSet::Kind::Analysis);
    for (const auto& [extension, bytes] : cut.made)
        EXPECT_TRUE(WriteFileAtomic(doc.NewTestFile(extension), bytes));
    const std::string stagedBeats = doc.CurrentTestFile("bit");
    SetFileCallFault([&](FileCall call, const std::string&) { return fault(call, stagedBeats); });
    testsupport::FakeReporter quiet;
    EXPECT_FALSE(doc.CommitChange());
    SetFileCallFault(nullptr);
    EXPECT_TRUE(fs::exists(test.File("commit")));
    return cut;
}

// What a save kept aside leaves: the test's own files and the .kept copies,
// nothing staged, replaced or recorded under a name the next open would take.
void ExpectNothingStaged(const testsupport::ScratchDir& dir, const std::string& what)
{
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        for (const std::string end : {".new-analysis", ".new-edits", ".replaced", ".commit"})
            EXPECT_FALSE(name.size() > end.size() &&
                         name.compare(name.size() - end.size(), end.size(), end) == 0)
                << what << ": " << name;
    }
}

// A commit record cut at any line, today's or an earlier program's (which
// had no count and no end line), is not taken: nothing of its save is put
// in place, the record and the staged files are kept aside, and one message
// says so. Whole, either is finished.
TEST(TestFileChange, ACommitRecordCutAtAnyLineMovesNothing)
{
    testsupport::ScratchDir dir;
    AnalysedTest test(dir);
    // Cut right after the record: every later rename fails.
    int renames = 0;
    const CutCommit cut = CommitCut(test, [&](FileCall call, const std::string&) {
        return call == FileCall::Rename && ++renames > 1 ? EIO : 0;
    });
    const FolderFiles left = FilesIn(dir);
    const std::string commit = FileNameOf(test.File("commit"));
    std::vector<std::string> lines;
    {
        const std::vector<std::uint8_t>& record = left.at(commit);
        std::string line;
        for (const std::uint8_t c : record) {
            line += static_cast<char>(c);
            if (c == '\n')
                lines.push_back(line), line.clear();
        }
    }
    ASSERT_GE(lines.size(), 2u + cut.made.size());
    // An earlier program's record: the same entries without the count and the end line.
    std::vector<std::string> earlier = lines;
    if (earlier[2].rfind("entries ", 0) == 0) {
        earlier.erase(earlier.begin() + 2);
        earlier.pop_back();
    }
    for (const auto* form : {&lines, &earlier}) {
        const char* formName = form == &lines ? "the record" : "an earlier program's record";
        for (std::size_t kept = 0; kept <= form->size(); ++kept) {
            const std::string what = std::string(formName) + " of " + std::to_string(kept) + " lines";
            std::string text;
            for (std::size_t i = 0; i < kept; ++i)
                text += (*form)[i];
            FolderFiles files = left;
            files[commit] = std::vector<std::uint8_t>(text.begin(), text.end());
            PutFiles(dir, files);
            const std::vector<std::string> told = Told(test);
            if (kept == form->size()) {
                EXPECT_EQ(test.Set(), cut.made) << what;
                ASSERT_EQ(told.size(), 1u) << what;
                EXPECT_NE(told[0].find("has now been finished"), std::string::npos)
                    << what << ": " << told[0];
                continue;
            }
            EXPECT_EQ(test.Set(), cut.old) << what;
            ASSERT_EQ(told.size(), 1u) << what;
            EXPECT_NE(told[0].find("nothing of that save was put in place: the test opens as it was"),
                      std::string::npos)
                << what << ": " << told[0];
            EXPECT_TRUE(fs::exists(test.File("commit") + ".kept")) << what;
            EXPECT_TRUE(fs::exists(test.File("bit.new-analysis.kept"))) << what;
            ExpectNothingStaged(dir, what);
        }
    }
}

// A commit cut as its files took their places, one of the new files found
// damaged or missing at the next open: what had taken its place goes aside
// again, the files it replaced come back, and one message names the file.
TEST(TestFileChange, ANewFileThatDoesNotCheckPutsTheTestBackAsItWas)
{
    const struct {
        const char* extension;
        bool missing;
    } cases[] = {{"tpt", false}, {"trd", true}, {"hol", false}};
    for (const auto& c : cases) {
        const std::string what = std::string(c.extension) + (c.missing ? " missing" : " damaged");
        testsupport::ScratchDir dir;
        AnalysedTest test(dir);
        // Every rename fails once the new beats have taken their place.
        const CutCommit cut = CommitCut(test, [](FileCall call, const std::string& stagedBeats) {
            return call == FileCall::Rename && !fs::exists(stagedBeats) ? EIO : 0;
        });
        const std::string staged = test.File(c.extension) + ".new-analysis";
        ASSERT_TRUE(fs::exists(staged)) << what;
        if (c.missing) {
            fs::remove(staged);
        } else {
            std::vector<std::uint8_t> bytes = Bytes(staged);
            bytes[bytes.size() / 2] ^= 0x40;
            ASSERT_TRUE(WriteFileAtomic(staged, bytes));
        }
        const std::vector<std::string> told = Told(test);
        EXPECT_EQ(test.Set(), cut.old) << what;
        ASSERT_EQ(told.size(), 1u) << what;
        EXPECT_NE(told[0].find("the new copy of " + FileNameOf(test.File(c.extension)) +
                               (c.missing ? " is missing" : " is damaged")),
                  std::string::npos)
            << what << ": " << told[0];
        EXPECT_NE(told[0].find("the test opens as it was"), std::string::npos) << what << ": " << told[0];
        // The new beats that had taken their place are kept with the rest.
        EXPECT_EQ(Bytes(test.File("bit") + ".kept"), cut.made.at("bit")) << what;
        ExpectNothingStaged(dir, what);
    }
}

// An older program's document kept aside, beside a damaged .hol and the
// trend, beat and template files of a later analysis that never went
// aside: they cannot be told to be its own, so it is not put back.
TEST(TestFileChange, AKeptDocumentComesBackOnlyWithTheFilesThatWentWithIt)
{
    testsupport::ScratchDir dir;
    AnalysedTest test(dir, 3, 64);
    const std::vector<std::uint8_t> kept = Bytes(test.File("hol"));
    ASSERT_TRUE(WriteFileAtomic(test.File("hol") + ".previous", kept));
    test.Write(4, 88, "");
    Put(test.File("hol"), "cut");
    const auto before = test.Set();
    std::string told;
    EXPECT_FALSE(test.Reopen(told));
    EXPECT_EQ(test.Set(), before);
    EXPECT_EQ(Bytes(test.File("hol") + ".previous.kept"), kept);
    EXPECT_NE(told.find("so it was not put back"), std::string::npos) << told;
    EXPECT_EQ(told.find("has been put back"), std::string::npos) << told;
}

} // namespace

namespace {

// A test opened here and then analysed anew by another program: no write
// of this document goes over the newer files, each is told naming the
// test, and once the test is opened again its saves go through.
TEST(TestFileChange, NothingIsWrittenOverAnAnalysisAnotherProgramSavedMeanwhile)
{
    const struct {
        const char* what;
        std::function<bool(COndrimaDoc&)> write;
    } cases[] = {
        {"a save of the document",
         [](COndrimaDoc& doc) {
             doc.m_summaryText = "edited here";
             return doc.SaveHolFile();
         }},
        {"a save of edits",
         [](COndrimaDoc& doc) {
             doc.BeginChange(TestFileSet::Kind::Edits);
             CBeatList beats;
             beats.AddBeat(0, kBeatPvc, 700, 60, kBeatPvc);
             const bool written = beats.WriteBeatFile(doc.NewTestFile("bit")) && doc.SaveHolFile();
             const bool committed = written && doc.CommitChange();
             doc.AbandonChange();
             return committed;
         }},
        {"a save of the trend records",
         [](COndrimaDoc& doc) {
             CDataManager data;
             data.SetDocument(&doc);
             data.AllocateTrendArrays(doc.GetTrendRecordCount());
             data.ReadTrendFile(doc.BuildTestFileName("trd"));
             return data.SaveTrendFile();
         }},
        {"a move to a new name",
         [](COndrimaDoc& doc) {
             const std::string old = doc.BuildTestFileName("ecg");
             doc.m_age = 41;
             return doc.RenameTestFiles(old, nullptr);
         }},
    };
    for (const auto& c : cases) {
        testsupport::ScratchDir dir;
        AnalysedTest test(dir);
        COndrimaDoc doc;
        ASSERT_TRUE(doc.OpenTestChecked(test.File("hol"), DocumentFileForm::TestDocumentFile)) << c.what;
        test.Write(5, 90, "");
        const FolderFiles newer = FilesIn(dir);
        {
            testsupport::FakeReporter reporter;
            EXPECT_FALSE(c.write(doc)) << c.what;
            ASSERT_EQ(reporter.messages.size(), 1u) << c.what;
            EXPECT_EQ(reporter.messages[0].text,
                      "This test was changed by another program after it was opened here:\n" +
                          FileNameOf(test.File("hol")) +
                          "\n\nWhat was changed here is not saved, so that the newer files are not written "
                          "over. Please open the test again.")
                << c.what;
        }
        EXPECT_EQ(FilesIn(dir), newer) << c.what;
        COndrimaDoc again;
        testsupport::FakeReporter quiet;
        ASSERT_TRUE(again.OpenTestChecked(test.File("hol"), DocumentFileForm::TestDocumentFile)) << c.what;
        EXPECT_TRUE(c.write(again)) << c.what;
        EXPECT_TRUE(quiet.messages.empty()) << c.what << ": " << quiet.messages.front().text;
    }
}

// A test whose files another program is changing (holter-classify's run,
// a reanalysis there) holds its .hol: it does not open here meanwhile.
TEST(TestFileChange, ATestAnotherProgramIsChangingDoesNotOpen)
{
    testsupport::ScratchDir dir;
    AnalysedTest test(dir);
    const FolderFiles before = FilesIn(dir);
    testsupport::OtherProgram other([&] {
        auto* changing = new COndrimaDoc;
        changing->OpenTestChecked(test.File("hol"), DocumentFileForm::TestDocumentFile);
        changing->BeginChange(TestFileSet::Kind::Analysis);
    });
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    EXPECT_FALSE(doc.OpenTestChecked(test.File("hol"), DocumentFileForm::TestDocumentFile));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text.rfind("This test is open in another program:", 0), 0u)
        << reporter.messages[0].text;
    EXPECT_EQ(FilesIn(dir), before);
    other.Kill();
    EXPECT_TRUE(doc.OpenTestChecked(test.File("hol"), DocumentFileForm::TestDocumentFile));
}

} // namespace
