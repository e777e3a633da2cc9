#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "patients/CInstallationDialog.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "support/ScratchDir.h"

namespace {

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
    EXPECT_TRUE(CInstallationDialog::ShouldShowAtStartUp(folder));
    {
        CInstallationDialog dialog;
        dialog.Load(folder);
        QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
        dialog.exec();
        EXPECT_FALSE(FileExists(dir.file("Install.dat")));
    }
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

TEST(InstallationDialog, FontFactorChangesBelow600)
{
    EXPECT_EQ(CInstallationDialog::FontPixelHeight(599), 4 * static_cast<int>(599 * 4.0 / 534));
    EXPECT_EQ(CInstallationDialog::FontPixelHeight(600), 4 * static_cast<int>(600 * 3.5 / 534));
    EXPECT_GT(CInstallationDialog::FontPixelHeight(599), CInstallationDialog::FontPixelHeight(600));
}

} // namespace
