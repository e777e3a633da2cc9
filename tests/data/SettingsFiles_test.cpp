// The settings files byte for byte: each layout as an image written by hand,
// stored and read back; what a damaged or foreign file yields; and what a page
// may do with a damaged file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/HospitalFile.h"
#include "data/LabelsFile.h"
#include "data/PauseTimeFile.h"
#include "data/PrematurityFile.h"
#include "data/SettingsFile.h"
#include "data/StandardCommentsFile.h"
#include "platform/FileUtil.h"
#include "support/ArchiveImage.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using State = SettingsFile::State;

using Image = testsupport::ArchiveImage;

// Gives each test an empty folder of its own as the current directory, so the bare file names of
// the settings classes resolve there and tests cannot see each other's files.
class SettingsFiles : public ::testing::Test {
protected:
    SettingsFiles() : cd(dir.path()) {}
    // Returns void because ASSERT_TRUE needs that. A failure ends Put alone, not the test that
    // called it.
    void Put(const char* name, const Bytes& bytes) { ASSERT_TRUE(WriteFileAtomic(name, bytes)); }
    Bytes Get(const char* name)
    {
        Bytes b;
        ReadWholeFile(name, b);
        return b;
    }
    // Must be declared before cd: members are built in this order and cd takes its path.
    // Destruction runs the other way, so cd goes before the folder does.
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd;
};

TEST_F(SettingsFiles, PauseTimeIsAVersionAndAnIndex)
{
    // An index outside the table is still reported as read, while the seconds fall back to 2.0,
    // the value of default index 1. A file cut inside the index leaves the default index itself.
    // The first four bytes are skipped without a check, so even -1 there loads.
    struct Case {
        const char* name;
        Bytes file; // empty: no file
        State state;
        int index;
        float seconds;
    } cases[] = {
        {"missing", {}, State::kMissing, 1, 2.0f},
        {"index 2", Image().F(6.5f).I(2).b, State::kLoaded, 2, 2.5f},
        {"any first four bytes", Image().I(-1).I(5).b, State::kLoaded, 5, 5.0f},
        {"index 0", Image().F(6.5f).I(0).b, State::kLoaded, 0, 1.0f},
        {"index past the table", Image().F(6.5f).I(9).b, State::kDamaged, 9, 2.0f},
        {"negative index", Image().F(6.5f).I(-1).b, State::kDamaged, -1, 2.0f},
        {"cut short", Image().F(6.5f).I(3).Cut(1).b, State::kDamaged, 1, 2.0f},
    };
    for (const Case& c : cases) {
        // Without this the file of the previous case would still be there for a case that wants
        // none.
        DeleteFileAt(PauseTimeFile::kFileName);
        if (!c.file.empty())
            Put(PauseTimeFile::kFileName, c.file);
        PauseTimeFile f;
        EXPECT_EQ(f.Load(), c.state) << c.name;
        EXPECT_EQ(f.GetIndex(), c.index) << c.name;
        EXPECT_EQ(f.GetPauseSeconds(), c.seconds) << c.name;
    }
    // Saves without loading first: the file left by the last case is replaced, and the version is
    // written from the class, not carried over from a file.
    PauseTimeFile f;
    f.SetIndex(3);
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(Get(PauseTimeFile::kFileName), Image().F(6.5f).I(3).b);
}

TEST_F(SettingsFiles, PrematurityIsOneIntWithoutAVersion)
{
    // Percent is the number as read, and analysis is the one to calculate with: outside 1 to 99 it
    // becomes 20. So 100 gives 100 and 20, while a file of three bytes yields no number and leaves
    // both at 20.
    struct Case {
        const char* name;
        Bytes file;
        State state;
        int percent;
        int analysis;
    } cases[] = {
        {"missing", {}, State::kMissing, 20, 20},           {"40", {40, 0, 0, 0}, State::kLoaded, 40, 40},
        {"1", {1, 0, 0, 0}, State::kLoaded, 1, 1},          {"99", {99, 0, 0, 0}, State::kLoaded, 99, 99},
        {"0", {0, 0, 0, 0}, State::kDamaged, 0, 20},        {"100", {100, 0, 0, 0}, State::kDamaged, 100, 20},
        {"cut short", {40, 0, 0}, State::kDamaged, 20, 20},
    };
    for (const Case& c : cases) {
        DeleteFileAt(PrematurityFile::kFileName);
        if (!c.file.empty())
            Put(PrematurityFile::kFileName, c.file);
        PrematurityFile f;
        EXPECT_EQ(f.Load(), c.state) << c.name;
        EXPECT_EQ(f.GetPercent(), c.percent) << c.name;
        EXPECT_EQ(f.AnalysisPercent(), c.analysis) << c.name;
    }
    PrematurityFile f;
    ASSERT_TRUE(f.Save());
    // 0x14 is the default of 20, stored with the low byte first.
    EXPECT_EQ(Get(PrematurityFile::kFileName), (Bytes{0x14, 0, 0, 0}));
}

