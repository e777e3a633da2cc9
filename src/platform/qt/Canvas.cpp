/*
 * Draws lines, shapes, text and images with a selected pen, brush, font, colours and mix mode that
 * stay in force until changed. Where RasterImage() yields an image, lines, fills and scaled images
 * write its 32-bit pixels directly, clipped by hand to m_width and m_height; text and the
 * remaining cases go through the QPainter that Painter() supplies. The subclasses at the end
 * create that painter on first use for an image, a widget or a print device, and end it in their
 * own destructors.
 */
#include "platform/qt/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QWidget>

#include "platform/Text.h"
#include "platform/qt/FontResolver.h"

namespace {

// The dotted pen: three pixels on, three off, its phase running on along a path.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;

QColor ToQColor(Colour c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The painter's pen for a canvas pen: its colour and width, and for a dotted
// one the dots of the raster lines.
QPen PainterPen(const Pen& pen)
{
    QPen out(ToQColor(pen.colour));
    out.setWidth(pen.width);
    // Qt measures dash lengths in pen widths, so a pen of width 2 draws 6 units on and 6 off.
    if (pen.style == PenStyle::Dot)
        out.setDashPattern({static_cast<qreal>(kDotOn), static_cast<qreal>(kDotPeriod - kDotOn)});
    return out;
}

// A rectangle given by any two opposite corners, its edges put in order;
// false when it has no inside.
bool PutInOrder(int& left, int& top, int& right, int& bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return right - left >= 1 && bottom - top >= 1;
}

QString ToQString(const std::string& cp1252)
{
    return QString::fromUtf8(Utf8FromCp1252(cp1252));
}

// Each thread has its own innermost log, so text drawn on one thread is not recorded by a log
// opened on another.
thread_local CanvasTextLog* g_textLog = nullptr;

} // namespace

// Remembers the log it replaces so that logs can nest. They must be destroyed on the same thread
// in reverse order of creation, or the restored pointer would name the wrong log.
CanvasTextLog::CanvasTextLog() : m_previous(g_textLog)
{
    g_textLog = this;
}
CanvasTextLog::~CanvasTextLog()
{
    g_textLog = m_previous;
}
CanvasTextLog* CanvasTextLog::Current()
{
    return g_textLog;
}

// A negative size becomes 0, which makes the clipping turn away every pixel. The millimetre sizes
// are cut to whole numbers: 800 pixels give 211.67, kept as 211.
Canvas::Canvas(int width, int height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      // 96 pixels per inch until a backend says otherwise.
      m_widthMm(static_cast<int>(m_width * 25.4 / 96.0)),
      m_heightMm(static_cast<int>(m_height * 25.4 / 96.0)), m_font(DefaultFont())
{
}

Canvas::~Canvas() = default;

// Does nothing without a painter, so it can be called repeatedly. Subclass destructors call it
// because their own members are gone by the time the base destroys m_painter, and a painter must
// not outlive the image it draws on.
void Canvas::EndPainting()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

void Canvas::SetSizeMm(int widthMm, int heightMm)
{
    m_widthMm = widthMm;
    m_heightMm = heightMm;
}

CanvasFont Canvas::DefaultFont()
{
    // The minus sign asks MakeQFont for characters of 14 pixels rather than a cell of 14 pixels.
    return CanvasFont{"DejaVu Sans", -14, 400};
}

Pen Canvas::SelectPen(const Pen& pen)
{
    Pen old = m_pen;
    m_pen = pen;
    // PlotSpan loops over the width and would set nothing for a pen of width 0.
    if (m_pen.width < 1)
        m_pen.width = 1;
    m_dashPhase = 0;
    return old;
}

// Returns the brush it replaces, as the other setters do with their values, so a caller can put
// the old one back after drawing.
Brush Canvas::SelectBrush(const Brush& brush)
{
    return std::exchange(m_brush, brush);
}

CanvasFont Canvas::SelectFont(const CanvasFont& font)
{
    CanvasFont old = m_font;
    m_font = font;
    // The QFont is only rebuilt when text is next measured or drawn, so a font selected and put
    // back unused costs no lookup.
    m_fontDirty = true;
    return old;
}

MixMode Canvas::SetMixMode(MixMode mode)
{
    return std::exchange(m_mix, mode);
}

BackgroundMode Canvas::SetBackgroundMode(BackgroundMode mode)
{
    return std::exchange(m_backgroundMode, mode);
}

Colour Canvas::SetBackgroundColour(Colour colour)
{
    return std::exchange(m_backgroundColour, colour);
}

Colour Canvas::SetTextColour(Colour colour)
{
    return std::exchange(m_textColour, colour);
}

void Canvas::MoveTo(int x, int y)
{
    m_position = {x, y};
    // A new path starts at the beginning of a dot. LineTo leaves the phase alone, so on the raster
    // path dots run on round the corners of a connected line.
    m_dashPhase = 0;
}

void Canvas::LineTo(int x, int y)
{
    // With a null pen or the Nop mix nothing is drawn, but the position still moves, so the next
    // line starts where it should.
    if (m_pen.style != PenStyle::Null && m_mix != MixMode::Nop) {
        if (RasterImage())
            RasterLine(m_position.x, m_position.y, x, y);
        else
            PainterLine(m_position.x, m_position.y, x, y);
    }
    m_position = {x, y};
}

void Canvas::Polyline(const CanvasPoint* points, int count)
{
    if (count < 2)
        return;
    // The caller's current position is put back at the end; the points only borrow it to chain
    // LineTo calls.
    const CanvasPoint saved = m_position;
    MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        LineTo(points[i].x, points[i].y);
    m_position = saved;
}

// Sets the pen's thickness at one step of a line: a run up and down for a flat line, sideways for
// a steep one, so the stroke is widened across its direction.
void Canvas::PlotSpan(std::uint32_t* bits, int stride, int x, int y, bool steep, Colour colour)
{
    const int w = m_pen.width;
    // Centres the run on the line: width 3 covers offsets -1 to 1, width 2 covers -1 and 0, width
    // 1 just 0.
    const int first = -(w / 2);
    for (int k = first; k < first + w; ++k) {
        const int px = steep ? x + k : x;
        const int py = steep ? y : y + k;
        // Clipped pixel by pixel, because a wide pen or a slanted line may lie partly outside the
        // image.
        if (px < 0 || py < 0 || px >= m_width || py >= m_height)
            continue;
        std::uint32_t& p = bits[static_cast<std::ptrdiff_t>(py) * stride + px];
        // The mask keeps the top byte of the pixel unchanged. Xoring the same colour a second time
        // brings the old pixel back.
        if (m_mix == MixMode::Xor)
            p ^= (colour & 0x00FFFFFFu);
        else
            p = colour;
    }
}

// A one-pixel solid line along a row or a column: the pixels Bresenham sets,
// written as one clipped run. ECG pages are mostly such short steps.
void Canvas::RasterStraightLine(std::uint32_t* bits, int stride, int x0, int y0, int x1, int y1)
{
    const bool across = y0 == y1;
    const int fixed = across ? y0 : x0;
    // A row or column outside the image hides the whole line; otherwise only the run along it
    // needs clipping.
    if (fixed < 0 || fixed >= (across ? m_height : m_width))
        return;
    const int from = across ? x0 : y0;
    const int to = across ? x1 : y1;
    // The run's pixels, the end left out, as a half-open range.
    long long lo = to > from ? from : static_cast<long long>(to) + 1;
    // From 5 to 9 the range is 5 up to 9, pixels 5 to 8; from 9 to 5 it is 6 up to 10, pixels 6 to
    // 9. The start is kept both ways, and 64 bits keep the added 1 from overflowing.
    long long hi = to > from ? to : static_cast<long long>(from) + 1;
    lo = std::max(lo, 0LL);
    hi = std::min(hi, static_cast<long long>(across ? m_width : m_height));
    const std::uint32_t colour = m_pen.colour;
    const bool xorMix = m_mix == MixMode::Xor;
    if (across) {
        std::uint32_t* row = bits + static_cast<std::ptrdiff_t>(fixed) * stride;
        for (long long x = lo; x < hi; ++x)
            row[x] = xorMix ? row[x] ^ (colour & 0x00FFFFFFu) : colour;
        return;
    }
    for (long long y = lo; y < hi; ++y) {
        std::uint32_t& p = bits[static_cast<std::ptrdiff_t>(y) * stride + fixed];
        p = xorMix ? p ^ (colour & 0x00FFFFFFu) : colour;
    }
}

// Bresenham from (x0, y0) towards (x1, y1), the end pixel left out.
void Canvas::RasterLine(int x0, int y0, int x1, int y1)
{
    // Without its end pixel a line to its own start sets nothing.
    if (x0 == x1 && y0 == y1)
        return;
    // Turns away lines wholly outside before touching the image. The margin is the full pen width,
    // more than the half that PlotSpan can reach, so no visible pixel is lost.
    const int reach = m_pen.width;
    if (std::max(x0, x1) + reach < 0 || std::min(x0, x1) - reach >= m_width || std::max(y0, y1) + reach < 0 ||
        std::min(y0, y1) - reach >= m_height)
        return;
    QImage* image = RasterImage();
    // bits() detaches an image whose data is shared, which can move the pixels, so the pointer is
    // fetched for each line and not kept.
    auto* bits = reinterpret_cast<std::uint32_t*>(image->bits());
    // The stride is counted in pixels, not bytes, to suit the 32-bit pointer.
    const int stride = static_cast<int>(image->bytesPerLine() / 4);
    if (m_pen.width == 1 && m_pen.style == PenStyle::Solid && (x0 == x1 || y0 == y1)) {
        RasterStraightLine(bits, stride, x0, y0, x1, y1);
        return;
    }

    const long long dx = std::llabs(static_cast<long long>(x1) - x0);
    const long long dy = std::llabs(static_cast<long long>(y1) - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    // The loop steps along the longer axis, so the line has no gaps whatever its slope.
    const bool steep = dy > dx;
    const long long major = steep ? dy : dx;
    const long long minor = steep ? dx : dy;
    // From (0,0) to (4,2), err starts at 2*2-4 = 0 and the pixels are (0,0), (1,0), (2,1) and
    // (3,1). A tie at 0 stays on the row, and the side step comes only once err is positive.
    long long err = 2 * minor - major;
    int x = x0;
    int y = y0;
    const bool dotted = m_pen.style == PenStyle::Dot;
    const Colour colour = m_pen.colour;
    // Exactly `major` steps leave the end pixel to the next line. In a connected path a joint is
    // then set once, which matters for Xor, where a second hit would undo the first.
    for (long long i = 0; i < major; ++i) {
        if (!dotted || m_dashPhase < kDotOn)
            PlotSpan(bits, stride, x, y, steep, colour);
        // The phase also advances over the gaps, and lives in the canvas so the next LineTo
        // continues it. It counts steps along the longer axis, not true length.
        if (dotted)
            m_dashPhase = (m_dashPhase + 1) % kDotPeriod;
        if (err > 0) {
            if (steep)
                x += sx;
            else
                y += sy;
            err -= 2 * major;
        }
        err += 2 * minor;
        if (steep)
            y += sy;
        else
            x += sx;
    }
}

// Qt offers the raster operations on its raster engine, so elsewhere an Xor pen or brush paints
// plainly over what is there. The mode stays set on the painter, and later drawing must choose its
// own.
void Canvas::ApplyPainterMix(QPainter& p) const
{
    if (m_mix == MixMode::Xor && p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster)
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Canvas::PainterLine(int x0, int y0, int x1, int y1)
{
    if (x0 == x1 && y0 == y1)
        return;
    QPainter& p = Painter();
    QPen pen = PainterPen(m_pen);
    // Qt's default square cap would run half a pen width past both ends; a flat one stops at them.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    ApplyPainterMix(p);
    p.drawLine(QPoint(x0, y0), QPoint(x1, y1));
}

// Fills the area with right and bottom left out, after cutting it to the image. An area that is
// empty, reversed or wholly outside draws nothing.
void Canvas::RasterFill(int left, int top, int right, int bottom, Colour colour, bool useMix)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    if (left >= right || top >= bottom)
        return;
    QImage* image = RasterImage();
    auto* bits = reinterpret_cast<std::uint32_t*>(image->bits());
    const int stride = static_cast<int>(image->bytesPerLine() / 4);
    // FillRect passes false and overwrites even while the mix is Xor; the brush of a shape passes
    // true and follows the mix.
    const bool xorMix = useMix && m_mix == MixMode::Xor;
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = bits + static_cast<std::ptrdiff_t>(y) * stride;
        if (xorMix) {
            for (int x = left; x < right; ++x)
                row[x] ^= (colour & 0x00FFFFFFu);
        } else {
            std::fill(row + left, row + right, colour);
        }
    }
}

void Canvas::FillRect(const CanvasRect& rect, Colour colour)
{
    if (RasterImage()) {
        RasterFill(rect.left, rect.top, rect.right, rect.bottom, colour, false);
        return;
    }
    // The raster path needs no such test, as RasterFill turns away empty rectangles itself.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    QPainter& p = Painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(colour));
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    if (m_mix == MixMode::Nop || !PutInOrder(left, top, right, bottom))
        return;
    const bool outline = m_pen.style != PenStyle::Null;
    if (!RasterImage()) {
        QPainter& p = Painter();
        ApplyPainterMix(p);
        if (outline) {
            QPen pen = PainterPen(m_pen);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
        } else {
            p.setPen(Qt::NoPen);
        }
        p.setBrush(m_brush.null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_brush.colour)));
        // An outline drawn by Qt reaches one pixel past the rectangle's size, so for left 0 and
        // right 10 a width of 9 puts the edges on pixels 0 and 9. Without a pen the fill then
        // loses its last row and column, as on the raster path.
        p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        return;
    }
    // Without a pen the filled area loses its right and bottom edges.
    if (!outline) {
        if (!m_brush.null)
            RasterFill(left, top, right - 1, bottom - 1, m_brush.colour, true);
        return;
    }
    // The fill stays inside the outline, so with a one-pixel pen under Xor no pixel is hit by both
    // brush and pen.
    if (!m_brush.null)
        RasterFill(left + 1, top + 1, right - 1, bottom - 1, m_brush.colour, true);
    // A closed path of end-exclusive lines sets every outline pixel once.
    const CanvasPoint saved = m_position;
    MoveTo(left, top);
    // A box one pixel wide or high is a single line. Going round it would pass over the same
    // pixels twice, and Xor would wipe them out again.
    if (right - left == 1) {
        LineTo(left, bottom);
    } else if (bottom - top == 1) {
        LineTo(right, top);
    } else {
        // For a box 4 wide and 3 high the four sides set 3, 2, 3 and 2 pixels: 10 in all, the
        // whole border with each corner counted once.
        LineTo(right - 1, top);
        LineTo(right - 1, bottom - 1);
        LineTo(left, bottom - 1);
        LineTo(left, top);
    }
    m_position = saved;
}

void Canvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (m_mix == MixMode::Nop || !PutInOrder(left, top, right, bottom))
        return;
    // The span method knows only a one-pixel outline or none; wider and dotted pens go to the
    // painter, which draws the outline solid.
    if (RasterImage() &&
        (m_pen.style == PenStyle::Null || (m_pen.style == PenStyle::Solid && m_pen.width == 1))) {
        RasterRoundRect(left, top, right, bottom, ellipseWidth, ellipseHeight);
        return;
    }
    QPainter& p = Painter();
    p.setRenderHint(QPainter::Antialiasing, false);
    ApplyPainterMix(p);
    if (m_pen.style == PenStyle::Null) {
        p.setPen(Qt::NoPen);
    } else {
        QPen pen(ToQColor(m_pen.colour));
        pen.setWidth(m_pen.width);
        p.setPen(pen);
    }
    p.setBrush(m_brush.null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_brush.colour)));
    // Qt takes the corner radii, while the arguments are the full width and height of the corner
    // ellipse, hence the halves.
    p.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), ellipseWidth / 2.0,
                      ellipseHeight / 2.0, Qt::AbsoluteSize);
}

// The shape's corners are quarter ellipses through the pixel centres, so a
// 3 x 3 box with 3 x 3 corners is a plus. Each row of the shape is one span;
// a pixel with a neighbour outside the shape takes the pen, the rest the brush.
void Canvas::RasterRoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    const int w = right - left;
    const int h = bottom - top;
    // The radius runs between pixel centres, so an ellipse 3 wide has radius 1. Limiting it to the
    // box keeps opposite corners from overlapping.
    const double rx = (std::min(std::max(ellipseWidth, 1), w) - 1) / 2.0;
    const double ry = (std::min(std::max(ellipseHeight, 1), h) - 1) / 2.0;
    auto span = [&](int j, int& from, int& to) {
        from = 0;
        to = w - 1;
        // An ellipse one pixel wide or high means square corners; leaving here also avoids
        // dividing by a zero ry.
        if (rx <= 0.0 || ry <= 0.0)
            return;
        // The row of the corner ellipse's centre, for the top or the bottom corners. Rows between
        // them get -1, which stands for full width, as a real centre is above 0.
        const double cy = j < ry ? ry : (j > h - 1 - ry ? h - 1 - ry : -1.0);
        if (cy < 0.0)
            return;
        const double dy = std::abs(j - cy) / ry;
        const double ex = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        // The top row of a 3 x 3 box with 3 x 3 corners has ex = 0, so from and to are both 1, the
        // tip of the plus. The 1e-9 keeps a rounding error from dropping a pixel whose centre lies
        // on the curve.
        from = static_cast<int>(std::ceil(rx - ex - 1e-9));
        to = static_cast<int>(std::floor(w - 1 - rx + ex + 1e-9));
    };
    // Spans of the rows, with an empty one above and below the shape; the
    // last shape's are kept, as a graph draws thousands of one size.
    struct Spans {
        // No box has a width or height of -1, so the first shape on a thread fills the cache.
        int w = -1, h = -1, ew = 0, eh = 0;
        std::vector<int> bounds;
    };
    // Kept per thread, so canvases on different threads do not disturb each other. Only the sizes
    // are compared, as position and colours do not affect the spans.
    thread_local Spans cache;
    if (cache.w != w || cache.h != h || cache.ew != ellipseWidth || cache.eh != ellipseHeight) {
        cache =
            Spans{w, h, ellipseWidth, ellipseHeight, std::vector<int>(2 * static_cast<std::size_t>(h + 2))};
        int* b = cache.bounds.data();
        // The range 0 to -1 holds no pixel, so all of the top row, and likewise the bottom row,
        // counts as edge.
        b[0] = 0;
        b[1] = -1;
        b[2 * (h + 1)] = 0;
        b[2 * (h + 1) + 1] = -1;
        for (int j = 0; j < h; ++j)
            span(j, b[2 * (j + 1)], b[2 * (j + 1) + 1]);
    }
    const int* spans = cache.bounds.data();
    QImage* image = RasterImage();
    auto* bits = reinterpret_cast<std::uint32_t*>(image->bits());
    const int stride = static_cast<int>(image->bytesPerLine() / 4);
    const bool outline = m_pen.style != PenStyle::Null;
    const bool xorMix = m_mix == MixMode::Xor;
    // Starting at -top skips the rows above the image; the column loop does the same on the left.
    for (int j = std::max(0, -top); j < h && top + j < m_height; ++j) {
        const int* above = spans + 2 * j;
        const int from = above[2];
        const int to = above[3];
        // Each row takes two entries, so above[0..1], above[2..3] and above[4..5] are the rows
        // j-1, j and j+1.
        const int* below = above + 4;
        std::uint32_t* row = bits + static_cast<std::ptrdiff_t>(top + j) * stride;
        for (int i = std::max(from, -left); i <= to && left + i < m_width; ++i) {
            const bool edge =
                i == from || i == to || i < above[0] || i > above[1] || i < below[0] || i > below[1];
            Colour colour;
            // Without a pen the edge pixels take the brush as well, so the fill reaches the full
            // shape. With a null brush the inside is left as it was.
            if (edge && outline)
                colour = m_pen.colour;
            else if (!m_brush.null)
                colour = m_brush.colour;
            else
                continue;
            std::uint32_t& p = row[left + i];
            p = xorMix ? p ^ (colour & 0x00FFFFFFu) : colour;
        }
    }
}

