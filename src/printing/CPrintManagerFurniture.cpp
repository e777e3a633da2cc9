// The furniture every report page carries: frame and band, grids, the header
// texts, the patient particulars and the foot of the page. Every member leaves
// the device's pen, brush, font and colours as it found them.
#include <algorithm>
#include <cmath>

#include "data/COndrimaDoc.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/ReportType.h"

namespace {

// A printed clock time: "hh-mm hrs" with the dashes as colons.
std::string PrintedClock(std::string text)
{
    std::replace(text.begin(), text.end(), '-', ':');
    return text;
}

} // namespace

// Places text by page centimetres in whatever font, colours and background mode are selected at
// the time, so the caller sets those first.
void CPrintManager::TextAt(float xCm, float yCm, const std::string& text)
{
    m_dc.TextOut(CmToPixelsX(xCm), CmToPixelsY(yCm), text);
}

// The gray band needs both the band argument and m_grayBackground. Its place comes from constants,
// not from the corners passed in, so it stays the same whether the box is the whole page frame or
// only the header.
void CPrintManager::DrawBox(float x0, float y0, float x1, float y1, bool band)
{
    CanvasStateGuard keep(m_dc);
    // Two 300ths of an inch, cut to whole pixels: 2 at 300 dpi, 4 at 600 dpi.
    m_dc.SelectPen(Pen{PenStyle::Solid, static_cast<int>(m_dpiY * 2 / 300.0), kBlack});
    m_dc.Rectangle(CmToPixelsX(x0), CmToPixelsY(y0), CmToPixelsX(x1), CmToPixelsY(y1));
    if (band && m_grayBackground)
        m_dc.FillRect({CmToPixelsX(kBandLeft), CmToPixelsY(kBandTop), CmToPixelsX(kBandRight),
                       CmToPixelsY(kBandBottom)},
                      kBandGray);
}

void CPrintManager::DrawLine(float x0, float y0, float x1, float y1, bool dotted)
{
    CanvasStateGuard keep(m_dc);
    // The solid width follows the resolution (1 pixel at 300 dpi, 2 at 600), while the dotted pen
    // is one pixel wide on every device.
    m_dc.SelectPen(dotted ? Pen{PenStyle::Dot, 1, kBlack}
                          : Pen{PenStyle::Solid, static_cast<int>(m_dpiY / 300.0), kBlack});
    m_dc.MoveTo(CmToPixelsX(x0), CmToPixelsY(y0));
    m_dc.LineTo(CmToPixelsX(x1), CmToPixelsY(y1));
}

// Draws parallel lines from first up to, but not including, limit; from and to are their ends on
// the other axis. All values are device pixels. It selects pens without a guard of its own, so the
// caller must hold one, as both grids below do.
void CPrintManager::DrawGridLines(bool vertical, int first, float step, int limit, int from, int to,
                                  const Pen& thin, const Pen* thick)
{
    // Lines closer than a pixel are drawn a pixel apart; no step, no lines.
    if (!(step > 0.0f))
        return;
    // The floor of one pixel also makes sure that the position grows each round and the loop below
    // ends.
    const double pitch = std::max(1.0, static_cast<double>(step));
    int counter = 0;
    for (int line = 0;; ++line) {
        // Each position is worked out anew from first, so rounding errors do not add up: with
        // first 100 and step 11.81 the lines fall at 100, 112, 124, 135 and 147.
        const double position = std::round(first + line * pitch);
        if (!(position < limit))
            break;
        const int at = static_cast<int>(position);
        if (thick && counter == 5) {
            m_dc.SelectPen(*thick);
            counter = 0;
        } else {
            m_dc.SelectPen(thin);
        }
        ++counter;
        if (vertical) {
            m_dc.MoveTo(at, from);
            m_dc.LineTo(at, to);
        } else {
            m_dc.MoveTo(from, at);
            m_dc.LineTo(to, at);
        }
    }
}

