// A test's files change all together or not at all. Each flow that writes
// more than one of them (holter-classify over an analysed test, a new
// analysis of an analysed test, a save of template edits) is cut at every
// file call in turn through the file layer's fault: from that call on every
// call fails, as after a kill, or every write meets a full disk. After each
// cut the next open finds the test's files as they were or as the flow makes
// them, never a mix and never an empty file. holter-classify over a test that
// another program has open, or is changing, writes nothing.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/AnalysisCommit.h"
#include "classify/HeadlessClassification.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "data/CTrendQueries.h"
#include "generator/Generator.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/KilledSaves.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kExtensions[] = {"hol", "ecg", "trd", "bit", "tpt"};

using FileSet = std::map<std::string, std::vector<std::uint8_t>>;

// The test's files under `base` (folder/<base name>), by extension.
FileSet SetOf(const std::string& base)
{
    FileSet set;
    for (const char* extension : kExtensions) {
        const std::string path = base + "." + extension;
        if (fs::exists(path))
            ReadWholeFile(path, set[extension]);
    }
    return set;
}

// Which of the two sets `set` is, or what of it is neither.
std::string Judge(const FileSet& set, const FileSet& old, const FileSet& made)
{
    if (set == old)
        return "old";
    if (set == made)
        return "new";
    std::string mix = "mixed:";
    for (const auto& [extension, bytes] : set)
        mix += " " + extension +
               (bytes.empty()                                          ? "(empty)"
                : old.count(extension) && old.at(extension) == bytes   ? "(old)"
                : made.count(extension) && made.at(extension) == bytes ? "(new)"
                                                                       : "(neither)");
    return mix;
}

std::string RecordingOf(const testsupport::ScratchDir& dir, const std::string& name, std::uint64_t seed,
                        double rate)
{
    synth::Scenario scenario;
    scenario.durationFrames = 6 * synth::kSamplesPerMinute;
    scenario.seed = seed;
    scenario.heartRateBpm = rate;
    const std::string path = dir.file(name);
    EXPECT_TRUE(synth::WriteEcg(path, synth::Generate(scenario)));
    return path;
}

classify::Result ClassifyInto(const std::string& recording, const std::string& folder)
{
    classify::Options options;
    options.sampleFile = recording;
    options.folder = folder;
    return classify::Classify(options);
}

