// A test document saved over and over and killed at random points: the .hol
// always opens whole, and killed saves leave at most one temporary file. A
// move of a test's files to a new name killed at every step: after the next
// start the test opens whole under one name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "data/COndrimaDoc.h"
#include "data/TestBaseName.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/KilledSaves.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

TEST(KilledSave, TheTestFileAlwaysOpensWhole)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("t.hol");
    COndrimaDoc doc;
    ASSERT_TRUE(doc.OnSaveDocument(path));
    testsupport::KillWhileSaving(
        40, 20,
        [&](int round) {
            doc.m_summaryText = std::string(static_cast<std::size_t>(round % 5000), 'x');
            doc.OnSaveDocument(path);
        },
        [&] {
            COndrimaDoc back;
            EXPECT_TRUE(back.OpenTestChecked(path, DocumentFileForm::TestDocumentFile));
            EXPECT_LE(testsupport::OtherFiles(dir.path(), "t.hol"), 1);
        });
}

// A document whose program stops after its `stopAfter`-th rename step.
class StoppedDoc : public COndrimaDoc {
public:
    int stopAfter = 0;

protected:
    void AfterRenameStep() override
    {
        if (++m_steps == stopAfter)
            testsupport::KillThisProcess();
    }

private:
    int m_steps = 0;
};

std::string Content(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(KilledSave, ARenameKilledAtEveryStepOpensWholeUnderOneNameAfterTheNextStart)
{
    const CDateTime start(9, 5, 0, 5, 3, 2024, 0);
    const std::string oldBase = TestBaseName("Mr. John Smith", 45, "M", 12, start);
    const std::string newBase = TestBaseName("Mr. John Smith", 46, "M", 12, start);
    const std::map<std::string, std::string> contents = {
        {"ecg", std::string(3000, '\x80')}, {"bit", "beats"}, {"tpt", "templates"}, {"trd", "trends"}};
    std::unique_ptr<testsupport::ScratchDir> dir;
    std::set<std::string> outcomes;

    const int steps = testsupport::KillAtEveryStep(
        [&](int) {
            dir = std::make_unique<testsupport::ScratchDir>();
            COndrimaDoc doc;
            doc.m_patientName = "Mr. John Smith";
            doc.m_age = 45;
            doc.m_serialNo = 12;
            *doc.GetStartTime() = start;
            doc.m_testFolder = dir->path().string();
            ASSERT_TRUE(doc.SaveHolFile());
            for (const auto& [ext, text] : contents)
                std::ofstream(doc.BuildTestFileName(ext), std::ios::binary) << text;
        },
        [&](int step) {
            testsupport::FakeReporter quiet;
            StoppedDoc doc;
            if (!doc.OpenTestChecked(dir->file(oldBase + ".hol"), DocumentFileForm::TestDocumentFile))
                return;
            doc.stopAfter = step;
            const std::string old = doc.BuildTestFileName("ecg");
            doc.m_age = 46;
            doc.RenameTestFiles(old, nullptr);
        },
        [&](int step) {
            // The next start.
            testsupport::FakeReporter reporter;
            RemoveStaleTemporaryFiles(dir->path().string());
            const auto finished = COndrimaDoc::FinishInterruptedRenames(dir->path().string());
            for (const auto& done : finished)
                EXPECT_TRUE(done.complete) << step;

            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(dir->path()))
                names.insert(entry.path().filename().string());
            const std::string base = names.count(newBase + ".hol") ? newBase : oldBase;
            std::set<std::string> whole = {base + ".hol"};
            for (const auto& [ext, text] : contents)
                whole.insert(base + "." + ext);
            ASSERT_EQ(names, whole) << "after step " << step;
            for (const auto& [ext, text] : contents)
                EXPECT_EQ(Content(dir->path() / (base + "." + ext)), text) << step << " " << ext;
            COndrimaDoc opened;
            ASSERT_TRUE(opened.OpenTestChecked(dir->file(base + ".hol"), DocumentFileForm::TestDocumentFile));
            EXPECT_EQ(opened.GetAge(), base == newBase ? 46 : 45) << step;
            // An undone move is told; a finished one needs no word.
            EXPECT_EQ(reporter.messages.size(), !finished.empty() && base == oldBase ? 1u : 0u) << step;
            outcomes.insert(base);
        });
    // Journal, .hol, four files, the old .hol, the journal's removal; then one more that runs through.
    EXPECT_EQ(steps, 9);
    EXPECT_EQ(outcomes, (std::set<std::string>{oldBase, newBase}));
}

} // namespace
