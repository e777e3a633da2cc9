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

struct Slot {
    QWidget* widget;
    int width;
    int height;
};

} // namespace

void COneMinuteDisclosure::LayoutControls()
{
    // One row from the left, each control at its own width a gap after the
    // one before; Back at the right end. gap = int(R x 0.005), x = int(R x
    // 0.001), top = int(B x 0.08 - 2) with R and B pane 0's right and bottom.
    const int right = width();
    const int gap = static_cast<int>(right * 0.005);
    const int top = std::max(static_cast<int>(height() * 0.08 - 2.0), 0);
    const bool after = AfterAnalysis();
    const int comboHeight = m_pStandardEvent->sizeHint().height();
    m_pMinLabel->adjustSize();

    std::vector<Slot> row;
    if (after) {
        row.push_back({m_pMinLabel, m_pMinLabel->width(), m_pMinLabel->height()});
        row.push_back({m_pPageLength, 44, m_pPageLength->sizeHint().height()});
    }
    row.push_back({m_pChannel, 60, m_pChannel->sizeHint().height()});
    row.push_back({m_pMarkPage, m_pMarkPage->sizeHint().width(), 25});
    row.push_back({Button(kIdComments), Button(kIdComments)->sizeHint().width(), 25});
    row.push_back({m_pGrid, m_pGrid->sizeHint().width(), 25});
    if (!after)
        row.push_back({Button(kIdClassifyBeat), Button(kIdClassifyBeat)->sizeHint().width(), 25});
    row.push_back({m_pMarkNoise, m_pMarkNoise->sizeHint().width(), 25});
    if (after) {
        row.push_back({Button(kIdMarkRR), Button(kIdMarkRR)->sizeHint().width(), 25});
        row.push_back({m_pStandardEvent, 120, comboHeight});
        row.push_back({m_pHr, 36, comboHeight});
        row.push_back({m_pBeatCount, m_pBeatCount->sizeHint().width(), comboHeight});
    }

    int x = static_cast<int>(right * 0.001) + (after ? 0 : gap);
    // The row ends before the page counter; on a narrow window every control
    // is narrowed by one factor (bitmaps are drawn scaled) so that it does.
    int total = 0;
    for (const Slot& s : row)
        total += s.width + gap;
    const int room = static_cast<int>(right * kCounterX) - x - gap;
    const double factor = total > room && total > 0 ? static_cast<double>(room) / total : 1.0;
    for (const Slot& s : row) {
        const int w = std::max(static_cast<int>(s.width * factor), 8);
        s.widget->setGeometry(x, top, w, s.height);
        x += w + gap;
    }

    CBitmapButton* back = Button(kIdBack);
    const int backWidth = back->sizeHint().width();
    back->setGeometry(right - gap - backWidth, top, backWidth, after ? comboHeight : 25);
}
