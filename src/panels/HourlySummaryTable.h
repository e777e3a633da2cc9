#pragma once

#include <array>
#include <string>

class CArrhythmia;
class CDateTime;

// The figures of the hourly arrhythmia summary editor, without its window:
// 24 hour rows of minimum, average and maximum heart rate, the counts of the
// twelve arrhythmia types and the analysed minutes, the current cell, the
// limits of a typed value, and the write-back into the event table.
//
// Cells are addressed as the grid draws them: rows 1..24 (row 0 is the
// header), columns 1..16 (column 0 is the time).
class HourlySummaryTable {
public:
    static constexpr int kHours = 24;
    static constexpr int kColumns = 17; // the time column and 16 value columns
    static constexpr int kMinHrColumn = 1;
    static constexpr int kAverageColumn = 2;
    static constexpr int kMaxHrColumn = 3;
    static constexpr int kFirstCountColumn = 4;
    static constexpr int kLastCountColumn = 15;
    static constexpr int kAnalysedColumn = 16;
    static constexpr int kMaxHr = 220;
    static constexpr int kMaxCount = 900;

    // The two header lines of each grid column, as drawn.
    static const std::array<const char*, kColumns> kHeader1;
    static const std::array<const char*, kColumns> kHeader2;
    // The ArrhythmiaType of each count column 4..15.
    static int TypeOfColumn(int column);

    // Recorded hours the rows can be chosen in: whole hours, and one more for
    // remaining minutes, at most 24.
    static int HoursShown(int sampleCount);
    // "HH:MM" of the end of each hour of the recording.
    static std::array<std::string, kHours> TimeLabels(const CDateTime& recordingStart);

    // The table of `events`, the analysed minutes per hour, and the rows of a
    // recording of `sampleCount` samples; the current cell goes to row 1, column 1.
    void Load(const CArrhythmia& events, const int analysedMinutes[kHours], int sampleCount);
    // The count rows of the twelve types and the two heart-rate rows, all 24
    // hours each; the average and analysed columns are not written.
    void WriteBack(CArrhythmia& events) const;

    int HoursShown() const { return m_hoursShown; }
    // Rows 1..24, columns 1..16; the average column follows min and max.
    int Value(int row, int column) const;
    static bool IsReadOnly(int column) { return column == kAverageColumn || column == kAnalysedColumn; }

    int Row() const { return m_row; }
    int Column() const { return m_column; }
    // The message a typed value for the current cell gets, empty when it
    // passes. A value equal to what the cell holds always passes, so a cell
    // the user did not change never holds the editor.
    std::string Validate(int value) const;
    // Stores a value in the current cell (read-only cells keep theirs).
    void Store(int value);

    enum class Move { Left, Right, Up, Down };
    void MoveCell(Move move);
    // The cell a click hit, when it is one the user may choose; false otherwise.
    bool SelectCell(int row, int column);
    // The last row that may be chosen (at least 1).
    int LastRow() const { return m_hoursShown > 0 ? m_hoursShown : 1; }

private:
    int& Cell(int row, int column)
    {
        return m_values[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)];
    }
    int CellValue(int row, int column) const
    {
        return m_values[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)];
    }

    std::array<std::array<int, kColumns>, kHours> m_values{};
    int m_hoursShown = 0;
    int m_row = 1;
    int m_column = 1;
};
