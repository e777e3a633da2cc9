#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/RecordingUnits.h"
#include "platform/qt/Canvas.h"
#include "printing/CPrintSettings.h"
#include "printing/ReportFontChoice.h"

class COndrimaDoc;

// The printable area of the job's device: its size in device pixels and its
// resolution (the device's logical dots per inch).
struct PrintMetrics {
    int horzRes = 0;
    int vertRes = 0;
    int dpiX = 300;
    int dpiY = 300;
};

// A report font made for the device, with the colour its record asks for.
struct ReportFont {
    CanvasFont font;
    Colour colour = Rgb(0, 0, 0);
};

// The painter of one print job: the page geometry in centimetres on the
// printable area of a portrait A4 sheet (x to the right, y down, texts placed
// by their top-left corner), the fonts, colours and pens made from the print
// settings for the device's resolution, the strip tables, and the furniture
// every report page carries. One exists per rendering of a job; the report
// pages draw through it.
//
// Pen widths and font heights are computed against 300 pixels per inch, so a
// page looks alike at any resolution.
class CPrintManager {
public:
    // ---- Shared page geometry (cm) ---------------------------------------
    static constexpr float kFrameLeft = 0.0f, kFrameTop = 0.3f, kFrameRight = 19.7f, kFrameBottom = 27.9f;
    static constexpr float kHeaderRule = 1.7f;
    static constexpr float kBandLeft = 0.0f, kBandTop = 0.0f, kBandRight = 19.75f, kBandBottom = 1.8f;
    static constexpr float kHeaderLeft = 0.5f;
    static constexpr float kHospitalNameTop = 0.3f;
    static constexpr float kRightColumn = 15.5f;
    static constexpr float kRecordingDateTop = 1.3f;
    static constexpr float kStripTextLeft = 1.0f;
    static constexpr float kTitleTop = 0.98f;
    static constexpr float kSummaryTitleTop = 1.48f;
    static constexpr float kTextMargin = 1.05f;
    static constexpr float kParticularsBase = 1.85f;
    static constexpr float kFootLeft = 0.25f;
    static constexpr float kSecondLineTop = 0.85f;
    static constexpr float kFooterAnchor = 16.15f;
    static constexpr float kFooterTop = 28.0f;
    static constexpr float kCmPerInch = 2.54f;
    static constexpr float kReferenceDpi = 300.0f;
    static constexpr float kSpeedLabelLeft = 13.75f;
    static constexpr float kPageNumberTop = 28.0f;
    static constexpr float kTemplateBoxLeft = 1.15f, kTemplateBoxTop = 1.9f, kTemplateBoxRight = 4.15f,
                           kTemplateBoxBottom = 6.9f;
    // Five rows of template boxes 5.0 cm high fit between the header rule and
    // the frame's foot 2 mm apart, as far from either.
    static constexpr float kTemplateRowStep = 5.2f;
    static constexpr float kDemoLeft = 8.5f, kDemoTop = 10.3f;
    static constexpr float kHrvTableLeft = 0.4f, kHrvTableRight = 19.3f;
    static constexpr float kHrvBodyTop = 2.5f;
    static constexpr float kHrvUpperFoot = 14.1f;

    static constexpr Colour kBandGray = Rgb(212, 208, 200);
    static constexpr Colour kWhite = Rgb(255, 255, 255);
    static constexpr Colour kBlack = Rgb(0, 0, 0);
    static constexpr Colour kGridGray = Rgb(128, 128, 128);
    static constexpr Colour kChannelLabelColour = Rgb(128, 0, 0);
    static constexpr Colour kTraceNavy = Rgb(0, 0, 128);
    static constexpr Colour kEventRed = Rgb(255, 0, 0);

    // 28 characters naming the product, ending in "Ver ".
    static constexpr const char* kProductLine = "Holter ECG Workstation  Ver ";
    static constexpr const char* kProgramVersion = "6.5";
    static constexpr int kMinutesPerDay = ::kMinutesPerDay;

