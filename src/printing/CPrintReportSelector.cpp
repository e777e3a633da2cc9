/*
 * Lets the user tick the reports of a print job and hands the choice back as an array of flags.
 * The caller sets the document and the editors first, then runs exec, which resets every box from
 * the state of the document, and reads GetSelection afterwards. While the dialog is open, clicks
 * on the marked-page reports are checked against the document's marks and withdrawn with a message
 * when there are none. Select All applies the same check to all of them at once and gathers what
 * is lacking into one message.
 */
#include "printing/CPrintReportSelector.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "platform/UserReporter.h"
#include "printing/DialogControls.h"
#include "printing/ReportType.h"

namespace {

constexpr const char* kTitle = "Attention...";

void Tell(const std::string& text)
{
    Reporter().ReportWithIcon(text, kTitle, kButtonsOk, 0.25f, 0.4f, kIconInformation);
}

} // namespace

// Only builds and connects the controls; ticks and enabled states are set by OnInitDialog at each
// run. All controls are children of the dialog, so Qt deletes them with it.
CPrintReportSelector::CPrintReportSelector(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select reports for printing"));
    UseDialogColour(this);

    // The order of creation is also Qt's default tab order, so moving these lines changes how the
    // keyboard walks through the dialog.
    m_pSelectAll = AddCheck("Select  All ");
    m_pSummary = AddCheck("Summary Report");
    m_pArrhythmiaSummary = AddCheck("Arrhythmia Summary Report");
    m_pStAnalysis = AddCheck("ST Analysis Report");
    m_pArrhythmiaDisclosure = AddCheck("Arrhythmia Disclosure Report");
    m_pOperatorStrips = AddCheck("Operator Selected Strip Report");
    m_pTemplateSummary = AddCheck("Template Summary Report");
    m_pOneMinute = AddCheck("One Minute Disclosure Report");
    m_pFullDisclosure = AddCheck("Full Disclosure Report");
    m_pHrv = AddCheck("Heart Rate Variability Report");
    m_pTwentySeconds = AddCheck("20 sec Disclosure Report");
    m_pEdit = new QPushButton(QStringLiteral("Edit"), this);
    m_pEditMarkedPages = new QPushButton(QStringLiteral("Edit Marked Pages"), this);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter presses OK unless another push button has the focus.
    m_pOk->setDefault(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->addWidget(m_pSummary, 0, 0);
    // A row of its own keeps Edit right beside the box it belongs to instead of in a grid column.
    auto* arrhythmiaRow = new QHBoxLayout;
    arrhythmiaRow->addWidget(m_pArrhythmiaSummary);
    arrhythmiaRow->addWidget(m_pEdit);
    arrhythmiaRow->addStretch();
    grid->addLayout(arrhythmiaRow, 1, 0);
    grid->addWidget(m_pStAnalysis, 2, 0);
    grid->addWidget(m_pArrhythmiaDisclosure, 3, 0);
    grid->addWidget(m_pOperatorStrips, 4, 0);
    grid->addWidget(m_pTemplateSummary, 0, 1);
    grid->addWidget(m_pOneMinute, 1, 1);
    grid->addWidget(m_pFullDisclosure, 2, 1);
    grid->addWidget(m_pHrv, 3, 1);
    grid->addWidget(m_pTwentySeconds, 4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pEditMarkedPages);
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSelectAll);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // The boxes are connected by clicked, which Qt sends for user actions but not for setChecked.
    // The slots can therefore change boxes without setting each other off; with toggled, Select
    // All would bring up a message for each refused report.
    connect(m_pSelectAll, &QCheckBox::clicked, this, &CPrintReportSelector::OnSelectAll);
    connect(m_pArrhythmiaSummary, &QCheckBox::clicked, this, &CPrintReportSelector::OnCheckArrhythmiaSummary);
    connect(m_pOneMinute, &QCheckBox::clicked, this, &CPrintReportSelector::OnCheckOneMinuteDisclosure);
    connect(m_pFullDisclosure, &QCheckBox::clicked, this, &CPrintReportSelector::OnCheckFullDisclosure);
    connect(m_pArrhythmiaDisclosure, &QCheckBox::clicked, this,
            &CPrintReportSelector::OnCheckArrhythmiaDisclosure);
    connect(m_pOperatorStrips, &QCheckBox::clicked, this, &CPrintReportSelector::OnCheckOperatorStrips);
    connect(m_pEdit, &QPushButton::clicked, this, &CPrintReportSelector::OnEditArrhythmiaSummary);
    connect(m_pEditMarkedPages, &QPushButton::clicked, this, &CPrintReportSelector::OnEditMarkedPages);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog must be the parent, as OnInitDialog finds the boxes to clear among its children.
QCheckBox* CPrintReportSelector::AddCheck(const char* caption)
{
    return new QCheckBox(QString::fromLatin1(caption), this);
}

// Replaces both editors together, so an empty function passed for one of them clears it.
void CPrintReportSelector::SetEditors(std::function<void()> editArrhythmiaSummary,
                                      std::function<void()> editMarkedPages)
{
    m_editArrhythmiaSummary = std::move(editArrhythmiaSummary);
    m_editMarkedPages = std::move(editMarkedPages);
}

// The reset hangs on exec alone: a dialog opened with show or open would keep the ticks and
// enabled states of its last run.
int CPrintReportSelector::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CPrintReportSelector::OnInitDialog()
{
    // Takes in Select All and the hidden 20 seconds box too.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setChecked(false);
    const bool analysed = IsAnalysed();
    // The one minute, full disclosure and operator strip boxes are not listed because they need
    // marks, not the analysis, and so stay enabled.
    for (QCheckBox* box : {m_pSummary, m_pArrhythmiaSummary, m_pStAnalysis, m_pArrhythmiaDisclosure,
                           m_pTemplateSummary, m_pHrv})
        box->setEnabled(analysed);
    // Edit goes with the arrhythmia summary tick, which was just cleared without its slot running.
    m_pEdit->setEnabled(false);
    m_pTwentySeconds->hide();
}

// A test counts as analysed once it has trend records; without a document it does not.
bool CPrintReportSelector::IsAnalysed() const
{
    return m_pDocument && m_pDocument->GetTrendRecordCount() != 0;
}

// Only the count is used, but GetIndexesOfKind also fills in the indexes, so the array has room
// for every page. No document or no marks gives 0.
int CPrintReportSelector::CountOfKind(int kind) const
{
    const CPage* marks = m_pDocument ? m_pDocument->GetMarkedPages() : nullptr;
    if (!marks)
        return 0;
    int indexes[CPage::kMaxPages];
    return marks->GetIndexesOfKind(kind, indexes);
}

// Gives null for an unknown type. GetSelection uses the result unchecked, so each type below
// kReportTypeCount needs a case here, apart from the 20 seconds one that it skips.
QCheckBox* CPrintReportSelector::ReportBox(int reportType) const
{
    switch (reportType) {
    case kReportSummary:
        return m_pSummary;
    case kReportArrhythmiaSummary:
        return m_pArrhythmiaSummary;
    case kReportStAnalysis:
        return m_pStAnalysis;
    case kReportTemplateSummary:
        return m_pTemplateSummary;
    case kReportOneMinuteDisclosure:
        return m_pOneMinute;
    case kReportFullDisclosure:
        return m_pFullDisclosure;
    case kReportArrhythmiaDisclosure:
        return m_pArrhythmiaDisclosure;
    case kReportHeartRateVariability:
        return m_pHrv;
    case kReportTwentySecondDisclosure:
        return m_pTwentySeconds;
    case kReportOperatorStrip:
        return m_pOperatorStrips;
    default:
        return nullptr;
    }
}

// Writes kReportTypeCount entries, so that count must not exceed the caller's ten.
void CPrintReportSelector::GetSelection(int flags[10]) const
{
    for (int t = 0; t < kReportTypeCount; ++t)
        flags[t] = t != kReportTwentySecondDisclosure && ReportBox(t)->isChecked() ? 1 : 0;
}

// Runs after Qt has changed the box, so a refused tick is taken back here; unticking passes
// without a check. Marks are counted at each click, so pages marked since the dialog opened are
// seen.
void CPrintReportSelector::CheckMarkedReport(QCheckBox* box, int kind, const char* message)
{
    if (box->isChecked() && CountOfKind(kind) == 0) {
        Tell(message);
        box->setChecked(false);
    }
}

void CPrintReportSelector::OnCheckOneMinuteDisclosure()
{
    CheckMarkedReport(m_pOneMinute, CPage::kOneMinutePage,
                      " Please first mark the pages for \n One minute disclosure report.");
}

void CPrintReportSelector::OnCheckFullDisclosure()
{
    CheckMarkedReport(m_pFullDisclosure, CPage::kFullDisclosurePage,
                      " Please first mark the pages for \n Full disclosure report.");
}

void CPrintReportSelector::OnCheckArrhythmiaDisclosure()
{
    CheckMarkedReport(m_pArrhythmiaDisclosure, CPage::kArrhythmiaEvent,
                      " Please first mark the pages for \n Arrhythmia Disclosure report.");
}

void CPrintReportSelector::OnCheckOperatorStrips()
{
    CheckMarkedReport(m_pOperatorStrips, CPage::kOperatorStrip,
                      " Please first mark the strips for \n Operator selected strip report.");
}

void CPrintReportSelector::OnCheckArrhythmiaSummary()
{
    m_pEdit->setEnabled(m_pArrhythmiaSummary->isChecked());
}

// Ticks what the analysis state allows, then unticks the marked-page reports without entries. In
// an unanalysed test with only one minute pages marked, both disclosure boxes are ticked first,
// full disclosure is cleared again, and the message names full disclosure, arrhythmia disclosure
// and operator strips. Unticking clears every report without a message. The Select All box itself
// does not follow later clicks on single reports.
void CPrintReportSelector::OnSelectAll()
{
    const bool all = m_pSelectAll->isChecked();
    const bool analysed = IsAnalysed();
    QCheckBox* const reports[] = {
        m_pSummary,   m_pArrhythmiaSummary, m_pStAnalysis,           m_pTemplateSummary,
        m_pOneMinute, m_pFullDisclosure,    m_pArrhythmiaDisclosure, m_pOperatorStrips,
        m_pHrv};
    for (QCheckBox* box : reports) {
        const bool always = box == m_pOneMinute || box == m_pFullDisclosure;
        box->setChecked(all && (analysed || always));
    }
    // Set here because ticking the arrhythmia summary from code does not run its slot.
    m_pEdit->setEnabled(all && analysed);

    // The marked-page reports the test has no entries for, in this order.
    struct Needed {
        int kind;
        QCheckBox* box;
        const char* line;
    } const needed[] = {
        {CPage::kFullDisclosurePage, m_pFullDisclosure, "\n Full Disclosure Report"},
        {CPage::kArrhythmiaEvent, m_pArrhythmiaDisclosure, "\n Arrhythmia Disclosure Report"},
        {CPage::kOneMinutePage, m_pOneMinute, "\n One Minute Disclosure Report"},
        {CPage::kOperatorStrip, m_pOperatorStrips,
         "\n\nPlease select strips on one minute or Full disclosure pages \nfor Operator selected Strip "
         "Report"},
    };
    std::string text = "Please mark the following pages:";
    bool missing = false;
    for (const Needed& n : needed)
        if (CountOfKind(n.kind) == 0) {
            n.box->setChecked(false);
            text += n.line;
            missing = true;
        }
    if (all && missing)
        Tell(text);
}

// Calling an empty std::function throws, hence the test here and in OnEditMarkedPages.
void CPrintReportSelector::OnEditArrhythmiaSummary()
{
    if (m_editArrhythmiaSummary)
        m_editArrhythmiaSummary();
}

void CPrintReportSelector::OnEditMarkedPages()
{
    if (m_editMarkedPages)
        m_editMarkedPages();
}