TEST_F(SettingsFiles, HospitalAndReferrerShareTheirLayoutButTheHospitalFields)
{
    // The order is version, hospital name, doctor count, a name and designation for each doctor,
    // then the address. The trailing space in "Dr B " and the line break in the address must
    // survive loading and saving unchanged.
    const Bytes hospital = Image()
                               .F(6.5f)
                               .S("City Hospital")
                               .I(2)
                               .S("Dr A")
                               .S("MD")
                               .S("Dr B ")
                               .S("Cardiologist")
                               .S("1 Main St\r\nTown")
                               .b;
    Put(HospitalFile::kHospitalFileName, hospital);
    HospitalFile h(false);
    ASSERT_EQ(h.Load(), State::kLoaded);
    EXPECT_EQ(h.GetHospitalName(), "City Hospital");
    EXPECT_EQ(h.GetHospitalAddress(), "1 Main St\r\nTown");
    const std::vector<HospitalFile::Doctor> two = {{"Dr A", "MD"}, {"Dr B ", "Cardiologist"}};
    EXPECT_EQ(h.Doctors(), two);
    ASSERT_TRUE(h.Save());
    EXPECT_EQ(Get(HospitalFile::kHospitalFileName), hospital);

    // The referrer layout has neither hospital name nor address, so the count follows the version
    // directly. The constructor's flag selects this layout.
    const Bytes referrer = Image().F(6.5f).I(1).S("Dr R").S("GP").b;
    Put(HospitalFile::kReferrerFileName, referrer);
    HospitalFile r(true);
    ASSERT_EQ(r.Load(), State::kLoaded);
    // The lists start filled to show that GetDoctorLists appends. It returns the number of entries
    // it added: for referrers one doctor plus the leading "Not Applicable", hence 2.
    std::vector<std::string> names{"kept"}, designations{"kept"};
    EXPECT_EQ(r.GetDoctorLists(names, designations), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Not Applicable", "Dr R"}));
    EXPECT_EQ(designations, (std::vector<std::string>{"kept", "Not Applicable", "GP"}));
    // "Not Applicable" exists in the lists alone; the saved file must match the original without
    // it.
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(Get(HospitalFile::kReferrerFileName), referrer);
    names.clear();
    designations.clear();
    // Also 2, but here it is the two doctors: the hospital lists get no "Not Applicable" entry.
    EXPECT_EQ(h.GetDoctorLists(names, designations), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Dr A", "Dr B "}));
}

TEST_F(SettingsFiles, HospitalFileOfOtherVersionsAndDamagedOnes)
{
    // One doctor more than is kept. The reader still has to consume the 51st pair, or it would
    // take "Dr 50" for the address.
    Image many = Image().F(6.5f).S("H").I(51);
    for (int i = 0; i < 51; ++i)
        many.S("Dr " + std::to_string(i)).S("D");
    many.S("Address");
    // A damaged file keeps what was read before the break. Cut after "Dr B", it yields one doctor,
    // since a name without its designation is not added. A negative count stops the reading there,
    // so the address "A" behind it stays unread.
    struct Case {
        const char* name;
        Bytes file;
        State state;
        std::size_t doctors;
        const char* hospital;
        const char* address;
    } cases[] = {
        {"missing", {}, State::kMissing, 0, "", ""},
        {"version 1.9 holds no address", Image().F(1.9f).S("Old").I(1).S("Dr").S("D").b, State::kLoaded, 1,
         "Old", ""},
        {"version 2.0 holds one", Image().F(2.0f).S("H").I(0).S("A").b, State::kLoaded, 0, "H", "A"},
        {"51 doctors keep 50", many.b, State::kLoaded, 50, "H", "Address"},
        {"negative count", Image().F(6.5f).S("H").I(-1).S("A").b, State::kDamaged, 0, "H", ""},
        {"cut in the second doctor", Image().F(6.5f).S("H").I(2).S("Dr A").S("MD").S("Dr B").b,
         State::kDamaged, 1, "H", ""},
        {"no address", Image().F(6.5f).S("H").I(0).b, State::kDamaged, 0, "H", ""},
    };
    for (const Case& c : cases) {
        DeleteFileAt(HospitalFile::kHospitalFileName);
        if (!c.file.empty())
            Put(HospitalFile::kHospitalFileName, c.file);
        HospitalFile h(false);
        EXPECT_EQ(h.Load(), c.state) << c.name;
        EXPECT_EQ(h.Doctors().size(), c.doctors) << c.name;
        EXPECT_EQ(h.GetHospitalName(), c.hospital) << c.name;
        EXPECT_EQ(h.GetHospitalAddress(), c.address) << c.name;
    }
}

TEST_F(SettingsFiles, LabelsFileHoldsTheUserLabelsOnly)
{
    LabelsFile fresh;
    ASSERT_EQ(fresh.Load(), State::kMissing);
    // The 14 built-in labels are present without a file and are included in the count, but Save
    // leaves them out: the file written below holds a count of 0.
    ASSERT_EQ(fresh.GetCount(), 14);
    EXPECT_EQ(fresh.Labels().front(), "Pause");
    EXPECT_EQ(fresh.Labels()[6], "ROnT");
    EXPECT_EQ(fresh.Labels().back(), "Noise");
    ASSERT_TRUE(fresh.Save());
    EXPECT_EQ(Get(LabelsFile::kFileName), Image().F(6.5f).I(0).b);

    const Bytes two = Image().F(6.5f).I(2).S(" Artefact ").S("Patient event").b;
    Put(LabelsFile::kFileName, two);
    LabelsFile labels;
    ASSERT_EQ(labels.Load(), State::kLoaded);
    // Unlike GetDoctorLists, GetUserLabels replaces what the list held, so "old" is gone
    // afterwards.
    std::vector<std::string> user{"old"};
    EXPECT_EQ(labels.GetUserLabels(user), 2);
    EXPECT_EQ(user, (std::vector<std::string>{" Artefact ", "Patient event"}));
    ASSERT_TRUE(labels.Save());
    EXPECT_EQ(Get(LabelsFile::kFileName), two);

    Image many = Image().F(6.5f).I(37);
    for (int i = 0; i < 37; ++i)
        many.S("L" + std::to_string(i));
    // The count includes the 14 built-in labels: 37 user labels are cut to 36, giving 50, and the
    // file that breaks off after "A" gives 15. Index 13 is the last built-in label, which must
    // stay in place whatever the file holds.
    struct Case {
        const char* name;
        Bytes file;
        State state;
        int count;
    } cases[] = {
        {"37 user labels keep 36", many.b, State::kLoaded, 50},
        {"version 0.5 reads no labels", Image().F(0.5f).I(3).S("x").b, State::kLoaded, 14},
        {"negative count", Image().F(6.5f).I(-14).b, State::kDamaged, 14},
        {"cut short", Image().F(6.5f).I(2).S("A").b, State::kDamaged, 15},
    };
    for (const Case& c : cases) {
        Put(LabelsFile::kFileName, c.file);
        LabelsFile f;
        EXPECT_EQ(f.Load(), c.state) << c.name;
        EXPECT_EQ(f.GetCount(), c.count) << c.name;
        EXPECT_EQ(f.Labels()[13], "Noise") << c.name;
    }
}

TEST_F(SettingsFiles, StandardCommentsHoldTitlesThenTexts)
{
    const std::string longText(300, 'x');
    const Bytes file = Image().F(6.5f).I(2).S("Normal").S("Sinus").S("Normal study.").S(longText).b;
    // The long text ends the file: 300 characters, before them two length bytes, and before those
    // the 0xFF marker, 303 bytes from the end.
    EXPECT_EQ(file[file.size() - 303], 0xFF) << "a text of 300 characters takes the 16-bit length";
    Put(StandardCommentsFile::kFileName, file);
    StandardCommentsFile comments;
    ASSERT_EQ(comments.Load(), State::kLoaded);
    ASSERT_EQ(comments.GetCount(), 2);
    std::vector<std::string> titles{"old"};
    comments.GetTitles(titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"Normal", "Sinus"}));
    EXPECT_EQ(comments.GetComment(1), longText);
    // Index 2 is one past the last comment and yields an empty text.
    EXPECT_EQ(comments.GetComment(2), "");
    ASSERT_TRUE(comments.Save());
    EXPECT_EQ(Get(StandardCommentsFile::kFileName), file);

    // All titles come before the first text, so the reader must consume the 51st title though it
    // keeps 50. If it stopped early, "T50" would become the first text and entry 49 would end up
    // with "text 48".
    Image many = Image().F(6.5f).I(51);
    for (int i = 0; i < 51; ++i)
        many.S("T" + std::to_string(i));
    for (int i = 0; i < 51; ++i)
        many.S("text " + std::to_string(i));
    Put(StandardCommentsFile::kFileName, many.b);
    ASSERT_EQ(comments.Load(), State::kLoaded);
    ASSERT_EQ(comments.GetCount(), 50);
    EXPECT_EQ(comments.Comments()[49], (StandardCommentsFile::Comment{"T49", "text 49"}));

    // Both titles are read before the texts run out, so "B" stays in the list with an empty text.
    Put(StandardCommentsFile::kFileName, Image().F(6.5f).I(2).S("A").S("B").S("text A").b);
    EXPECT_EQ(comments.Load(), State::kDamaged);
    ASSERT_EQ(comments.GetCount(), 2);
    EXPECT_EQ(comments.Comments()[0].text, "text A");
    EXPECT_EQ(comments.Comments()[1], (StandardCommentsFile::Comment{"B", ""}));

    // A version below 1 loads as an empty list and not as damaged. The count of 0 also shows that
    // Load drops the two comments the object held before.
    Put(StandardCommentsFile::kFileName, Image().F(0.9f).I(1).S("A").S("a").b);
    EXPECT_EQ(comments.Load(), State::kLoaded);
    EXPECT_EQ(comments.GetCount(), 0);
}

