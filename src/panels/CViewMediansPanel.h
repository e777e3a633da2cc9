#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/RecordingUnits.h"
#include "panels/CControlPanel.h"
#include "panels/FiducialPoints.h"
#include "panels/MedianZoomTree.h"

class CloseUpComboBox;
class QPushButton;

// The control panel of the medians screen: six median beats of one channel
// (panes 1 to 6) with their fiducial points and ST levels, each over the 8
// seconds of ECG that follow it (panes 7 to 12). The six sample six equal
// intervals of the recording; the user zooms into one interval and out
// again, changes the channel, and edits a median's fiducial points, which
// then apply to the trend records of its interval.
class CViewMediansPanel : public CControlPanel {
    Q_OBJECT
public:
    static constexpr int kIdZoomOut = 1001;
    static constexpr int kIdZoomIn = 1070;
    static constexpr int kIdEditFiducialPoints = 1049;
    static constexpr int kIdBack = 2;
    static constexpr int kIdChannel = 1000;
    static constexpr int kIdRelearn = 1031;
    static constexpr int kSlots = MedianZoomTree::kSlots;
    // A slot's median and strip buffers: a strip long.
    static constexpr int kBuffer = kStripSamples;

    explicit CViewMediansPanel(QWidget* parent = nullptr);
    ~CViewMediansPanel() override;

    // The view's picks of a median or its strip: slot 0..5.
    void ZoomInto(int slot);
    void EditFiducialPoints(int slot);
    void GoBack();

    void LoadMedians();
    void DrawMedians();
    void DrawScreen() override { DrawMedians(); }

    // What the screen shows, for the tests.
    const MedianZoomTree& Zoom() const { return *m_zoom; }
    int ChannelShown() const { return m_nChannel; }
    int SlotPosition(int slot) const { return m_slotPosition[static_cast<std::size_t>(slot)]; }
    int MedianLength(int slot) const { return m_medianLength[static_cast<std::size_t>(slot)]; }
    const FiducialPoints& Fiducials(int slot) const { return m_fiducials[static_cast<std::size_t>(slot)]; }
    float StValue(int slot) const { return m_stValue[static_cast<std::size_t>(slot)]; }
    CloseUpComboBox* ChannelList() const { return m_pChannel; }

protected:
    void OnInitDialog() override;

private:
    void InitButtons();
    void OnBnClickedZoomIn();
    void OnBnClickedZoomOut();
    void OnBnClickedEditFiducialPoints();
    void OnCloseUpChannel();
    void Message(const QString& text);
    void DrawSlotClock(int slot);
    // A pick of the zoom still waiting for its click is given up.
    void DisarmZoomPick();

    std::unique_ptr<MedianZoomTree> m_zoom;
    int m_nChannel = 0;
    std::array<std::vector<std::uint8_t>, kSlots> m_medians;
    std::array<std::vector<std::uint8_t>, kSlots> m_strips;
    std::array<int, kSlots> m_medianLength{};
    std::array<int, kSlots> m_slotPosition{};
    std::array<FiducialPoints, kSlots> m_fiducials{};
    std::array<float, kSlots> m_stValue{};
    CloseUpComboBox* m_pChannel = nullptr;
    QPushButton* m_pRelearn = nullptr;
};
