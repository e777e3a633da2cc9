/*
 * Puts a caller's page into a tabbed dialog and passes OK and Cancel on to it before the dialog
 * itself closes.
 */
#include "platform/qt/SinglePageSheet.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/qt/PropertyPage.h"

SinglePageSheet::SinglePageSheet(PropertyPage& page, QWidget* parent) : QDialog(parent), m_page(page)
{
    setWindowTitle(QStringLiteral("Configure"));
    auto* tabs = new QTabWidget;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    m_page.BeginRun();
    tabs->addTab(&m_page, m_page.windowTitle());
    connect(buttons, &QDialogButtonBox::accepted, this, &SinglePageSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SinglePageSheet::reject);
}

SinglePageSheet::~SinglePageSheet()
{
    // The page goes back to its owner, not with the sheet.
    m_page.hide();
    // Adding the page as a tab gave it a Qt parent, which would delete it along with the dialog's
    // other children.
    m_page.setParent(nullptr);
}

void SinglePageSheet::accept()
{
    // A refusal from either call leaves the dialog open, and OnOK is not asked once OnKillActive
    // has refused.
    if (!m_page.OnKillActive() || !m_page.OnOK())
        return;
    QDialog::accept();
}

void SinglePageSheet::reject()
{
    m_page.OnCancel();
    QDialog::reject();
}
