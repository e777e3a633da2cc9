// PrnSettings.dat: its byte layout, what each version reads, and a damaged
// file refused whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "PrnSettingsImage.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "printing/CPrintSettings.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

using printtest::ByteImage;

std::vector<std::uint8_t> Store(const CPrintSettings& s)
{
    CPrintSettings copy = s;
    Archive ar = Archive::Storing();
    copy.Serialize(ar);
    return ar.TakeBytes();
}

CPrintSettings Loaded(const std::vector<std::uint8_t>& bytes, CPrintSettings start = {})
{
    Archive ar = Archive::Loading(bytes);
    start.Serialize(ar);
    return start;
}

CPrintSettings EveryFieldSet()
{
    CPrintSettings s;
    for (int i = 0; i < CPrintSettings::kTitleCount; ++i)
        s.SetReportTitle(i, "Title " + std::to_string(i));
    s.SetReportTitle(4, std::string(300, 'x')); // a long length prefix
    s.SetReportTitle(5, "Caf\xE9 \xABsp\xE9"
                        "cial\xBB"); // Windows-1252 bytes
    s.SetTitlePosition(kTitleCenter);
    for (int i = 0; i < kReportFontCount; ++i)
        s.SetFont(i, ReportFontChoice{i, 3 - i, (i + 1) % 4, (i + 2) % 4, i % 2});
    s.SetFontTarget(kFontSummaryReport);
    s.SetColourPrinting(1);
    s.SetGrayBackground(1);
    s.SetGridStyle(kGridNone);
    s.SetArrhythmiaInColour(1);
    s.SetBradyTachyInColour(1);
    return s;
}

TEST(PrnSettings, FirstSaveIsTheByteImage)
{
    CPrintSettings s;
    s.ApplyPageDefaults();
    const std::vector<std::uint8_t> image = printtest::FirstSaveImage();
    EXPECT_EQ(image.size(), 308u);
    EXPECT_EQ(Store(s), image);
    // Read back, the image gives the same settings.
    EXPECT_EQ(Loaded(image), s);
}

TEST(PrnSettings, EveryFieldRoundTripsThroughTheFile)
{
    testsupport::ScratchDir dir;
    const CPrintSettings s = EveryFieldSet();
    ASSERT_TRUE(s.Save(dir.file("PrnSettings.dat")));
    CPrintSettings read;
    EXPECT_EQ(read.Load(dir.file("PrnSettings.dat")), CPrintSettings::LoadResult::kRead);
    EXPECT_EQ(read, s);
    // A 300-character title is written with the 0xFF escape and a 16-bit length.
    const std::vector<std::uint8_t> bytes = Store(s);
    std::size_t at = 4;
    for (int i = 0; i < 4; ++i)
        at += 1 + s.GetReportTitle(i).size();
    EXPECT_EQ(bytes[at], 0xFF);
    EXPECT_EQ(bytes[at + 1] | (bytes[at + 2] << 8), 300);
}

TEST(PrnSettings, FontRecordsAreSizeBeforeStyleInTheFile)
{
    // Times New Roman, Bold Italic, "16", Red, underlined.
    CPrintSettings s;
    s.ApplyPageDefaults();
    s.SetFont(kFontHospitalName, ReportFontChoice{1, 3, 2, 2, 1});
    const std::vector<std::uint8_t> bytes = Store(s);
    // Record 1 follows the titles (200 bytes), the title position and record 0.
    const std::size_t record1 = 200 + 4 + 20;
    const int expected[] = {1, 2, 3, 2, 1}; // face, size, style, colour, underline
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(bytes[record1 + 4 * static_cast<std::size_t>(k)], expected[k]) << k;
    EXPECT_EQ(Loaded(bytes).GetFont(kFontHospitalName), (ReportFontChoice{1, 3, 2, 2, 1}));
}

