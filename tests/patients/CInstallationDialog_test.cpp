/*
 * Checks a start-up advice dialog whose "do not show again" tick is kept in Install.dat as a
 * version followed by a flag. The byte layout is tested through Serialize alone, with no window.
 * The other tests run the dialog modally in a scratch folder, with a queued callback playing the
 * user, and then ask ShouldShowAtStartUp what the next start would do.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "patients/CInstallationDialog.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

// Serialize works in both directions, and the archive decides which: Storing here, Loading in the
// test below.
std::vector<std::uint8_t> StoredDefault()
{
    CInstallationDialog dialog;
    Archive ar = Archive::Storing();
    dialog.Serialize(ar);
    return ar.TakeBytes();
}

TEST(InstallationDialog, FileIsVersionThenFlag)
{
    // 6.5f little-endian, then the flag.
    EXPECT_EQ(StoredDefault(), (std::vector<std::uint8_t>{0x00, 0x00, 0xD0, 0x40, 0, 0, 0, 0}));
    // A flag of 1 means do not show. The last case holds 0x3F000000, which is version 0.5, so its
    // flag of 1 has no effect and the dialog still shows.
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool shows;
    } cases[] = {
        {{0x00, 0x00, 0xD0, 0x40, 1, 0, 0, 0}, false},
        {{0x00, 0x00, 0xD0, 0x40, 0, 0, 0, 0}, true},
        // Before version 1.0 the flag is not read.
        {{0x00, 0x00, 0x00, 0x3F, 1, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        CInstallationDialog dialog;
        Archive ar = Archive::Loading(c.bytes);
        dialog.Serialize(ar);
        EXPECT_EQ(dialog.ShouldShow(), c.shows);
    }
}

TEST(InstallationDialog, OkStoresTheTickAndEscapeWritesNothing)
{
    testsupport::ScratchDir dir;
    const std::string folder = dir.path().string();
    // With no file yet, as on a first start, the advice is shown.
    EXPECT_TRUE(CInstallationDialog::ShouldShowAtStartUp(folder));
    {
        CInstallationDialog dialog;
        dialog.Load(folder);
        // exec() blocks until the dialog closes, so the action must be queued beforehand. A zero
        // timer fires once the dialog's event loop is running.
        QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
        dialog.exec();
        EXPECT_FALSE(FileExists(dir.file("Install.dat")));
    }
    // The second pass saves over the file left by the first, so an existing flag of 0 is also
    // shown to be replaceable.
    for (bool tick : {false, true}) {
        CInstallationDialog dialog;
        dialog.Load(folder);
        QTimer::singleShot(0, &dialog, [&] {
            // The box starts unticked every time.
            EXPECT_FALSE(dialog.DoNotShowBox()->isChecked());
            dialog.DoNotShowBox()->setChecked(tick);
            dialog.OkButton()->click();
        });
        dialog.exec();
        EXPECT_EQ(CInstallationDialog::ShouldShowAtStartUp(folder), !tick);
    }
}

TEST(InstallationDialog, DamagedFileShowsTheAdviceIsToldAndIsReplacedOnlyWhenAgreed)
{
    testsupport::ScratchDir dir;
    testsupport::FakeReporter reporter;
    const std::string folder = dir.path().string();
    // The version is whole, but only two of the flag's four bytes are there. The 1 among them must
    // not be taken as a tick.
    const std::vector<std::uint8_t> damaged = {0x00, 0x00, 0xD0, 0x40, 1, 0};
    ASSERT_TRUE(WriteFileAtomic(dir.file("Install.dat"), damaged));
    EXPECT_TRUE(CInstallationDialog::ShouldShowAtStartUp(folder));
    // No comes first because it leaves the damaged file in place for the Yes pass, which replaces
    // it.
    for (int answer : {kResultCancelOrNo, kResultYes}) {
        CInstallationDialog dialog;
        dialog.Load(folder);
        // Answers are used in order: the first closes the notice about the damaged file, the
        // second replies to the question asked at OK.
        reporter.answers = {kResultOk, answer};
        QTimer::singleShot(0, &dialog, [&] {
            dialog.DoNotShowBox()->setChecked(true);
            dialog.OkButton()->click();
        });
        dialog.exec();
        ASSERT_EQ(reporter.messages.size(), 2u) << "told at the start, asked at OK";
        EXPECT_NE(reporter.messages[0].text.find("Install.dat"), std::string::npos);
        reporter.messages.clear();
        std::vector<std::uint8_t> now;
        ReadWholeFile(dir.file("Install.dat"), now);
        if (answer == kResultYes) {
            EXPECT_EQ(now, (std::vector<std::uint8_t>{0x00, 0x00, 0xD0, 0x40, 1, 0, 0, 0}));
            std::vector<std::uint8_t> copy;
            ReadWholeFile(dir.file("Install.dat.damaged"), copy);
            EXPECT_EQ(copy, damaged);
            EXPECT_FALSE(CInstallationDialog::ShouldShowAtStartUp(folder));
        } else {
            EXPECT_EQ(now, damaged) << "No keeps the file";
        }
    }
}

// The cast drops the fraction before the multiplication by 4. At 599 the quotient is about 4.49,
// giving 16; at 600 it is about 3.93, giving 12. The font therefore gets smaller as the height
// crosses 600.
TEST(InstallationDialog, FontFactorChangesBelow600)
{
    EXPECT_EQ(CInstallationDialog::FontPixelHeight(599), 4 * static_cast<int>(599 * 4.0 / 534));
    EXPECT_EQ(CInstallationDialog::FontPixelHeight(600), 4 * static_cast<int>(600 * 3.5 / 534));
    EXPECT_GT(CInstallationDialog::FontPixelHeight(599), CInstallationDialog::FontPixelHeight(600));
}

} // namespace
