// The arrhythmia viewer's picture: the strip of the event shown, its counter,
// the type's 24-hour timeline, the clock time, date and type of the event.
#include <QPaintEvent>

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "panels/CArrhythmiaViewer.h"
#include "panels/ScrollStripModel.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/QtText.h"

namespace {

// The same colour as the dialog's palette in the constructor; the two must change together, or the
// labels would stand out from the painted background.
constexpr Colour kViewerBack = Rgb(66, 95, 128);
constexpr Colour kSelectedArea = Rgb(212, 208, 200);
constexpr Colour kEventColour = Rgb(255, 74, 74);
constexpr Colour kCyan = Rgb(0, 255, 255);

// A rectangle of fractions of the client area.
CanvasRect Fractions(const CanvasRect& client, double left, double top, double right, double bottom)
{
    // Results are cut to whole pixels: in a client of 1000 by 800, a bottom of 0.828 gives 662.
    // The client's own left and top are not added, so it has to start at 0, 0.
    const double w = client.Width(), h = client.Height();
    return {static_cast<int>(w * left), static_cast<int>(h * top), static_cast<int>(w * right),
            static_cast<int>(h * bottom)};
}

} // namespace

// The background is always painted, but nothing more without a display manager, which the drawing
// methods use unchecked. The header goes before the event information: an unselected strip area
// reaches down to 0.828 and would wipe out the timeline, which starts at 0.705.
void CArrhythmiaViewer::paintEvent(QPaintEvent*)
{
    WidgetCanvas dc(this);
    const CanvasRect client = dc.ClientRect();
    dc.FillRect(client, kViewerBack);
    if (!m_pDisplay)
        return;
    if (!m_browser.HasEvents()) {
        // Every event has gone: the strip area stays empty.
        dc.FillRect(Fractions(client, 0.055, 0.08, 0.85, 0.828), kViewerBack);
        return;
    }
    DrawNote(dc, client);
    DrawHeader(dc, client);
    DrawEventCounter(dc, client);
    DrawEventInfo(dc, client);
}

void CArrhythmiaViewer::DrawNote(Canvas& dc, const CanvasRect& client)
{
    // Line i is drawn at height kY[i], to the right of the strip area that ends at 0.85.
    static constexpr const char* kLines[3] = {"Note: Right-click", "        to edit ", "arrhythmia type"};
    static constexpr float kY[3] = {0.87f, 0.91f, 0.95f};
    for (int i = 0; i < 3; ++i)
        m_pDisplay->DrawTextInRect(dc, 0.86f, kY[i], kLines[i], kCyan, "Verdana", 3, client, "", kViewerBack);
}

void CArrhythmiaViewer::DrawHeader(Canvas& dc, const CanvasRect& client)
{
    const bool selected = m_browser.IsCurrentSelected();
    // A selected event's strip lies on a light grey area that ends above the timeline.
    const CanvasRect area =
        selected ? Fractions(client, 0.055, 0.08, 0.85, 0.69) : Fractions(client, 0.055, 0.08, 0.85, 0.828);
    // Filled for both states, so the grey of a selected event is gone when the next one is not
    // selected.
    dc.FillRect(area, selected ? kSelectedArea : kViewerBack);

    // The browser decides which samples to read, where the event lies in them and which record
    // gives the heart rate; this method only fetches and draws them.
    const ArrhythmiaBrowser::Strip strip = m_browser.CurrentStrip();
    std::array<std::array<std::uint8_t, kStripSamples>, 3> samples{};
    // The pointers refer into the local samples array, so they are good for this call only.
    const unsigned char* channels[3] = {samples[0].data(), samples[1].data(), samples[2].data()};
    std::uint8_t heartRate = 0;
    if (m_pData) {
        for (int c = 0; c < 3; ++c)
            m_pData->ReadSamples(strip.start, c, samples[static_cast<std::size_t>(c)]);
        // Without trend records there is none to ask, and the heart rate stays 0.
        if (m_pData->GetRecordCount() > 0)
            heartRate = m_pData->TrendQueries().GetRecordHr(strip.hrRecord);
    } else {
        // Without a recording the channels are drawn at the baseline value and not at the zeros
        // the arrays start with.
        samples[0].fill(kSampleBaseline);
        samples[1].fill(kSampleBaseline);
        samples[2].fill(kSampleBaseline);
    }
    // The strip inside the area, so a selected one shows the grey around it.
    const CanvasRect stripRect = Fractions(client, 0.055, 0.09, 0.85, 0.68);
    // The grid box is read here, at paint time, which is why OnGrid needs only a repaint.
    m_pDisplay->DrawArrhythmiaStrip(dc, stripRect, channels, strip.offset, m_browser.CurrentDuration(),
                                    kEventColour, heartRate, m_pGrid->isChecked(), selected, kStripSamples);
}