void CopyFolder(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// Every call of the file layer from the `from`-th on fails with `err`; only
// the writes are counted and failed when `writesOnly` (a full disk).
class CutFrom {
public:
    CutFrom(int from, int err, bool writesOnly)
    {
        SetFileCallFault([this, from, err, writesOnly](FileCall call, const std::string&) {
            if (writesOnly && call != FileCall::Write && call != FileCall::Create && call != FileCall::Copy)
                return 0;
            return ++m_calls >= from ? err : 0;
        });
    }
    ~CutFrom() { SetFileCallFault(nullptr); }
    CutFrom(const CutFrom&) = delete;
    CutFrom& operator=(const CutFrom&) = delete;
    int Calls() const { return m_calls; }

private:
    int m_calls = 0;
};

// An analysed test, and a second recording to analyse it with again.
class TestFilesChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string first = RecordingOf(m_dir, "first.ecg", 1, 64.0);
        m_second = RecordingOf(m_dir, "second.ecg", 7, 92.0);
        const classify::Result analysed = ClassifyInto(first, m_dir.file("pristine"));
        ASSERT_TRUE(analysed.ok) << analysed.error;
        m_name = fs::path(analysed.baseName).filename().string();
    }

    std::string Base(const std::string& folder) const { return m_dir.file(folder) + "/" + m_name; }

    // The next open of the test in `folder`: what it finds, and what it said.
    FileSet Reopen(const std::string& folder, std::string& told)
    {
        testsupport::FakeReporter reporter;
        COndrimaDoc doc;
        EXPECT_TRUE(doc.OpenTestChecked(Base(folder) + ".hol", DocumentFileForm::TestDocumentFile));
        for (const auto& m : reporter.messages)
            told += m.text + "\n";
        for (const auto& entry : fs::directory_iterator(m_dir.file(folder))) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
            EXPECT_EQ(name.find(".commit"), std::string::npos) << name;
            EXPECT_EQ(name.find(".replaced"), std::string::npos) << name;
        }
        return SetOf(Base(folder));
    }

    // Runs `flow` over a fresh copy of the analysed test, cut at every call
    // in turn, and checks each reopen; returns the number of calls tried.
    // On a full disk a flow that fails has told the file and the reason.
    int CutAtEveryCall(const char* what, const std::function<bool(const std::string& folder)>& flow,
                       bool fullDisk)
    {
        const FileSet old = SetOf(Base("pristine"));
        CopyFolder(m_dir.file("pristine"), m_dir.file("whole"));
        {
            testsupport::FakeReporter quiet;
            EXPECT_TRUE(flow("whole")) << what;
        }
        const FileSet made = SetOf(Base("whole"));
        EXPECT_NE(made, old) << what << ": the flow changes nothing";
        std::map<std::string, int> outcomes;
        int k = 1;
        for (;; ++k) {
            CopyFolder(m_dir.file("pristine"), m_dir.file("cut"));
            bool done = false;
            int calls = 0;
            std::string messages;
            {
                testsupport::FakeReporter reporter;
                const CutFrom cut(k, fullDisk ? ENOSPC : EIO, fullDisk);
                done = flow("cut");
                calls = cut.Calls();
                for (const auto& m : reporter.messages)
                    messages += m.text + "\n";
            }
            if (fullDisk && !done) {
                EXPECT_NE(messages.find(std::strerror(ENOSPC)), std::string::npos)
                    << what << " at write " << k << ": " << messages;
                EXPECT_NE(messages.find(m_dir.file("cut")), std::string::npos)
                    << what << " at write " << k << ": " << messages;
                // The test's own file, not the name it was being written under.
                EXPECT_EQ(messages.find(".new-"), std::string::npos)
                    << what << " at write " << k << ": " << messages;
            }
            std::string told;
            const FileSet after = Reopen("cut", told);
            // What a cut change wrote is dropped or finished: nothing is put back.
            EXPECT_EQ(told.find("put back"), std::string::npos)
                << what << " cut at call " << k << ": " << told;
            const std::string judged = Judge(after, old, made);
            EXPECT_TRUE(judged == "old" || judged == "new") << what << " cut at call " << k << ": " << judged;
            if (fullDisk) {
                EXPECT_EQ(judged, done ? "new" : "old") << what << " at write " << k;
            }
            ++outcomes[judged];
            if (calls < k)
                break; // the flow ran through before the cut
        }
        std::cout << what << (fullDisk ? ": a full disk at each of " : ": cut at each of ") << k - 1
                  << " file calls; reopened old " << outcomes["old"] << ", new " << outcomes["new"] << "\n";
        EXPECT_GT(outcomes["old"], 0) << what;
        EXPECT_GT(outcomes["new"], 0) << what;
        return k - 1;
    }

    // holter-classify of the second recording over the analysed test.
    bool ClassifyOver(const std::string& folder)
    {
        const classify::Result result = ClassifyInto(m_second, m_dir.file(folder));
        if (!result.ok)
            Reporter().Report(result.error, "", kButtonsOk);
        return result.ok;
    }

    // What the review's save does after the first template is relabelled PVC.
    bool SaveTemplateEdits(const std::string& folder)
    {
        COndrimaDoc doc;
        if (!doc.OpenTestChecked(Base(folder) + ".hol", DocumentFileForm::TestDocumentFile))
            return false;
        CDataManager data;
        data.SetDocument(&doc);
        data.OpenSampleFile(Base(folder) + ".ecg");
        data.AllocateTrendArrays(doc.GetTrendRecordCount());
        data.ReadTrendFile(Base(folder) + ".trd");
        CBeatList beats;
        CTemplate templates;
        if (!beats.ReadBeatFile(Base(folder) + ".bit") || !templates.ReadTemplateFile(Base(folder) + ".tpt"))
            return false;
        templates.SetClass(0, kBeatPvc);
        for (int i = 0; i < beats.GetCount(); ++i) {
            BeatNode beat;
            beats.GetBeat(i, beat);
            if (beat.templateIndex == 0)
                beats.SetBeatClass(i, kBeatPvc, 0);
        }
        const bool saved = CommitAnalysis(doc, &beats, &templates, data, nullptr);
        data.CloseSampleFile();
        return saved;
    }

    // A new analysis of the test as the program makes one: the document
    // reset and saved, the trend records appended as they are classified,
    // then the commit (the records, beats and templates of another analysis).
    bool Reanalyse(const std::string& folder)
    {
        COndrimaDoc source;
        if (!source.OnOpenDocument(Base("source") + ".hol"))
            return false;
        CDataManager records;
        records.AllocateTrendArrays(source.GetTrendRecordCount());
        records.ReadTrendFile(Base("source") + ".trd");
        CBeatList beats;
        CTemplate templates;
        beats.ReadBeatFile(Base("source") + ".bit");
        templates.ReadTemplateFile(Base("source") + ".tpt");

        COndrimaDoc doc;
        if (!doc.OpenTestChecked(Base(folder) + ".hol", DocumentFileForm::TestDocumentFile))
            return false;
        doc.BeginChange(TestFileSet::Kind::Analysis);
        doc.ResetSummary();
        if (!doc.SaveHolFile())
            return false;
        CDataManager data;
        data.SetDocument(&doc);
        data.OpenSampleFile(Base(folder) + ".ecg");
        if (!data.CreateTrendFile(doc.NewTestFile("trd"), doc.BuildTestFileName("trd")))
            return false;
        const TrendArrays trends = records.GetTrendArrays();
        const std::vector<std::uint8_t> median(40, 128);
        const std::uint8_t* medians[3] = {median.data(), median.data(), median.data()};
        for (int r = 0; r < source.GetTrendRecordCount(); ++r)
            data.AppendTrendRecord(trends.heartRate[r], 0, 0, 0, 40, medians);
        doc.SetTrendRecordCount(source.GetTrendRecordCount());
        const bool committed = CommitAnalysis(doc, &beats, &templates, data, nullptr);
        data.CloseTrendFile();
        data.CloseSampleFile();
        return committed;
    }

    testsupport::ScratchDir m_dir;
    std::string m_second;
    std::string m_name;
};

