// The small drawing operations every screen uses: captions, their boxes, the
// ECG paper grid, clearing a pane, the numeric captions and the idle picture.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QCoreApplication>
#include <QMetaObject>

#include "display/CDIBitmap.h"
#include "display/CDisplayManager.h"
#include "display/PenRestorer.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"
#include "platform/qt/CanvasStateGuard.h"

namespace {

constexpr Colour kFrameColour = Rgb(128, 128, 128);
constexpr Colour kWhite = Rgb(255, 255, 255);

// Calls draw(pixel, line) for grid line 0, 1, 2, ... at from + line x step
// (single precision, truncated) while that lies below `to`. Counted on the
// line index, so every step ends the loop: a step that is not positive draws
// no line, and lines closer than a pixel are drawn a pixel apart.
template <class Draw> void ForEachGridLine(int from, int to, float step, Draw draw)
{
    if (!(step > 0.0f))
        return;
    step = std::max(step, 1.0f);
    for (int line = 0;; ++line) {
        // Line 0 stands at `from` even for an infinite step.
        const float at =
            line == 0 ? static_cast<float>(from) : static_cast<float>(from) + static_cast<float>(line) * step;
        if (!(at < static_cast<float>(to)))
            return;
        draw(static_cast<int>(at), line);
    }
}

// The margin below a caption's box: grows with the main window's height.
int BoxMargin(int mainHeight, int fontSize)
{
    return static_cast<int>(std::ceil(static_cast<double>(mainHeight) * fontSize / 1068.0));
}

// The part of `a` inside `b`; empty (zero size) when they do not meet.
CanvasRect Intersected(const CanvasRect& a, const CanvasRect& b)
{
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    return {left, top, std::max(left, std::min(a.right, b.right)),
            std::max(top, std::min(a.bottom, b.bottom))};
}

} // namespace

CanvasFont CDisplayManager::CaptionFont(const std::string& face, int fontSize) const
{
    return CanvasFont{face, -static_cast<int>(std::ceil(7.0 * m_nMainHeight * fontSize / 1068.0)), 400};
}

// The box that clears the area behind a caption: twice the sizing text wide.
// In a pane it is measured in the pane's default font and filled with the pane
// background; on a given canvas in the caption font and filled with backColour.
void CDisplayManager::FillBox(Canvas& dc, int x, int y, const std::string& sizingText, int fontSize,
                              const CanvasRect* paneInside, Colour backColour)
{
    if (sizingText.empty())
        return;
    if (paneInside) {
        const CanvasFont caption = dc.SelectFont(Canvas::DefaultFont());
        const CanvasSize extent = dc.TextExtent(sizingText);
        dc.SelectFont(caption);
        const int bottom = static_cast<int>(y + extent.cy + 2.5 * BoxMargin(m_nMainHeight, fontSize));
        dc.FillRect(Intersected({x, y, x + 2 * extent.cx, bottom}, *paneInside), PaneBackgroundColour);
    } else {
        const CanvasSize box = CaptionBox(dc, sizingText, fontSize);
        dc.FillRect({x, y, x + box.cx, y + box.cy}, backColour);
    }
}

CanvasSize CDisplayManager::CaptionBox(Canvas& dc, const std::string& sizingText, int fontSize) const
{
    const CanvasSize extent = dc.TextExtent(sizingText);
    return {2 * extent.cx, extent.cy + BoxMargin(m_nMainHeight, fontSize) + 2};
}

void CDisplayManager::DrawTextInPane(int pane, float relX, float relY, const std::string& text,
                                     Colour textColour, const std::string& fontFace, int fontSize,
                                     const std::string& sizingText, Colour backColour)
{
    auto dc = OpenPaneCanvas(pane);
    if (!dc)
        return;
    const CanvasRect r = GetPaneRect(pane);
    const int x = static_cast<int>(static_cast<float>(r.Width()) * relX);
    const int y = static_cast<int>(static_cast<float>(r.Height()) * relY);
    CanvasStateGuard guard(*dc);
    dc->SetBackgroundColour(backColour);
    dc->SelectFont(CaptionFont(fontFace, fontSize));
    dc->SetTextColour(textColour);
    // The box and the text's cells clear what lies behind them but never the
    // pane's outline: a caption near an edge leaves it whole.
    const CanvasRect inside = PaneInside(pane);
    FillBox(*dc, x, y, sizingText, fontSize, &inside, backColour);
    dc->TextOut(x, y, text, inside);
}

