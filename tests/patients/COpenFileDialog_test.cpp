/*
 * Adds three patients to a registry on disk, then checks the row order, the file names built from
 * rows and the deletion of tests. A fresh dialog finally reloads the registry to prove that the
 * deletion was saved.
 */
#include "patients/COpenFileDialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

using testsupport::FakeReporter;
using testsupport::ScratchDir;

TEST(COpenFileDialog, RowsShowTheNewestFirstAndNameTheirFiles)
{
    ScratchDir dir;
    // File names here are relative, so the working directory must be the scratch folder.
    testsupport::CurrentDirGuard cd(dir.path());
    FakeReporter reporter;
    {
        COpenFileDialog adder;
        for (const char* name : {"Mr. A", "Mr. B", "Mr. C"})
            ASSERT_NE(adder.AddPatient("", name, 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), 0);
    }
    COpenFileDialog dialog;
    EXPECT_EQ(dialog.GetFileName(), "");
    ASSERT_TRUE(dialog.LoadOrSaveRegistry(true));
    dialog.FillRows();
    ASSERT_EQ(dialog.Rows().size(), 3u);
    EXPECT_EQ(dialog.Rows()[0].name, "Mr. C");
    // Row 2 is the oldest patient, with serial number 1. Building a name also makes it the one
    // GetFileName returns.
    EXPECT_EQ(dialog.BuildFileName("hol", 2), "Mr. A 30Y M 1 01-06-2020 08-00 hrs.hol");
    EXPECT_EQ(dialog.GetFileName(), "Mr. A 30Y M 1 01-06-2020 08-00 hrs.hol");

    for (const char* ext : {"hol", "ecg"})
        std::ofstream(dialog.BuildFileName(ext, 0)) << "x";
    const std::string openTest = dialog.BuildFileName("hol", 1);
    dialog.SetOpenTest(openTest);
    // Row 0 is listed twice but removed once; a second removal would have taken another patient.
    // Row 1 is the open test and is refused with a message.
    dialog.DeleteSelectedTests({0, 1, 0});

    // The open test's row stays; the other goes with its files.
    ASSERT_EQ(dialog.Rows().size(), 2u);
    EXPECT_EQ(dialog.Rows()[0].name, "Mr. B");
    EXPECT_EQ(dialog.Rows()[1].name, "Mr. A");
    EXPECT_FALSE(FileExists("Mr. C 30Y M 3 01-06-2020 08-00 hrs.hol"));
    EXPECT_FALSE(FileExists("Mr. C 30Y M 3 01-06-2020 08-00 hrs.ecg"));
    ASSERT_EQ(reporter.messages.size(), 1u);

    COpenFileDialog reloaded;
    ASSERT_TRUE(reloaded.LoadOrSaveRegistry(true));
    EXPECT_EQ(reloaded.Registry().Count(), 2);
    // Serial number 3 was deleted but is not given out again.
    EXPECT_EQ(reloaded.GetNextSerialNo(), 4);
}

} // namespace