QFont Canvas::MakeQFont()
{
    // The resolved font is reused until SelectFont marks it out of date, which spares a family
    // lookup for each piece of text.
    if (!m_fontDirty)
        return m_qfont;
    QFont font(ResolveFontFamily(m_font.face));
    font.setStyleHint(QFont::SansSerif);
    font.setItalic(m_font.italic);
    font.setUnderline(m_font.underline);
    font.setKerning(false);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(m_font.weight, 100, 900)));
    // A height of 0 stands for 16; a negative one gives the character size directly, and only a
    // positive one is fitted below.
    const int height = m_font.height == 0 ? 16 : std::abs(m_font.height);
    font.setPixelSize(std::max(1, height));
    if (m_font.height > 0) {
        // A positive height is the whole cell: shrink the character to fit it.
        QFontMetrics fm(font, Painter().device());
        // Scales by the measured cell: if 16 pixels give a cell of 19, the size becomes 16 * 16 /
        // 19 = 13.47, rounded to 13. The guard avoids dividing by a zero height.
        if (fm.height() > 0)
            font.setPixelSize(std::max(
                1, static_cast<int>(std::lround(static_cast<double>(height) * height / fm.height()))));
    }
    m_qfont = font;
    m_fontDirty = false;
    return m_qfont;
}

