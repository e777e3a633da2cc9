#include "display/CDisplayManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

#include <QProgressBar>
#include <QWidget>

#include "data/RecordingUnits.h"
#include "data/SampleValue.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"
#include "platform/qt/PaneHost.h"

namespace {

constexpr int kMaxRows = 60;

} // namespace

CDisplayManager::CDisplayManager(const std::string& layoutFile, int screenMode, QWidget* paneParent,
                                 QSize clientSize, DisplayContext context)
    : m_nMainWidth(std::max(0, clientSize.width())), m_nMainHeight(std::max(0, clientSize.height())),
      m_pPaneParent(paneParent), m_Context(std::move(context))
{
    ReadLayoutFile(layoutFile, screenMode);
    Initialize();
}

CDisplayManager::~CDisplayManager()
{
    // The parent may have taken its children down already.
    for (auto& pane : m_ppPanes)
        delete pane.data();
    delete m_ProgressBar.data();
    delete m_ProgressBox.data();
}

void CDisplayManager::ReadLayoutFile(const std::string& layoutFile, int screenMode)
{
    m_nScreenMode = screenMode;
    // The file is opened by its bare name in the working folder; the message
    // says which file was looked for where.
    std::error_code ec;
    const std::string folder = std::filesystem::absolute(layoutFile, ec).parent_path().string();
    const std::string where = "\n\n" + FileNameOf(layoutFile) + " in " + folder;
    std::vector<std::uint8_t> bytes;
    ScreenLayout layout;
    std::string error;
    if (!ReadWholeFile(layoutFile, bytes, nullptr, FileLimit::kSettings)) {
        Reporter().ReportAt("Unable to open Configuration file for display" + where, "Message !", kButtonsOk,
                            0.2f, 0.4f);
    } else if (!ParseScreenLayout(std::string(bytes.begin(), bytes.end()), 1, layout, error)) {
        Reporter().ReportAt("Damaged Configuration file for display (" + error + ")" + where, "Message !",
                            kButtonsOk, 0.2f, 0.4f);
    }
    // Without a readable file the screen has no panes; a file with fewer
    // panes than the screen uses is taken as it stands, and every drawing
    // and hit test passes over the panes it lacks.
    CreatePanes(layout, m_pPaneParent);
}

void CDisplayManager::CreatePanes(const ScreenLayout& layout, QWidget* paneParent)
{
    const float w = static_cast<float>(m_nMainWidth);
    const float h = static_cast<float>(m_nMainHeight);
    for (const auto& f : layout.panes)
        m_PaneWindowRects.push_back({static_cast<int>(w * f[0]), static_cast<int>(h * f[1]),
                                     static_cast<int>(w * f[2]), static_cast<int>(h * f[3])});
    // A pane lower than the least height (the review's scroll strip on a
    // short screen) takes the pixels it lacks from the pane right above it,
    // so that nothing of that pane lies under it.
    for (std::size_t i = 1; i < m_PaneWindowRects.size(); ++i) {
        CanvasRect& pane = m_PaneWindowRects[i];
        CanvasRect& above = m_PaneWindowRects[i - 1];
        const int lack = kLeastPaneHeight - pane.Height();
        if (lack > 0 && above.bottom == pane.top && above.Height() > kLeastPaneHeight + lack) {
            above.bottom -= lack;
            pane.top -= lack;
        }
    }
    for (const CanvasRect& window : m_PaneWindowRects) {
        m_pPaneRects.push_back({0, 0, window.Width(), window.Height()});
        auto* pane = new PaneHost(paneParent, QRect(window.left, window.top, window.Width(), window.Height()),
                                  PaneBackgroundColour);
        if (paneParent)
            pane->show();
        m_ppPanes.emplace_back(pane);
    }
    m_nPaneCount = static_cast<int>(m_ppPanes.size());
}