    // `dc` is the device of the job (not owned); `settings` are the print
    // settings of the job (CPrintSettings::LoadForPrinting).
    CPrintManager(Canvas& dc, const PrintMetrics& metrics, const CPrintSettings& settings);
    virtual ~CPrintManager();
    CPrintManager(const CPrintManager&) = delete;
    CPrintManager& operator=(const CPrintManager&) = delete;

    void SetDocument(COndrimaDoc* doc) { m_pDocument = doc; }
    COndrimaDoc* GetDocument() const { return m_pDocument; }
    Canvas& DC() { return m_dc; }

    // ---- Device ------------------------------------------------------------
    int HorzRes() const { return m_horzRes; }
    int VertRes() const { return m_vertRes; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    float PageWidthCm() const { return m_pageWidthCm; }
    float PageHeightCm() const { return m_pageHeightCm; }
    // px() and py(): trunc(dpi x cm / 2.54). Horizontal positions and widths
    // use px, vertical ones py.
    int CmToPixelsX(float cm) const;
    int CmToPixelsY(float cm) const;

    // ---- Settings of the job ----------------------------------------------
    std::string GetReportTitle(int reportType) const;
    int GetTitlePosition() const { return m_titlePosition; }
    int GetGridStyle() const { return m_gridStyle; }
    bool IsColourPrinting() const { return m_colourPrinting; }
    bool IsGrayBackground() const { return m_grayBackground; }
    bool IsArrhythmiaInColour() const { return m_arrhythmiaInColour; }
    bool IsBradyTachyInColour() const { return m_bradyTachyInColour; }

    // ---- Fonts and pens ----------------------------------------------------
    // A regular font of `size` units (-6 x trunc(dpi x size / 300) pixels).
    CanvasFont CreatePrintFont(int size, const std::string& face = "Arial") const;
    // The font of a settings record at `dpiY`, and its colour.
    static ReportFont CreateReportFont(const ReportFontChoice& choice, int dpiY);
    const ReportFont& TitleFont() const { return m_titleFont; }
    const ReportFont& HospitalFont() const { return m_hospitalFont; }
    const ReportFont& PatientFont() const { return m_patientFont; }
    const ReportFont& SummaryFont() const { return m_summaryFont; }
    // The colour a text of `font` takes: its own with colour printing, else black.
    Colour TextColourOf(const ReportFont& font) const;
    const Pen& NormalTracePen() const { return m_normalPen; }
    const Pen& ArrhythmiaPen() const { return m_arrhythmiaPen; }
    const Pen& BradyTachyPen() const { return m_bradyTachyPen; }

    // ---- Text --------------------------------------------------------------
    // Draws `text` (Windows-1252) in lines from (x pixels, yCm) down in the
    // current font and colours, broken to fit widthCm; with draw false only
    // walks the lines. Returns the y below the last line.
    float DrawWrappedText(std::string text, int x, float widthCm, float yCm, bool draw, bool compact);

    // ---- Page state and strip tables ---------------------------------------
    void SetFullDisclosure(bool on) { m_fullDisclosure = on; }
    bool IsFullDisclosure() const { return m_fullDisclosure; }
    void SetMinutesPerPage(int minutes) { m_minutesPerPage = minutes; }
    int GetMinutesPerPage() const { return m_minutesPerPage; }
    void SetSampleCount(int n) { m_sampleCount = n; }
    int GetSampleCount() const { return m_sampleCount; }
    // x[i] = trunc(i x W / n) over widthCm, for the current sample count.
    const std::vector<int>& BuildXTable(float widthCm);
    // Pixel height above the baseline of each sample value, 10 mm per mV
    // (2.5 mm on a full-disclosure page of 20, 30 or 60 minutes).
    const std::array<int, 256>& BuildAmplitudeTable();
    // y[i] = py(baseCm) - trunc(i x H / n), H the height of heightCm.
    const std::vector<int>& BuildYTable(int n, float heightCm, float baseCm);
    const std::vector<int>& XTable() const { return m_xTable; }
    const std::vector<int>& YTable() const { return m_yTable; }
    const std::array<int, 256>& AmplitudeTable() const { return m_amplitude; }
    // x of each minute of a 24-hour trend, filled by the pages that draw one.
    std::array<int, kMinutesPerDay>& MinuteXTable() { return m_minuteX; }
    // The box in column 1 of template row 1..5.
    static void GetTemplateBoxRect(int row, float& left, float& top, float& right, float& bottom);

    // ---- Page furniture ----------------------------------------------------
    // What the frame and header of a report's page hold. The Summary Report's
    // header has the hospital address and the full patient particulars and no
    // recording date; every other report's the compact form and the date.
    struct PageFurniture {
        // kWholePageWithLinedHeader: the header band also outlined in thin lines.
        enum class Frame {
            kWholePage,
            kWholePageWithRule,
            kWholePageWithLinedHeader,
            kHeaderBox,
            kHeaderBoxWithRule
        };
        int reportType = 0;
        Frame frame = Frame::kWholePageWithRule;
        int page = 1;
        int pageCount = 1;
        int channel = -1;    // the channel label; none below 0
        float speed = -1.0f; // the paper speed label: 0 gives "25 mm / sec"; none below 0
    };
    // The frame, the header and the foot of every printed page.
    void DrawPageFurniture(const PageFurniture& furniture);
    // A filled rectangle; with band and the gray option, the administrative band over it.
    void DrawBox(float x0, float y0, float x1, float y1, bool band);
    void DrawLine(float x0, float y0, float x1, float y1, bool dotted);
    // 1 mm ECG paper inside a box, every fifth line thick.
    void DrawGraphPaper(float x0, float y0, float x1, float y1);
    // A dotted 5 mm grid inside a box.
    void DrawDottedGrid(float x0, float y0, float x1, float y1);
    void DrawHospitalHeader(bool withAddress);
    void DrawReportTitle(int reportType);
    void DrawPatientParticulars(bool full);
    void DrawRecordingDate();
    void DrawChannelLabel(int channel);
    void DrawPageNumber(int page, int count);
    void DrawSpeedLabel(float mmPerSecond);
    void DrawFooter();
    void DrawDmrLegend();
    void DrawDemoMark();

    // The texts the furniture draws, for the pages and the tests.
    std::string ReportTitleText(int reportType) const;
    // The scale note of a full-disclosure page ("1 mV = 1 cm "), empty on
    // other pages; and the product line with the versions.
    std::string GainNoteText() const;
    std::string FooterText() const;

private:
    void MakePens();
    // Background of the header texts: the band's gray with the gray option, else white.
    Colour HeaderBackground() const { return m_grayBackground ? kBandGray : kWhite; }
    int TextWidth(const std::string& text);
    void TextAt(float xCm, float yCm, const std::string& text);
    void DrawCompactParticulars();
    void DrawFullParticulars();
    void DrawHospitalAddress(int nameX);
    // Lines across (vertical when `vertical`): line i at first + i x step
    // device pixels, rounded line by line so that the spacing stays true to
    // the paper however the step falls on the pixels, while below `limit`;
    // every fifth after the first five in `thick` when given.
    void DrawGridLines(bool vertical, int first, float step, int limit, int from, int to, const Pen& thin,
                       const Pen* thick);

    Canvas& m_dc;
    COndrimaDoc* m_pDocument = nullptr;
    int m_vertRes;
    int m_horzRes;
    int m_dpiX;
    int m_dpiY;
    float m_pageWidthCm;
    float m_pageHeightCm;

    bool m_fullDisclosure = false;
    int m_minutesPerPage = 0;
    int m_sampleCount = 0;
    std::vector<int> m_xTable;
    std::vector<int> m_yTable;
    std::array<int, kMinutesPerDay> m_minuteX{};
    std::array<int, 256> m_amplitude{};

    int m_titlePosition;
    int m_gridStyle;
    bool m_colourPrinting;
    bool m_grayBackground;
    bool m_arrhythmiaInColour;
    bool m_bradyTachyInColour;
    std::array<std::string, CPrintSettings::kTitleCount> m_titles;
    ReportFont m_hospitalFont;
    ReportFont m_patientFont;
    ReportFont m_titleFont;
    ReportFont m_summaryFont;
    Pen m_normalPen;
    Pen m_arrhythmiaPen;
    Pen m_bradyTachyPen;
};
