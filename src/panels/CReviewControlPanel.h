#pragma once

#include <QPointer>

#include <vector>

#include "panels/CControlPanel.h"
#include "panels/ReviewPages.h"
#include "panels/StandardEventTable.h"
#include "platform/qt/PaneHost.h"

class QComboBox;
class QGroupBox;

// The control panel of the review screen: the three trend pages over the
// 24-hour recording with the standard-event summary boxes, or the four
// heart-rate-variability pages; the patient-event and standard-event lists;
// and the ways to the other review screens. The page scroll strip moves the
// 12-hour trend window through SetTrendWindow.
class CReviewControlPanel : public CControlPanel {
    Q_OBJECT
public:
    // Control ids of the panel's dialog.
    static constexpr int kIdNext = 1005;
    static constexpr int kIdPrevious = 1004;
    static constexpr int kIdViewEcg = 1028;
    static constexpr int kIdEditTemplates = 1001;
    static constexpr int kIdViewMedians = 1071;
    static constexpr int kIdViewArrhythmia = 1067;
    static constexpr int kIdReAnalyzeTest = 1029;
    static constexpr int kIdExit = 2;
    static constexpr int kIdMarkNoise = 1041;
    static constexpr int kIdEditMaxMedian = 1053;
    static constexpr int kIdEditMinMedian = 1058;
    static constexpr int kIdBack = 1027;
    static constexpr int kIdPatientEvents = 1030;
    static constexpr int kIdStandardEvents = 1031;
    static constexpr int kIdGroup = 1015;

    explicit CReviewControlPanel(QWidget* parent = nullptr);
    ~CReviewControlPanel() override;

    // The trend window: the whole 24 hours, or 12 hours from startHour. Redraws the page on show.
    void SetTrendWindow(int all24Hours, int startHour) override;
    int IsAll24Hours() const { return m_nAll24Hours; }
    int TrendStartHour() const { return m_nTrendStartHour; }

    void DrawTrendPage();
    void DrawStandardEventSummary();
    void DrawHrvReport();
    void NextTrendPage();
    void PreviousTrendPage();
    // The heart-rate-variability pages on (from page 1) or off (back to the trend page kept in the settings).
    void ShowHrvReport(bool on) override;
    void EnableMarkNoise() override;
    void LocateStandardEvents();
    // An elapsed time of the recording to the clock time, in place.
    // Elapsed hour and minute to the clock's, in place; unchanged without a start time.
    // Hour and minute of the clock at a sample position (its seconds count).
    void ClockOfSample(int position, int& hour, int& minute) const;

    const ReviewPages& Pages() const { return m_pages; }
    const StandardEventTable& StandardEvents() const { return m_standardEvents; }
    QComboBox* PatientEvents() const { return m_pPatientEvents; }
    QComboBox* StandardEventList() const { return m_pStandardEvents; }
    // The surface of the HRV pages over the main client area; null before the first.
    PaneHost* HrvSurface() const { return m_pHrvSurface.data(); }

    // ---- The view's operations ------------------------------------------------
    void DrawScreen() override;
    bool PagesWithArrowKeys() const override { return true; }
    void PreviousPage() override { PreviousTrendPage(); }
    void NextPage() override { NextTrendPage(); }

protected:
    void OnInitDialog() override;
    void hideEvent(QHideEvent* event) override;

private:
    void InitButtons();
    void LayOutRow();
    void FillPatientEvents();
    void FillStandardEvents();
    void UpdatePageButtons();
    void EnableCommands(bool enable);
    void ShowStrip(bool show);
    void Message(const QString& text, const QString& title);
    PaneHost& HrvCanvasHost();

    void OnBnClickedViewEcg();
    void OnBnClickedViewMedians();
    void OnBnClickedViewArrhythmia();
    void OnBnClickedReAnalyzeTest();
    void OnBnClickedEditTemplates();
    void OnBnClickedMarkNoise();
    void OnBnClickedEditMaxMedian() { EditStMedian(true); }
    void OnBnClickedEditMinMedian() { EditStMedian(false); }
    void OnBnClickedExit();
    void OnBnClickedBack();
    void OnCbnSelchangePatientEvent(int index);
    void OnCbnSelchangeStandardEvent(int selection);
    // Opens the median editor on the minute of the largest positive or
    // negative ST level; moved points go into that minute's last record.
    void EditStMedian(bool positive);
    // The arrhythmia viewer of the test, modal.
    void RunArrhythmiaViewer();

    int m_nPatientEventIndex = -1;
    StandardEventTable m_standardEvents;
    int m_nTrendStartHour = 0;
    int m_nAll24Hours = 1;
    ReviewPages m_pages;
    // The sample positions of the document's event marks, in its order.
    std::vector<int> m_patientEventPositions;
    QComboBox* m_pPatientEvents = nullptr;
    QComboBox* m_pStandardEvents = nullptr;
    QGroupBox* m_pGroup = nullptr;
    QPointer<PaneHost> m_pHrvSurface;
};
