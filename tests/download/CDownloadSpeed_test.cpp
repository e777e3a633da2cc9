/*
 * Checks the stored download speed, the page that edits it, and the limits of the progress box.
 * The speed tests put chosen bytes into kDownloadSpeedFile inside a scratch folder made current
 * for the test, then load them directly or through the page. The page picks up the file when shown
 * and writes it back in OnKillActive or OnBnClickedOk, so the tests compare the file's raw bytes
 * before and after those calls. The last test uses no files and drives the box by itself.
 */
#include "download/CDownloadSpeed.h"

#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "download/CDownLoadInProgress.h"
#include "download/CMediaDriveSelector.h"
#include "download/DownloadSpeedFile.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::string& path)
{
    Bytes b;
    ReadWholeFile(path, b);
    return b;
}

class DownloadSpeedTest : public ::testing::Test {
protected:
    DownloadSpeedTest() : guard(scratch.path()) {}
    // Finds a button by its Qt object name: "1061" is high speed, "1062" low speed. An unknown
    // name gives null, which the callers would dereference.
    QRadioButton* Radio(CDownloadSpeed& page, const char* id)
    {
        return page.findChild<QRadioButton*>(QString::fromLatin1(id));
    }
    // Must stay above guard: members are built in this order and guard needs the path. On
    // destruction guard goes first, before the folder does.
    testsupport::ScratchDir scratch;
    testsupport::CurrentDirGuard guard;
};

TEST_F(DownloadSpeedTest, FileIsOneLittleEndianInt)
{
    struct Case {
        const char* name;
        Bytes file; // empty: no file
        std::int32_t setting;
    } cases[] = {
        {"missing", {}, 0},         {"high", {0, 0, 0, 0}, 0},   {"low", {1, 0, 0, 0}, 1},
        {"other", {2, 0, 0, 0}, 2}, {"truncated", {1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // Each case starts without the file of the case before.
        DeleteFileAt(kDownloadSpeedFile);
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteFileAtomic(kDownloadSpeedFile, c.file));
        }
        // A value such as 2 comes back unchanged, while three bytes count as no setting: {1, 0, 0}
        // gives 0, not 1.
        EXPECT_EQ(LoadDownloadSpeed(), c.setting) << c.name;
    }
    ASSERT_TRUE(StoreDownloadSpeed(kLowSpeed));
    EXPECT_EQ(FileBytes(kDownloadSpeedFile), (Bytes{1, 0, 0, 0}));

    CDownloadSpeed page;
    Archive in = Archive::Loading({1, 0, 0, 0});
    page.Serialize(in);
    EXPECT_EQ(page.GetSpeed(), kLowSpeed);
    Archive out = Archive::Storing();
    page.Serialize(out);
    EXPECT_EQ(out.Bytes(), (Bytes{1, 0, 0, 0}));
}

TEST_F(DownloadSpeedTest, PageWritesTheFileWhenItLosesTheActiveState)
{
    CDownloadSpeed page;
    EXPECT_EQ(page.windowTitle(), "Download Speed");
    page.show(); // no file yet: High Speed
    EXPECT_TRUE(Radio(page, "1061")->isChecked());
    Radio(page, "1062")->click();
    EXPECT_EQ(page.GetSpeed(), kLowSpeed);
    EXPECT_TRUE(page.IsModified());
    EXPECT_FALSE(FileExists(kDownloadSpeedFile)) << "a click writes nothing yet";
    // Leaving the page (another tab, OK or Apply) writes what it shows.
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(FileBytes(kDownloadSpeedFile), (Bytes{1, 0, 0, 0}));
    Radio(page, "1061")->click();
    page.OnBnClickedOk();
    EXPECT_EQ(FileBytes(kDownloadSpeedFile), (Bytes{0, 0, 0, 0}));
    // Writing through OK does not clear the modified state that the click set.
    EXPECT_TRUE(page.IsModified());
}

TEST_F(DownloadSpeedTest, DamagedFileIsToldAndKeptUnlessThePageChanges)
{
    testsupport::FakeReporter reporter;
    ASSERT_TRUE(WriteFileAtomic(kDownloadSpeedFile, {1, 0}));
    CDownloadSpeed page;
    page.show();
    EXPECT_TRUE(Radio(page, "1061")->isChecked());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("DownloadSpeed.dat"), std::string::npos);
    // The page was shown but not changed, so it may be left without a question or a write.
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(FileBytes(kDownloadSpeedFile), (Bytes{1, 0})) << "unchanged page: the damaged file stays";
    Radio(page, "1062")->click();
    reporter.answers = {kResultCancelOrNo};
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(FileBytes(kDownloadSpeedFile), (Bytes{1, 0})) << "No keeps it";
    // The refused write left the page modified, so the same call asks again without another click.
    reporter.answers = {kResultYes};
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(FileBytes(kDownloadSpeedFile), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(FileBytes(std::string(kDownloadSpeedFile) + ".damaged"), (Bytes{1, 0}));
}

TEST_F(DownloadSpeedTest, PageNeverShownLeavesTheFileAlone)
{
    ASSERT_TRUE(WriteFileAtomic(kDownloadSpeedFile, {1, 0, 0, 0}));
    CDownloadSpeed page;
    // The stored 1 differs from the 0 that a missing file gives, so writing that default here
    // would show.
    page.OnOK();
    EXPECT_EQ(FileBytes(kDownloadSpeedFile), (Bytes{1, 0, 0, 0}));
    CMediaDriveSelector media;
    EXPECT_EQ(media.windowTitle(), "Media Drive");
}

TEST_F(DownloadSpeedTest, AnyOtherValueShowsNeitherRadio)
{
    ASSERT_TRUE(WriteFileAtomic(kDownloadSpeedFile, {2, 0, 0, 0}));
    CDownloadSpeed page;
    page.show();
    EXPECT_FALSE(Radio(page, "1061")->isChecked());
    EXPECT_FALSE(Radio(page, "1062")->isChecked());
    page.OnKillActive(); // nothing chosen: the value stays
    EXPECT_EQ(FileBytes(kDownloadSpeedFile), (Bytes{2, 0, 0, 0}));
}

TEST(DownLoadInProgress, PositionsBeyondTheRangeStayAtItsEnd)
{
    CDownLoadInProgress box;
    box.CreateModeless();
    EXPECT_EQ(box.windowTitle(), "Please wait  . . .");
    ASSERT_NE(box.ProgressBar(), nullptr);
    box.SetProgressRange(70);
    // QProgressBar ignores a value outside its range. Without a clamp in the box, -3 would leave
    // the 70 of the case before instead of showing 0.
    for (const auto& [pos, shown] : {std::pair{0, 0}, {35, 35}, {70, 70}, {71, 70}, {127, 70}, {-3, 0}}) {
        box.SetProgressPos(pos);
        EXPECT_EQ(box.ProgressBar()->value(), shown) << pos;
    }
    // No cancel: Escape leaves the box up, and it keeps the input from the other windows.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
}

} // namespace