TEST(PrnSettings, OlderVersionsReadOnlyTheirFields)
{
    CPrintSettings start;
    start.SetBradyTachyInColour(1);
    start.SetReportTitle(0, "kept");

    // Version 1.0: everything but the last field, which keeps its value.
    std::vector<std::uint8_t> v1 = Store(EveryFieldSet());
    v1.resize(v1.size() - 4);
    v1[0] = 0x00, v1[1] = 0x00, v1[2] = 0x80, v1[3] = 0x3F; // 1.0f
    const CPrintSettings one = Loaded(v1, start);
    EXPECT_EQ(one.GetReportTitle(0), "Title 0");
    EXPECT_EQ(one.GetGridStyle(), kGridNone);
    EXPECT_EQ(one.IsBradyTachyInColour(), 1);
    EXPECT_EQ(Loaded(v1).IsBradyTachyInColour(), 0);

    // Version 0.5: nothing but the version.
    const CPrintSettings half = Loaded(ByteImage().Float(0.5f).bytes, start);
    EXPECT_EQ(half.GetVersion(), 0.5f);
    EXPECT_EQ(half.GetReportTitle(0), "kept");

    // A newer file is read as far as this program knows it.
    std::vector<std::uint8_t> newer = Store(EveryFieldSet());
    newer[3] = 0x41; // version 26.0, with trailing bytes this program does not know
    newer.insert(newer.end(), {1, 2, 3, 4});
    CPrintSettings n;
    Archive ar = Archive::Loading(newer);
    n.Serialize(ar);
    EXPECT_EQ(n.GetReportTitle(1), "Title 1");
}

TEST(PrnSettings, DamagedFileIsRefusedWholeAndKept)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("PrnSettings.dat");
    const std::vector<std::uint8_t> whole = Store(EveryFieldSet());
    CPrintSettings start;
    start.SetReportTitle(2, "as before");
    // Every cut of a whole file is damaged, and none changes what was there.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        ASSERT_TRUE(WriteFileAtomic(path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + n)));
        CPrintSettings s = start;
        std::string problem;
        ASSERT_EQ(s.Load(path, &problem), CPrintSettings::LoadResult::kDamaged) << n;
        EXPECT_EQ(s, start) << n;
        EXPECT_NE(problem.find("PrnSettings.dat is damaged"), std::string::npos) << problem;
    }
    // A string claiming more bytes than the file holds.
    ASSERT_TRUE(WriteFileAtomic(path, ByteImage().Float(6.5f).U32(0xFFFFFFFFu).bytes));
    CPrintSettings s;
    EXPECT_EQ(s.Load(path), CPrintSettings::LoadResult::kDamaged);
    EXPECT_EQ(s.Load(dir.file("absent.dat")), CPrintSettings::LoadResult::kMissing);
    // A FIFO in the file's place is refused at once, by name.
    const std::string fifo = dir.file("fifo.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string problem;
    EXPECT_EQ(s.Load(fifo, &problem), CPrintSettings::LoadResult::kDamaged);
    EXPECT_EQ(problem, fifo + " cannot be read: cannot read " + fifo + ": not a regular file");
}

TEST(PrnSettings, PrintJobsUseTheFileOrTheDefaults)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("PrnSettings.dat");
    testsupport::FakeReporter reporter;

    // Missing: what the settings page shows without a file (the header on the
    // left, the dotted grid, no colour), the default titles (title 8
    // included) and every font record 0; nothing said.
    const CPrintSettings missing = CPrintSettings::LoadForPrinting(path);
    EXPECT_EQ(missing.GetReportTitle(0), "Summary Report");
    EXPECT_EQ(missing.GetReportTitle(8), "20 Seconds Disclosure Report");
    EXPECT_EQ(missing.GetTitlePosition(), kTitleLeft);
    EXPECT_EQ(missing.GetGridStyle(), kGridDotted);
    EXPECT_EQ(missing.IsColourPrinting(), 0);
    EXPECT_EQ(missing.IsGrayBackground(), 0);
    EXPECT_EQ(missing.GetFont(kFontSummaryReport), ReportFontChoice{});
    CPrintSettings page;
    page.ApplyPageDefaults();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(missing.GetReportTitle(i), page.GetReportTitle(i)) << i;
    EXPECT_EQ(missing.GetTitlePosition(), page.GetTitlePosition());
    EXPECT_EQ(missing.GetGridStyle(), page.GetGridStyle());
    EXPECT_TRUE(reporter.messages.empty());

    // Damaged: the same defaults, one message, the file as it was.
    const std::vector<std::uint8_t> cut = {0x00, 0x00, 0xD0, 0x40, 0x05, 'S'};
    ASSERT_TRUE(WriteFileAtomic(path, cut));
    const CPrintSettings damaged = CPrintSettings::LoadForPrinting(path);
    EXPECT_EQ(damaged, missing);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("damaged"), std::string::npos);
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    EXPECT_EQ(after, cut);

    // Whole: as written.
    ASSERT_TRUE(EveryFieldSet().Save(path));
    EXPECT_EQ(CPrintSettings::LoadForPrinting(path), EveryFieldSet());
}

} // namespace