void CArrhythmiaViewer::DrawEventCounter(Canvas& dc, const CanvasRect& client)
{
    const int count = m_browser.Count(m_browser.Type());
    // Also keeps count - 1, the last index passed on below, from becoming negative.
    if (count < 1)
        return;
    // Below the top row of controls where the window is too low for 5.2 %.
    const float below =
        static_cast<float>(m_pBack->geometry().bottom() + 3) / static_cast<float>(client.Height());
    // With the Back button's bottom edge at 26 in a client 500 high, the lower limit is 29 / 500 =
    // 0.058 and wins over 0.052; at a height of 1080 with the edge at 29 it is 0.030 and 0.052
    // stands.
    m_pDisplay->DrawPageCounter(dc, 0.87f, std::max(0.052f, below), client, kSelectedArea, m_browser.Index(),
                                count - 1);
}

void CArrhythmiaViewer::DrawEventInfo(Canvas& dc, const CanvasRect& client)
{
    const CanvasRect info = Fractions(client, 0.035, 0.705, 0.85, 0.96);
    dc.FillRect(info, kViewerBack);
    // A missing document or start time still gives a picture: the clock and date then count from a
    // fixed default start.
    const CDateTime* start = m_pDocument ? m_pDocument->GetStartTime() : nullptr;
    const CDateTime recordingStart = start ? *start : CDateTime(0, 0, 0, 1, 1, 2000, 0);
    // Starts at zero, so without an events source the timeline is drawn with no counts.
    std::array<std::uint8_t, CArrhythmia::kMinutes> counts{};
    if (m_pEvents)
        m_pEvents->GetMinuteCounts(m_browser.Type(), counts.data(), m_pData);
    const int position = m_browser.CurrentStart();
    // The whole division turns the sample position into the minute it falls in, the same unit as
    // the indexes of counts.
    m_pDisplay->DrawArrhythmiaTimeline(dc, info, position / kSamplesPerMinute, counts.data(),
                                       CArrhythmia::kMinutes, recordingStart);

    // Time and date both come from this one value, the recording's start moved on by the event's
    // position, so an event after midnight shows the next day's date.
    const CDateTime clock = ClockAt(recordingStart, SamplePosition(position));
    m_pDisplay->DrawTextInRect(dc, 0.11f, 0.01f, clock.FormatTime(), kCyan, "Verdana", 3, client, "12:0",
                               kViewerBack);
    m_pDisplay->DrawTextInRect(dc, 0.01f, 0.01f, clock.FormatDate(false), kCyan, "Verdana", 3, client, "12",
                               kViewerBack);
    // TypeText gives a QString, while the drawing call takes text in code page 1252, so it is
    // converted back. For a marked event with a chosen label this is the starred label, not the
    // type's name.
    m_pDisplay->DrawTextInRect(dc, 0.63f, 0.052f, Cp1252FromQString(TypeText()), kCyan, "Verdana", 4, client,
                               "TACHYCARDIA", kViewerBack);
    DrawEventCounter(dc, client);
}
