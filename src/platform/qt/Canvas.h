#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>

class QPaintDevice;
class QPrinter;
class QWidget;

// A colour as 0xAARRGGBB with the alpha always 0xFF, the pixel value of an RGB32 image.
using Colour = std::uint32_t;

constexpr Colour Rgb(int r, int g, int b)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(r & 0xFF) << 16) |
           (static_cast<std::uint32_t>(g & 0xFF) << 8) | static_cast<std::uint32_t>(b & 0xFF);
}
constexpr int RedOf(Colour c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int GreenOf(Colour c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Colour c)
{
    return static_cast<int>(c & 0xFF);
}

// Rectangle with exclusive right and bottom edges, as the drawing code gives them.
struct CanvasRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const CanvasRect&) const = default;
};

struct CanvasPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CanvasPoint&) const = default;
};

struct CanvasSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const CanvasSize&) const = default;
};

enum class PenStyle { Solid, Dot, Null };
enum class MixMode { Copy, Xor, Nop };
enum class BackgroundMode { Opaque, Transparent };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Colour colour = Rgb(0, 0, 0);
    bool operator==(const Pen&) const = default;
};

struct Brush {
    bool null = false;
    Colour colour = Rgb(255, 255, 255);
    bool operator==(const Brush&) const = default;
};

// A font by face and height. A negative height is the character height in
// pixels, a positive one the cell height (ascent plus descent); weight 100..900.
// The face is resolved to an installed one by ResolveFontFamily.
struct CanvasFont {
    std::string face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool operator==(const CanvasFont&) const = default;
};

// One text drawn through a canvas, as a text log keeps it.
struct CanvasTextRecord {
    int x = 0;
    int y = 0;
    std::string text;
    Colour colour = 0;
    CanvasFont font;
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    Colour backgroundColour = 0;
};

// While one exists, every text any canvas draws is also recorded here, so the
// texts of a picture can be checked without reading glyph pixels.
class CanvasTextLog {
public:
    CanvasTextLog();
    ~CanvasTextLog();
    CanvasTextLog(const CanvasTextLog&) = delete;
    CanvasTextLog& operator=(const CanvasTextLog&) = delete;

    static CanvasTextLog* Current();
    std::vector<CanvasTextRecord> records;

private:
    CanvasTextLog* m_previous;
};

// The drawing surface every picture of the program is drawn through: a pane's
// retained image, a widget inside its paint event, or a printer page.
//
// Lines leave out their last pixel, so a polyline's joints are drawn once and
// an XOR drawing repeated exactly restores what was there. Text is placed by
// the top-left corner of its cell. A fresh canvas has a black 1-px pen, a white
// brush, the default font, black text on an opaque white background, copy mix.
class Canvas {
public:
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    CanvasRect ClientRect() const { return {0, 0, m_width, m_height}; }

    // Physical size of the surface in millimetres.
    int WidthMm() const { return m_widthMm; }
    int HeightMm() const { return m_heightMm; }
    void SetSizeMm(int widthMm, int heightMm);

    // State; each setter returns what it replaced so the caller can restore it.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    CanvasFont SelectFont(const CanvasFont& font);
    MixMode SetMixMode(MixMode mode);
    BackgroundMode SetBackgroundMode(BackgroundMode mode);
    Colour SetBackgroundColour(Colour colour);
    Colour SetTextColour(Colour colour);
    const Pen& CurrentPen() const { return m_pen; }
    const Brush& CurrentBrush() const { return m_brush; }
    const CanvasFont& CurrentFont() const { return m_font; }
    MixMode CurrentMixMode() const { return m_mix; }
    BackgroundMode CurrentBackgroundMode() const { return m_backgroundMode; }
    Colour CurrentBackgroundColour() const { return m_backgroundColour; }
    Colour CurrentTextColour() const { return m_textColour; }

    // The font a fresh canvas carries: a sans serif with a 16-px cell and about
    // 7 px per character, so "Ch 1" fits the 35 px left of a strip.
    static CanvasFont DefaultFont();