CanvasSize Canvas::TextExtent(const std::string& text)
{
    QPainter& p = Painter();
    p.setFont(MakeQFont());
    const QFontMetrics fm = p.fontMetrics();
    // The height belongs to the font and not to the text, so an empty string has width 0 but the
    // full line height.
    return {fm.horizontalAdvance(ToQString(text)), fm.height()};
}

void Canvas::TextOut(int x, int y, const std::string& text)
{
    DrawText(x, y, text, nullptr);
}

void Canvas::TextOut(int x, int y, const std::string& text, const CanvasRect& clip)
{
    DrawText(x, y, text, &clip);
}

void Canvas::DrawText(int x, int y, const std::string& text, const CanvasRect* clip)
{
    if (text.empty())
        return;
    // Recorded before any clipping, so the log also holds text that ends up cut off or wholly
    // outside. An empty text is neither logged nor drawn.
    if (CanvasTextLog* log = CanvasTextLog::Current())
        log->records.push_back({x, y, text, m_textColour, m_font, m_backgroundMode, m_backgroundColour});
    QPainter& p = Painter();
    p.setFont(MakeQFont());
    const QFontMetrics fm = p.fontMetrics();
    const QString s = ToQString(text);
    CanvasRect cells{x, y, x + fm.horizontalAdvance(s), y + fm.height()};
    if (clip) {
        // On the raster path FillRect writes pixels itself and does not heed the painter's clip,
        // so the background is cut here. If text and clip do not meet, the result is empty or
        // reversed and nothing is filled.
        cells = {std::max(cells.left, clip->left), std::max(cells.top, clip->top),
                 std::min(cells.right, clip->right), std::min(cells.bottom, clip->bottom)};
        // Paired with the restore at the end, so the clip does not stay in force for later
        // drawing.
        p.save();
        p.setClipRect(QRect(clip->left, clip->top, clip->Width(), clip->Height()));
    }
    if (m_backgroundMode == BackgroundMode::Opaque)
        FillRect(cells, m_backgroundColour);
    // An earlier shape may have left the painter in Xor; text is drawn plainly whatever the mix
    // mode.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(ToQColor(m_textColour));
    // Qt places text by its baseline while y is the top of the cell: y = 10 with an ascent of 13
    // draws at 23.
    p.drawText(QPoint(x, y + fm.ascent()), s);
    if (clip)
        p.restore();
}

