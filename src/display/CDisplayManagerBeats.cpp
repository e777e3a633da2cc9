// Short strips: the beat-selection and template-editor strips, the medians
// screen's strips, template thumbnails, and the median beats with their
// fiducial ticks.
//
// Two placements: aligned, sample i at table entry i with the buffer's last
// sample left out; shifted, the line starting at (left, sample 0) with sample
// k at table entry k - 1.

#include <algorithm>

#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "display/FittingGain.h"
#include "display/PenRestorer.h"
#include "display/ScreenCentimetres.h"
#include "platform/Numbers.h"

namespace {

constexpr Colour kTraceColour = Rgb(255, 255, 150);
constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kMagenta = Rgb(255, 0, 255);
constexpr Colour kLabelColour = Rgb(255, 255, 255);
constexpr Colour kZoomColour = Rgb(0, 0, 128);
constexpr Colour kZoomTickColour = Rgb(255, 0, 0);
// A template's waveform: longer beats are highlighted over this many samples.
constexpr int kTemplateSamples = 52;

Pen SolidPen(Colour colour)
{
    return {PenStyle::Solid, 1, colour};
}

// The beat of a strip, in sample positions: the highlight pen comes in before
// the segment that ends at the beat's first sample and goes again before the
// one that ends at the sample after it, so a beat starting left of the strip
// stays unmarked.
struct BeatSpan {
    long long stripStart = 0;
    long long beatStart = -1;
    long long beatEnd = -1;
};

BeatSpan MakeBeatSpan(int stripStart, int beatStart, int beatLength)
{
    return {stripStart, beatStart, static_cast<long long>(beatStart) + beatLength};
}

// Where a trace stands and what it may read: `taken` samples are meant, the
// buffer holds `available`, the sample-to-x table `tableSize` entries.
struct TraceSource {
    const unsigned char* samples;
    int taken;
    int available;
    int tableSize;
};

void DrawAlignedTrace(Canvas& dc, const TraceSource& src, const int* x, const int* a, int left, int baseline,
                      const BeatSpan& beat, const Pen& channelPen, const Pen& highlightPen)
{
    if (!src.samples || src.available <= 0)
        return;
    const int last = std::min({src.taken - 2, src.available - 1, src.tableSize - 1});
    dc.SelectPen(channelPen);
    dc.MoveTo(left, baseline - a[src.samples[0]]);
    // Sample 0 ends an empty segment, so a beat on the strip's first sample is marked.
    for (int i = 0; i <= last; ++i) {
        const long long position = beat.stripStart + i;
        if (position == beat.beatStart)
            dc.SelectPen(highlightPen);
        if (position == beat.beatEnd)
            dc.SelectPen(channelPen);
        dc.LineTo(left + x[i], baseline - a[src.samples[i]]);
    }
}

struct FiducialTicks {
    unsigned char e;
    unsigned char j;
    unsigned char postJ;
    Pen pen;
    int halfLength;
};

// A median in the shifted placement, with a vertical tick at the vertices that
// carry the indices e, j and Post J (the first vertex carries index 1).
void DrawShiftedMedian(Canvas& dc, const TraceSource& src, const int* x, const int* a, int left, int baseline,
                       const Pen& tracePen, const FiducialTicks& ticks)
{
    if (!src.samples || src.available <= 0)
        return;
    const int last = std::min(src.available - 1, src.tableSize);
    dc.SelectPen(tracePen);
    dc.MoveTo(left, baseline - a[src.samples[0]]);
    for (int k = 1; k <= last; ++k) {
        const int px = left + x[k - 1];
        const int py = baseline - a[src.samples[k]];
        dc.LineTo(px, py);
        if (k == ticks.e || k == ticks.j || k == ticks.postJ) {
            dc.SelectPen(ticks.pen);
            dc.MoveTo(px, py - ticks.halfLength);
            dc.LineTo(px, py + ticks.halfLength);
            dc.SelectPen(tracePen);
            dc.MoveTo(px, py);
        }
    }
}

// The "Ch %d" label of a strip in the canvas's default font, white on no background.
void DrawChannelLabel(Canvas& dc, int x, int y, int channel)
{
    const Colour text = dc.SetTextColour(kLabelColour);
    const BackgroundMode mode = dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.TextOut(x, y, StrFormat("Ch %d", channel + 1));
    dc.SetBackgroundMode(mode);
    dc.SetTextColour(text);
}

} // namespace

