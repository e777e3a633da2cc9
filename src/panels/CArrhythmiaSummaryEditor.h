#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "panels/HourlySummaryTable.h"
#include "panels/TableLayout.h"

class CArrhythmia;
class CDateTime;
class QLineEdit;
class QPushButton;

// "Arrhythmia Summary Editor": the hourly figures the Arrhythmia Summary
// Report prints, as a table of 24 hour rows drawn on the grid of
// TableDet.cfg, with one edit box that travels over it. OK writes the hourly
// rows back into the event table (saved with the test document next time);
// Cancel leaves them as they were.
class CArrhythmiaSummaryEditor : public QDialog {
    Q_OBJECT
public:
    explicit CArrhythmiaSummaryEditor(QWidget* parent = nullptr);

    // What the table is read from and written to, and the recording it
    // describes (its analysed minutes follow from its length and analysis
    // start); unset, the program's objects (g_pArrhythmia, g_pDataManager and
    // the view's document).
    void SetSources(CArrhythmia* events, int sampleCount, int analysisStart, const CDateTime* recordingStart);
    // Where the grid is read from (TableDet.cfg in the working folder unless set).
    void SetLayoutFile(const std::string& path) { m_layoutFile = path; }

    int exec() override;
    void accept() override;

    // For the tests.
    const HourlySummaryTable& Table() const { return m_table; }
    QLineEdit* Edit() const { return m_pEdit; }
    QRect CellRect(int row, int column) const;
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void LoadTableLayout();
    // Reads the edit box and checks it for the current cell; the value is
    // stored there when it passes. False (told) otherwise: nothing moves.
    bool StoreEditedValue();
    void PlaceEdit();
    void DrawTable(class Canvas& dc);
    int FontHeight() const;

    CArrhythmia* m_pEvents = nullptr;
    int m_nSampleCount = 0;
    int m_nAnalysisStart = 0;
    const CDateTime* m_pStart = nullptr;
    bool m_bSourcesSet = false;
    std::string m_layoutFile = TableLayout::kFileName;

    HourlySummaryTable m_table;
    TableLayout m_layout;
    std::vector<TableLayout::Cell> m_cells;
    std::array<std::string, HourlySummaryTable::kHours> m_timeLabels;

    QLineEdit* m_pEdit = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