void Canvas::StretchImage(const QImage& image, int x, int y, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return;
    if (QImage* target = RasterImage()) {
        // The loop below reads 32-bit pixels, so a source in another format is converted first.
        const QImage src =
            image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
        auto* bits = reinterpret_cast<std::uint32_t*>(target->bits());
        const int stride = static_cast<int>(target->bytesPerLine() / 4);
        const int x0 = std::max(x, 0);
        const int x1 = std::min(x + width, m_width);
        const int y0 = std::max(y, 0);
        const int y1 = std::min(y + height, m_height);
        for (int ty = y0; ty < y1; ++ty) {
            // Takes the nearest source row at or before the exact place: 2 rows stretched to 5 are
            // read as 0, 0, 0, 1, 1. Counting from y and not from the clipped start keeps the
            // scale of a picture that begins above the image.
            const int sy = static_cast<int>(static_cast<long long>(ty - y) * src.height() / height);
            const auto* srow = reinterpret_cast<const std::uint32_t*>(src.constScanLine(sy));
            std::uint32_t* drow = bits + static_cast<std::ptrdiff_t>(ty) * stride;
            // The columns are picked the same way, and the top byte is set to full so that the
            // pixels stay opaque.
            for (int tx = x0; tx < x1; ++tx)
                drow[tx] = srow[static_cast<long long>(tx - x) * src.width() / width] | 0xFF000000u;
        }
        return;
    }
    QPainter& p = Painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Without smoothing the painter does not blend neighbouring pixels, in keeping with the plain
    // picking of the raster path.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(x, y, width, height), image);
}

