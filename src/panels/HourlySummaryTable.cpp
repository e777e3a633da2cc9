/*
 * Holds an editable table with one row per hour and one column per kind of count or heart rate.
 * Load copies the hourly figures out of the arrhythmia events, MoveCell and SelectCell choose the
 * current cell, Validate and Store work on that cell, and WriteBack returns the figures to the
 * events. Edits therefore stay in the table until WriteBack is called. Hours count from 0 in the
 * event arrays but rows from 1 here, hence the h + 1 throughout.
 */
#include "panels/HourlySummaryTable.h"

#include <algorithm>

#include "data/CArrhythmia.h"
#include "data/CDateTime.h"
#include "data/CSettings.h"
#include "platform/Numbers.h"

const std::array<const char*, HourlySummaryTable::kColumns> HourlySummaryTable::kHeader1 = {
    "Time",   "   Min", "   Avg",  "   Max", "    VE", "    VE", " VTach", " Pause", "   SVE",
    " SVRun", "   Bi-", "   Tri-", " Brady", " Tachy", "   SVE", "  RonT", "Analyze"};
const std::array<const char*, HourlySummaryTable::kColumns> HourlySummaryTable::kHeader2 = {
    "", "   HR",  "   HR",  "   HR",   "",        "   Pair", "", "",      "",
    "", "geminy", "geminy", " cardia", " cardia", "   Pair", "", "   Min"};

namespace {

// Count columns 4..15 in type order: Isolated VE, VE Pair, VTach, Pause, SVE,
// SVE Tach, Bigeminy, Trigeminy, Bradycardia, Tachycardia, SVE Pair, R on T.
constexpr std::array<int, 12> kColumnTypes = {3, 4, 5, 0, 7, 9, 1, 2, 10, 11, 8, 6};
// The event table's heart-rate rows (kind 0).
constexpr int kMaxHrRow = 0;
// These numbers also occur as arrhythmia types in kColumnTypes; the last argument of the hourly
// table calls, 0 or 1, tells the two apart.
constexpr int kMinHrRow = 1;

} // namespace

// Returns -1 for a column without counts, since 0 is a real type (column 7).
int HourlySummaryTable::TypeOfColumn(int column)
{
    if (column < kFirstCountColumn || column > kLastCountColumn)
        return -1;
    return kColumnTypes[static_cast<std::size_t>(column - kFirstCountColumn)];
}

int HourlySummaryTable::HoursShown(int sampleCount)
{
    int hours = 0, minutes = 0, seconds = 0;
    CSettings::SamplesToHms(sampleCount, hours, minutes, seconds);
    // A begun hour gets its own row: 2 h 1 min shows 3 rows.
    if (minutes > 0)
        ++hours;
    return std::min(hours, kHours);
}

std::array<std::string, HourlySummaryTable::kHours>
HourlySummaryTable::TimeLabels(const CDateTime& recordingStart)
{
    std::array<std::string, kHours> labels;
    CDateTime clock = recordingStart;
    for (std::string& label : labels) {
        // Added before formatting, so a row carries the time its hour ends: a start at 09:30
        // labels the first row 10:30.
        clock.AddHours(1);
        label = clock.FormatHourMinute(false).substr(0, 5);
        std::replace(label.begin(), label.end(), '-', ':');
    }
    return labels;
}

void HourlySummaryTable::Load(const CArrhythmia& events, const int analysedMinutes[kHours], int sampleCount)
{
    int minHr[kHours] = {}, maxHr[kHours] = {};
    events.GetHourlyTable(kMaxHrRow, maxHr, 0);
    events.GetHourlyTable(kMinHrRow, minHr, 0);
    m_values = {};
    for (int column = kFirstCountColumn; column <= kLastCountColumn; ++column) {
        int counts[kHours] = {};
        events.GetHourlyTable(TypeOfColumn(column), counts, 1);
        for (int h = 0; h < kHours; ++h)
            Cell(h + 1, column) = counts[h];
    }
    for (int h = 0; h < kHours; ++h) {
        Cell(h + 1, kMinHrColumn) = minHr[h];
        Cell(h + 1, kMaxHrColumn) = maxHr[h];
        Cell(h + 1, kAnalysedColumn) = analysedMinutes ? analysedMinutes[h] : 0;
    }
    m_hoursShown = HoursShown(sampleCount);
    // Back to the first cell, as the old selection may lie below the rows now shown.
    m_row = 1;
    m_column = 1;
}