void CDisplayManager::Initialize()
{
    m_nCursorX = 0;
    m_nRowsPerPage = 1;
    m_fGain = 1.0f;
    BuildAmplitudeTable();
    SetupForScreenMode();
    m_nLivePointCount = 0;
    m_nProgressPos = 0;
    m_nLiveHeartRate = LivePlotted(m_Context.CurrentHeartRate());
    for (auto& row : m_TrendPageFloats)
        row.fill(0.0f);
    for (auto& row : m_TrendPageBytes)
        row.fill(0);
}

void CDisplayManager::SetupForScreenMode()
{
    auto setRow = [this](float speed, int samples) {
        m_fPaperSpeed = speed;
        m_nSamplesPerRow = samples;
        m_pSampleX.assign(static_cast<std::size_t>(samples), 0);
    };
    switch (m_nScreenMode) {
    case 2:
        setRow(0.45f, kSamplesPerMinute);
        BuildSampleXTable(27.0f);
        m_nRowsPerPage = 60;
        ComputeRowBaselines();
        break;
    case 3:
        setRow(2.5f, 1000);
        BuildSampleXTable(25.0f);
        ComputeSixRowBaselines();
        break;
    case 4:
    case 5:
    case 9:
        setRow(0.45f, kSamplesPerMinute);
        BuildSampleXTable(27.0f);
        break;
    case 6:
    case 8:
        setRow(2.5f, kStripSamples);
        BuildSampleXTable(20.0f);
        break;
    case 7:
        setRow(2.5f, 250);
        BuildSampleXTable(6.25f);
        break;
    case 10:
        setRow(2.5f, kStripSamples);
        break;
    default:
        break;
    }
}

void CDisplayManager::BuildSampleXTable(float spanCm)
{
    if (!(m_fPaperSpeed > 0.0f) || m_nSamplesPerRow <= 0)
        return;
    m_pSampleX.resize(static_cast<std::size_t>(m_nSamplesPerRow));
    m_nRowWidth = static_cast<int>(static_cast<float>(m_nMainWidth) * spanCm / 28.0f);
    const float rowWidth = static_cast<float>(m_nRowWidth);
    const float n = static_cast<float>(m_nSamplesPerRow);
    for (int i = 0; i < m_nSamplesPerRow; ++i)
        m_pSampleX[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<float>(i) * rowWidth / n);
}

namespace {
// The share of a screen centimetre a disclosure page of `rows` rows gives a
// centimetre of trace; 0 for a count of rows that keeps the gain.
double DisclosureRowScale(int rows)
{
    if (rows == 10)
        return 0.5;
    if (rows == 20 || rows == 30)
        return 0.25;
    if (rows == 60)
        return 0.1;
    return 0.0;
}
} // namespace

double CDisplayManager::DisclosureScale() const
{
    const bool disclosure = m_nScreenMode == 2 || m_nScreenMode == 4 || m_nScreenMode == 5;
    return disclosure ? DisclosureRowScale(m_nRowsPerPage) : 0.0;
}

void CDisplayManager::BuildAmplitudeTable()
{
    const int unit = m_nMainHeight / 17;
    int scaled = static_cast<int>(static_cast<float>(unit) * m_fGain);
    if (const double factor = DisclosureScale(); factor > 0.0)
        scaled = static_cast<int>(unit * factor);
    for (int v = 0; v < 256; ++v)
        m_pAmplitude[static_cast<std::size_t>(v)] =
            static_cast<int>((v - kSampleBaseline) * scaled / kCountsPerCm);
}

void CDisplayManager::BuildTrendXTable(bool is24Hours)
{
    const int margin = static_cast<int>(PaneWidth(2) * 0.05);
    const int span = m_nMainWidth * 6 / 7;
    const int n = is24Hours ? kMinutesPerDay : kMinutesPerDay / 2;
    for (int m = 0; m < n; ++m)
        m_TrendMinuteX[static_cast<std::size_t>(m)] = margin + m * span / n;
}

namespace {
int TrendStep(int mainHeight)
{
    return static_cast<int>(3.5 * mainHeight / 17);
}
// A scale's offset `offset` above its foot (of `span` at its top) moved onto a
// foot `shift` pixels higher, the top kept.
int Squeezed(int offset, int span, int shift)
{
    return span <= 0 ? offset : offset - offset * shift / span;
}
} // namespace

