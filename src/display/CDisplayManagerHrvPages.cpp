// The four pages of the heart-rate-variability report, each over the whole
// client area of the canvas it is given: the RR distribution table, the RR
// histogram, the hourly HRV indices and the Poincare graph with the Normal
// RR histogram.

#include <algorithm>
#include <array>
#include <string>

#include "data/CDateTime.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "display/RrScatterAxis.h"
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

    // A text with its cell's top-left corner at (x, y), moved in where it
    // would leave the page. The fractions handed on aim at the pixel's centre
    // so that their truncation gives x and y back.
    void Text(int x, int y, const std::string& text, Colour colour, int size = 3,
              const char* sizing = nullptr)
    {
        const CanvasFont font = m_dc.SelectFont(m_dm.CaptionFont("Verdana", size));
        const CanvasSize extent = m_dc.TextExtent(text);
        m_dc.SelectFont(font);
        x = std::max(0, std::min(x, m_w - extent.cx - 1));
        y = std::max(0, std::min(y, m_h - extent.cy - 1));
        const float relX = (static_cast<float>(x) + 0.5f) / static_cast<float>(std::max(1, m_w));
        const float relY = (static_cast<float>(y) + 0.5f) / static_cast<float>(std::max(1, m_h));
        m_dm.DrawTextInRect(m_dc, relX, relY, text, colour, "Verdana", size, m_dc.ClientRect(),
                            sizing ? std::string(sizing) : text, PaneBackgroundColour);
    }

    int TextWidth(const std::string& text, int size = 3)
    {
        const CanvasFont font = m_dc.SelectFont(m_dm.CaptionFont("Verdana", size));
        const int width = m_dc.TextExtent(text).cx;
        m_dc.SelectFont(font);
        return width;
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

// The graph is a square of ten steps s on both axes from its origin (xl, yb),
// inside the room from xl to xr and from yt to yb: the ticks, the diagonal
// and the dots all stand on the one scale of s per 200 ms.
struct PoincarePlaces {
    int xl, yb, s;
    int Right() const { return xl + 10 * s; }
    int Top() const { return yb - 10 * s; }
    RrScatterAxis Across() const { return {static_cast<float>(xl), static_cast<float>(s), 1.0f}; }
    RrScatterAxis Up() const { return {static_cast<float>(yb), static_cast<float>(s), -1.0f}; }
};

PoincarePlaces PoincareAt(const HrvPage& page)
{
    const int xl = Frac(0.065, page.W());
    const int xr = Frac(0.45, page.W());
    const int yt = Frac(0.12, page.H());
    const int yb = Frac(0.65, page.H());
    return {xl, yb, std::max(1, std::min(xr - xl, yb - yt) / 10)};
}

void PoincareAxes(HrvPage& page, const PoincarePlaces& p)
{
    const RrScatterAxis across = p.Across();
    const RrScatterAxis up = p.Up();
    page.Dc().SelectPen(kWhitePen);
    page.Line(p.xl, p.Top(), p.xl, p.yb);
    page.Line(p.xl, p.yb, p.Right(), p.yb);
    page.Line(p.xl, p.yb, p.Right(), p.Top());
    page.Dc().SelectPen(kYellowPen);
    for (int k = 1; k <= 9; ++k) {
        const int x = static_cast<int>(across.At(200 * k));
        page.Line(x, p.yb, x, p.yb + 3);
        if (k % 2 == 1)
            page.Text(x - 15, p.yb + 10, StrFormat("%d", 200 * k), kYellow);
    }
    page.Text(p.Right(), p.yb + 10, "RRn", kYellow);
    for (int j = 1; j <= 9; ++j) {
        const int ms = 2000 - 200 * j;
        const int y = static_cast<int>(up.At(ms));
        page.Line(p.xl, y, p.xl - 3, y);
        page.Text(static_cast<int>(0.05 * p.xl), y - 8, StrFormat("%4d", ms), kYellow, 3, "XXX");
    }
    // The caption ends left of the axis, however wide the font makes it.
    page.Text(std::min(p.xl - 45, p.xl - 4 - page.TextWidth("RRn+1")), p.Top(), "RRn+1", kYellow);
    // The labels' boxes reach over the axis: it is drawn again whole.
    page.Dc().SelectPen(kWhitePen);
    page.Line(p.xl, p.Top(), p.xl, p.yb);
}

void PoincareDots(HrvPage& page, const PoincarePlaces& p, int pairCount, const int* rrN, const int* rrN1)
{
    if (!rrN || !rrN1)
        return;
    const RrScatterAxis across = p.Across();
    const RrScatterAxis up = p.Up();
    Canvas& dc = page.Dc();
    dc.SelectPen(kCyanPen);
    for (int i = 0; i < pairCount; ++i) {
        const int x = static_cast<int>(across.At(rrN[i]));
        const int y = static_cast<int>(up.At(rrN1[i]));
        dc.RoundRect(x, y, x + 3, y + 3, 3, 3);
    }
}

// ---------------------------------------------------------------------------
// Page 3: the indices table.

struct Column {
    double x;
    const char* heading;
    const char* headingLine2;
    const int* hourly; // null: nothing in the hour rows
};

// The clock time at which hour `hour` of the recording ends, as the
// "TIME ENDING" heading says and as the printed table labels the same row.
std::string HourRowTime(const CDateTime& recordingStart, int hour)
{
    const CDateTime clock = ClockAt(CDateTime(recordingStart.ToCTime()), HourStart(hour + 1));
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
    // The rules last: a count's box would cover the block rule beside it.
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
    const Column columns[8] = {
        {0.175, "NORMAL RR", "", OrZeros(nnCount)}, {0.275, "MEAN RR", "", OrZeros(meanRr)},
        {0.4, "SDNN", "Index", OrZeros(sdnn)},      {0.5, "Triangle", "Index", OrZeros(triangularIndex)},
        {0.615, "rMSSD", "Index", OrZeros(rmssd)},  {0.69, "NN50", "Count", OrZeros(nn50)},
        {0.8, "SDNN5", "Index", nullptr},           {0.9, "SDANN5", "Index", nullptr}};
    // A row's height, its text's box included.
    const CanvasFont font = dc.SelectFont(CaptionFont("Verdana", 3));
    const int textHeight = dc.TextExtent("24Hours").cy;
    const int boxHeight = CaptionBox(dc, "24Hours", 3).cy;
    // A column at its fraction of W, or two letters' room right of the
    // heading before it where that heading reaches further: one space would
    // read "NORMAL RR MEAN RR" as one heading.
    const int gap = dc.TextExtent("XX").cx;
    std::array<int, 8> columnX{};
    int headingsEnd = Frac(0.05, w) + dc.TextExtent("ENDING").cx;
    for (std::size_t c = 0; c < columnX.size(); ++c) {
        columnX[c] = std::max(Frac(columns[c].x, w), headingsEnd + gap);
        headingsEnd = columnX[c] + std::max(dc.TextExtent(columns[c].heading).cx,
                                            dc.TextExtent(columns[c].headingLine2).cx);
    }
    dc.SelectFont(font);

    // Each heading over its own column, so that the values stand under
    // theirs whatever the width of the text; the second line and the first
    // row 20 and 40 pixels lower, or further where the font is taller.
    const int headerY = Frac(0.14, h);
    const int headerStep = std::max(20, textHeight + 2);
    page.Text(Frac(0.05, w), headerY, "TIME", kCyan);
    page.Text(Frac(0.05, w), headerY + headerStep, "ENDING", kCyan);
    for (std::size_t c = 0; c < columnX.size(); ++c) {
        page.Text(columnX[c], headerY, columns[c].heading, kCyan);
        if (*columns[c].headingLine2)
            page.Text(columnX[c], headerY + headerStep, columns[c].headingLine2, kCyan);
    }

    const float rowStep = 0.028f * static_cast<float>(h);
    const float firstRowY = 0.14f * static_cast<float>(h) + static_cast<float>(2 * headerStep);
    const auto rowY = [&](int row) {
        float y = firstRowY;
        for (int i = 0; i < row; ++i)
            y += rowStep;
        return static_cast<int>(y);
    };
    // The frame holds the headings and the 24-hour row; the separator
    // stands in the gap above that row.
    const int tx0 = Frac(0.04, w);
    const int tx1 = std::min(w - 1, std::max(Frac(0.95, w), headingsEnd + 4));
    const int ty0 = Frac(0.12, h);
    const int ty1 = std::min(h - 1, std::max(Frac(0.92, h), rowY(kHours) + boxHeight));

    for (int hour = 0; hour < kHours; ++hour) {
        const Colour colour = hour % 2 == 0 ? kYellow : kCyan;
        page.Text(Frac(0.05, w), rowY(hour), HourRowTime(recordingStart, hour), colour);
        for (std::size_t c = 0; c < columnX.size(); ++c)
            if (columns[c].hourly)
                page.Text(columnX[c], rowY(hour), StrFormat("%4d", columns[c].hourly[hour]), colour);
    }
    const int* day = OrZeros(dayValues);
    page.Text(Frac(0.05, w), rowY(kHours), "24Hours", kYellow);
    for (std::size_t c = 0; c < columnX.size(); ++c)
        page.Text(columnX[c], rowY(kHours), StrFormat("%4d", day[c]), kYellow);

    // The rules last, so that no text's box breaks them.
    dc.SelectPen(kWhitePen);
    page.Frame(tx0, ty0, tx1, ty1);
    const int ys = (rowY(kHours - 1) + textHeight + rowY(kHours)) / 2;
    page.Line(tx0, ys, tx1, ys);
}

void CDisplayManager::DrawPoincareGraph(Canvas& dc, int pairCount, const int* rrN, const int* rrN1,
                                        const int* normalRrHistogram)
{
    HrvPage page(*this, dc, "PoinCare Graph", 0.05);
    const PoincarePlaces p = PoincareAt(page);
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
