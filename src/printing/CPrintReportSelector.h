#pragma once

#include <functional>

#include <QDialog>

class COndrimaDoc;
class QCheckBox;
class QPushButton;

// "Select reports for printing": the reports of a print job. Reports made of
// marked pages are refused while the test has none of them, the reports that
// need the analysis are offered only for an analysed test, and the hourly
// arrhythmia summary and the marked pages can be edited from here.
class CPrintReportSelector : public QDialog {
    Q_OBJECT
public:
    explicit CPrintReportSelector(QWidget* parent = nullptr);

    // Before the dialog runs. The document is not owned.
    void SetDocument(COndrimaDoc* doc) { m_pDocument = doc; }
    // What "Edit" (hourly arrhythmia summary) and "Edit Marked Pages" open; a
    // button without its editor does nothing.
    void SetEditors(std::function<void()> editArrhythmiaSummary, std::function<void()> editMarkedPages);

    // After OK: flags[t] is 1 when ReportType t is ticked (20 Seconds Disclosure always 0).
    void GetSelection(int flags[10]) const;

    int exec() override;

    // The controls, for the tests.
    QCheckBox* SelectAllBox() const { return m_pSelectAll; }
    QCheckBox* ReportBox(int reportType) const;
    QPushButton* EditButton() const { return m_pEdit; }
    QPushButton* EditMarkedPagesButton() const { return m_pEditMarkedPages; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

public slots:
    void OnSelectAll();
    void OnCheckArrhythmiaSummary();
    void OnCheckOneMinuteDisclosure();
    void OnCheckFullDisclosure();
    void OnCheckArrhythmiaDisclosure();
    void OnCheckOperatorStrips();
    void OnEditArrhythmiaSummary();
    void OnEditMarkedPages();

private:
    void OnInitDialog();
    bool IsAnalysed() const;
    int CountOfKind(int kind) const;
    // A marked-page report ticked without entries of its kind is refused with its message.
    void CheckMarkedReport(QCheckBox* box, int kind, const char* message);
    QCheckBox* AddCheck(const char* caption);

    COndrimaDoc* m_pDocument = nullptr;
    std::function<void()> m_editArrhythmiaSummary;
    std::function<void()> m_editMarkedPages;

    QCheckBox* m_pSelectAll;
    QCheckBox* m_pSummary;
    QCheckBox* m_pArrhythmiaSummary;
    QCheckBox* m_pStAnalysis;
    QCheckBox* m_pArrhythmiaDisclosure;
    QCheckBox* m_pOperatorStrips;
    QCheckBox* m_pTemplateSummary;
    QCheckBox* m_pOneMinute;
    QCheckBox* m_pFullDisclosure;
    QCheckBox* m_pHrv;
    QCheckBox* m_pTwentySeconds;
    QPushButton* m_pEdit;
    QPushButton* m_pEditMarkedPages;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