void CDisplayManager::BuildHeartRateYTable(std::optional<int> foot)
{
    const int step = TrendStep(m_nMainHeight);
    const int h2 = PaneHeight(2);
    const int bottom = foot.value_or(h2);
    const int span = 300 * step / 301;
    for (int r = 0; r <= 300; ++r)
        m_HeartRateY[static_cast<std::size_t>(r)] = bottom - Squeezed(r * step / 301, span, h2 - bottom);
}

void CDisplayManager::BuildCountYTable(std::optional<int> foot)
{
    const int step = TrendStep(m_nMainHeight);
    const int h2 = PaneHeight(2);
    const int bottom = foot.value_or(h2);
    const int span = 50 * step / 51;
    for (int c = 0; c <= 50; ++c)
        m_EventCountY[static_cast<std::size_t>(c)] = bottom - Squeezed(c * step / 51, span, h2 - bottom);
}

void CDisplayManager::BuildStLevelYTable(std::optional<int> foot)
{
    const int step = TrendStep(m_nMainHeight);
    const int mid = static_cast<int>(PaneHeight(2) * 0.5);
    // Index 2 is -4 mm, 58 is +4 mm: the levels the trend shows.
    const int top = mid - 28 * step / 60;
    const int lowest = mid + 28 * step / 60;
    const int bottom = foot.value_or(lowest);
    for (int i = 0; i < 60; ++i) {
        const int y = mid - (i - 30) * step / 60;
        m_StLevelY[static_cast<std::size_t>(i)] =
            lowest == top ? y : top + (y - top) * (bottom - top) / (lowest - top);
    }
}

namespace {
// Row positions `pitch` apart from `first` on, added up in single precision
// as the rows go, so the last row lies where the count of pitches puts it.
void StepRows(std::span<int> out, float first, float pitch)
{
    float at = first;
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (k > 0)
            at += pitch;
        out[k] = static_cast<int>(at);
    }
}
} // namespace

CDisplayManager::RowSpacing CDisplayManager::PageRowSpacing(int rows) const
{
    const float paneHeight = static_cast<float>(PaneHeight(1));
    // The first row stands low enough for a tall beat (3 mV at the scale the
    // page is drawn at) to stay inside the pane, a pixel clear of its outline,
    // a quarter of it at most; the rows share the rest, the last one's lower
    // half reaching the pane's foot.
    constexpr float kClearOfOutline = 2.0f;
    const double disclosure = DisclosureScale();
    const double scale = disclosure > 0.0 ? disclosure : m_fGain;
    const float tallBeat = static_cast<float>(3.0 * (m_nMainHeight / 17) * scale) + kClearOfOutline;
    float pitch = paneHeight / static_cast<float>(rows);
    const float first = std::max(pitch * 0.5f, std::min(tallBeat, paneHeight / 4.0f));
    if (rows > 1)
        pitch = (paneHeight - first) / (static_cast<float>(rows) - 0.5f);
    return {first, pitch};
}

void CDisplayManager::ComputeRowBaselines()
{
    const std::size_t rows = static_cast<std::size_t>(std::clamp(m_nRowsPerPage, 1, kMaxRows));
    const RowSpacing spacing = PageRowSpacing(static_cast<int>(rows));
    // The row limits are in the main client area, at the lower edge of each
    // row's band (half a row below its baseline), so a click on the lower half
    // of a trace keeps its own row.
    const int half = static_cast<int>(spacing.pitch * 0.5f);
    StepRows(std::span(m_RowBaseY).first(rows), spacing.first, spacing.pitch);
    StepRows(std::span(m_RowLimitY).first(rows),
             static_cast<float>(PageTop()) + spacing.first + static_cast<float>(half), spacing.pitch);
}

void CDisplayManager::ComputeSixRowBaselines()
{
    const RowSpacing spacing = PageRowSpacing(static_cast<int>(m_SixRowBaseY.size()));
    StepRows(m_SixRowBaseY, spacing.first, spacing.pitch);
}

