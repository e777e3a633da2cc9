// The hourly arrhythmia summary editor's figures and grid without its
// window: which type each column shows and writes back, the rows of a
// recording, the time labels, the limits of a typed value, the current cell,
// and TableDet.cfg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/CArrhythmia.h"
#include "data/CDateTime.h"
#include "panels/HourlySummaryTable.h"
#include "panels/TableLayout.h"
#include "support/ScratchDir.h"

namespace {

using Move = HourlySummaryTable::Move;

// Every hourly row of the table distinct: type t, hour h holds 100 t + h;
// maximum HR 150 + h, minimum HR 50 + h.
CArrhythmia DistinctTable()
{
    // The last argument of SetHourlyTable picks the kind of row: 1 for the counts of a type, 0 for
    // heart rates, where row 0 is the maximum and row 1 the minimum. Type 3 at hour 2 holds 302,
    // so a value found in the wrong place tells where it came from.
    CArrhythmia table;
    int row[24];
    for (int t = 0; t < CArrhythmia::kTypes; ++t) {
        for (int h = 0; h < 24; ++h)
            row[h] = 100 * t + h;
        table.SetHourlyTable(t, row, 1);
    }
    for (int h = 0; h < 24; ++h)
        row[h] = 150 + h;
    table.SetHourlyTable(0, row, 0);
    for (int h = 0; h < 24; ++h)
        row[h] = 50 + h;
    table.SetHourlyTable(1, row, 0);
    return table;
}

// Copies one row out as an array, so that a single EXPECT_EQ compares all 24 hours.
std::array<int, 24> Row(const CArrhythmia& table, int row, int kind)
{
    std::array<int, 24> out{};
    table.GetHourlyTable(row, out.data(), kind);
    return out;
}

TEST(HourlySummaryTable, EachColumnShowsItsHeadersTypeAndWritesItBack)
{
    // The column headers and their types as the report shows them.
    struct Column {
        const char* header1;
        const char* header2;
        int type;
    };
    // Entry 0 belongs to column 4. The types do not follow the column order, so a column number
    // can't be turned into a type by subtraction.
    const Column columns[] = {
        {"    VE", "", 3},         {"    VE", "   Pair", 4}, {" VTach", "", 5},
        {" Pause", "", 0},         {"   SVE", "", 7},        {" SVRun", "", 9},
        {"   Bi-", "geminy", 1},   {"   Tri-", "geminy", 2}, {" Brady", " cardia", 10},
        {" Tachy", " cardia", 11}, {"   SVE", "   Pair", 8}, {"  RonT", "", 6},
    };
    const CArrhythmia source = DistinctTable();
    int analysed[24] = {};
    // Hours count from 0 and table rows from 1: hour 3 is looked up below in row 4.
    analysed[3] = 57;
    HourlySummaryTable table;
    // The length is in samples, 100 a second: 360000 make an hour, so this recording fills 24
    // rows.
    table.Load(source, analysed, 24 * 360000);
    for (int c = 4; c <= 15; ++c) {
        const Column& expected = columns[c - 4];
        SCOPED_TRACE(c);
        EXPECT_STREQ(HourlySummaryTable::kHeader1[static_cast<std::size_t>(c)], expected.header1);
        EXPECT_STREQ(HourlySummaryTable::kHeader2[static_cast<std::size_t>(c)], expected.header2);
        // Rows 1 and 24 are hours 0 and 23, the two ends of the type's row.
        EXPECT_EQ(table.Value(1, c), 100 * expected.type);
        EXPECT_EQ(table.Value(24, c), 100 * expected.type + 23);
    }
    EXPECT_EQ(table.Value(5, 1), 54);  // minimum HR
    EXPECT_EQ(table.Value(5, 3), 154); // maximum HR
    // Row 5 is hour 4, with 54 and 154, so the average is 104.
    EXPECT_EQ(table.Value(5, 2), (54 + 154) / 2);
    EXPECT_EQ(table.Value(4, 16), 57); // analysed minutes

    // Nothing edited: written into a cleared table, every row comes back.
    CArrhythmia written;
    table.WriteBack(written);
    for (int t = 0; t < CArrhythmia::kTypes; ++t)
        EXPECT_EQ(Row(written, t, 1), Row(source, t, 1)) << t;
    EXPECT_EQ(Row(written, 0, 0), Row(source, 0, 0));
    EXPECT_EQ(Row(written, 1, 0), Row(source, 1, 0));

    // An edited count reaches its own type only.
    table.SelectCell(2, 7);
    // Store writes to the current cell, here row 2 of the Pause column: hour 1 of type 0. The
    // arrhythmia table gets the 9 only with WriteBack.
    table.Store(9);
    table.WriteBack(written);
    EXPECT_EQ(Row(written, 0, 1)[1], 9);
    EXPECT_EQ(Row(written, 0, 1)[0], 0);
    // Starts at 1 because type 0 is the one just edited.
    for (int t = 1; t < CArrhythmia::kTypes; ++t)
        EXPECT_EQ(Row(written, t, 1), Row(source, t, 1)) << t;
}

TEST(HourlySummaryTable, RowsOfTheRecordingAndTheirTimeLabels)
{
    struct Case {
        int samples, hours;
    };
    // A begun hour gets a row of its own when enough of it was recorded: 20 minutes past the tenth
    // hour give 11 rows, 30 seconds past it still give 10. 26 hours stop at 24, and 59 seconds
    // (5900 samples) give none.
    const Case cases[] = {
        {(10 * 3600 + 20 * 60) * 100, 11}, {24 * 360000, 24}, {26 * 360000, 24},
        {(10 * 3600 + 30) * 100, 10},      {5900, 0},         {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HourlySummaryTable::HoursShown(c.samples), c.hours) << c.samples;

    // A label is the time its hour ends, start + (index + 1) hours: 08:40 gives 09:40 at index 0,
    // passes midnight to 00:40 at index 15 and is back at 08:40 at index 23.
    const auto labels = HourlySummaryTable::TimeLabels(CDateTime(8, 40, 0, 15, 1, 2024, 0));
    EXPECT_EQ(labels[0], "09:40");
    EXPECT_EQ(labels[15], "00:40");
    EXPECT_EQ(labels[23], "08:40");
}

TEST(HourlySummaryTable, TheCurrentCellStaysOnTheRowsOfTheRecording)
{
    HourlySummaryTable table;
    // A null pointer for the analysed minutes is accepted. 10 hours 20 minutes give 11 rows.
    table.Load(CArrhythmia(), nullptr, (10 * 3600 + 20 * 60) * 100);
    EXPECT_EQ(table.Row(), 1);
    EXPECT_EQ(table.Column(), 1);
    table.MoveCell(Move::Up);
    table.MoveCell(Move::Left);
    EXPECT_EQ(table.Row(), 1);
    EXPECT_EQ(table.Column(), 1);
    // Twenty steps are more than the 11 rows and 16 columns, so the cell must stop at the last of
    // each and not wrap round.
    for (int i = 0; i < 20; ++i) {
        table.MoveCell(Move::Down);
        table.MoveCell(Move::Right);
    }
    EXPECT_EQ(table.Row(), 11);
    EXPECT_EQ(table.Column(), 16);
    // Refused are row 12, past the recording, and then column 0 and row 0, since the cells that
    // can be selected count from 1.
    EXPECT_FALSE(table.SelectCell(12, 4));
    EXPECT_FALSE(table.SelectCell(3, 0));
    EXPECT_FALSE(table.SelectCell(0, 3));
    EXPECT_TRUE(table.SelectCell(11, 4));
    EXPECT_EQ(table.Value(12, 4), 0);

    // Less than a minute recorded: the cell stays on the first row.
    HourlySummaryTable shortTable;
    shortTable.Load(CArrhythmia(), nullptr, 4000);
    shortTable.MoveCell(Move::Down);
    // Row() says 1 even though no row can be selected, so it does not prove that the recording has
    // rows.
    EXPECT_EQ(shortTable.Row(), 1);
    EXPECT_FALSE(shortTable.SelectCell(1, 1));
}

TEST(HourlySummaryTable, LimitsOfATypedValue)
{
    CArrhythmia source;
    // Index 0 is table row 1: its limits are 60 and 120, those of row 2 are 90 and 220.
    int maxHr[24] = {}, minHr[24] = {};
    maxHr[0] = 120;
    minHr[0] = 60;
    maxHr[1] = 220;
    minHr[1] = 90;
    // An hour whose rates never passed the tests keeps 220 / 20.
    maxHr[2] = 20;
    minHr[2] = 220;
    source.SetHourlyTable(0, maxHr, 0);
    source.SetHourlyTable(1, minHr, 0);
    HourlySummaryTable table;
    table.Load(source, nullptr, 24 * 360000);
    struct Case {
        int row, column, value;
        const char* message;
    };
    // The fixed limit of 220 is tested before the other rate of the hour: 221 in row 1 also passes
    // the maximum of 120, yet the message is about 220. Limits are inclusive, so 120, 60 and 900
    // are accepted. In row 3 the minimum of 220 stands above the maximum of 20, and only the value
    // already held gets through; 219 is refused. Column 2 takes 5000 here because Store ignores it
    // anyway.
    const Case cases[] = {
        {1, 1, 221, "HR value cannot exceed 220"},
        {1, 3, 221, "HR value cannot exceed 220"},
        {2, 1, 220, ""}, // the maximum is 220
        {1, 1, 121, "Min HR value cannot exceed Max HR value of 120"},
        {1, 1, 120, ""},
        {1, 3, 59, "Max HR value cannot be less than Min HR value of 60"},
        {1, 3, 60, ""},
        {1, 4, 901, "Arrhythmia count cannot exceed 900"},
        {1, 15, 901, "Arrhythmia count cannot exceed 900"},
        {1, 9, 900, ""},
        {1, 2, 5000, ""},
        {3, 1, 220, ""}, // the value it holds: an untouched cell never holds the editor
        {3, 1, 219, "Min HR value cannot exceed Max HR value of 20"},
    };
    for (const Case& c : cases) {
        // Validate judges the value for the current cell, so the cell must be selected first.
        ASSERT_TRUE(table.SelectCell(c.row, c.column));
        EXPECT_EQ(table.Validate(c.value), c.message) << c.row << "," << c.column << ": " << c.value;
    }
    // The average follows its row and typing into it changes nothing.
    ASSERT_TRUE(table.SelectCell(1, 1));
    // With the minimum at 80 and the maximum still 120 the average goes from 90 to 100.
    table.Store(80);
    EXPECT_EQ(table.Value(1, 2), 100);
    ASSERT_TRUE(table.SelectCell(1, 2));
    table.Store(7);
    EXPECT_EQ(table.Value(1, 2), 100);
    EXPECT_TRUE(HourlySummaryTable::IsReadOnly(2));
    EXPECT_TRUE(HourlySummaryTable::IsReadOnly(16));
    EXPECT_FALSE(HourlySummaryTable::IsReadOnly(3));
}

// ---- TableDet.cfg ----------------------------------------------------------------

TEST(TableLayout, TheShippedFileIsTheBuiltInGridAndFitsTheWindow)
{
    // HOLTER_SOURCE_DIR has to be set for this test: getenv returns null for a missing variable,
    // and a path can't be made from that.
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("HOLTER_SOURCE_DIR")) / "resources" / TableLayout::kFileName;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    TableLayout layout;
    std::string problem;
    ASSERT_TRUE(ParseTableLayout(text.str(), layout, problem)) << problem;
    const TableLayout builtIn = TableLayout::BuiltIn();
    EXPECT_EQ(layout.Format(), builtIn.Format());
    // Compares the text itself, so spacing, decimals and line ends of the shipped file must be
    // just what Format writes.
    EXPECT_EQ(text.str(), builtIn.Format());

    const auto cells = layout.Cells(1000, 500);
    // Cells come row by row, the header row and the label column included: 25 rows of 17, so index
    // 17 is the first cell of row 1.
    ASSERT_EQ(cells.size(), 25u * 17u);
    // Positions are fractions of the window. An origin of 0.02, 0.04 with steps of 0.0565, 0.034
    // gives left 20 and top 20, right 76.5 cut to 76, and bottom 37.
    EXPECT_EQ(cells[0], (TableLayout::Cell{20, 20, 76, 37}));
    EXPECT_EQ(cells[1].left, 76);
    EXPECT_EQ(cells[17].top, 37); // row 1 begins under the header
    const TableLayout::Cell last = cells.back();
    EXPECT_LE(last.right, 1000);
    EXPECT_LE(last.bottom, 460); // room for OK and Cancel below
    for (std::size_t i = 1; i < cells.size(); ++i) {
        // The first cell of a row has no left neighbour. For the others the edges must meet
        // exactly, so that rounding leaves no gap or overlap.
        if (i % 17 != 0) {
            EXPECT_EQ(cells[i].left, cells[i - 1].right) << i;
        }
    }
}

TEST(TableLayout, FilesTheEditorCannotDrawAreRefused)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // The first line counts grid lines, one more than the 25 rows and 17 columns; then come the
    // left edge and column width, and the top edge and row height. A width of 0.06 is refused
    // because 0.02 + 17 * 0.06 = 1.04 passes the full width of 1. Spaces round the commas, CRLF, a
    // blank line and a missing last line end are accepted.
    const Case cases[] = {
        {"26, 18\n0.02, 0.0565\n0.04, 0.034\n", true},
        {"26 ,18\r\n 0.020000 , 0.056500\r\n\r\n0.040000,0.034000", true},
        {"25, 18\n0.02, 0.0565\n0.04, 0.034\n", false}, // another grid
        {"26, 17\n0.02, 0.0565\n0.04, 0.034\n", false},
        {"26 18\n0.02, 0.0565\n0.04, 0.034\n", false},  // no comma
        {"26, 18\n0.02, 0.0565\n", false},              // a line short
        {"26, 18\n0,02, 0,0565\n0,04, 0,034\n", false}, // decimal commas
        {"26, 18\nnan, 0.0565\n0.04, 0.034\n", false},
        {"26, 18\n0.02, inf\n0.04, 0.034\n", false},
        {"26, 18\n-0.02, 0.0565\n0.04, 0.034\n", false},
        {"26, 18\n0.02, 0.06\n0.04, 0.034\n", false}, // past the right edge
        {"26, 18\n0.02, 0.0565\n0.04, 0.0\n", false}, // no rows
        {"26, 18\n0.02, 0.0565\n0.04, -0.03\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        TableLayout layout;
        std::string problem;
        EXPECT_EQ(ParseTableLayout(c.text, layout, problem), c.ok) << c.text;
        // The problem text is filled exactly when the parse fails, so callers can show it as the
        // reason.
        EXPECT_EQ(problem.empty(), c.ok) << c.text;
    }
}

TEST(TableLayout, AMissingOrDamagedFileIsToldAndTheBuiltInGridTaken)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file(TableLayout::kFileName);
    std::string problem;
    // The file does not exist yet. A layout comes back in any case, and the problem text is what
    // tells that it is not from the file.
    TableLayout layout = LoadTableLayout(path, problem);
    EXPECT_NE(problem.find("Unable to open"), std::string::npos) << problem;
    EXPECT_NE(problem.find(std::string("TableDet.cfg in ") + dir.path().string()), std::string::npos)
        << problem;
    EXPECT_EQ(layout.Format(), TableLayout::BuiltIn().Format());

    // The numbers parse, but 0.5 + 17 * 0.5 = 9 lies far outside the window, which counts as
    // damage.
    std::ofstream(path) << "26, 18\n0.5, 0.5\n";
    layout = LoadTableLayout(path, problem);
    EXPECT_NE(problem.find("Damaged"), std::string::npos) << problem;
    EXPECT_EQ(layout.Format(), TableLayout::BuiltIn().Format());

    // This grid fits: 0.01 + 17 * 0.05 = 0.86 across and 0.05 + 25 * 0.03 = 0.8 down.
    std::ofstream(path) << "26, 18\n0.01, 0.05\n0.05, 0.03\n";
    layout = LoadTableLayout(path, problem);
    // The string still held the message of the load before, so a good load has to clear it.
    EXPECT_EQ(problem, "");
    EXPECT_FLOAT_EQ(layout.dx, 0.05f);
}

} // namespace
