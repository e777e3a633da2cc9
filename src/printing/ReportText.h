#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/RecordingUnits.h"
#include "platform/qt/Canvas.h"

class CDataManager;
class CDateTime;
class COndrimaDoc;
class CPrintManager;
class PrintedTrace;

// Pieces the report pages share: texts placed in centimetres, the printed
// clock, the heart-rate caption, the ECG background and the patient's event
// marks of a stretch.

// `text` with its top-left corner at (xCm, yCm) in the current font and colours.
void TextAtCm(CPrintManager& pm, float xCm, float yCm, const std::string& text);
// The same, moved left as far as it takes to end inside the page frame;
// returns the device x it was drawn at.
int TextInsideFrameCm(CPrintManager& pm, float xCm, float yCm, const std::string& text);

// A clock text with every "-" turned into ":" ("14-05 hrs" -> "14:05 hrs").
std::string WithColons(std::string text);

// The clock time of `position` in the document's recording; without a
// document a value that prints as dashes.
CDateTime ClockAt(const COndrimaDoc* doc, SamplePosition position);

// "HR ( %d )"; "HR (Noise)" for 0 (a noisy record) and "HR ( -- )" for a
// record without a heart rate (255).
std::string HeartRateText(int heartRate);

// The background of an ECG box by the grid style: 0 the dotted 5 mm grid,
// 1 the 1 mm graph paper, anything else none.
void DrawEcgBackground(CPrintManager& pm, float x0, float y0, float x1, float y1);

// `given` cut or filled up with `fill` to `count` entries.
std::vector<std::uint8_t> Padded(const std::vector<std::uint8_t>& given, int count, std::uint8_t fill);

// One flag per frame of [firstSample, firstSample + count): nonzero for a
// no-data frame (255 on all three channels). Frames the store cannot give
// are not no-data: they print as the baseline.
std::vector<std::uint8_t> NoDataFrames(CDataManager* data, int firstSample, int count);

// The document's event marks in [firstSample, firstSample + count), ascending.
std::vector<int> EventMarksIn(const COndrimaDoc* doc, int firstSample, int count);

// Over a trace of `count` samples from recording position `firstSample`, a
// short heavy bar in `pen` through the point of every sample that `marks`
// (ascending) holds: 140 pixels above and below it; through the edge of the
// trace's band where the point lies beyond it, through the baseline where the
// sample holds no data.
void DrawEventMarkBars(Canvas& dc, const PrintedTrace& trace, const std::uint8_t* samples, int count,
                       int firstSample, int x0, int baseline, const std::vector<int>& marks, const Pen& pen,
                       const std::uint8_t* noData = nullptr);