void CDisplayManager::SetGain(float gain)
{
    m_fGain = gain;
    BuildAmplitudeTable();
}

void CDisplayManager::SetPaperSpeed(float cmPerSecond)
{
    if (!(cmPerSecond > 0.0f) || !std::isfinite(cmPerSecond))
        return;
    m_fPaperSpeed = cmPerSecond;
    m_nSamplesPerRow = static_cast<int>(2000.0f / cmPerSecond);
    m_pSampleX.assign(static_cast<std::size_t>(std::max(0, m_nSamplesPerRow)), 0);
    BuildSampleXTable(20.0f);
}

void CDisplayManager::SetRowsPerPage(int rows)
{
    m_nRowsPerPage = std::min(rows, kMaxRows);
    BuildAmplitudeTable();
    if (m_nRowsPerPage > 1) {
        m_fPaperSpeed = 0.45f;
        m_nSamplesPerRow = kSamplesPerMinute;
        BuildSampleXTable(27.0f);
        ComputeRowBaselines();
    } else {
        m_fPaperSpeed = 2.5f;
        m_nSamplesPerRow = 1000;
        BuildSampleXTable(25.0f);
        ComputeSixRowBaselines();
    }
}

// ---------------------------------------------------------------------------
// Panes

void CDisplayManager::ShowPanes(bool show)
{
    for (auto& pane : m_ppPanes)
        if (pane)
            pane->setVisible(show);
}

void CDisplayManager::ShowThumbnailPanes()
{
    ShowThumbnails(true);
}

void CDisplayManager::ShowSinglePane()
{
    ShowThumbnails(false);
}

void CDisplayManager::ShowThumbnails(bool thumbnails)
{
    // Only the similar-beats screen has the 28 thumbnails over its strip.
    if (m_nPaneCount < 30)
        return;
    for (int i = 1; i <= 29; ++i)
        if (PaneHost* pane = m_ppPanes[static_cast<std::size_t>(i)].data())
            pane->setVisible((i == 1) != thumbnails);
}

PaneHost* CDisplayManager::GetPane(int index) const
{
    if (index < 0 || index >= m_nPaneCount)
        return nullptr;
    return m_ppPanes[static_cast<std::size_t>(index)].data();
}

CanvasRect CDisplayManager::GetPaneWindowRect(int index) const
{
    if (index < 0 || index >= m_nPaneCount)
        return {};
    return m_PaneWindowRects[static_cast<std::size_t>(index)];
}

CanvasRect CDisplayManager::GetPaneRect(int index) const
{
    if (index < 0 || index >= m_nPaneCount)
        return {};
    return m_pPaneRects[static_cast<std::size_t>(index)];
}

std::unique_ptr<Canvas> CDisplayManager::OpenPaneCanvas(int index) const
{
    PaneHost* pane = GetPane(index);
    return pane ? pane->OpenCanvas() : nullptr;
}

// ---------------------------------------------------------------------------
// Hit tests

int CDisplayManager::RecordingMinutes() const
{
    return m_Context.SampleCount() / kSamplesPerMinute;
}

int CDisplayManager::SamplesBetween(int x1, int x2) const
{
    if (m_nSamplesPerRow <= 0 || m_pSampleX.empty())
        return 0;
    const auto first = m_pSampleX.begin();
    const auto last = first + std::min<std::ptrdiff_t>(m_nSamplesPerRow, std::ssize(m_pSampleX));
    const int xFirst = *first;
    const int xLast = *(last - 1);
    auto index = [&](int p) {
        p = std::clamp(p, xFirst, xLast);
        if (p == xFirst)
            return 0;
        // The first i with x[i] < p <= x[i + 1].
        return static_cast<int>(std::lower_bound(first, last, p) - first) - 1;
    };
    return std::abs(index(std::max(x1, x2)) - index(std::min(x1, x2)));
}

