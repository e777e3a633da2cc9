#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QSize>

#include "data/InteractionMode.h"
#include "data/RecordingUnits.h"
#include "display/ScreenLayout.h"
#include "platform/qt/Canvas.h"

class CDIBitmap;
class CDateTime;
class PaneHost;
struct StripOutlineFrame;
#include <QProgressBar>
#include <QWidget>

constexpr Colour PaneBackgroundColour = Rgb(66, 95, 128);
constexpr Colour DialogBackgroundColour = Rgb(212, 208, 200);

// What the display manager reads of the test and the program; the application
// binds these to its objects, tests to plain values. Unset entries read 0.
struct DisplayContext {
    std::function<int()> sampleCount;      // samples per channel of the recording
    std::function<int()> pagePosition;     // first sample of the ECG page on show
    std::function<int()> currentHeartRate; // the classification's current heart rate
    // The review's trend window: true for the whole 24 hours, else 12 from hourOffset.
    std::function<bool(int& hourOffset)> trendWindow;
    // The recording's start; false while there is no test.
    std::function<bool(CDateTime& start)> recordingStart;

    int SampleCount() const { return Read(sampleCount); }
    int PagePosition() const { return Read(pagePosition); }
    int CurrentHeartRate() const { return Read(currentHeartRate); }

private:
    static int Read(const std::function<int()>& f) { return f ? f() : 0; }
};

// The screen renderer: cuts the main window's client area into panes, keeps
// the scale tables every drawing uses and maps mouse positions back to data.
//
// Coordinates: pane rectangles are client rectangles (left = top = 0); window
// rectangles and the positions the hit tests take are in the main client area
// (the view), in which the panes lie.
class CDisplayManager {
public:
    // Builds the panes as children of `paneParent` (which may be null in tests)
    // over a main client area of `clientSize`.
    CDisplayManager(const std::string& layoutFile, int screenMode, QWidget* paneParent, QSize clientSize,
                    DisplayContext context = {});
    virtual ~CDisplayManager();
    CDisplayManager(const CDisplayManager&) = delete;
    CDisplayManager& operator=(const CDisplayManager&) = delete;

    // Construction steps.
    void ReadLayoutFile(const std::string& layoutFile, int screenMode);
    void Initialize();
    void SetupForScreenMode();

    // Table builders.
    void BuildSampleXTable(float spanCm);
    void BuildAmplitudeTable();
    void BuildTrendXTable(bool is24Hours);
    // The trend scales keep their top where the layout puts it; their foot
    // (0 bpm, 0 events, -4 mm) moves up to `foot` of pane 2 where one is
    // given, leaving the pane's foot to the time axis.
    void BuildHeartRateYTable(std::optional<int> foot = std::nullopt);
    void BuildStLevelYTable(std::optional<int> foot = std::nullopt);
    void BuildCountYTable(std::optional<int> foot = std::nullopt);
    void ComputeRowBaselines();
    void ComputeSixRowBaselines();

    // Setters.
    void SetGain(float gain);
    void SetPaperSpeed(float cmPerSecond);
    void SetRowsPerPage(int rows);

    // Panes.
    void ShowPanes(bool show);
    void ShowThumbnailPanes();
    void ShowSinglePane();
    PaneHost* GetPane(int index) const;
    // The pane's rectangle in the main client area; empty for an unknown pane.
    CanvasRect GetPaneWindowRect(int index) const;
    // The pane's client rectangle (0, 0, width, height); empty for an unknown pane.
    CanvasRect GetPaneRect(int index) const;
    // A canvas on the pane's image; null for an unknown pane.
    std::unique_ptr<Canvas> OpenPaneCanvas(int index) const;

    // Hit tests; positions in the main client area.
    int SamplesBetween(int x1, int x2) const;
    int TrendXToMinute(int x, int ignored, bool is24Hours, int hourOffset);
    int PointToSample(int x, int y);
    int XToSampleOnPage(int x, int ignored, int page) const;
    int YToRowIndex(int y) const;
    int TemplatePaneFromPoint(int x, int y) const;