// Writes all kHours rows, not just those shown. Average and analysed minutes are not written back.
void HourlySummaryTable::WriteBack(CArrhythmia& events) const
{
    int row[kHours];
    for (int column = kFirstCountColumn; column <= kLastCountColumn; ++column) {
        for (int h = 0; h < kHours; ++h)
            row[h] = CellValue(h + 1, column);
        events.SetHourlyTable(TypeOfColumn(column), row, 1);
    }
    for (int h = 0; h < kHours; ++h)
        row[h] = CellValue(h + 1, kMaxHrColumn);
    events.SetHourlyTable(kMaxHrRow, row, 0);
    for (int h = 0; h < kHours; ++h)
        row[h] = CellValue(h + 1, kMinHrColumn);
    events.SetHourlyTable(kMinHrRow, row, 0);
}

int HourlySummaryTable::Value(int row, int column) const
{
    if (row < 1 || row > kHours || column < 1 || column >= kColumns)
        return 0;
    // Computed on each read, so it follows edits of either limit. The division truncates: 55 and
    // 90 give 72.
    if (column == kAverageColumn)
        return (CellValue(row, kMinHrColumn) + CellValue(row, kMaxHrColumn)) / 2;
    return CellValue(row, column);
}

// Returns the message to show, or an empty string when the value may be stored.
std::string HourlySummaryTable::Validate(int value) const
{
    // An unchanged value passes before any limit is tested, so leaving a cell as it was never
    // raises a message.
    if (value == Value(m_row, m_column))
        return {};
    const int minHr = CellValue(m_row, kMinHrColumn);
    const int maxHr = CellValue(m_row, kMaxHrColumn);
    if ((m_column == kMinHrColumn || m_column == kMaxHrColumn) && value > kMaxHr)
        return StrFormat("HR value cannot exceed %d", kMaxHr);
    // Each limit is checked against the other as stored now, so the order of entry matters: going
    // from 50..80 to 90..120, the maximum has to be entered first.
    if (m_column == kMinHrColumn && value > maxHr)
        return StrFormat("Min HR value cannot exceed Max HR value of %d", maxHr);
    if (m_column == kMaxHrColumn && value < minHr)
        return StrFormat("Max HR value cannot be less than Min HR value of %d", minHr);
    // The range runs on to the analysed minutes, which share the limit of the counts.
    if (m_column >= kFirstCountColumn && m_column <= kAnalysedColumn && value > kMaxCount)
        return StrFormat("Arrhythmia count cannot exceed %d", kMaxCount);
    return {};
}

// Does not check the value, so Validate has to come first. A read-only column is left untouched
// without notice.
void HourlySummaryTable::Store(int value)
{
    if (!IsReadOnly(m_column))
        Cell(m_row, m_column) = value;
}

// Stops at the edges instead of wrapping; row 0 and column 0 are never selected.
void HourlySummaryTable::MoveCell(Move move)
{
    switch (move) {
    case Move::Left:
        m_column = std::max(m_column - 1, 1);
        break;
    case Move::Right:
        m_column = std::min(m_column + 1, kColumns - 1);
        break;
    case Move::Up:
        m_row = std::max(m_row - 1, 1);
        break;
    case Move::Down:
        m_row = std::min(m_row + 1, LastRow());
        break;
    }
}

bool HourlySummaryTable::SelectCell(int row, int column)
{
    // Rows beyond the recording's hours are refused, and a refusal keeps the current selection.
    if (row < 1 || row > m_hoursShown || column < 1 || column >= kColumns)
        return false;
    m_row = row;
    m_column = column;
    return true;
}
