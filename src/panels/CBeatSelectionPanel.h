#pragma once

#include "panels/BeatSelectionState.h"
#include "panels/CControlPanel.h"

class CloseUpComboBox;
class QCheckBox;
class QLabel;

// The beat selection screen's panel: the three channels in 8-second screens
// with the reference beat the analysis starts from, found by itself when the
// panel opens (the recording fed into the screen's pipeline until its first
// Normal beat); the analysis channel, each channel's polarity, the gain, a
// reference beat picked by hand, and the start of the classification.
class CBeatSelectionPanel : public CControlPanel {
    Q_OBJECT
public:
    static constexpr int kDialogId = 132;
    static constexpr int kIdGain = 1001;
    static constexpr int kIdSelectManually = 1019;
    static constexpr int kIdStartClassification = 1008;
    static constexpr int kIdExit = 2;
    static constexpr int kIdChannel = 1049;
    static constexpr int kIdReversePolarity = 1040;
    static constexpr int kIdChannelLabel = 1050;

    explicit CBeatSelectionPanel(QWidget* parent = nullptr);

    // The screen on show (the view turns a click into a sample by it) and the last one.
    int GetCurrentBeat() const { return m_state.Screen(); }
    int GetLastBeatIndex() const { return m_state.LastScreen(); }
    void DrawBeatStrip();
    void NextBeat();
    void PreviousBeat();
    // The page strip's thumb.
    void ScrollToBeat(int screen);

    const BeatSelectionState& State() const { return m_state; }
    int Channel() const { return m_nChannel; }
    CloseUpComboBox* ChannelCombo() const { return m_pChannel; }
    QCheckBox* PolarityCheck() const { return m_pPolarity; }

    // ---- The view's calls --------------------------------------------------------
    void DrawScreen() override { DrawBeatStrip(); }
    bool PagesWithArrowKeys() const override { return true; }
    void PreviousPage() override { PreviousBeat(); }
    void NextPage() override { NextBeat(); }
    void ScrollToPage(int page) override { ScrollToBeat(page); }
    int ScrollPosition() const override { return GetCurrentBeat(); }
    int ScrollCount() const override { return GetLastBeatIndex(); }

protected:
    void OnInitDialog() override;

private:
    void LayoutControls();
    void FindReferenceBeat();
    void SetStripPosition();
    void DrawCaptions(int position);

    void OnBnClickedGain();
    void OnBnClickedSelectManually();
    void OnBnClickedStartClassification();
    void OnBnClickedExit();
    void OnBnClickedReversePolarity();
    void OnCbnCloseupChannel();
    void OnCbnSelchangeChannel();

    BeatSelectionState m_state;
    int m_nChannel = 0;
    CloseUpComboBox* m_pChannel = nullptr;
    QCheckBox* m_pPolarity = nullptr;
    QLabel* m_pChannelLabel = nullptr;
};