    // Lines with the current pen and mix mode.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    CanvasPoint CurrentPosition() const { return m_position; }
    void Polyline(const CanvasPoint* points, int count);

    // Fills ignore the mix mode; rectangles take the pen for their outline and
    // the brush for their inside and honour the mix mode.
    void FillRect(const CanvasRect& rect, Colour colour);
    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

    // Text in Windows-1252, its cell's top-left corner at (x, y). The mix mode
    // does not apply to text.
    void TextOut(int x, int y, const std::string& text);
    // The same, drawing nothing outside `clip`: neither the cells nor the glyphs.
    void TextOut(int x, int y, const std::string& text, const CanvasRect& clip);
    CanvasSize TextExtent(const std::string& text);

    // Copies the whole of `image` onto (x, y, width, height), nearest pixel, no smoothing.
    void StretchImage(const QImage& image, int x, int y, int width, int height);

protected:
    Canvas(int width, int height);
    // The painter for text, images and shapes; made on first use.
    virtual QPainter& Painter() = 0;
    // The image when the canvas writes pixels itself, else null.
    virtual QImage* RasterImage() { return nullptr; }
    // Ends the painter before the subclass finishes its surface.
    void EndPainting();

    std::unique_ptr<QPainter> m_painter;

private:
    void DrawText(int x, int y, const std::string& text, const CanvasRect* clip);
    void RasterLine(int x0, int y0, int x1, int y1);
    void RasterStraightLine(std::uint32_t* bits, int stride, int x0, int y0, int x1, int y1);
    void PlotSpan(std::uint32_t* bits, int stride, int x, int y, bool steep, Colour colour);
    void PainterLine(int x0, int y0, int x1, int y1);
    void RasterFill(int left, int top, int right, int bottom, Colour colour, bool useMix);
    void RasterRoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    QFont MakeQFont();
    void ApplyPainterMix(QPainter& p) const;

    int m_width;
    int m_height;
    int m_widthMm;
    int m_heightMm;
    Pen m_pen;
    Brush m_brush;
    CanvasFont m_font;
    MixMode m_mix = MixMode::Copy;
    BackgroundMode m_backgroundMode = BackgroundMode::Opaque;
    Colour m_backgroundColour = Rgb(255, 255, 255);
    Colour m_textColour = Rgb(0, 0, 0);
    CanvasPoint m_position;
    int m_dashPhase = 0;
    bool m_fontDirty = true;
    QFont m_qfont;
};

// Draws straight into an RGB32 image (a pane's retained surface); an image of
// another format is converted first. The image must outlive the canvas.
class ImageCanvas : public Canvas {
public:
    explicit ImageCanvas(QImage& image);
    ~ImageCanvas() override;

protected:
    QPainter& Painter() override;
    QImage* RasterImage() override { return &m_image; }

private:
    QImage& m_image;
};

// Draws on a widget from inside its paint event: the drawing goes into an
// image of the widget's size, filled with its background, and is copied onto
// the widget when the canvas ends, so the pixels are those of an image canvas.
class WidgetCanvas : public Canvas {
public:
    explicit WidgetCanvas(QWidget* widget);
    ~WidgetCanvas() override;

protected:
    QPainter& Painter() override;
    QImage* RasterImage() override { return &m_image; }

private:
    QWidget* m_widget;
    QImage m_image;
};

// Draws on a printer page (or any other paint device) through a painter, in
// the device's own pixels. The printer must be ready to paint on.
class PrinterCanvas : public Canvas {
public:
    explicit PrinterCanvas(QPaintDevice* device);
    // Draws with a painter already active on the device (not owned), whose
    // state is given back as it was when the canvas ends.
    explicit PrinterCanvas(QPainter* activePainter);
    ~PrinterCanvas() override;

protected:
    QPainter& Painter() override;

private:
    QPaintDevice* m_device = nullptr;
    QPainter* m_external = nullptr;
};
