#pragma once

#include <cstdint>
#include <vector>

#include "panels/CControlPanel.h"
#include "panels/HeartRateCorrection.h"
#include "panels/OneMinutePaging.h"
#include "panels/PageEvents.h"
#include "panels/PanelSurface.h"
#include "panels/StandardEventTable.h"

class BitmapCheckBox;
class CloseUpComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The control panel of the one-minute disclosure screen: one channel, one
// minute as six 10-second rows or 10 to 60 minutes as rows of a minute.
// Mode 3 comes from full disclosure (before an analysis): paging, channel,
// page marks and comments, the noise mark, the grid and the way on to beat
// selection. Modes 4 and 5 come from the review screen (a trend minute, an
// event) and add the page length, the standard events, the page's
// arrhythmia events in colour and the heart-rate corrections of a minute.
// Marks go into the document at once; leaving saves the test and, after
// noise edits, analyses it again.
class COneMinuteDisclosure : public CControlPanel {
    Q_OBJECT
public:
    static constexpr int kDialogId = 131;
    static constexpr int kIdPageLength = 1054;
    static constexpr int kIdMinLabel = 1013;
    static constexpr int kIdChannel = 1009;
    static constexpr int kIdMarkPage = 1046;
    static constexpr int kIdGrid = 1011;
    static constexpr int kIdMarkNoise = 1047;
    static constexpr int kIdComments = 1018;
    static constexpr int kIdClassifyBeat = 1051;
    static constexpr int kIdMarkRR = 1036;
    static constexpr int kIdBack = 1058;
    static constexpr int kIdStandardEvent = 1052;
    static constexpr int kIdHr = 1042;
    static constexpr int kIdBeatCount = 1063;

    explicit COneMinuteDisclosure(QWidget* parent = nullptr);

    // 3, 4 or 5 (the ScreenMode), before Create.
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return m_nLastPage; }
    int GetPageMinutes() const { return m_nPageMinutes; }
    bool IsFiveSecondMode() const { return false; }

    void DrawPage();
    void NextPage() override;
    void PreviousPage() override;
    void ScrollToPage(int page) override;
    // Saves the test, then back to the screen the page came from.
    void GoBack();
    // The view's R-R caliper: the interval measured, in samples.
    void SetMarkedRRInterval(int rrSamples);
    // Off while the view marks a strip on the page.
    void EnableControls(bool enable);
    void LocateStandardEvents();

    void DrawScreen() override { DrawPage(); }
    bool PagesWithArrowKeys() const override { return true; }
    int ScrollPosition() const override { return m_nPage; }
    int ScrollCount() const override { return m_nLastPage; }

    // For the tests.
    int Position() const { return m_nPosition; }
    int PageHr() const { return m_pageHr; }
    bool IsNoiseEdited() const { return m_nNoiseEdited != 0; }
    bool IsHrEdited() const { return m_nHrEdited != 0; }
    const StandardEventTable& StandardEvents() const { return m_standardEvents; }
    CloseUpComboBox* PageLengthCombo() const { return m_pPageLength; }
    CloseUpComboBox* ChannelCombo() const { return m_pChannel; }
    QComboBox* StandardEventCombo() const { return m_pStandardEvent; }
    BitmapCheckBox* MarkPageCheck() const { return m_pMarkPage; }
    BitmapCheckBox* GridCheck() const { return m_pGrid; }
    BitmapCheckBox* MarkNoiseCheck() const { return m_pMarkNoise; }
    QLineEdit* HrEdit() const { return m_pHr; }
    QPushButton* BeatCountButton() const { return m_pBeatCount; }
    const PanelSurface& Surface() const { return m_surface; }

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool AfterAnalysis() const { return m_nMode == 4 || m_nMode == 5; }
    OneMinutePaging Paging() const;
    void TakePaging(const OneMinutePaging& paging);
    int SampleCount() const;
    void CreateControls();
    void ConnectControls();
    void StartPosition();
    void FillStandardEvents();
    void UpdateData(bool fromControls);
    // Which controls are shown and enabled, from the mode, the page length,
    // the minute's HR, its marks and EnableControls.
    void ApplyControlRules();

    // Layout (COneMinuteDisclosureLayout.cpp).
    void LayoutControls();
    // The widest the page counter's text can be.
    int PageCounterWidth();

    // Drawing (COneMinuteDisclosureDraw.cpp), the steps of DrawPage.
    void SyncStandardEventCombo();
    void ShowNoiseState();
    void ShowMarkState();
    void DrawSamples();
    void ClearTimeColumn();
    // The operator strips lying wholly inside the page, outlined.
    void DrawMarkedStrips();
    void ShowPageHr();
    void DrawHrText(const std::string& text, bool noise);
    void DrawClockTimes();
    void DrawPageCounter();

    // Paging and the page length.
    void StepPage(bool forward);
    void ShowPageMoved();
    void OnCbnCloseupPageLength();
    void OnCbnSelchangePageLength();
    void OnCbnCloseupChannel();
    void OnCbnSelchangeChannel();
    void OnCbnSelchangeStandardEvent();
    void SetChannelOfStandardEvent(int selection);

    // Marks, comments, noise and corrections (COneMinuteDisclosureEdits.cpp).
    void OnBnClickedMarkPage();
    void OnBnClickedComments();
    void OnBnClickedGrid();
    void OnBnClickedMarkNoise();
    void OnEnKillfocusHr();
    void OnBnClickedMarkRR();
    void OnBnClickedBeatCount();
    int FindMarkedEntry() const;
    // Stores an accepted HR of the page's record, or tells the refusal.
    void ApplyHrCorrection(const HeartRateCorrection::Result& result, bool flagMarkedPage);
    void Tell(const std::string& text, const char* title);

    StandardEventTable m_standardEvents;
    int m_nNoiseEdited = 0;
    int m_nHrEdited = 0;
    int m_nMode = 3;
    int m_nPageMinutes = 1;
    int m_nPage = 0;
    int m_nPosition = 0;
    int m_nLastPage = 0;
    std::uint8_t m_pageHr = 0;
    int m_nChannelIndex = -1;
    int m_nPageLengthIndex = -1;
    int m_nMarked = 0;
    int m_nGrid = 0;
    int m_nHr = 0;
    int m_nNoisy = 0;
    bool m_bInKillFocus = false;
    bool m_bControlsEnabled = true;
    bool m_bCaliperPending = false;
    // What the trend says of the page's HR (modes 4 and 5).
    enum class HrState { None, Noise, NoData, Value } m_hrState = HrState::None;

    QLabel* m_pMinLabel = nullptr;
    CloseUpComboBox* m_pPageLength = nullptr;
    CloseUpComboBox* m_pChannel = nullptr;
    BitmapCheckBox* m_pMarkPage = nullptr;
    BitmapCheckBox* m_pGrid = nullptr;
    BitmapCheckBox* m_pMarkNoise = nullptr;
    QComboBox* m_pStandardEvent = nullptr;
    QLineEdit* m_pHr = nullptr;
    QPushButton* m_pBeatCount = nullptr;
    PanelSurface m_surface{this};
    // Where the page counter stands, as a fraction of the panel's width.
    float m_fCounterX = 0.845f;
    std::vector<std::uint8_t> m_samples;
    PageEvents m_pageEvents;
};
