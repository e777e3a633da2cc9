/*
 * Keeps two flags for a page: filled in this run, and modified. BeginRun clears both, and the
 * first show event fills the page through OnSetActive. OnApply clears the modified flag only after
 * OnOK succeeds.
 */
#include "platform/qt/PropertyPage.h"

#include <QPalette>

namespace {

// The colour of the application's dialog brush.
const QColor kDialogColour(212, 208, 200);

} // namespace

PropertyPage::PropertyPage(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(caption);
    QPalette p = palette();
    p.setColor(QPalette::Window, kDialogColour);
    setPalette(p);
    setAutoFillBackground(true);
}

void PropertyPage::BeginRun()
{
    m_initialized = false;
    SetModified(false);
}

bool PropertyPage::OnSetActive()
{
    if (m_initialized)
        return true;
    // Set before the fill, so a show event during OnInitDialog does not start a second one; a
    // failed fill is not repeated in this run.
    m_initialized = true;
    return OnInitDialog();
}

bool PropertyPage::OnApply()
{
    if (!OnOK())
        return false;
    SetModified(false);
    return true;
}

void PropertyPage::SetModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void PropertyPage::showEvent(QShowEvent* event)
{
    OnSetActive();
    QWidget::showEvent(event);
}