    // ===== ECG strip pages, beats, templates, medians and the event timeline =====
    // (CDisplayManagerStrips.cpp, CDisplayManagerBeats.cpp, CDisplayManagerTimeline.cpp)
    //
    // Every buffer comes with the number of values it holds: nothing past it is
    // read, and a short buffer draws only what it has. A pane that the screen
    // does not have draws nothing. Event marks are absolute sample positions.

    // The multi-row page of m_nRowsPerPage one-minute rows in pane 1; pageLength
    // (minutes per page) is not read. Runs: absolute starts (ascending) and lengths.
    void DrawDisclosurePage(const unsigned char* samples, int pageLength, int runCount, int firstPosition,
                            const int* runStarts, const int* runLengths, Colour highlightColour,
                            int sampleCount, const int* eventMarks, int eventMarkCount);
    // The one-minute page of six 10-second rows in pane 1, over the grid;
    // channel does not change the drawing.
    void DrawOneMinutePage(const unsigned char* samples, int firstPosition, int runCount,
                           const int* runStarts, const int* runLengths, Colour highlightColour,
                           bool drawGridLines, int channel, int sampleCount, const int* eventMarks,
                           int eventMarkCount);
    // The arrhythmia viewer's three 8-second strips on `dc` in `rect`; each of
    // the three channels holds channelLength values (800 for a whole strip).
    void DrawArrhythmiaStrip(Canvas& dc, const CanvasRect& rect, const unsigned char* const* channels,
                             int highlightStart, int highlightLength, Colour highlightColour,
                             unsigned char heartRate, bool drawGridLines, bool darkBackground,
                             int channelLength);

    // Beat selection: pane 1 cleared, the speed caption, three channels with the
    // analysis channel (0..2) in cyan and the beat highlighted.
    void DrawBeatSelectionStrips(const unsigned char* const* channels, int stripStart, int beatStart,
                                 int beatLength, Colour highlightColour, int channelLength,
                                 int analysisChannel);
    void DrawTemplateEditorStrip(const unsigned char* const* channels, int stripStart, int beatStart,
                                 int beatLength, Colour highlightColour, int channelLength);
    // colour is not used.
    void DrawStripInPane(int pane, const unsigned char* samples, Colour colour, int sampleCount);
    void DrawTemplateBeat(int pane, const unsigned char* samples, int stripStart, int beatStart,
                          int beatLength, Colour highlightColour, int sampleCount);
    // A template's waveform whole in its thumbnail pane; returns the gain it
    // was drawn at (below the screen's where the pane is too low for it).
    float DrawClassificationStrip(int pane, const unsigned char* samples, int startIndex, int highlightIndex,
                                  int count, Colour highlightColour, int sampleCount);
    // length is the number of median samples; 0 or less shows "Noise".
    void DrawMedianBeat(int pane, const unsigned char* median, int length, unsigned char e, unsigned char j,
                        unsigned char postJ, float stLevel);
    void DrawZoomedMedian(const CanvasRect& rect, Canvas& dc, const unsigned char* median, int length,
                          unsigned char e, unsigned char j, unsigned char postJ, float stLevel);

    // The viewer's 24-hour graph of events per minute; minuteCounts holds
    // countLength entries (1440), those above 50 are set to 50 in place. Hours
    // are labelled from the recording's start.
    void DrawArrhythmiaTimeline(Canvas& dc, const CanvasRect& rect, int currentMinute,
                                unsigned char* minuteCounts, int countLength,
                                const class CDateTime& startTime);
    // ===== end of ECG strip pages, beats, templates, medians and the event timeline =====

