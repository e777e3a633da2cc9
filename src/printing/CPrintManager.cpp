/*
 * Turns centimetres, sample values and print settings into device pixels, fonts, pens and lookup
 * tables for one rendering of a job. The constructor fixes the resolution, titles, fonts and pens,
 * which stay the same for all pages. The sample count, the full-disclosure flag and the minutes
 * per page change from page to page and must be set before the tables that read them are built.
 * Each table is a member that the next build overwrites, so a returned reference shows the latest
 * contents.
 */
#include "printing/CPrintManager.h"

#include "data/RecordingUnits.h"
#include "data/SampleValue.h"

#include <algorithm>

// The resolution is raised to at least 1 because the page size divides by it. The page size in
// centimetres relies on the pixel and dpi members being declared before it in the class, since
// members are initialised in that order.
CPrintManager::CPrintManager(Canvas& dc, const PrintMetrics& metrics, const CPrintSettings& settings)
    : m_dc(dc), m_vertRes(metrics.vertRes), m_horzRes(metrics.horzRes), m_dpiX(std::max(1, metrics.dpiX)),
      m_dpiY(std::max(1, metrics.dpiY)),
      m_pageWidthCm(static_cast<float>(m_horzRes) * kCmPerInch / static_cast<float>(m_dpiX)),
      m_pageHeightCm(static_cast<float>(m_vertRes) * kCmPerInch / static_cast<float>(m_dpiY)),
      m_titlePosition(settings.GetTitlePosition()), m_gridStyle(settings.GetGridStyle()),
      m_colourPrinting(settings.IsColourPrinting() != 0), m_grayBackground(settings.IsGrayBackground() != 0),
      m_arrhythmiaInColour(settings.IsArrhythmiaInColour() != 0),
      m_bradyTachyInColour(settings.IsBradyTachyInColour() != 0)
{
    for (int i = 0; i < CPrintSettings::kTitleCount; ++i)
        m_titles[static_cast<std::size_t>(i)] = settings.GetReportTitle(i);
    m_titleFont = CreateReportFont(settings.GetFont(kFontReportTitle), m_dpiY);
    m_hospitalFont = CreateReportFont(settings.GetFont(kFontHospitalName), m_dpiY);
    m_patientFont = CreateReportFont(settings.GetFont(kFontPatientDetails), m_dpiY);
    m_summaryFont = CreateReportFont(settings.GetFont(kFontSummaryReport), m_dpiY);
    // Comes last because the pens depend on the resolution and the colour options.
    MakePens();
}

CPrintManager::~CPrintManager() = default;

void CPrintManager::MakePens()
{
    // Below 150 dpi the thin width is 0: the canvas draws it one pixel wide.
    const int w = static_cast<int>(m_dpiY * 2 / 300.0) - 1;
    // At 300 dpi the thin width is 1 and the thick one 5; at 600 dpi they are 3 and 10.
    const int thick = static_cast<int>(m_dpiY * 5 / 300.0);
    const Colour trace = m_colourPrinting ? kTraceNavy : kBlack;
    m_normalPen = Pen{PenStyle::Solid, w, trace};
    // An option on marks its events in red with colour printing, else with a thick black line.
    const Pen marked =
        m_colourPrinting ? Pen{PenStyle::Solid, w, kEventRed} : Pen{PenStyle::Solid, thick, kBlack};
    // With its option off, an event is drawn in the ordinary trace pen and does not stand out.
    m_arrhythmiaPen = m_arrhythmiaInColour ? marked : m_normalPen;
    m_bradyTachyPen = m_bradyTachyInColour ? marked : m_normalPen;
}

// Truncates, never rounds: 17 cm at 300 dpi is 2007.87 and gives 2007.
int CPrintManager::CmToPixelsX(float cm) const
{
    return static_cast<int>(static_cast<float>(m_dpiX) * cm / kCmPerInch);
}

int CPrintManager::CmToPixelsY(float cm) const
{
    return static_cast<int>(static_cast<float>(m_dpiY) * cm / kCmPerInch);
}

std::string CPrintManager::GetReportTitle(int reportType) const
{
    // A type outside the title table gets an empty title and never indexes past the array.
    if (reportType < 0 || reportType >= CPrintSettings::kTitleCount)
        return "";
    return m_titles[static_cast<std::size_t>(reportType)];
}

CanvasFont CPrintManager::CreatePrintFont(int size, const std::string& face) const
{
    return CanvasFont{face, -6 * static_cast<int>(m_dpiY * size / 300.0), 400};
}

ReportFont CPrintManager::CreateReportFont(const ReportFontChoice& choice, int dpiY)
{
    static constexpr const char* kFaces[] = {"Arial", "Times New Roman", "Courier New", "Bookman Old Style"};
    static constexpr int kUnits[] = {6, 7, 9, 11};
    static constexpr Colour kColours[] = {kBlack, Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(128, 0, 128)};
    // A code outside its table counts as 0, so a damaged settings record still gives a usable
    // font: Arial, 6 units, regular, black.
    auto code = [](int value, int count) { return value >= 0 && value < count ? value : 0; };

    ReportFont out;
    out.font.face = kFaces[code(choice.face, 4)];
    const int units = kUnits[code(choice.size, 4)];
    // Multiplying before the integer division keeps precision: 9 units at 600 dpi give 5400 / 300
    // = 18, so a height of -108.
    out.font.height = -6 * ((dpiY * units) / 300);
    const int style = code(choice.style, 4);
    // Style 1 is bold, 2 italic and 3 both.
    out.font.weight = style == 1 || style == 3 ? 700 : 400;
    out.font.italic = style == 2 || style == 3;
    out.font.underline = choice.underline != 0;
    out.colour = kColours[code(choice.colour, 4)];
    return out;
}

