/*
 * Reads, checks and writes out the grid of the summary table and turns it into pixel rectangles.
 * LoadTableLayout passes the file's text to ParseTableLayout, which sets its result only after all
 * checks have passed; on a failure the caller gets the built-in grid and a problem text. Cells
 * scales the fractions to the client size it is given, so its rectangles hold for that size alone.
 */
#include "panels/TableLayout.h"

#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"

namespace {

// The non-empty lines of a text file.
std::vector<std::string_view> Lines(std::string_view text)
{
    // Views into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Blank lines are skipped and so do not shift the numbering of the three lines that count.
        if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            lines.push_back(line);
        // After a last line without a newline, end + 1 would wrap round to 0, nothing would be
        // removed and the loop would not end.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// "a, b": the two halves around the one comma.
bool SplitPair(std::string_view line, std::string_view& first, std::string_view& second)
{
    const auto comma = line.find(',');
    // A second comma is refused, so numbers written with decimal commas, as in "0,02, 0,05", are
    // not misread.
    if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos)
        return false;
    first = line.substr(0, comma);
    second = line.substr(comma + 1);
    return true;
}

bool ParseFractionPair(std::string_view line, float& start, float& step)
{
    std::string_view a, b;
    return SplitPair(line, a, b) && ParseFloat(a, start) && ParseFloat(b, step) && std::isfinite(start) &&
           std::isfinite(step);
}

// The first line at `start`, `lines` - 1 steps on: the grid must lie in the window.
bool FitsAcross(float start, float step, int lines)
{
    // A number of lines has one step fewer between them. The built-in grid ends at 0.02 + 17 *
    // 0.0565 = 0.9805 across and at 0.04 + 25 * 0.034 = 0.89 down.
    const double last = static_cast<double>(start) + static_cast<double>(step) * (lines - 1);
    return start >= 0.0f && step > 0.0f && last <= 1.0;
}

} // namespace

std::vector<TableLayout::Cell> TableLayout::Cells(int clientWidth, int clientHeight) const
{
    std::vector<Cell> cells;
    // Fewer than two lines enclose no cell, and a negative product of rows and columns would reach
    // reserve as a huge size.
    if (horizontalLines < 2 || verticalLines < 2)
        return cells;
    const float w = static_cast<float>(clientWidth);
    const float h = static_cast<float>(clientHeight);
    auto x = [&](int i) { return x0 + static_cast<float>(i) * dx; };
    auto y = [&](int j) { return y0 + static_cast<float>(j) * dy; };
    cells.reserve(static_cast<std::size_t>(Rows() * Columns()));
    // A cell's right edge comes from the same expression as its neighbour's left edge, so the two
    // meet after truncation: at width 1000, 0.0765 gives 76.5 and both edges become 76.
    for (int j = 0; j < Rows(); ++j)
        for (int i = 0; i < Columns(); ++i)
            cells.push_back({static_cast<int>(x(i) * w), static_cast<int>(y(j) * h),
                             static_cast<int>(x(i + 1) * w), static_cast<int>(y(j + 1) * h)});
    return cells;
}

TableLayout TableLayout::BuiltIn()
{
    TableLayout layout;
    layout.x0 = 0.02f;
    layout.dx = 0.0565f;
    layout.y0 = 0.04f;
    layout.dy = 0.034f;
    return layout;
}

std::string TableLayout::Format() const
{
    return StrFormat("%d, %d\n%f, %f\n%f, %f\n", horizontalLines, verticalLines, static_cast<double>(x0),
                     static_cast<double>(dx), static_cast<double>(y0), static_cast<double>(dy));
}

bool ParseTableLayout(const std::string& text, TableLayout& out, std::string& problem)
{
    const std::vector<std::string_view> lines = Lines(text);
    // Lines after the third are allowed and not read.
    if (lines.size() < 3) {
        problem = StrFormat("3 lines expected, %d found", static_cast<int>(lines.size()));
        return false;
    }
    TableLayout layout;
    std::string_view a, b;
    if (!SplitPair(lines[0], a, b) || !ParseInt(a, layout.horizontalLines) ||
        !ParseInt(b, layout.verticalLines)) {
        problem = "no line counts on the first line";
        return false;
    }
    if (layout.horizontalLines != TableLayout::kHorizontalLines ||
        layout.verticalLines != TableLayout::kVerticalLines) {
        problem = StrFormat("%d x %d grid lines where the table has %d x %d", layout.horizontalLines,
                            layout.verticalLines, TableLayout::kHorizontalLines, TableLayout::kVerticalLines);
        return false;
    }
    if (!ParseFractionPair(lines[1], layout.x0, layout.dx) ||
        !ParseFractionPair(lines[2], layout.y0, layout.dy)) {
        problem = "two numbers expected on the second and third lines";
        return false;
    }
    if (!FitsAcross(layout.x0, layout.dx, layout.verticalLines) ||
        !FitsAcross(layout.y0, layout.dy, layout.horizontalLines)) {
        problem = "the grid does not lie inside the window";
        return false;
    }
    out = layout;
    return true;
}

TableLayout LoadTableLayout(const std::string& path, std::string& problem)
{
    // An empty text means success further down, so one left over from an earlier call would make a
    // good file count as damaged.
    problem.clear();
    // With ec a failure to resolve the path does not throw; the folder is wanted for the message
    // alone, so ec is not looked at.
    std::error_code ec;
    const std::string where =
        "\n\n" + FileNameOf(path) + " in " + std::filesystem::absolute(path, ec).parent_path().string();
    std::vector<std::uint8_t> bytes;
    TableLayout layout = TableLayout::BuiltIn();
    std::string why;
    if (!ReadWholeFile(path, bytes, nullptr, FileLimit::kSettings))
        problem = "Unable to open the table layout file of the Arrhythmia Summary Editor" + where;
    else if (!ParseTableLayout(std::string(bytes.begin(), bytes.end()), layout, why))
        problem = "Damaged table layout file of the Arrhythmia Summary Editor (" + why + ")" + where;
    if (!problem.empty()) {
        problem += "\n\nThe editor uses its built-in table.";
        layout = TableLayout::BuiltIn();
    }
    return layout;
}
