/*
 * Lets the user edit one percentage that is kept in a settings file. Each showing reads the file
 * again and puts the value into the edit box. DoDataExchange moves the value both ways, and its
 * check comes before both leaving the page and OK, so a refused entry does not reach m_file. When
 * SaveFromPage returns true, OK passes the value on through prematurityApplied.
 */
#include "patients/CPrematurityOfSVE.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/Numbers.h"
#include "platform/UserReporter.h"

CPrematurityOfSVE::CPrematurityOfSVE(QWidget* parent)
    : PropertyPage(QStringLiteral("Prematurity of SVE "), parent), m_pPrematurity(new QLineEdit)
{
    m_file.SetPercent(0);
    m_pPrematurity->setObjectName(QStringLiteral("1015"));
    m_pPrematurity->setMaximumWidth(m_pPrematurity->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                                    16);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("SVE PREMATURITY  :")));
    row->addWidget(m_pPrematurity);
    row->addWidget(new QLabel(QStringLiteral("%")));
    row->addStretch();
    auto* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addStretch();
    connect(m_pPrematurity, &QLineEdit::textChanged, this, [this] { SetModified(); });
}

bool CPrematurityOfSVE::OnInitDialog()
{
    // The reset comes before the load so that a value left from an earlier showing cannot pass for
    // the file's.
    m_file.SetPercent(PrematurityFile::kDefaultPercent);
    m_file.Load();
    m_file.File().ReportIfDamaged();
    DoDataExchange(false);
    return true;
}

bool CPrematurityOfSVE::DoDataExchange(bool save)
{
    if (!save) {
        // Without the blocker setText would fire textChanged and mark the page modified although
        // the user had typed nothing.
        const QSignalBlocker block(m_pPrematurity);
        m_pPrematurity->setText(QString::number(m_file.GetPercent()));
        return true;
    }
    int percent = 0;
    if (!ParseInt(m_pPrematurity->text().toStdString(), percent)) {
        Reporter().ReportPlain("Please enter an integer.");
    } else if (!PrematurityFile::ValidPercent(percent)) {
        Reporter().ReportPlain(StrFormat("Please enter an integer between %d and %d.",
                                         PrematurityFile::kMinPercent, PrematurityFile::kMaxPercent));
    } else {
        m_file.SetPercent(percent);
        return true;
    }
    m_pPrematurity->setFocus();
    m_pPrematurity->selectAll();
    return false;
}

bool CPrematurityOfSVE::OnKillActive()
{
    return DoDataExchange(true);
}

bool CPrematurityOfSVE::OnOK()
{
    if (!DoDataExchange(true))
        return false;
    if (m_file.File().SaveFromPage(IsModified()))
        emit prematurityApplied(m_file.GetPercent());
    return !m_file.File().WriteFailed();
}