    // ===== Pick feedback (CDisplayManagerCursors.cpp) =====
    // The vertical cursor line of a pick: the reference-beat pick (beat-selection
    // strip) and the R-R caliper (one-minute page) in pane 1, the trend minute and
    // noisy-period picks (review trends) in panes 2..5; x in
    // the view's coordinates, held to the kind's limits. op 0 moves the line to
    // x (XOR), 1 pins the line drawn last, 2 takes a pinned line at x away.
    // Any other kind draws nothing.
    void DrawCursor(InteractionMode kind, int x, int op);
    // The outline of a strip dragged on the page in pane 1, points in the
    // view's coordinates: style 0 the dotted rubber band, 1 the solid outline
    // of a marked strip. op 0 XOR-erases the outline to the previous end and
    // XOR-draws it to the new one, 1 draws it to the new end (copy), 2 only
    // erases the outline to the previous end.
    void DrawStripSelection(int x1, int y1, int x2, int y2, int xPrev, int yPrev, int style, int op);
    // The solid outline of a marked strip from its first to its last sample on the page on show.
    void SelectStripRange(int firstSample, int lastSample);
    // The trend values of the minute under x on the trend page on show, with
    // the clock time of the minute's end; y is not read.
    void ShowTrendValuesAt(int x, int y, bool is24Hours, int hourOffset);
    // The trend page (1..3) whose values the read-out shows: the one drawn last.
    int TrendPageShown() const { return m_nTrendPage; }

    // Drawing primitives and captions.
    void DrawTextInPane(int pane, float relX, float relY, const std::string& text, Colour textColour,
                        const std::string& fontFace, int fontSize, const std::string& sizingText,
                        Colour backColour);
    void DrawTextInRect(Canvas& dc, float relX, float relY, const std::string& text, Colour textColour,
                        const std::string& fontFace, int fontSize, const CanvasRect& rect,
                        const std::string& sizingText, Colour backColour);
    static void DrawGrid(bool drawLines, Canvas& dc, const CanvasRect& rect, Colour lineColour,
                         Colour backColour, float scaleX, float scaleY);
    void ClearPane(int pane, Colour colour);
    void DrawDemoMark(int pane);
    void DrawPageCounter(Canvas& dc, float relX, float relY, const CanvasRect& rect, Colour backColour,
                         int pageIndex, int lastPageIndex);
    void DrawThumbnailNumber(int pane, int number, Colour textColour, Colour backColour);
    void DrawThumbnailBeatCount(int pane, int count, Colour textColour, Colour backColour);

    // Live heart-rate trend of the classification screen (pane 1) and the
    // progress box of the arrhythmia analysis.
    // A minute without a heart rate (255) has no point: no line leads to or
    // from it; a higher rate is plotted at 220.
    void DrawLiveHeartRateAxes();
    void PlotLiveHeartRate(const std::uint8_t* heartRates, int count);
    void AppendLiveHeartRate(std::uint8_t heartRate);
    static constexpr int kNoLivePoint = -1;
    // The value a live heart rate is plotted at, or kNoLivePoint.
    static int LivePlotted(int heartRate);
    void ShowAnalysisProgress();
    void InitProgressRange();
    void StepProgress();
    const std::array<int, 301>& LiveHeartRateY() const { return m_LiveHeartRateY; }
    const std::array<int, 1441>& LiveMinuteX() const { return m_LiveMinuteX; }
    int LivePointCount() const { return m_nLivePointCount; }
    QProgressBar* ProgressBar() const { return m_ProgressBar.data(); }
    QWidget* ProgressBox() const { return m_ProgressBox.data(); }

    // The picture in `fileName` stretched over the main client size at (x, y);
    // nothing when the file does not open.
    void DrawBitmapFile(Canvas& dc, int x, int y, const std::string& fileName);
    // The picture of `fileName`, decoded once for each version of the file;
    // empty when it is missing or damaged (told once, after the paint).
    static const CDIBitmap& LoadPicture(const std::string& fileName);

    // The caption font of a size: character height ceil(7 x H x size / 1068).
    CanvasFont CaptionFont(const std::string& face, int fontSize) const;
    // The font DrawPageCounter writes in.
    CanvasFont PageCounterFont() const;
    // The box a caption drawn on a given canvas clears behind itself: twice
    // the sizing text wide in the canvas's font, its height and a margin that
    // grows with the font size.
    CanvasSize CaptionBox(Canvas& dc, const std::string& sizingText, int fontSize) const;
    // A pane's rectangle less the outline ClearPane draws round it on this
    // screen: where captions and the boxes behind them may go.
    CanvasRect PaneInside(int pane) const;