// The first line of each direction lies a millimetre inside the area and the last one before its
// far edge, so the edges themselves are left to whoever draws the box.
void CPrintManager::DrawGraphPaper(float x0, float y0, float x1, float y1)
{
    CanvasStateGuard keep(m_dc);
    const Pen thin{PenStyle::Solid, 1, kGridGray};
    const Pen thick{PenStyle::Solid, static_cast<int>(m_dpiY / 300.0) + 1, kGridGray};
    // A millimetre in device pixels, not cut to whole pixels.
    const float stepX = 0.1f / m_pageWidthCm * static_cast<float>(m_horzRes);
    const float stepY = 0.1f / m_pageHeightCm * static_cast<float>(m_vertRes);
    DrawGridLines(true, CmToPixelsX(x0 + 0.1f), stepX, CmToPixelsX(x1), CmToPixelsY(y0), CmToPixelsY(y1),
                  thin, &thick);
    DrawGridLines(false, CmToPixelsY(y0 + 0.1f), stepY, CmToPixelsY(y1), CmToPixelsX(x0), CmToPixelsX(x1),
                  thin, &thick);
}

// Works as DrawGraphPaper does, with half a centimetre between lines and no thick pen, so every
// line is dotted.
void CPrintManager::DrawDottedGrid(float x0, float y0, float x1, float y1)
{
    CanvasStateGuard keep(m_dc);
    const Pen dotted{PenStyle::Dot, 1, kGridGray};
    const float stepX = 0.5f / m_pageWidthCm * static_cast<float>(m_horzRes);
    const float stepY = 0.5f / m_pageHeightCm * static_cast<float>(m_vertRes);
    DrawGridLines(true, CmToPixelsX(x0 + 0.5f), stepX, CmToPixelsX(x1), CmToPixelsY(y0), CmToPixelsY(y1),
                  dotted, nullptr);
    DrawGridLines(false, CmToPixelsY(y0 + 0.5f), stepY, CmToPixelsY(y1), CmToPixelsX(x0), CmToPixelsX(x1),
                  dotted, nullptr);
}

// Draws in layers: the frame with its band goes first, because a fill made later would cover the
// texts that stand on it. Without a document the hospital header, the particulars and the date are
// left out, while the title, page number and footer still print.
void CPrintManager::DrawPageFurniture(const PageFurniture& f)
{
    using Frame = PageFurniture::Frame;
    // The two header box frames end at the header rule; every other frame runs down to the foot of
    // the page.
    const bool whole = f.frame != Frame::kHeaderBox && f.frame != Frame::kHeaderBoxWithRule;
    DrawBox(kFrameLeft, kFrameTop, kFrameRight, whole ? kFrameBottom : kHeaderRule, true);
    if (f.frame == Frame::kWholePageWithLinedHeader)
        DrawLine(kFrameLeft, kFrameTop, kFrameRight, kFrameTop, false);
    if (f.frame != Frame::kWholePage && f.frame != Frame::kHeaderBox)
        DrawLine(kFrameLeft, kHeaderRule, kFrameRight, kHeaderRule, false);
    // Together with the top line and the rule drawn above, these two sides close the header part
    // of the page into a box of its own.
    if (f.frame == Frame::kWholePageWithLinedHeader) {
        DrawLine(kFrameLeft, kFrameTop, kFrameLeft, kHeaderRule, false);
        DrawLine(kFrameRight, kFrameTop, kFrameRight, kHeaderRule, false);
    }
    const bool summary = f.reportType == kReportSummary;
    DrawHospitalHeader(summary);
    DrawReportTitle(f.reportType);
    DrawPatientParticulars(summary);
    // The channel label before the date: its background would cut the date's top.
    if (f.channel >= 0)
        DrawChannelLabel(f.channel);
    // The summary already shows its recording date in the table of full particulars.
    if (!summary)
        DrawRecordingDate();
    DrawPageNumber(f.page, f.pageCount);
    if (f.speed >= 0.0f)
        DrawSpeedLabel(f.speed);
    DrawFooter();
}