void CDisplayManager::DrawBeatSelectionStrips(const unsigned char* const* channels, int stripStart,
                                              int beatStart, int beatLength, Colour highlightColour,
                                              int channelLength, int analysisChannel)
{
    if (!GetPane(1))
        return;
    ClearPane(1, PaneBackgroundColour);
    DrawTextInPane(1, 0.84f, 0.1f, StrFormat("%1.1f mm/sec", m_fPaperSpeed * 10.0f), kCyan, "Verdana", 3,
                   "XXXXX", PaneBackgroundColour);
    auto dc = OpenPaneCanvas(1);
    const int left = CentimetresAcross(m_nMainWidth, 2.5);
    const int band = PaneHeight(1) / 3;
    const BeatSpan beat = MakeBeatSpan(stripStart, beatStart, beatLength);
    for (int c = 0; c < 3; ++c) {
        const int baseline = band / 2 + c * band;
        DrawChannelLabel(*dc, left - 35, baseline - 6, c);
        const TraceSource src{channels ? channels[c] : nullptr, m_nSamplesPerRow, channelLength,
                              static_cast<int>(m_pSampleX.size())};
        const Pen pen = SolidPen(c == analysisChannel ? kCyan : kTraceColour);
        DrawAlignedTrace(*dc, src, m_pSampleX.data(), m_pAmplitude.data(), left, baseline, beat, pen,
                         SolidPen(highlightColour));
    }
}

void CDisplayManager::DrawTemplateEditorStrip(const unsigned char* const* channels, int stripStart,
                                              int beatStart, int beatLength, Colour highlightColour,
                                              int channelLength)
{
    auto dc = OpenPaneCanvas(1);
    if (!dc)
        return;
    const int left = CentimetresAcross(m_nMainWidth, 2.5);
    const int band = PaneHeight(1) / 3;
    const BeatSpan beat = MakeBeatSpan(stripStart, beatStart, std::min(beatLength, kTemplateSamples));
    for (int c = 0; c < 3; ++c) {
        const int baseline = band / 2 + c * band;
        DrawChannelLabel(*dc, left - 40, baseline, c);
        const TraceSource src{channels ? channels[c] : nullptr, m_nSamplesPerRow, channelLength,
                              static_cast<int>(m_pSampleX.size())};
        DrawAlignedTrace(*dc, src, m_pSampleX.data(), m_pAmplitude.data(), left, baseline, beat,
                         SolidPen(kTraceColour), SolidPen(highlightColour));
    }
}

void CDisplayManager::DrawStripInPane(int pane, const unsigned char* samples, Colour, int sampleCount)
{
    if (!GetPane(pane))
        return;
    ClearPane(pane, PaneBackgroundColour);
    BuildSampleXTable(20.0f);
    auto dc = OpenPaneCanvas(pane);
    const TraceSource src{samples, m_nSamplesPerRow, sampleCount, static_cast<int>(m_pSampleX.size())};
    const Pen trace = SolidPen(kTraceColour);
    DrawAlignedTrace(*dc, src, m_pSampleX.data(), m_pAmplitude.data(), CentimetresAcross(m_nMainWidth, 1.5),
                     PaneHeight(7) / 2, BeatSpan{}, trace, trace);
}

void CDisplayManager::DrawTemplateBeat(int pane, const unsigned char* samples, int stripStart, int beatStart,
                                       int beatLength, Colour highlightColour, int sampleCount)
{
    auto dc = OpenPaneCanvas(pane);
    // Without a speed there is no number of samples to take.
    if (!dc || !(m_fPaperSpeed > 0.0f))
        return;
    const int taken = static_cast<int>(std::min(625.0f / m_fPaperSpeed, 1.0e6f));
    const TraceSource src{samples, taken, sampleCount, static_cast<int>(m_pSampleX.size())};
    const Pen trace = SolidPen(highlightColour == kMagenta ? kCyan : kTraceColour);
    DrawAlignedTrace(*dc, src, m_pSampleX.data(), m_pAmplitude.data(), CentimetresAcross(m_nMainWidth, 0.5),
                     PaneHeight(2) / 2 + 14,
                     MakeBeatSpan(stripStart, beatStart, std::min(beatLength, kTemplateSamples)), trace,
                     SolidPen(highlightColour));
}

