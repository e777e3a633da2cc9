#pragma once

#include <QDialog>

#include <vector>

class CloseUpComboBox;
class COndrimaDoc;
class CBeatList;
class QLabel;
class QListWidget;
class QPushButton;

// "Edit Marked Pages": deletes entries of the test's marked-page list, one
// report at a time (mode 0), or the noisy periods marked after the analysis
// (mode 1, "Edit marked noisy data"). Each deletion is saved at once; after a
// noisy period went, closing the dialog has the view analyse the test again,
// so the freed minutes count once more.
//
//     CMarkPageEditor editor;
//     editor.SetDocument(document);
//     editor.SetMode(1);
//     editor.exec();
class CMarkPageEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMarkedPages = 0;
    static constexpr int kNoisyData = 1;

    explicit CMarkPageEditor(QWidget* parent = nullptr);

    void SetDocument(COndrimaDoc* document) { m_pDocument = document; }
    void SetMode(int mode) { m_nMode = mode; }
    // The beat list whose beats a deleted noisy period gives back (g_pBeatList unless set).
    void SetBeatList(CBeatList* beats) { m_pBeatList = beats; }

    int exec() override;
    void accept() override;
    // Escape (the hidden Cancel) after a noisy period went takes the OK path:
    // the document no longer has the period, so the analysis must follow.
    void reject() override;

    // For the tests.
    QListWidget* List() const { return m_pList; }
    CloseUpComboBox* Reports() const { return m_pReports; }
    QPushButton* DeleteButton() const { return m_pDelete; }
    bool Changed() const { return m_bChanged; }

private:
    void OnInitDialog();
    void FillMarkedPageList();
    void FillNoisyDataList();
    void OnCbnCloseupReport();
    void OnBnClickedDelete();

    int m_nMode = kMarkedPages;
    bool m_bChanged = false;
    int m_nFirstListedPeriod = 0;
    COndrimaDoc* m_pDocument = nullptr;
    CBeatList* m_pBeatList = nullptr;
    // Per row, the index of its entry in the marked-page list.
    std::vector<int> m_entryIndexes;

    QLabel* m_pReportTitle = nullptr;
    CloseUpComboBox* m_pReports = nullptr;
    QLabel* m_pHeading = nullptr;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pOk = nullptr;
};
