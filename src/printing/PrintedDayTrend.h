#pragma once

#include <cstdint>
#include <string>

class COndrimaDoc;
class CPrintManager;
class ValueLabelColumn;

// The 24-hour trends of the report pages: one point per whole minute across
// 18.0 cm from x 1.5 cm (0.75 cm an hour), under a time axis of six ticks
// every four hours.

// Fills the print manager's minute x table: px(1.5) + trunc(i x W / 1440),
// W the width of 18.0 cm in device pixels.
void FillMinuteXTable(CPrintManager& pm);

// At x 1.5 + 3 j for j = 0..5, the date of the recording start plus 4 j hours
// at dateY and its clock (hh:mm hrs) at timeY, in the current font.
void DrawDayTimeAxis(CPrintManager& pm, const COndrimaDoc* doc, float dateYCm, float timeYCm);

// The label of the scale line at lineYCm, from x xCm in the current font, its
// text centred on the line; left out where it would run into the label placed
// above it in `column` (one column per scale, filled from the top line down).
// True when drawn.
bool DrawValueLabel(CPrintManager& pm, ValueLabelColumn& column, float xCm, float lineYCm,
                    const std::string& text);

// How many times (1, 2, 3 ...) the scale of a count trend, n entries as
// printed, must grow so that the largest of its first `minutes` values
// (1,440 at most) still has an entry below n x k: a busy minute is drawn at
// its own count, as the review screen and the hourly table count it, rather
// than flattened at the top of the box.
int CountScaleFactor(const std::uint8_t* values, int minutes, int n);
// A scale label of such a trend, its number k times the printed one ("30"
// grows to "60"); a label without a number (a blank) stays as it is.
std::string ScaledLabel(const std::string& label, int k);

// Joins minutes 0..minutes-1 of `values` (1,440 entries) in the current pen,
// value v at entry v of a y table of n entries over heightCm up from baseCm.
// A value at or above n - 1 is clamped to it in `values` itself; a minute
// holding `noValue` has no point, and no line leads to or from it. Fewer
// than two minutes draw nothing; minutes beyond 1,440 are not read.
void DrawMinuteSeries(CPrintManager& pm, std::uint8_t* values, int minutes, int n, float heightCm,
                      float baseCm, int noValue = -1);
