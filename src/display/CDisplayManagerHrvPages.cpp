// The four pages of the heart-rate-variability report, each over the whole
// client area of the canvas it is given: the RR distribution table, the RR
// histogram, the hourly HRV indices and the Poincare graph with the Normal
// RR histogram.

#include <algorithm>
#include <array>
#include <string>

#include "data/CDateTime.h"
#include "data/CSettings.h"
#include "display/CDisplayManager.h"
#include "platform/Numbers.h"

namespace {

constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kYellow = Rgb(255, 255, 150);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kGrey = Rgb(128, 128, 128);
const Pen kWhitePen{PenStyle::Solid, 1, kWhite};
const Pen kYellowPen{PenStyle::Solid, 1, kYellow};
const Pen kCyanPen{PenStyle::Solid, 1, kCyan};
const Pen kGridPen{PenStyle::Dot, 1, kGrey};

// The 20-ms classes the pages show: 0 to 2,499 ms.
constexpr int kClasses = 125;
constexpr int kHours = 24;

const int* OrZeros(const int* values)
{
    static const std::array<int, 200> kZeros{};
    return values ? values : kZeros.data();
}

// Truncated product of a fraction and a size, as every position is taken.
int Frac(double fraction, int size)
{
    return static_cast<int>(fraction * size);
}

// One page on one canvas: its background, its texts at pixel positions and
// its lines; gives the canvas its pen back at the end.
class HrvPage {
public:
    HrvPage(CDisplayManager& dm, Canvas& dc, const char* title, double titleX)
        : m_dm(dm), m_dc(dc), m_w(dc.Width()), m_h(dc.Height()), m_entryPen(dc.CurrentPen())
    {
        dc.FillRect(dc.ClientRect(), PaneBackgroundColour);
        Title(title, titleX);
    }
    ~HrvPage() { m_dc.SelectPen(m_entryPen); }
    HrvPage(const HrvPage&) = delete;
    HrvPage& operator=(const HrvPage&) = delete;

    int W() const { return m_w; }
    int H() const { return m_h; }
    Canvas& Dc() { return m_dc; }
    const Pen& EntryPen() const { return m_entryPen; }

    void Title(const char* title, double x) { Text(Frac(x, m_w), Frac(0.08, m_h), title, kCyan, 4); }

    // A text with its cell's top-left corner at (x, y). The fractions handed
    // on aim at the pixel's centre so that their truncation gives x and y back.
    void Text(int x, int y, const std::string& text, Colour colour, int size = 3,
              const char* sizing = nullptr)
    {
        const float relX = (static_cast<float>(x) + 0.5f) / static_cast<float>(std::max(1, m_w));
        const float relY = (static_cast<float>(y) + 0.5f) / static_cast<float>(std::max(1, m_h));
        m_dm.DrawTextInRect(m_dc, relX, relY, text, colour, "Verdana", size, m_dc.ClientRect(),
                            sizing ? std::string(sizing) : text, PaneBackgroundColour);
    }

    void Line(int x0, int y0, int x1, int y1)
    {
        m_dc.MoveTo(x0, y0);
        m_dc.LineTo(x1, y1);
    }

