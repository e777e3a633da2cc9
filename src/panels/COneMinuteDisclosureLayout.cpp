// The one-minute panel's row of controls.
#include "panels/COneMinuteDisclosure.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

// Where the page counter stands on the panel.
constexpr double kCounterX = 0.845;

// Bitmap buttons and boxes may be drawn narrower than their images, down to
// this share of them; texts keep their width, except the standard-event list,
// which gives up the rest.
constexpr double kSmallestBitmapShare = 0.75;
constexpr int kNarrowestEventList = 70;

struct Slot {
    QWidget* widget;
    int width;
    int height;
    enum Kind { Text, Bitmap, EventList } kind = Text;
};

// Narrows the slots so that they and their gaps take at most `room` pixels.
void FitRow(std::vector<Slot>& row, int gap, int room)
{
    int text = 0;
    int bitmaps = 0;
    for (const Slot& s : row) {
        (s.kind == Slot::Bitmap ? bitmaps : text) += s.width;
        text += gap;
    }
    if (text + bitmaps <= room || bitmaps == 0)
        return;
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
}

} // namespace

void COneMinuteDisclosure::LayoutControls()
{
    // One row from the left, each control at its own width a gap after the
    // one before; Back at the right end. gap = int(R x 0.005), x = int(R x
    // 0.001), top = int(B x 0.08 - 2) with R and B pane 0's right and bottom.
    const int right = width();
    const int gap = static_cast<int>(right * 0.005);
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
        row.push_back({m_pStandardEvent, 120, comboHeight, Slot::EventList});
        row.push_back({m_pHr, 36, comboHeight});
        row.push_back({m_pBeatCount, m_pBeatCount->sizeHint().width(), comboHeight});
    }

    int x = static_cast<int>(right * 0.001) + (after ? 0 : gap);
    // The row ends before the page counter; on a narrow window the bitmaps
    // are drawn narrower, then the standard-event list, so that it does.
    FitRow(row, gap, static_cast<int>(right * kCounterX) - x - gap);
    for (const Slot& s : row) {
        const int top = std::max(rowTop + (25 - s.height) / 2, 0);
        s.widget->setGeometry(x, top, s.width, s.height);
        x += s.width + gap;
    }

    CBitmapButton* back = Button(kIdBack);
    const int backWidth = back->sizeHint().width();
    back->setGeometry(right - gap - backWidth, rowTop, backWidth, after ? comboHeight : 25);
}