// ---------------------------------------------------------------------------

ImageCanvas::ImageCanvas(QImage& image) : Canvas(image.width(), image.height()), m_image(image)
{
    // The pixel code takes four bytes per pixel, which this format guarantees. A null image keeps
    // the size of 0 from the base.
    if (m_image.format() != QImage::Format_RGB32)
        m_image = m_image.convertToFormat(QImage::Format_RGB32);
    if (!m_image.isNull())
        SetSizeMm(m_image.widthMM(), m_image.heightMM());
}

ImageCanvas::~ImageCanvas()
{
    EndPainting();
}

QPainter& ImageCanvas::Painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    return *m_painter;
}

WidgetCanvas::WidgetCanvas(QWidget* widget)
    : Canvas(widget->width(), widget->height()), m_widget(widget),
      m_image(std::max(1, widget->width()), std::max(1, widget->height()), QImage::Format_RGB32)
{
    // The destructor covers the widget with the whole image, so whatever is not drawn on has to
    // show the widget's own background already.
    m_image.fill(widget->palette().color(widget->backgroundRole()));
    SetSizeMm(widget->widthMM(), widget->heightMM());
}

// The drawing reaches the widget only here, in one piece. Qt allows painting on a widget just
// during its paint event, so the canvas must be destroyed before that event ends.
WidgetCanvas::~WidgetCanvas()
{
    // Ended first, so that no painter is still at work on the image while it is copied to the
    // widget.
    EndPainting();
    QPainter p(m_widget);
    p.drawImage(QPoint(0, 0), m_image);
}

QPainter& WidgetCanvas::Painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    return *m_painter;
}

PrinterCanvas::PrinterCanvas(QPaintDevice* device)
    : Canvas(device->width(), device->height()), m_device(device)
{
    SetSizeMm(device->widthMM(), device->heightMM());
}

// Draws through a painter the caller has already begun and still owns: it must be active now and
// outlive the canvas. EndPainting touches only m_painter, so the caller's painter is left running,
// with the pen, font and modes set here.
PrinterCanvas::PrinterCanvas(QPainter* activePainter)
    : Canvas(activePainter->device()->width(), activePainter->device()->height()), m_external(activePainter)
{
    SetSizeMm(activePainter->device()->widthMM(), activePainter->device()->heightMM());
}

PrinterCanvas::~PrinterCanvas()
{
    EndPainting();
}

QPainter& PrinterCanvas::Painter()
{
    if (m_external)
        return *m_external;
    // Begun only when something is drawn or measured, and kept for the canvas's life, so
    // everything goes to the device in one painting session.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(m_device);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    return *m_painter;
}
