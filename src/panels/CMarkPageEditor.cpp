/*
 * Lets the user delete marked pages or noisy periods of a document, with one list serving both
 * modes. The constructor only builds the controls; the document and mode must be set before exec,
 * which fills the list for that mode. A delete maps the selected row back to an entry of the
 * document, removes it and saves. In noisy mode m_bChanged remembers the removal, so that closing
 * by either route starts the analysis again.
 */
#include "panels/CMarkPageEditor.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/MarkedPageRows.h"
#include "platform/UserReporter.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/QtText.h"

namespace {

// The list's size in mode 0; mode 1 makes it 1.25 times as wide and 1.4 times as high.
constexpr int kListWidth = 250;
constexpr int kListHeight = 200;

} // namespace

CMarkPageEditor::CMarkPageEditor(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Marked Pages"));
    // These flags leave out the close box, but Escape still reaches reject.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Arial"), 9));

    m_pReportTitle = new QLabel(QStringLiteral("Report Title"), this);
    m_pReports = new CloseUpComboBox(this);
    // The last title is held back here and added by OnInitDialog in marked-page mode.
    for (int r = 0; r < MarkedPageRows::kReports - 1; ++r)
        m_pReports->addItem(QString::fromLatin1(MarkedPageRows::kReportTitles[r]));
    m_pHeading = new QLabel(QStringLiteral("Pages marked at  (HH:MM)"), this);
    m_pList = new QListWidget(this);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumSize(kListWidth, kListHeight);
    m_pDelete = new QPushButton(QStringLiteral("Delete"), this);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setDefault(true);

    auto* report = new QHBoxLayout;
    report->addWidget(m_pReportTitle);
    report->addWidget(m_pReports, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pDelete);
    buttons->addStretch(1);
    buttons->addWidget(m_pOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(report);
    layout->addWidget(m_pHeading);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);

    connect(m_pReports, &CloseUpComboBox::closedUp, this, &CMarkPageEditor::OnCbnCloseupReport);
    // A report chosen with the keys on the closed list shows its pages too.
    connect(m_pReports, &QComboBox::currentIndexChanged, this, [this] {
        // While the list is open, closedUp does the filling; without this test a choice made there
        // would fill the list twice.
        if (!m_pReports->view()->isVisible())
            OnCbnCloseupReport();
    });
    connect(m_pDelete, &QPushButton::clicked, this, &CMarkPageEditor::OnBnClickedDelete);
    connect(m_pOk, &QPushButton::clicked, this, &CMarkPageEditor::accept);
}

int CMarkPageEditor::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CMarkPageEditor::OnInitDialog()
{
    // The global list is looked up when the dialog runs, not when it is built, and only if
    // SetBeatList gave none.
    if (!m_pBeatList)
        m_pBeatList = g_pBeatList;
    if (m_nMode == kNoisyData) {
        m_pReportTitle->hide();
        m_pReports->hide();
        // Multiplying before dividing keeps the integer result close: 250 * 5 / 4 = 312 and 200 *
        // 7 / 5 = 280.
        m_pList->setMinimumSize(kListWidth * 5 / 4, kListHeight * 7 / 5);
        setWindowTitle(QStringLiteral("Edit marked noisy data"));
        FillNoisyDataList();
    } else {
        m_pReports->addItem(QString::fromLatin1(MarkedPageRows::kReportTitles[MarkedPageRows::kReports - 1]));
        m_pReports->setCurrentIndex(0);
        FillMarkedPageList();
    }
    m_pList->setCurrentRow(-1);
}

void CMarkPageEditor::FillMarkedPageList()
{
    // Rows and indexes are cleared together, so an early return leaves both empty rather than out
    // of step.
    m_pList->clear();
    m_entryIndexes.clear();
    if (!m_pDocument || !m_pDocument->GetMarkedPages() || !m_pDocument->GetStartTime())
        return;
    const MarkedPageRows::Rows rows = MarkedPageRows::MarkedPages(
        *m_pDocument->GetMarkedPages(), m_pReports->currentIndex(), *m_pDocument->GetStartTime());
    for (const std::string& text : rows.texts)
        m_pList->addItem(QStringFromCp1252(text));
    // Rows show one report only, so a row number is not an entry number. If the report owns
    // entries 1 and 3, the indexes are {1, 3}, and deleting row 1 removes entry 3.
    m_entryIndexes = rows.indexes;
}

void CMarkPageEditor::FillNoisyDataList()
{
    m_pList->clear();
    if (!m_pDocument)
        return;
    const MarkedPageRows::Rows rows = MarkedPageRows::NoisyPeriods(*m_pDocument);
    // Noisy rows need no index table: with a first listed period of 2, row 1 stands for period 3.
    m_nFirstListedPeriod = rows.firstListed;
    for (const std::string& text : rows.texts)
        m_pList->addItem(QStringFromCp1252(text));
}

void CMarkPageEditor::OnCbnCloseupReport()
{
    // The row number selected stays selected when the new report has that many rows.
    const int row = m_pList->currentRow();
    FillMarkedPageList();
    // With nothing selected, row is -1, which passes the test and leaves nothing selected.
    if (row < m_pList->count())
        m_pList->setCurrentRow(row);
}

void CMarkPageEditor::OnBnClickedDelete()
{
    const int row = m_pList->currentRow();
    if (row < 0 || !m_pDocument) {
        Reporter().ReportWithIcon("First select an item to Delete", "Select", kButtonsOk, 0.25f, 0.4f,
                                  kIconStop);
        return;
    }
    if (m_nMode == kNoisyData) {
        m_pDocument->RemoveNoisyPeriod(m_nFirstListedPeriod + row, m_pBeatList);
        // takeItem hands the item to the caller, hence the delete. The list is not filled again,
        // which relies on later periods moving down by one as the rows do.
        delete m_pList->takeItem(row);
        m_pList->setCurrentRow(-1);
        m_bChanged = true;
    } else {
        if (row < static_cast<int>(m_entryIndexes.size()) && m_pDocument->GetMarkedPages())
            m_pDocument->GetMarkedPages()->RemovePage(m_entryIndexes[static_cast<std::size_t>(row)]);
        // Filling again renews the indexes as well; those of later entries may have shifted with
        // the removal.
        FillMarkedPageList();
        m_pList->setCurrentRow(-1);
    }
    m_pDocument->SaveHolFile();
}

void CMarkPageEditor::accept()
{
    // The dialog is closed first, so it is hidden by the time the view starts the analysis.
    // Deleted page marks do not set m_bChanged and start none.
    QDialog::accept();
    if (m_nMode == kNoisyData && m_bChanged && g_pView)
        g_pView->CommitEditsAndReanalyse();
}

void CMarkPageEditor::reject()
{
    if (m_nMode == kNoisyData && m_bChanged) {
        accept();
        return;
    }
    QDialog::reject();
}