TEST_F(TestFilesChange, HolterClassifyOverAnAnalysedTestCutAtEveryCall)
{
    const auto flow = [this](const std::string& folder) { return ClassifyOver(folder); };
    EXPECT_GT(CutAtEveryCall("holter-classify over an analysis", flow, false), 10);
    EXPECT_GT(CutAtEveryCall("holter-classify over an analysis", flow, true), 5);
}

// Another program has the test open (its review holds the recording) or is
// changing it (a reanalysis there holds its .hol): holter-classify is
// refused on one line naming the test and writes nothing; once that program
// has let go, the same run goes through.
TEST_F(TestFilesChange, HolterClassifyRefusesATestOpenInAnotherProgram)
{
    const std::string base = Base("open");
    const struct {
        const char* what;
        std::function<void()> hold;
    } cases[] = {
        {"the test on the program's review screen",
         [&] {
             auto* review = new CDataManager;
             review->OpenSampleFile(base + ".ecg");
         }},
        {"a reanalysis of the test under way in the program",
         [&] {
             auto* doc = new COndrimaDoc;
             doc->OpenTestChecked(base + ".hol", DocumentFileForm::TestDocumentFile);
             doc->BeginChange(TestFileSet::Kind::Analysis);
         }},
    };
    testsupport::FakeReporter quiet;
    const auto filesIn = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.file("open")))
            names.push_back(entry.path().filename().string());
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CopyFolder(m_dir.file("pristine"), m_dir.file("open"));
        const FileSet before = SetOf(base);
        const std::vector<std::string> names = filesIn();
        testsupport::OtherProgram program(c.hold);
        const classify::Result refused = ClassifyInto(m_second, m_dir.file("open"));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.error,
                  "the test " + base +
                      ".hol is open in another program: close it there first (nothing was written)");
        EXPECT_EQ(SetOf(base), before);
        EXPECT_EQ(filesIn(), names);
        program.Kill();
        const classify::Result after = ClassifyInto(m_second, m_dir.file("open"));
        EXPECT_TRUE(after.ok) << after.error;
        EXPECT_NE(SetOf(base), before);
    }
}

TEST_F(TestFilesChange, ASaveOfTemplateEditsCutAtEveryCall)
{
    const auto flow = [this](const std::string& folder) { return SaveTemplateEdits(folder); };
    EXPECT_GT(CutAtEveryCall("a save of template edits", flow, false), 5);
    EXPECT_GT(CutAtEveryCall("a save of template edits", flow, true), 2);
}

TEST_F(TestFilesChange, AReanalysisCutAtEveryCall)
{
    // The analysis the new one is made of.
    CopyFolder(m_dir.file("pristine"), m_dir.file("source"));
    ASSERT_TRUE(ClassifyOver("source"));
    const auto flow = [this](const std::string& folder) { return Reanalyse(folder); };
    EXPECT_GT(CutAtEveryCall("a reanalysis", flow, false), 10);
    EXPECT_GT(CutAtEveryCall("a reanalysis", flow, true), 5);
}

} // namespace