    // Read access for the drawings and the tests.
    int MainWidth() const { return m_nMainWidth; }
    int MainHeight() const { return m_nMainHeight; }
    int ScreenMode() const { return m_nScreenMode; }
    int PaneCount() const { return m_nPaneCount; }
    int RowsPerPage() const { return m_nRowsPerPage; }
    int SamplesPerRow() const { return m_nSamplesPerRow; }
    int RowWidth() const { return m_nRowWidth; }
    float PaperSpeed() const { return m_fPaperSpeed; }
    float Gain() const { return m_fGain; }
    int CursorX() const { return m_nCursorX; }
    const std::vector<int>& SampleX() const { return m_pSampleX; }
    const std::array<int, 256>& Amplitude() const { return m_pAmplitude; }
    const std::array<int, kMinutesPerDay>& TrendMinuteX() const { return m_TrendMinuteX; }
    const std::array<int, 301>& HeartRateY() const { return m_HeartRateY; }
    const std::array<int, 51>& EventCountY() const { return m_EventCountY; }
    const std::array<int, 60>& StLevelY() const { return m_StLevelY; }
    const std::array<int, 60>& RowBaseY() const { return m_RowBaseY; }
    const std::array<int, 60>& RowLimitY() const { return m_RowLimitY; }
    const std::array<int, 6>& SixRowBaseY() const { return m_SixRowBaseY; }
    // The last live heart rate as plotted (kNoLivePoint: none).
    int LiveHeartRate() const { return m_nLiveHeartRate; }

private:
    void CreatePanes(const ScreenLayout& layout, QWidget* paneParent);
    void ShowThumbnails(bool thumbnails);
    int PaneWidth(int index) const { return GetPaneRect(index).Width(); }
    int PaneHeight(int index) const { return GetPaneRect(index).Height(); }
    int RowOfY(int y) const;
    // The screen centimetres a centimetre of trace takes on a disclosure page
    // of the rows on show; 0 where the page keeps the gain.
    double DisclosureScale() const;
    // Where the first of a page's `rows` rows stands in pane 1 and how far
    // apart they are.
    struct RowSpacing {
        float first;
        float pitch;
    };
    RowSpacing PageRowSpacing(int rows) const;
    // Pane 1's top in the main client area: the view's y of the page's y = 0.
    int PageTop() const { return GetPaneWindowRect(1).top; }
    int PageLeft() const { return GetPaneWindowRect(1).left; }
    int RecordingMinutes() const;
    bool CursorLimits(InteractionMode kind, int& left, int& right, int& firstPane, int& lastPane);
    StripOutlineFrame OutlineFrame() const;
    bool TrendWindow(int& hourOffset) const;
    // `paneInside`: the caption is in a pane, its box kept to this part of it;
    // null: on a given canvas.
    void FillBox(Canvas& dc, int x, int y, const std::string& sizingText, int fontSize,
                 const CanvasRect* paneInside, Colour backColour);

    // Live heart-rate trend and analysis progress.
    int m_nLiveHeartRate = 0;
    int m_nLivePointCount = 0;
    QPointer<QProgressBar> m_ProgressBar;
    QPointer<QWidget> m_ProgressBox; // the bar's parent, over the main client area
    int m_nLiveMinutes = 0;          // entries of m_LiveMinuteX in use, less one
    int m_nProgressPos = 0;

    // Trend scales.
    std::array<int, 60> m_StLevelY{};
    std::array<int, 301> m_HeartRateY{};
    std::array<int, kMinutesPerDay> m_TrendMinuteX{};
    std::array<int, 51> m_EventCountY{};
    std::array<int, 301> m_LiveHeartRateY{};
    std::array<int, 1441> m_LiveMinuteX{};
    std::array<std::array<float, kMinutesPerDay>, 4> m_TrendPageFloats{};
    std::array<std::array<std::uint8_t, kMinutesPerDay>, 4> m_TrendPageBytes{};
    int m_nTrendPage = 1;

    // ECG page geometry.
    std::array<int, 60> m_RowLimitY{};
    std::array<int, 60> m_RowBaseY{};
    std::array<int, 6> m_SixRowBaseY{};
    int m_nRowsPerPage = 1;
    int m_nSamplesPerRow = 0;
    std::vector<int> m_pSampleX; // always m_nSamplesPerRow entries
    int m_nRowWidth = 0;
    float m_fPaperSpeed = 0.0f;
    std::array<int, 256> m_pAmplitude{};
    float m_fGain = 1.0f;