    // The four sides with the current pen; every corner but the lower right
    // is set, whichever order the sides are drawn in.
    void Frame(int left, int top, int right, int bottom)
    {
        Line(left, top, left, bottom);
        Line(left, top, right, top);
        Line(right, top, right, bottom);
        Line(left, bottom, right, bottom);
    }

private:
    CDisplayManager& m_dm;
    Canvas& m_dc;
    int m_w;
    int m_h;
    Pen m_entryPen;
};

// ---------------------------------------------------------------------------
// Histograms: page 2 and the right half of page 4.

struct HistogramPlaces {
    int hl, hr, ht, hb;
    int gx;       // start of the count grid lines
    int labelX;   // x of the count labels
    int lastTick; // time ticks 1 .. lastTick, 0.2 s apart
};

void HistogramFrameAndGrid(HrvPage& page, const HistogramPlaces& p, int ys)
{
    Canvas& dc = page.Dc();
    dc.SelectPen(page.EntryPen());
    page.Frame(p.hl, p.ht, p.hr, p.hb);
    dc.SelectPen(kGridPen);
    for (int k = 1; k <= 15; ++k) {
        const int y = p.hb - k * ys;
        page.Text(p.labelX, y - 5, StrFormat("%5d", 1000 * k), kYellow);
        page.Line(p.gx, y, p.hr, y);
    }
    page.Text(p.labelX, p.hb - 16 * ys, "Number of Intervals", kYellow);
}

void HistogramTimeTicks(HrvPage& page, const HistogramPlaces& p, int xs)
{
    page.Dc().SelectPen(kYellowPen);
    float seconds = 0.2f;
    for (int j = 1; j <= p.lastTick; ++j, seconds += 0.2f) {
        const int x = p.hl + j * xs;
        if (j % 2 == 1)
            page.Text(x - 5, p.hb + 5, StrFormat("%1.1f", static_cast<double>(seconds)), kYellow);
        page.Line(x, p.hb, x, p.hb + 3);
    }
}

void HistogramBars(HrvPage& page, const HistogramPlaces& p, int xs, int ys, const int* histogram)
{
    page.Dc().SelectPen(kCyanPen);
    for (int i = 0; i < kClasses; ++i) {
        const int count = histogram[i];
        if (count == 0)
            continue;
        const float lowerSeconds = static_cast<float>(20 * i) / 1000.0f;
        const int x =
            static_cast<int>(static_cast<float>(p.hl) + lowerSeconds * static_cast<float>(xs) / 0.2f);
        const long long height = static_cast<long long>(count) * ys / 1000;
        // A bar never rises above the frame.
        const int top = static_cast<int>(std::max<long long>(p.hb - height, p.ht));
        page.Dc().Rectangle(x, top, x + 2, p.hb);
    }
}

// The frame from 0.12 H to 0.9 H between two fractions of W; the grid starts
// a fraction of hl right of hl.
HistogramPlaces HistogramAt(const HrvPage& page, double left, double right, double gridStart, int lastTick)
{
    HistogramPlaces p;
    p.hl = Frac(left, page.W());
    p.hr = Frac(right, page.W());
    p.ht = Frac(0.12, page.H());
    p.hb = Frac(0.9, page.H());
    p.gx = p.hl + static_cast<int>(gridStart * p.hl);
    p.labelX = p.hl;
    p.lastTick = lastTick;
    return p;
}

// Frame, grid, ticks, the axis caption (given the tick step) and the bars.
template <class Caption>
void Histogram(HrvPage& page, const HistogramPlaces& p, const int* histogram, Caption axisCaption)
{
    const int xs = (p.hr - p.hl) / 14;
    const int ys = (p.hb - p.ht) / 16;
    HistogramFrameAndGrid(page, p, ys);
    HistogramTimeTicks(page, p, xs);
    axisCaption(xs);
    HistogramBars(page, p, xs, ys, OrZeros(histogram));
}

// ---------------------------------------------------------------------------
// Page 4: the Poincare graph.

struct PoincarePlaces {
    int xl, xr, yt, yb, s;
};

void PoincareAxes(HrvPage& page, const PoincarePlaces& p)
{
    page.Dc().SelectPen(kWhitePen);
    page.Line(p.xl, p.yt, p.xl, p.yb);
    page.Line(p.xl, p.yb, p.xr, p.yb);
    page.Line(p.xl, p.yb, p.xr, p.yt);
    page.Dc().SelectPen(kYellowPen);
    for (int k = 1; k <= 9; ++k) {
        const int x = p.xl + k * p.s;
        page.Line(x, p.yb, x, p.yb + 3);
        if (k % 2 == 1)
            page.Text(x - 15, p.yb + 10, StrFormat("%d", 200 * k), kYellow);
    }
    page.Text(p.xl + 10 * p.s, p.yb + 10, "RRn", kYellow);
    for (int j = 1; j <= 9; ++j) {
        const int y = p.yt + j * p.s;
        page.Line(p.xl, y, p.xl - 3, y);
        page.Text(static_cast<int>(0.05 * p.xl), y - 8, StrFormat("%4d", 2000 - 200 * j), kYellow, 3, "XXX");
    }
    page.Text(p.xl - 45, p.yt, "RRn+1", kYellow);
}

// Pixels of one axis for an interval: 200 ms per 800 (across) or 600 (up)
// pixels divided by the screen's whole centimetres. A device that reports
// less than a centimetre takes the graph's own tick step instead.
int DotOffset(int intervalMs, float pixelsPer200Ms, int centimetres, int tickStep)
{
    const float ms = static_cast<float>(intervalMs);
    float offset = centimetres > 0 ? ms / 200.0f * pixelsPer200Ms / static_cast<float>(centimetres)
                                   : ms * static_cast<float>(tickStep) / 200.0f;
    // Far off the page is as good as anywhere off it, and stays an int.
    offset = std::clamp(offset, -1.0e6f, 1.0e6f);
    return static_cast<int>(offset);
}

void PoincareDots(HrvPage& page, const PoincarePlaces& p, int pairCount, const int* rrN, const int* rrN1)
{
    if (!rrN || !rrN1)
        return;
    Canvas& dc = page.Dc();
    const int hc = dc.WidthMm() / 10;
    const int vc = dc.HeightMm() / 10;
    dc.SelectPen(kCyanPen);
    for (int i = 0; i < pairCount; ++i) {
        const int x = p.xl + DotOffset(rrN[i], 800.0f, hc, p.s);
        const int y = p.yb - DotOffset(rrN1[i], 600.0f, vc, p.s);
        dc.RoundRect(x, y, x + 3, y + 3, 3, 3);
    }
}

// ---------------------------------------------------------------------------
// Page 3: the indices table.

struct Column {
    double x;
    const int* hourly; // null: nothing in the hour rows
};

std::string HourRowTime(const CDateTime& recordingStart, int hour)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    CSettings::SamplesToHms(360000 * hour, &hours, &minutes, &seconds);
    CDateTime clock(recordingStart.ToCTime());
    clock.AddHours(hours);
    clock.AddMinutes(minutes);
    clock.AddSeconds(seconds);
    std::string text = clock.FormatHourMinute(false);
    std::replace(text.begin(), text.end(), '-', ':');
    return text;
}

} // namespace

