#pragma once

#include <string>
#include <vector>

// The grid of the hourly arrhythmia summary editor, from TableDet.cfg in the
// working folder (a text file the program only reads):
//     horizontal lines, vertical lines        "%d, %d"
//     first vertical line x, step             "%f, %f"  fractions of the client width
//     first horizontal line y, step           "%f, %f"  fractions of the client height
// The editor draws, hit-tests and places its edit box on exactly 25 x 17
// cells, so a file with other line counts, or with a grid that leaves the
// window, is refused; the editor then takes the built-in grid, which is the
// shipped file's.
struct TableLayout {
    static constexpr const char* kFileName = "TableDet.cfg";
    static constexpr int kHorizontalLines = 26; // header row and 24 hour rows
    static constexpr int kVerticalLines = 18;   // time column and 16 value columns

    int horizontalLines = kHorizontalLines;
    int verticalLines = kVerticalLines;
    float x0 = 0.0f, dx = 0.0f, y0 = 0.0f, dy = 0.0f;

    // Cell rectangles in client pixels, each edge truncated toward zero.
    struct Cell {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Cell&) const = default;
    };
    // Row-major: (verticalLines - 1) cells per row, row 0 the header.
    std::vector<Cell> Cells(int clientWidth, int clientHeight) const;
    int Columns() const { return verticalLines - 1; }
    int Rows() const { return horizontalLines - 1; }

    // The grid of the shipped file.
    static TableLayout BuiltIn();
    // The text of a layout file for this grid, as the shipped file has it.
    std::string Format() const;
};

// Reads the text of TableDet.cfg; numbers in the C locale, blanks around
// them allowed. False, with `problem` saying why, for anything the editor
// cannot draw.
bool ParseTableLayout(const std::string& text, TableLayout& out, std::string& problem);

// Reads the file at `path`: the built-in grid and a problem text (naming the
// file and its folder) when it is missing or damaged, "" otherwise.
TableLayout LoadTableLayout(const std::string& path, std::string& problem);