// The font is selected before the name is measured, since centring needs the width in that font. A
// title position that is neither left nor centre leaves x at 0.
void CPrintManager::DrawHospitalHeader(bool withAddress)
{
    if (!m_pDocument)
        return;
    CanvasStateGuard keep(m_dc);
    m_dc.SetBackgroundColour(HeaderBackground());
    m_dc.SetBackgroundMode(BackgroundMode::Transparent);
    m_dc.SelectFont(m_hospitalFont.font);
    m_dc.SetTextColour(TextColourOf(m_hospitalFont));
    const std::string name = m_pDocument->GetHospitalName();
    int x = 0;
    if (m_titlePosition == kTitleLeft)
        x = CmToPixelsX(kHeaderLeft);
    else if (m_titlePosition == kTitleCenter)
        x = m_horzRes / 2 - TextWidth(name) / 2;
    m_dc.TextOut(x, CmToPixelsY(kHospitalNameTop), name);
    if (withAddress)
        DrawHospitalAddress(x);
}

// Relies on DrawHospitalHeader for the document check, the text colour, the background mode and
// the guard that takes back the font selected here.
void CPrintManager::DrawHospitalAddress(int nameX)
{
    std::string address = m_pDocument->GetHospitalAddress();
    // Line breaks become spaces, so the address is one run of text that DrawWrappedText breaks by
    // itself; a CR LF pair leaves two spaces.
    std::replace(address.begin(), address.end(), '\r', ' ');
    std::replace(address.begin(), address.end(), '\n', ' ');
    // The cast comes before the multiplication, so the size moves in steps of 5: 600 dpi gives
    // -70, 400 dpi gives -45.
    m_dc.SelectFont(CanvasFont{"Arial", -5 * static_cast<int>(m_dpiY * 7 / 300.0), 400});
    int x = nameX;
    if (m_titlePosition == kTitleCenter) {
        // A long address is placed by the width of its first 100 characters.
        const int w = TextWidth(address.size() > 100 ? address.substr(0, 100) : address);
        // On a page 4960 pixels wide, a width of 2000 starts at 1480 and is centred; a width of
        // 6000 starts at 480, as only a third of it is taken off the middle.
        x = w < m_horzRes ? m_horzRes / 2 - w / 2 : m_horzRes / 2 - w / 3;
    }
    // The start is in pixels, while the page width beside it is in centimetres.
    DrawWrappedText(address, x, m_pageWidthCm - 1.0f, 0.85f, true, true);
}

// The full disclosure title carries the minutes per page, such as "(10 Minutes)", and the operator
// strip title is fixed here; all others come from GetReportTitle unchanged.
std::string CPrintManager::ReportTitleText(int reportType) const
{
    if (reportType == kReportFullDisclosure)
        return StrFormat("%s (%d Minutes)", GetReportTitle(kReportFullDisclosure).c_str(), m_minutesPerPage);
    if (reportType == kReportOperatorStrip)
        return "Operator Selected Strip Report";
    return GetReportTitle(reportType);
}

// Centred by its measured width: on 4960 pixels, a title 800 wide starts at 2080. The summary has
// a height of its own for it.
void CPrintManager::DrawReportTitle(int reportType)
{
    CanvasStateGuard keep(m_dc);
    const std::string text = ReportTitleText(reportType);
    m_dc.SelectFont(m_titleFont.font);
    m_dc.SetBackgroundColour(HeaderBackground());
    m_dc.SetTextColour(TextColourOf(m_titleFont));
    const float y = reportType == kReportSummary ? kSummaryTitleTop : kTitleTop;
    m_dc.TextOut(m_horzRes / 2 - TextWidth(text) / 2, CmToPixelsY(y), text);
}

// Prints nothing when the document has no start time. The text colour is not set here, so the
// device's current one applies.
void CPrintManager::DrawRecordingDate()
{
    if (!m_pDocument || !m_pDocument->GetStartTime())
        return;
    CanvasStateGuard keep(m_dc);
    m_dc.SelectFont(m_patientFont.font);
    m_dc.SetBackgroundColour(HeaderBackground());
    TextAt(kRightColumn, kRecordingDateTop,
           StrFormat("Recording Date : %s", m_pDocument->GetStartTime()->FormatDate().c_str()));
}