int CDisplayManager::TrendXToMinute(int x, int, bool is24Hours, int hourOffset)
{
    const int count = RecordingMinutes();
    BuildTrendXTable(is24Hours);
    if (count <= 0)
        return -1;
    const int n = is24Hours ? kMinutesPerDay : kMinutesPerDay / 2;
    const int windowStart = is24Hours ? 0 : 60 * hourOffset;
    const auto first = m_TrendMinuteX.begin();
    const auto last = first + n;
    // An x shared by several minutes gives the first of them; an x between two
    // minutes' pixels the minute left of it; left of the axis the window's first.
    int m = static_cast<int>(std::lower_bound(first, last, x) - first);
    if (m == n || m_TrendMinuteX[static_cast<std::size_t>(m)] != x)
        m = std::max(0, m - 1);
    return std::clamp(windowStart + m, 0, count - 1);
}

int CDisplayManager::RowOfY(int y) const
{
    const bool sixRows = m_nRowsPerPage <= 1;
    const int* base = sixRows ? m_SixRowBaseY.data() : m_RowBaseY.data();
    const int rows = sixRows ? 6 : std::min(m_nRowsPerPage, kMaxRows);
    if (rows < 2)
        return -1;
    const int half = static_cast<int>((base[1] - base[0]) * 0.5);
    // The first row may stand lower than half a pitch, to leave a tall beat
    // room: all above its band is still its own.
    if (y <= base[0] - half)
        y = base[0] - half + 1;
    if (y > base[rows - 1] + half)
        y = base[rows - 1] + half - 1;
    for (int i = 0; i < rows; ++i)
        if (base[i] - half < y && y < base[i] + half)
            return i;
    return -1;
}

int CDisplayManager::PointToSample(int x, int y)
{
    const bool sixRows = m_nRowsPerPage <= 1;
    const int left = static_cast<int>(m_nMainWidth * (sixRows ? 0.5 : 0.3) / 28);
    m_nRowWidth = static_cast<int>(m_nMainWidth * (sixRows ? 25.0 : 27.0) / 28);
    const int n = std::min<int>(m_nSamplesPerRow, static_cast<int>(m_pSampleX.size()));
    if (n <= 0)
        return -1;
    x = std::clamp(x - PageLeft(), left, left + m_nRowWidth);
    // The first i with x[i] + left at or right of x; right of the row, n.
    const int column = static_cast<int>(
        std::lower_bound(m_pSampleX.begin(), m_pSampleX.begin() + n, x - left) - m_pSampleX.begin());
    const int row = RowOfY(y - PageTop());
    if (row < 0)
        return -1;
    return m_Context.PagePosition() + column + m_nSamplesPerRow * row;
}

int CDisplayManager::XToSampleOnPage(int x, int, int page) const
{
    const int n = std::min<int>(m_nSamplesPerRow, static_cast<int>(m_pSampleX.size()));
    int column = 0;
    if (n > 0) {
        // The last sample drawn at or left of x, so a click between two samples'
        // pixels picks the one under it; left of the strip, the first.
        const int offset = x - PageLeft() - static_cast<int>(2.5 * m_nMainWidth / 28);
        column = static_cast<int>(std::upper_bound(m_pSampleX.begin(), m_pSampleX.begin() + n, offset) -
                                  m_pSampleX.begin()) -
                 1;
        column = std::clamp(column, 0, n - 1);
    }
    return page * kStripSamples + column;
}

int CDisplayManager::YToRowIndex(int y) const
{
    if (m_nRowsPerPage < 1)
        return y < PageTop() ? -1 : 0;
    const int rows = std::min(m_nRowsPerPage, kMaxRows);
    for (int i = 0; i < rows; ++i)
        if (m_RowLimitY[static_cast<std::size_t>(i)] >= y)
            return i;
    return rows - 1;
}

int CDisplayManager::TemplatePaneFromPoint(int x, int y) const
{
    int from = 0;
    switch (m_nScreenMode) {
    case 7:
        from = 0;
        break;
    case 8:
        from = 2;
        break;
    case 10:
        from = 1;
        break;
    default:
        return 0;
    }
    for (int i = from; i < m_nPaneCount; ++i) {
        const CanvasRect& r = m_PaneWindowRects[static_cast<std::size_t>(i)];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return i;
    }
    return 0;
}