void CDisplayManager::DrawRrDistributionTable(Canvas& dc, const int* rrHistogram)
{
    const int* counts = OrZeros(rrHistogram);
    HrvPage page(*this, dc, "RR Interval Distribution Table", 0.35);
    const int w = page.W();
    const int h = page.H();
    for (int c = 0; c < 5; ++c) {
        const int x = static_cast<int>(0.03 * w + c * 0.2 * w);
        page.Text(x, Frac(0.12, h), "Interval    No of", kCyan);
        page.Text(x, Frac(0.16, h), "in ms       intervals", kCyan);
    }
    const int x0 = Frac(0.02, w);
    const int x1 = Frac(0.98, w);
    const int y0 = Frac(0.12, h);
    const int y1 = Frac(0.95, h);
    dc.SelectPen(kWhitePen);
    page.Frame(x0, y0, x1, y1);
    const int yh = y0 + static_cast<int>(0.6 * y0);
    page.Line(x0, yh, x1, yh);
    for (int k : {11, 21, 31, 41})
        page.Line(k * x0, y0, k * x0, y1);
    // The row pitch 0.021 W is 0.028 H on a 4:3 screen; on a wider one the
    // height sets it, so that the 25 rows stay inside the frame.
    const double pitch = std::min(0.021 * w, 0.028 * h);
    // The count stands 45 px right of its class, or further where the font
    // is so large that the count's box would cover the class's last digit.
    const CanvasFont font = dc.SelectFont(CaptionFont("Verdana", 3));
    const int countOffset = std::max(45, dc.TextExtent("2480").cx);
    dc.SelectFont(font);
    for (int i = 0; i < kClasses; ++i) {
        const int c = i / 25;
        const int r = i % 25;
        const int x = static_cast<int>(0.03 * w + c * 0.2 * w);
        const int y = static_cast<int>(0.2 * h + r * pitch);
        const Colour colour = i % 2 == 0 ? kYellow : kCyan;
        page.Text(x, y, StrFormat("%d", 20 * i), colour);
        page.Text(x + countOffset, y, StrFormat("     %d", counts[i]), colour);
    }
}