void CPrintManager::DrawChannelLabel(int channel)
{
    CanvasStateGuard keep(m_dc);
    m_dc.SelectFont(CreatePrintFont(9));
    m_dc.SetBackgroundColour(HeaderBackground());
    m_dc.SetTextColour(m_colourPrinting ? kChannelLabelColour : kBlack);
    // Channels count from 0 in the code and from 1 on paper: channel 0 prints as "CH - 1".
    TextAt(kRightColumn, kSecondLineTop, StrFormat("CH - %d", channel + 1));
}

// Both variants use m_pDocument unchecked and change font and colours without a guard, so they
// depend on the check and the guard made here.
void CPrintManager::DrawPatientParticulars(bool full)
{
    if (!m_pDocument)
        return;
    CanvasStateGuard keep(m_dc);
    if (full)
        DrawFullParticulars();
    else
        DrawCompactParticulars();
}

// Labels and values are placed separately at fixed centimetres, so a longer label or a wider font
// can run into its value.
void CPrintManager::DrawCompactParticulars()
{
    m_dc.SetBackgroundColour(HeaderBackground());
    m_dc.SelectFont(m_patientFont.font);
    m_dc.SetTextColour(TextColourOf(m_patientFont));
    TextAt(kFootLeft, 0.85f, "PATIENT ID      : ");
    TextAt(2.8f, 0.85f, m_pDocument->GetPatientId());
    TextAt(kFootLeft, 1.35f, "PATIENT NAME : ");
    TextAt(2.95f, 1.35f, m_pDocument->FormatPatientLine());
}

void CPrintManager::DrawFullParticulars()
{
    const COndrimaDoc& doc = *m_pDocument;
    m_dc.SetBackgroundColour(kWhite);
    m_dc.SelectFont(CanvasFont{"Arial", -6 * static_cast<int>(m_dpiY * 7 / 300.0), 700});
    m_dc.SetTextColour(kBlack);
    TextAt(1.55f, 2.525f, "PATIENT PARTICULARS ");

    m_dc.SelectFont(m_summaryFont.font);
    m_dc.SetTextColour(TextColourOf(m_summaryFont));
    const CDateTime* start = doc.GetStartTime();
    // Without a start time both texts stay empty and their rows show only the colon.
    const std::string startTime = start ? PrintedClock(start->FormatHourMinute(false)) : "";
    const std::string startDate = start ? start->FormatDate() : "";
    struct Row {
        float y;
        const char* leftLabel;
        std::string leftValue;
        const char* rightLabel;
        std::string rightValue;
    };
    // Rows are 0.6 cm apart. The values are held as strings because they are joined from
    // temporaries that must live until the loop has printed them.
    const Row rows[] = {
        {3.05f, "Name:", ": " + doc.GetPatientName(), "ID", ": " + doc.GetPatientId()},
        {3.65f, "Address:", ": " + doc.GetPatientAddress(), "", ""},
        {4.25f, "Start Time:", ": " + startTime, "", ""},
        {4.85f, "Recording Date", ": " + startDate, "Age ", StrFormat(":  %d  yrs", doc.GetAge())},
        {5.45f, "PaceMaker", doc.HasPacemaker() ? ": Yes" : ": No", "Sex ", ": " + doc.GetSex()},
        {6.05f, "Height", ": " + doc.FormatHeight() + "  cms", "Weight", ": " + doc.FormatWeight() + "  kgs"},
        {6.65f, "Indication ", "", "Referred By", ": " + doc.GetReferredBy()},
    };
    for (const Row& row : rows) {
        TextAt(1.05f, row.y, row.leftLabel);
        TextAt(3.55f, row.y, row.leftValue);
        TextAt(11.05f, row.y, row.rightLabel);
        TextAt(12.85f, row.y, row.rightValue);
    }
    // The indication may need several lines, so its row has an empty value and the text is wrapped
    // here, starting at that row's height and value column.
    DrawWrappedText(": " + doc.GetIndication(), CmToPixelsX(3.55f), 7.0f, 6.65f, true, false);
    // Half a centimetre below "Referred By", in the same value column.
    TextAt(12.85f, 7.15f, "  (" + doc.GetReferrerDesignation() + ")");
}

