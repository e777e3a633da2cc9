// The one-minute panel's row of controls.
#include "panels/COneMinuteDisclosure.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "panels/StandardEventList.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

// Where the page counter stands on the panel while the row leaves it room.
constexpr double kCounterX = 0.845;
// The least room between the page counter's end and Back.
constexpr int kCounterToBack = 2;

// Bitmap buttons and boxes may be drawn narrower than their images, down to
// this share of them; texts keep their width, except the standard-event list,
// which gives up the rest on a window narrower than the screens we serve.
constexpr double kSmallestBitmapShare = 0.66;
constexpr int kNarrowestEventList = 70;

struct Slot {
    QWidget* widget;
    int width;
    int height;
    enum Kind { Text, Bitmap, EventList } kind = Text;
};

// Narrows the row so that its slotCount, each with a gap after it, take at most
// `room` pixels: first the gaps, down to a pixel; then the bitmaps, down to
// their smallest share; last the standard-event list. Returns the gap.
int FitRow(std::vector<Slot>& row, int gap, int room)
{
    const int slotCount = static_cast<int>(row.size());
    int text = 0;
    int bitmaps = 0;
    for (const Slot& s : row)
        (s.kind == Slot::Bitmap ? bitmaps : text) += s.width;
    if (slotCount == 0 || text + bitmaps + slotCount * gap <= room)
        return gap;
    gap = std::clamp((room - text - bitmaps) / slotCount, 1, gap);
    text += slotCount * gap;
    if (text + bitmaps <= room || bitmaps == 0)
        return gap;
    const double share = std::max(static_cast<double>(room - text) / bitmaps, kSmallestBitmapShare);
    int over = text - room;
    for (Slot& s : row)
        if (s.kind == Slot::Bitmap) {
            s.width = static_cast<int>(s.width * std::min(share, 1.0));
            over += s.width;
        }
    for (Slot& s : row)
        if (s.kind == Slot::EventList && over > 0)
            s.width = std::max(s.width - over, kNarrowestEventList);
    return gap;
}

// A line edit just wide enough to show `text` whole: its frame each side,
// two pixels between the frame and the text, and the text's margins.
int LineEditWidth(const QLineEdit* edit, const QString& text)
{
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins margins = edit->textMargins();
    return edit->fontMetrics().horizontalAdvance(text) + 2 * (frame + 2) + margins.left() + margins.right();
}

} // namespace

int COneMinuteDisclosure::PageCounterWidth()
{
    auto dc = m_surface.Open();
    if (!g_pDisplayManager || !dc)
        return 0;
    // Four-digit pages: a day of one-minute pages.
    dc->SelectFont(g_pDisplayManager->PageCounterFont());
    return dc->TextExtent("8888 / 8888").cx;
}

void COneMinuteDisclosure::LayoutControls()
{
    // One row from the left, each control at its own width a gap after the
    // one before; Back at the right end. gap = int(R x 0.005), x = int(R x
    // 0.001), top = int(B x 0.08 - 2) with R and B pane 0's right and bottom.
    const int right = width();
    int gap = static_cast<int>(right * 0.005);
    const int rowTop = std::max(static_cast<int>(height() * 0.08 - 2.0), 0);
    const bool after = AfterAnalysis();
    const int comboHeight = m_pStandardEvent->sizeHint().height();
    m_pMinLabel->adjustSize();

    const auto bitmap = [](QWidget* w) { return Slot{w, w->sizeHint().width(), 25, Slot::Bitmap}; };
    std::vector<Slot> row;
    if (after) {
        row.push_back({m_pMinLabel, m_pMinLabel->width(), m_pMinLabel->height()});
        row.push_back({m_pPageLength, 44, m_pPageLength->sizeHint().height()});
    }
    row.push_back({m_pChannel, 60, m_pChannel->sizeHint().height()});
    row.push_back(bitmap(m_pMarkPage));
    row.push_back(bitmap(Button(kIdComments)));
    row.push_back(bitmap(m_pGrid));
    if (!after)
        row.push_back(bitmap(Button(kIdClassifyBeat)));
    row.push_back(bitmap(m_pMarkNoise));
    if (after) {
        row.push_back(bitmap(Button(kIdMarkRR)));
        row.push_back(
            {m_pStandardEvent, StandardEventListWidth(*m_pStandardEvent), comboHeight, Slot::EventList});
        row.push_back({m_pHr, LineEditWidth(m_pHr, QStringLiteral("999")), comboHeight});
        row.push_back({m_pBeatCount, m_pBeatCount->sizeHint().width(), comboHeight});
    }

    CBitmapButton* back = Button(kIdBack);
    const int backWidth = back->sizeHint().width();
    const int backLeft = right - gap - backWidth;
    int x = static_cast<int>(right * 0.001) + (after ? 0 : gap);
    // The row ends before the page counter, which stands at its fraction of
    // the width where the row leaves it room there, else right after the row,
    // and always ends before Back; the row is narrowed only when that does not do.
    const int counterLimit = backLeft - kCounterToBack - PageCounterWidth();
    gap = FitRow(row, gap, counterLimit - x);
    for (const Slot& s : row) {
        const int top = std::max(rowTop + (25 - s.height) / 2, 0);
        s.widget->setGeometry(x, top, s.width, s.height);
        x += s.width + gap;
    }
    const int counterX = std::min(std::max(static_cast<int>(right * kCounterX), x), counterLimit);
    // The counter is placed by its fraction of the width: the one that gives its pixel back.
    m_fCounterX = (static_cast<float>(counterX) + 0.5f) / static_cast<float>(std::max(right, 1));
    back->setGeometry(backLeft, rowTop, backWidth, after ? comboHeight : 25);
}