void CDisplayManager::DrawRrHistogram(Canvas& dc, const int* rrHistogram)
{
    HrvPage page(*this, dc, "RR Interval Distribution Histogram", 0.25);
    HistogramPlaces p = HistogramAt(page, 0.2, 0.7, 0.35, 13);
    p.labelX = static_cast<int>(115 * (p.gx * 0.007));
    Histogram(page, p, rrHistogram,
              [&](int xs) { page.Text(p.hl + 14 * xs, p.hb + 5, "Length RR Interval(seconds)", kYellow); });
}

void CDisplayManager::DrawHrvIndicesTable(Canvas& dc, const int* meanRr, const int* sdnn,
                                          const int* triangularIndex, const int* rmssd, const int* nn50,
                                          const int* nnCount, const int* dayValues,
                                          const CDateTime& recordingStart)
{
    HrvPage page(*this, dc, "Heart Rate Variability Indices", 0.35);
    const int w = page.W();
    const int h = page.H();
    const int headerY = Frac(0.14, h);
    page.Text(
        Frac(0.05, w), headerY,
        "TIME           NORMAL RR        MEAN RR           SDNN         Triangle             rMSSD       "
        "NN50          SDNN5        SDANN5 ",
        kCyan);
    page.Text(
        Frac(0.05, w), headerY + 20,
        "ENDING                                                         Index           Index               "
        "Index        Count          Index          Index",
        kCyan);
    const int tx0 = Frac(0.04, w);
    const int tx1 = Frac(0.95, w);
    const int ty0 = Frac(0.12, h);
    const int ty1 = Frac(0.92, h);
    dc.SelectPen(kWhitePen);
    page.Frame(tx0, ty0, tx1, ty1);

    const Column columns[8] = {{0.175, OrZeros(nnCount)},
                               {0.275, OrZeros(meanRr)},
                               {0.4, OrZeros(sdnn)},
                               {0.5, OrZeros(triangularIndex)},
                               {0.615, OrZeros(rmssd)},
                               {0.69, OrZeros(nn50)},
                               {0.8, nullptr},
                               {0.9, nullptr}};
    const float rowStep = 0.028f * static_cast<float>(h);
    float y = 0.14f * static_cast<float>(h) + 40.0f;
    for (int hour = 0; hour < kHours; ++hour, y += rowStep) {
        const Colour colour = hour % 2 == 0 ? kYellow : kCyan;
        const int rowY = static_cast<int>(y);
        page.Text(Frac(0.05, w), rowY, HourRowTime(recordingStart, hour), colour);
        for (const Column& column : columns)
            if (column.hourly)
                page.Text(Frac(column.x, w), rowY, StrFormat("%4d", column.hourly[hour]), colour);
    }
    dc.SelectPen(kWhitePen);
    const int ys = static_cast<int>(0.953 * ty1);
    page.Line(tx0, ys, tx1, ys);

    const int* day = OrZeros(dayValues);
    const int rowY = static_cast<int>(y);
    page.Text(Frac(0.05, w), rowY, "24Hours", kYellow);
    for (int k = 0; k < 8; ++k)
        page.Text(Frac(columns[k].x, w), rowY, StrFormat("%4d", day[k]), kYellow);
}

void CDisplayManager::DrawPoincareGraph(Canvas& dc, int pairCount, const int* rrN, const int* rrN1,
                                        const int* normalRrHistogram)
{
    HrvPage page(*this, dc, "PoinCare Graph", 0.05);
    PoincarePlaces p;
    p.xl = Frac(0.065, page.W());
    p.xr = Frac(0.45, page.W());
    p.yt = Frac(0.12, page.H());
    p.yb = Frac(0.65, page.H());
    p.s = (p.xr - p.xl) / 10;
    PoincareAxes(page, p);
    PoincareDots(page, p, pairCount, rrN, rrN1);

    page.Title("Normal RR histogram", 0.65);
    HistogramPlaces hp = HistogramAt(page, 0.5, 0.97, 0.15, 12);
    hp.labelX = hp.hl + 5;
    Histogram(page, hp, normalRrHistogram, [&](int xs) {
        page.Text(hp.hl + 13 * xs - 10, static_cast<int>(0.995 * (hp.hb + 5)), "RR Interval", kYellow);
        page.Text(hp.hl + 13 * xs, static_cast<int>(1.02 * (hp.hb + 5)), "(secs)", kYellow);
    });
}