Colour CPrintManager::TextColourOf(const ReportFont& font) const
{
    return m_colourPrinting ? font.colour : kBlack;
}

int CPrintManager::TextWidth(const std::string& text)
{
    return m_dc.TextExtent(text).cx;
}

namespace {

// The part of a line before its line feed, without a carriage return ending it.
std::string WithoutReturn(const std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        return line.substr(0, line.size() - 1);
    return line;
}

} // namespace

// Takes the text by value because each pass cuts the finished line off its front. The caller
// selects the font first, since the widths are measured in it. Empty text returns yCm unchanged.
float CPrintManager::DrawWrappedText(std::string text, int x, float widthCm, float yCm, bool draw,
                                     bool compact)
{
    // 1. The right limit; past the printable width, just inside the frame.
    int right = x + CmToPixelsX(widthCm);
    if (right > m_horzRes)
        right = CmToPixelsX(19.7f) - 25;
    const int room = right - x;

    // 2. The character limit of a line, from the start of the text.
    std::size_t limit = 100;
    // Text wider than the room gets the largest count from 150 down to 50, in steps of 5, whose
    // opening characters fit, or 45 if none does. That one count then serves all lines.
    if (TextWidth(text) > room) {
        limit = 45;
        for (std::size_t c = 150; c >= 50; c -= 5)
            if (TextWidth(text.substr(0, c)) < room) {
                limit = c;
                break;
            }
    }

    // 3. Line by line.
    auto output = [&](const std::string& line) {
        // yCm is captured by reference, so each line lands at the height reached so far.
        if (draw)
            m_dc.TextOut(x, CmToPixelsY(yCm), line);
    };
    while (!text.empty()) {
        if (text.size() > limit) {
            const std::string head = text.substr(0, limit);
            const std::size_t feed = head.find('\n');
            // A line feed within the limit wins over word wrapping. Each branch removes at least
            // one character, so the loop ends.
            if (feed == std::string::npos) {
                const std::size_t blank = head.rfind(' ');
                // Breaks at the last blank and drops it. Were the limit 10, "heart rates rise"
                // would give "heart" and leave "rates rise". A piece without a blank, or ending in
                // one, is cut at the limit.
                if (head.back() != ' ' && blank != std::string::npos) {
                    output(text.substr(0, blank));
                    text.erase(0, blank + 1);
                } else {
                    output(head);
                    text.erase(0, limit);
                }
            } else {
                output(WithoutReturn(text.substr(0, feed)));
                text.erase(0, feed + 1);
            }
        } else {
            // The remainder can still hold line feeds. "A\nB" from 2.0, not compact, puts A at 2.0
            // and B at 2.5, and returns 3.0.
            for (std::size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n')) {
                output(WithoutReturn(text.substr(0, feed)));
                text.erase(0, feed + 1);
                yCm += 0.5f;
            }
            output(text);
            text.clear();
        }
        yCm += compact ? 0.28f : 0.5f;
    }
    return yCm;
}

const std::vector<int>& CPrintManager::BuildXTable(float widthCm)
{
    const int n = std::max(0, m_sampleCount);
    // For 17 cm at 300 dpi this is 2007 pixels; with 600 samples, sample 300 falls on 1003 and the
    // last on 2003, just short of the full width. No samples give an empty table and no division.
    const int w = static_cast<int>(static_cast<float>(m_horzRes) * widthCm / m_pageWidthCm);
    m_xTable.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        m_xTable[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<double>(i) * w / n);
    return m_xTable;
}

const std::array<int, 256>& CPrintManager::BuildAmplitudeTable()
{
    const bool compressed =
        m_fullDisclosure && (m_minutesPerPage == 20 || m_minutesPerPage == 30 || m_minutesPerPage == 60);
    const float gain = compressed ? 0.25f : 1.0f;
    // At 300 dpi a centimetre is 118 pixels, or 29 when compressed. Values below the baseline give
    // negative heights, so the table must be rebuilt after the page state changes.
    const int perCm = static_cast<int>(static_cast<float>(m_vertRes) / m_pageHeightCm * gain);
    for (int v = 0; v < 256; ++v)
        m_amplitude[static_cast<std::size_t>(v)] =
            static_cast<int>(static_cast<float>((v - kSampleBaseline) * perCm) / kCountsPerCmFloat);
    return m_amplitude;
}

// Pixels fall as the index rises, because y runs down the page. Four steps over 2 cm from a base
// of 5 cm at 300 dpi give 590, 531, 472 and 413.
const std::vector<int>& CPrintManager::BuildYTable(int n, float heightCm, float baseCm)
{
    n = std::max(0, n);
    const int h = static_cast<int>(static_cast<float>(m_vertRes) * heightCm / m_pageHeightCm);
    const int base = CmToPixelsY(baseCm);
    m_yTable.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        m_yTable[static_cast<std::size_t>(i)] = base - static_cast<int>(static_cast<long long>(i) * h / n);
    return m_yTable;
}

void CPrintManager::GetTemplateBoxRect(int row, float& left, float& top, float& right, float& bottom)
{
    // Rows count from 1: row 5 is moved down 20.8 cm and spans 22.7 to 27.7 cm, just above the
    // frame's foot at 27.9.
    const float step = kTemplateRowStep * static_cast<float>(row - 1);
    left = kTemplateBoxLeft;
    right = kTemplateBoxRight;
    top = kTemplateBoxTop + step;
    bottom = kTemplateBoxBottom + step;
}