TEST_F(SettingsFiles, ADamagedFileIsReplacedOnlyWhenThePageChangedAndTheUserAgrees)
{
    // Announces two labels but holds one, so loading ends as damaged with "A" kept.
    const Bytes damaged = Image().F(6.5f).I(2).S("A").b;
    struct Case {
        const char* name;
        bool modified;
        int answer; // kResultOk: no question expected
        bool written;
    } cases[] = {
        {"page unchanged", false, kResultOk, false},
        {"user says no", true, kResultCancelOrNo, false},
        {"user says yes", true, kResultYes, true},
    };
    for (const Case& c : cases) {
        Put(LabelsFile::kFileName, damaged);
        // The copy made by an earlier case would otherwise satisfy or spoil the check on it below.
        DeleteFileAt(LabelsFile::kFileName + std::string(".damaged"));
        testsupport::FakeReporter reporter;
        // The first answer goes to the damage report, the second to the question SaveFromPage
        // asks. With the page unchanged no question comes up and the second is left over.
        reporter.answers = {kResultOk, c.answer};
        LabelsFile labels;
        ASSERT_EQ(labels.Load(), State::kDamaged);
        labels.File().ReportIfDamaged();
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_NE(reporter.messages[0].text.find("LabelsEditor.dat cannot be read"), std::string::npos);
        EXPECT_EQ(reporter.messages[0].icon, kIconStop);
        // SaveFromPage goes by its argument, not by the labels: in the first case this addition is
        // never written, because modified is false.
        labels.Add("New");
        EXPECT_EQ(labels.File().SaveFromPage(c.modified), c.written) << c.name;
        EXPECT_EQ(reporter.messages.size(), c.answer == kResultOk ? 1u : 2u) << c.name;
        if (c.answer != kResultOk) {
            EXPECT_EQ(reporter.messages[1].buttonSet, kButtonsYesNo);
            EXPECT_EQ(reporter.messages[1].icon, kIconQuestion);
        }
        // After a yes the file holds the label rescued from the damaged file and the new one; in
        // the other cases it keeps its damaged bytes.
        EXPECT_EQ(Get(LabelsFile::kFileName), c.written ? Image().F(6.5f).I(2).S("A").S("New").b : damaged)
            << c.name;
        EXPECT_EQ(FileExists(labels.File().DamagedCopyPath()), c.written) << c.name;
        // Replacing the file first sets the damaged bytes aside under the longer name and then
        // clears the damaged state, so a later save has nothing left to ask about.
        if (c.written) {
            EXPECT_EQ(Get("LabelsEditor.dat.damaged"), damaged);
            EXPECT_FALSE(labels.File().IsDamaged());
        }
    }
}

TEST_F(SettingsFiles, AFailedSaveIsReportedAndAMissingFileIsCreated)
{
    testsupport::FakeReporter reporter;
    // The folder does not exist, so loading finds a missing file and saving has to fail, with
    // exactly one message.
    PauseTimeFile nowhere((dir.path() / "no folder" / "PauseTime.dat").string());
    EXPECT_EQ(nowhere.Load(), State::kMissing);
    EXPECT_FALSE(nowhere.File().SaveFromPage(true));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("PauseTime.dat could not be saved"), std::string::npos);

    PauseTimeFile here;
    EXPECT_EQ(here.Load(), State::kMissing);
    // A missing file is written even though the page is unchanged, here with default index 1. The
    // message count below stays at 1, as a save that works reports nothing.
    EXPECT_TRUE(here.File().SaveFromPage(false));
    EXPECT_EQ(Get(PauseTimeFile::kFileName), Image().F(6.5f).I(1).b);
    EXPECT_EQ(reporter.messages.size(), 1u);
}

} // namespace
