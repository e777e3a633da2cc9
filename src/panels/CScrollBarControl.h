#pragma once

#include "data/ScreenMode.h"
#include "display/ScreenLayout.h"
#include "panels/CControlPanel.h"
#include "panels/CDoubleScrollBar.h"
#include "panels/ScrollStripModel.h"

class QPushButton;

// The page scroll strip of the paging screens: one scroll bar over the
// strip's pane that moves through the pages, beats or, on the review screen,
// the trend window, plus the review screen's 12/24-hour button. It keeps no
// test data: every scroll goes to the panel of the screen on show, and that
// panel tells the strip its position after every page change.
class CScrollBarControl : public CControlPanel {
    Q_OBJECT
public:
    static constexpr int kDialogId = 141;
    static constexpr int kIdScrollBar = 1003;
    static constexpr int kIdHours = 1061;
    // The bar's least height: its arrows and the 12/24-hour button's caption
    // stay whole. The screens give a strip's pane that height at least.
    static constexpr int kLeastBarHeight = kLeastPaneHeight;

    // The strip of `screen` (2 to 6, 8 or 9), over that screen's strip pane.
    explicit CScrollBarControl(ScreenMode screen, QWidget* parent = nullptr);

    // Range 0..count, thumb at position, the tooltip for it.
    void SetPosition(int position, int count) override;
    // Hides or shows the bar and the 12/24-hour button (the review screen's HRV pages).
    void HideForHrv(bool hide) override;

    CDoubleScrollBar* ScrollBar() const { return m_pScrollBar; }
    QPushButton* HoursButton() const { return m_pHours; }
    const ScrollStripModel& Model() const { return m_model; }
    // The strip's pane on a screen: 2 on screens 2 to 6, 30 on 8, 6 on 9.
    static int PaneOfScreen(ScreenMode screen);

protected:
    void OnInitDialog() override;

private:
    void PlaceControls();
    void OnHScroll(CDoubleScrollBar::ScrollCode code);
    void Dispatch(const ScrollStripModel::Call& call);
    void OnBnClickedHours();
    // The review screen's bar range, thumb, caption and enabled state from the model.
    void ShowTrendWindow(const char* caption);
    void UpdateTooltip(bool dragging);
    static void FocusMainWindow();

    ScrollStripModel m_model;
    CDoubleScrollBar* m_pScrollBar = nullptr;
    QPushButton* m_pHours = nullptr;
};