// The page number is printed as given, so it must already count from 1, unlike the channel.
void CPrintManager::DrawPageNumber(int page, int count)
{
    CanvasStateGuard keep(m_dc);
    m_dc.SelectFont(CreatePrintFont(5));
    m_dc.SetBackgroundColour(kWhite);
    TextAt(kFootLeft, kPageNumberTop, StrFormat("Page %d of %d", page, count));
}

// A speed of 0 prints the standard text; DrawPageFurniture leaves the label out for a negative
// one.
void CPrintManager::DrawSpeedLabel(float mmPerSecond)
{
    CanvasStateGuard keep(m_dc);
    m_dc.SelectFont(CreatePrintFont(5));
    m_dc.SetBackgroundColour(kWhite);
    constexpr const char* kStandard = "25 mm / sec";
    const std::string text =
        mmPerSecond > 0.0f ? StrFormat("%2.2f mm / sec", static_cast<double>(mmPerSecond)) : kStandard;
    // A longer label ends where the standard one does: at its place it would
    // run on into the product line and read as one with it.
    const int left = CmToPixelsX(kSpeedLabelLeft);
    // If the standard label is 300 pixels wide and this one 340, it starts 40 pixels further left;
    // a shorter one keeps the usual place.
    m_dc.TextOut(std::min(left, left + TextWidth(kStandard) - TextWidth(text)), CmToPixelsY(kPageNumberTop),
                 text);
}

namespace {

// The gain note of the footer: the page's scale, 10 mm or 2.5 mm per millivolt.
std::string GainNote(bool fullDisclosure, int minutesPerPage)
{
    if (!fullDisclosure)
        return "";
    if (minutesPerPage == 10)
        return "1 mV = 1 cm ";
    if (minutesPerPage == 20 || minutesPerPage == 30 || minutesPerPage == 60)
        return "1 mV = 0.25 cm ";
    return "";
}

} // namespace

// Depends on m_fullDisclosure and not on the report type of the page, so that member must be right
// before the footer is drawn.
std::string CPrintManager::GainNoteText() const
{
    return GainNote(m_fullDisclosure, m_minutesPerPage);
}

// The unit version follows the program version after a slash with two decimals, so 3.1 prints as
// "/3.10"; without a document it is "/0.00".
std::string CPrintManager::FooterText() const
{
    const float unitVersion = m_pDocument ? m_pDocument->GetUnitVersion() : 0.0f;
    return std::string(kProductLine) + kProgramVersion +
           StrFormat("/%2.2f", static_cast<double>(unitVersion));
}

void CPrintManager::DrawFooter()
{
    CanvasStateGuard keep(m_dc);
    m_dc.SelectFont(CreatePrintFont(5));
    m_dc.SetBackgroundColour(kWhite);
    // The gain note stands on its own before the product line, which keeps
    // its place of every page: run together, the two read as one line.
    const std::string gain = GainNoteText();
    // The note starts 2 cm left of the product line and has to fit into that space.
    if (!gain.empty())
        TextAt(kFooterAnchor - 2.52f, kFooterTop, gain);
    TextAt(kFooterAnchor - 0.52f, kFooterTop, FooterText());
}

// Shares the footer's line, 1.78 cm to the left of the gain note. DrawPageFurniture does not draw
// it, so a page that needs it calls this as well.
void CPrintManager::DrawDmrLegend()
{
    CanvasStateGuard keep(m_dc);
    m_dc.SelectFont(CreatePrintFont(4));
    TextAt(kFooterAnchor - 4.3f, kFooterTop, "* DMR");
}

// Also called apart from DrawPageFurniture; its white background colour is set for this text alone
// and taken back by the guard.
void CPrintManager::DrawDemoMark()
{
    CanvasStateGuard keep(m_dc);
    m_dc.SelectFont(CreatePrintFont(15));
    m_dc.SetBackgroundColour(kWhite);
    TextAt(kDemoLeft, kDemoTop, "DEMO");
}