CanvasRect CDisplayManager::PaneInside(int pane) const
{
    const CanvasRect r = GetPaneRect(pane);
    if (m_nScreenMode == 0)
        return r;
    return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

void CDisplayManager::DrawTextInRect(Canvas& dc, float relX, float relY, const std::string& text,
                                     Colour textColour, const std::string& fontFace, int fontSize,
                                     const CanvasRect& rect, const std::string& sizingText, Colour backColour)
{
    const int x = static_cast<int>(static_cast<float>(rect.Width()) * relX);
    const int y = static_cast<int>(static_cast<float>(rect.Height()) * relY);
    CanvasStateGuard guard(dc);
    dc.SetBackgroundColour(Rgb(0, 0, 0));
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SelectFont(CaptionFont(fontFace, fontSize));
    dc.SetTextColour(textColour);
    FillBox(dc, x, y, sizingText, fontSize, nullptr, backColour);
    dc.TextOut(x, y, text);
}

void CDisplayManager::DrawGrid(bool drawLines, Canvas& dc, const CanvasRect& rect, Colour, Colour backColour,
                               float scaleX, float scaleY)
{
    dc.FillRect({rect.left, rect.top - 1, rect.right, rect.bottom + 1}, backColour);
    if (!drawLines)
        return;
    const bool light = backColour == DialogBackgroundColour;
    const Pen major{PenStyle::Solid, 1, light ? Rgb(210, 240, 255) : Rgb(212, 208, 200)};
    const Pen minor{PenStyle::Solid, 1, light ? Rgb(165, 222, 255) : Rgb(128, 128, 128)};
    PenRestorer restorer(dc);
    ForEachGridLine(rect.left, rect.right, 3.0f * scaleX, [&](int x, int line) {
        dc.SelectPen(line % 5 == 0 ? major : minor);
        dc.MoveTo(x, rect.top - 1);
        dc.LineTo(x, rect.bottom + 1);
    });
    ForEachGridLine(rect.top - 1, rect.bottom + 1, 3.0f * scaleY, [&](int y, int line) {
        dc.SelectPen(line % 5 == 0 ? major : minor);
        dc.MoveTo(rect.left, y);
        dc.LineTo(rect.right, y);
    });
}

void CDisplayManager::ClearPane(int pane, Colour colour)
{
    auto dc = OpenPaneCanvas(pane);
    if (!dc)
        return;
    const CanvasRect r = GetPaneRect(pane);
    dc->FillRect(r, colour);
    // A cleared page holds no cursor line for the next move to take away.
    if (m_nScreenMode == 9 ? pane >= 2 && pane <= 5 : pane == 1)
        m_nCursorX = 0;
    if (m_nScreenMode != 0) {
        // The inside already has the colour: only the outline is drawn.
        const Pen pen = dc->SelectPen({PenStyle::Solid, 1, kFrameColour});
        const Brush brush = dc->SelectBrush({true, colour});
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
        dc->SelectBrush(brush);
        dc->SelectPen(pen);
    }
}

void CDisplayManager::DrawDemoMark(int pane)
{
    DrawTextInPane(pane, 0.4f, 0.4f, "Demo", kWhite, "Verdana", 10, "", PaneBackgroundColour);
}

CanvasFont CDisplayManager::PageCounterFont() const
{
    // The counter's size-2 caption would be a few pixels high on a low screen:
    // it keeps the height at which its digits stay readable.
    constexpr int kReadablePixels = 11;
    CanvasFont font = CaptionFont("Verdana", 2);
    font.height = std::min(font.height, -kReadablePixels);
    return font;
}

void CDisplayManager::DrawPageCounter(Canvas& dc, float relX, float relY, const CanvasRect& rect,
                                      Colour backColour, int pageIndex, int lastPageIndex)
{
    const CanvasFont font = PageCounterFont();
    const int x = static_cast<int>(static_cast<float>(rect.Width()) * relX);
    const int y = static_cast<int>(static_cast<float>(rect.Height()) * relY);
    CanvasStateGuard guard(dc);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SelectFont(font);
    dc.SetTextColour(Rgb(0, 0, 128));
    FillBox(dc, x, y, "XXXXXX", 2, nullptr, backColour);
    dc.TextOut(x, y, StrFormat("%d / %d", pageIndex + 1, lastPageIndex + 1));
}

void CDisplayManager::DrawThumbnailNumber(int pane, int number, Colour textColour, Colour backColour)
{
    DrawTextInPane(pane, 0.8f, 0.02f, StrFormat("%3d", number), textColour, "Verdana", 3, "", backColour);
}

void CDisplayManager::DrawThumbnailBeatCount(int pane, int count, Colour textColour, Colour backColour)
{
    DrawTextInPane(pane, 0.81f, 0.29f, StrFormat("%d", count), textColour, "Verdana", 3, "", backColour);
}

namespace {

// A picture of the screen is larger than no bitmap a screen needs.
constexpr std::size_t kMaxPictureBytes = std::size_t{64} << 20;

// The idle screen is painted again and again: its picture is read and
// decoded once for each version of the file, and a damaged one is told once.
struct PictureCache {
    std::string path;
    std::int64_t size = -2;
    std::filesystem::file_time_type written{};
    CDIBitmap bitmap;
};

PictureCache& Pictures()
{
    static PictureCache cache;
    return cache;
}

// Told after the paint that found it: a modal box inside a paint handler
// would paint the screen again beneath it.
void TellAfterPaint(const std::string& text)
{
    if (QCoreApplication::instance() == nullptr) {
        Reporter().ReportPlain(text);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text] { Reporter().ReportPlain(text); }, Qt::QueuedConnection);
}

} // namespace

const CDIBitmap& CDisplayManager::LoadPicture(const std::string& fileName)
{
    PictureCache& cache = Pictures();
    std::error_code ec;
    const std::int64_t size = FileExists(fileName) ? FileSize(fileName) : -1;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(fileName, ec);
    if (cache.path == fileName && cache.size == size && cache.written == written)
        return cache.bitmap;
    cache.path = fileName;
    cache.size = size;
    cache.written = written;
    cache.bitmap = CDIBitmap();
    if (size < 0)
        return cache.bitmap; // no picture: nothing is drawn, and nothing said
    std::vector<std::uint8_t> bytes;
    const char* problem = "the file cannot be read";
    if (ReadSmallRegularFile(fileName, kMaxPictureBytes, bytes) && cache.bitmap.Decode(bytes, 0, &problem))
        return cache.bitmap;
    TellAfterPaint(StrFormat("%s\n\nThe picture %s cannot be shown; the screen is drawn without it.", problem,
                             Cp1252FromUtf8(FileNameOf(fileName)).c_str()));
    return cache.bitmap;
}

void CDisplayManager::DrawBitmapFile(Canvas& dc, int x, int y, const std::string& fileName)
{
    LoadPicture(fileName).Draw(dc, x, y, m_nMainWidth, m_nMainHeight);
}
