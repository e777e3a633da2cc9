// A test document saved over and over and killed at random points: the .hol
// always opens whole, and killed saves leave at most one temporary file.
#include <gtest/gtest.h>

#include "data/COndrimaDoc.h"
#include "platform/FileUtil.h"
#include "support/KilledSaves.h"
#include "support/ScratchDir.h"

namespace {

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

} // namespace