float CDisplayManager::DrawClassificationStrip(int pane, const unsigned char* samples, int startIndex,
                                               int highlightIndex, int count, Colour highlightColour,
                                               int sampleCount)
{
    auto dc = OpenPaneCanvas(pane);
    // The waveform's own x scale exists only on a screen with a paper speed.
    if (!dc || !(m_fPaperSpeed > 0.0f) || !samples || count <= 0 || startIndex < 0 ||
        startIndex >= sampleCount)
        return 1.0f;
    // count samples at 2.5 cm a second across, the waveform spread evenly over it.
    const auto span = static_cast<long long>(m_nMainWidth * (count * 2.5 / kSamplesPerSecond) / 28.0);
    const int left = CentimetresAcross(m_nMainWidth, 5.0);
    const int last = std::min(count - 1, sampleCount - 1 - startIndex);
    const int* a = m_pAmplitude.data();
    // The waveform is drawn whole inside the pane's outline: its baseline
    // moved up or down where the half height leaves it too little room, and
    // where even the pane's height is too little, scaled down to the first
    // tenth that fits, which the pane then shows as its gain.
    const CanvasRect inside = PaneInside(pane);
    const int room = inside.bottom - 1 - inside.top;
    const FittedGain fitted = GainThatFits(a, samples + startIndex, last + 1, room);
    const float gain = fitted.gain;
    const int baseline =
        std::max(inside.top + fitted.up, std::min(PaneHeight(2) / 2, inside.bottom - 1 - fitted.down));
    const auto y = [&](int k) {
        return baseline - static_cast<int>(static_cast<float>(a[samples[startIndex + k]]) * gain);
    };
    const long long highlightEnd = static_cast<long long>(highlightIndex) + count;
    const Pen trace = SolidPen(kTraceColour);
    const Pen highlight = SolidPen(highlightColour);
    bool highlighted = false;
    dc->SelectPen(trace);
    dc->MoveTo(left, y(0));
    for (int k = 1; k <= last; ++k) {
        // The segment leaving sample p.
        const long long p = static_cast<long long>(startIndex) + k - 1;
        const bool inHighlight = p >= highlightIndex && p < highlightEnd;
        if (inHighlight != highlighted) {
            dc->SelectPen(inHighlight ? highlight : trace);
            highlighted = inHighlight;
        }
        const int x = static_cast<int>((k - 1) * span / count);
        dc->LineTo(left + x, y(k));
    }
    return gain * m_fGain;
}

void CDisplayManager::DrawMedianBeat(int pane, const unsigned char* median, int length, unsigned char e,
                                     unsigned char j, unsigned char postJ, float stLevel)
{
    if (!GetPane(pane))
        return;
    ClearPane(pane, PaneBackgroundColour);
    BuildSampleXTable(20.0f);
    if (length <= 0) {
        DrawTextInPane(pane, 0.3f, 0.55f, "Noise", kCyan, "Verdana", 4, "x", PaneBackgroundColour);
        return;
    }
    DrawTextInPane(pane, 0.5f, 0.75f, StrFormat("ST %2.2f", stLevel), kTraceColour, "Verdana", 3, "x",
                   PaneBackgroundColour);
    auto dc = OpenPaneCanvas(pane);
    const TraceSource src{median, length, length, static_cast<int>(m_pSampleX.size())};
    DrawShiftedMedian(*dc, src, m_pSampleX.data(), m_pAmplitude.data(), CentimetresAcross(m_nMainWidth, 0.5),
                      PaneHeight(1) / 2 + 10, SolidPen(kTraceColour), {e, j, postJ, SolidPen(kCyan), 10});
}

void CDisplayManager::DrawZoomedMedian(const CanvasRect& rect, Canvas& dc, const unsigned char* median,
                                       int length, unsigned char e, unsigned char j, unsigned char postJ,
                                       float stLevel)
{
    PenRestorer restorer(dc);
    DrawTextInRect(dc, 0.65f, 0.49f, StrFormat("ST Level:  %2.2f", stLevel), kZoomColour, "Verdana", 4, rect,
                   "", DialogBackgroundColour);
    const TraceSource src{median, length, length, static_cast<int>(m_pSampleX.size())};
    // The baseline is measured on the width, as the zoom dialog is laid out.
    DrawShiftedMedian(dc, src, m_pSampleX.data(), m_pAmplitude.data(), CentimetresAcross(m_nMainWidth, 4.0),
                      static_cast<int>(m_nMainWidth * 4.0 / 17.0), SolidPen(kZoomColour),
                      {e, j, postJ, SolidPen(kZoomTickColour), 15});
}