    // Panes.
    std::vector<QPointer<PaneHost>> m_ppPanes;
    std::vector<CanvasRect> m_pPaneRects;
    std::vector<CanvasRect> m_PaneWindowRects;
    int m_nPaneCount = 0;

    int m_nMainWidth = 0;
    int m_nMainHeight = 0;
    int m_nScreenMode = 0;
    int m_nCursorX = 0;

    QWidget* m_pPaneParent = nullptr;
    DisplayContext m_Context;

    // ==== Review screen: trend pages, HRV pages and summary boxes ==========
    // Each draws the whole picture from the arguments alone; the review panel
    // fills them from the data objects. Per-minute arrays hold 1,440 entries
    // (minute 0 is the recording's first), noisy periods are [start, end) in
    // minutes. A page whose panes the screen lacks draws nothing.
public:
    // Trend pages in panes 2..5 (pane 1 is cleared for the summary boxes).
    // The 12-hour window shows 720 minutes from hour startHour (held to 0..12);
    // the 24-hour window ignores startHour. Hour labels count from recordingStart.
    void DrawHeartRateTrendPage(int startHour, bool is24Hours, const std::uint8_t* heartRate,
                                const std::uint8_t* isolatedVe, const std::uint8_t* vtach,
                                const std::uint8_t* sve, const int* noisyStarts, const int* noisyEnds,
                                int noisyCount, const CDateTime& recordingStart);
    void DrawArrhythmiaTrendPage(int startHour, bool is24Hours, const std::uint8_t* bigeminy,
                                 const std::uint8_t* trigeminy, const std::uint8_t* bradycardia,
                                 const std::uint8_t* tachycardia, const int* noisyStarts,
                                 const int* noisyEnds, int noisyCount, const CDateTime& recordingStart);
    // stMm: the three channels' per-minute ST levels in mm.
    void DrawSvTachAndStTrendPage(int startHour, bool is24Hours, const float* const stMm[3],
                                  const std::uint8_t* sveTach, const int* noisyStarts, const int* noisyEnds,
                                  int noisyCount, const CDateTime& recordingStart);

    // HRV pages over the whole of dc (the main window's client area). The
    // histograms hold 20-ms classes (entries 0..124 are read), the hourly
    // arrays 24 entries, dayValues the six hour averages, SDNN index, SDANN.
    void DrawRrDistributionTable(Canvas& dc, const int* rrHistogram);
    void DrawRrHistogram(Canvas& dc, const int* rrHistogram);
    void DrawHrvIndicesTable(Canvas& dc, const int* meanRr, const int* sdnn, const int* triangularIndex,
                             const int* rmssd, const int* nn50, const int* nnCount, const int* dayValues,
                             const CDateTime& recordingStart);
    void DrawPoincareGraph(Canvas& dc, int pairCount, const int* rrN, const int* rrN1,
                           const int* normalRrHistogram);

    // Summary boxes in pane 1: the measure and the clock time of the event;
    // the ST boxes also the 1-based channel.
    void DrawMaxHeartRateBox(int heartRate, int hour, int minute);
    void DrawMinHeartRateBox(int heartRate, int hour, int minute);
    void DrawLongestPauseBox(float seconds, int hour, int minute);
    void DrawLongestVTachBox(float seconds, int hour, int minute);
    void DrawLongestSvTachBox(float seconds, int hour, int minute);
    void DrawMaxPositiveStBox(float stLevel, int hour, int minute, int channel);
    void DrawMaxNegativeStBox(float stLevel, int hour, int minute, int channel);
    void DrawLongestStEpisodeBox(int minutes, int hour, int minute);

    // What the trend page on show plotted, unclamped, for the trend read-out:
    // row r belongs to pane r + 2.
    const std::array<std::array<std::uint8_t, kMinutesPerDay>, 4>& TrendPageBytes() const
    {
        return m_TrendPageBytes;
    }
    const std::array<std::array<float, kMinutesPerDay>, 4>& TrendPageFloats() const
    {
        return m_TrendPageFloats;
    }
    // ==== end of the review screen =========================================
};
