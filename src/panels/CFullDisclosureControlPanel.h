#pragma once

#include <cstdint>
#include <vector>

#include "panels/CControlPanel.h"
#include "panels/FullDisclosurePaging.h"
#include "panels/PanelSurface.h"

class BitmapCheckBox;
class CloseUpComboBox;
class QLabel;

// The control panel of the full-disclosure screen: one channel as rows of one
// minute, 10 to 60 minutes a page, paged by the strip and the arrow keys; the
// page marked for the Full Disclosure report; on to beat selection or back to
// the idle screen. The page on show lives in CSettings, so it outlives the
// panel. Its clock time, row read-out and counter are drawn on the panel.
class CFullDisclosureControlPanel : public CControlPanel {
    Q_OBJECT
public:
    static constexpr int kDialogId = 168;
    static constexpr int kIdMinLabel = 1029;
    static constexpr int kIdMinutes = 1004;
    static constexpr int kIdChannel = 1007;
    static constexpr int kIdClassifyBeat = 1058;
    static constexpr int kIdMarkPage = 1005;
    static constexpr int kIdExit = 2;

    explicit CFullDisclosureControlPanel(QWidget* parent = nullptr);

    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return m_nLastPage; }
    // Reads and draws the page of CSettings.
    void DrawPage();
    void NextPage() override;
    void PreviousPage() override;
    void ScrollToPage(int page) override;
    // "Row No: %2d " of row + 1, or "Row No: -" for a negative row.
    void ShowRowNumber(int row);
    // The minute of a row of the page on show, -1 for a row past the recording.
    int MinuteOfRow(int row) const;

    void DrawScreen() override { DrawPage(); }
    bool PagesWithArrowKeys() const override { return true; }
    int ScrollPosition() const override { return m_nPage; }
    int ScrollCount() const override { return m_nLastPage; }

    CloseUpComboBox* MinutesCombo() const { return m_pMinutes; }
    CloseUpComboBox* ChannelCombo() const { return m_pChannel; }
    BitmapCheckBox* MarkPageCheck() const { return m_pMarkPage; }
    const PanelSurface& Surface() const { return m_surface; }

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayoutControls();
    // The controls to the members (toControls false) or back.
    void UpdateData(bool fromControls);
    FullDisclosurePaging Paging() const;
    // The page into CSettings (full-disclosure page and current position), then the strip and a redraw.
    void StorePage(const FullDisclosurePaging& paging, int channel);
    void ShowPageMoved();
    void DrawHeader(int startSample);
    void DrawSamples(int startSample, int minutes, int channel);
    int SampleCount() const;

    void OnCbnCloseupMinutes();
    void OnCbnSelchangeMinutes();
    void OnCbnCloseupChannel();
    void OnCbnSelchangeChannel();
    void OnBnClickedMarkPage();

    int m_nPage = 0;
    int m_nStartSample = 0;
    int m_nMinutesPerPage = 10;
    int m_nLastPage = 0;
    int m_nChannelIndex = -1;
    int m_nMinutesIndex = -1;
    int m_nMarked = 0;

    QLabel* m_pMinLabel = nullptr;
    CloseUpComboBox* m_pMinutes = nullptr;
    CloseUpComboBox* m_pChannel = nullptr;
    BitmapCheckBox* m_pMarkPage = nullptr;
    PanelSurface m_surface{this};
    // Where the row read-out and the page counter stand on the panel.
    float m_fRowTextX = 0.6f;
    float m_fCounterX = 0.8f;
    std::vector<std::uint8_t> m_samples;
};
