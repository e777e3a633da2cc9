/*
 * Joins a tab strip to a stack of pages and runs them as one modal dialog. A click, a key step or
 * SetActivePage moves the strip first; its currentChanged signal reaches OnTabChosen, which either
 * moves the stack to match or puts the strip back. The stack's index therefore tells which page is
 * really on show. exec resets the pages before the dialog appears, and OK, Apply and Cancel then
 * walk the pages that were opened.
 */
#include "platform/qt/PropertySheet.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include "platform/qt/PropertyPage.h"
#include "platform/qt/PropertySheetTabs.h"

namespace {

// The colour of the application's dialog brush.
const QColor kDialogColour(212, 208, 200);

} // namespace

PropertySheet::PropertySheet(const QString& caption, QWidget* parent)
    : QDialog(parent), m_pTabs(new PropertySheetTabs), m_pStack(new QStackedWidget),
      m_pOk(new QPushButton(QStringLiteral("OK"))), m_pCancel(new QPushButton(QStringLiteral("Cancel"))),
      m_pApply(new QPushButton(QStringLiteral("&Apply")))
{
    setWindowTitle(caption);
    QPalette p = palette();
    p.setColor(QPalette::Window, kDialogColour);
    setPalette(p);
    setAutoFillBackground(true);

    m_pStack->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {m_pOk, m_pCancel, m_pApply}) {
        // Qt would otherwise make whichever button has the focus the default; with this off,
        // Return keeps pressing OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_pOk->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pStack, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_pTabs, &PropertySheetTabs::currentChanged, this, &PropertySheet::OnTabChosen);
    connect(m_pOk, &QPushButton::clicked, this, &PropertySheet::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &PropertySheet::reject);
    connect(m_pApply, &QPushButton::clicked, this, &PropertySheet::Apply);

    for (const auto& [keys, step] :
         {std::pair{QKeySequence::NextChild, 1}, {QKeySequence::PreviousChild, -1}})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this, step = step] { StepPage(step); });
    for (const auto& [keys, step] :
         {std::pair{Qt::CTRL | Qt::Key_PageDown, 1}, {Qt::CTRL | Qt::Key_PageUp, -1}})
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [this, step = step] { StepPage(step); });
}

PropertySheet::~PropertySheet()
{
    // The pages belong to the caller, which may destroy them after the sheet.
    for (PropertyPage* page : m_pages)
        if (page->parent() == m_pStack) {
            // removeWidget leaves the stack as the page's parent, so the parent is cleared too;
            // otherwise the stack would delete the caller's page along with itself.
            m_pStack->removeWidget(page);
            page->setParent(nullptr);
        }
}

void PropertySheet::AddPage(PropertyPage* page)
{
    // The page is appended to the list, the stack and the strip together, because one index is
    // used for all three.
    m_pages.push_back(page);
    m_pStack->addWidget(page);
    {
        const QSignalBlocker block(m_pTabs);
        m_pTabs->AddTab(page->windowTitle());
    }
    connect(page, &PropertyPage::modifiedChanged, this, &PropertySheet::UpdateApplyButton);
    // A page destroyed before the sheet leaves the list, so later walks do not meet its dead
    // pointer. The pointer is only compared here, not followed.
    connect(page, &QObject::destroyed, this, [this, page] { std::erase(m_pages, page); });
}

int PropertySheet::GetActiveIndex() const
{
    return m_pStack->currentIndex();
}

bool PropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    // The strip's signal runs OnTabChosen before this call returns, so the stack's index already
    // tells whether the old page let go.
    m_pTabs->setCurrentIndex(index);
    return GetActiveIndex() == index;
}

void PropertySheet::SetTabText(int index, const QString& text)
{
    m_pTabs->setTabText(index, text);
}

QString PropertySheet::TabText(int index) const
{
    return m_pTabs->tabText(index);
}

void PropertySheet::OnTabChosen(int index)
{
    // At this point the strip has already moved to the new tab, while the stack still shows the
    // old page.
    const int current = GetActiveIndex();
    if (index == current || index < 0)
        return;
    if (current >= 0 && !GetPage(current)->OnKillActive()) {
        // Puts the strip back on the page that stays, without sending currentChanged a second
        // time.
        const QSignalBlocker block(m_pTabs);
        m_pTabs->setCurrentIndex(current);
        return;
    }
    m_pStack->setCurrentIndex(index);
}

void PropertySheet::StepPage(int step)
{
    const int count = GetPageCount();
    const int current = GetActiveIndex();
    if (count < 2 || current < 0)
        return;
    // Adding count keeps the sum from going negative: with 4 pages, a step of -1 from page 0 gives
    // (0 - 1 + 4) % 4 = 3, and a step of 1 from page 3 gives 0.
    const int next = (current + step + count) % count;
    // The page on show may keep the tab; the focus then stays where it is.
    if (SetActivePage(next))
        m_pTabs->TabButton(next)->setFocus(Qt::TabFocusReason);
}

void PropertySheet::UpdateApplyButton()
{
    // One page turning unmodified must not disable Apply while another still has changes, so the
    // answer is worked out from the whole list.
    bool modified = false;
    for (const PropertyPage* page : m_pages)
        modified = modified || page->IsModified();
    m_pApply->setEnabled(modified);
}

int PropertySheet::exec()
{
    // This comes before the dialog is shown, because the show event inside QDialog::exec is what
    // fills the start page.
    for (PropertyPage* page : m_pages)
        page->BeginRun();
    const int start = m_startPage >= 0 && m_startPage < GetPageCount() ? m_startPage : 0;
    {
        // The strip and the stack are set separately with the signal blocked, so the page left
        // from the last run is not asked OnKillActive and cannot hold back the start tab.
        const QSignalBlocker block(m_pTabs);
        m_pTabs->setCurrentIndex(start);
    }
    m_pStack->setCurrentIndex(start);
    UpdateApplyButton();
    OnInitDialog();
    return QDialog::exec();
}

void PropertySheet::accept()
{
    const int current = GetActiveIndex();
    if (current >= 0 && !GetPage(current)->OnKillActive())
        return;
    // A page's OK may end the run of a screen (the prematurity page has the
    // analysis run again), so the list is copied first.
    const std::vector<PropertyPage*> pages = m_pages;
    // OnOK stands before && below, so the remaining pages are still asked after one has refused.
    // Those that agreed have taken their OK even though the sheet stays open.
    bool kept = true;
    for (PropertyPage* page : pages)
        if (page->IsActiveInRun())
            kept = page->OnOK() && kept;
    // A page that could not keep its settings holds the sheet open with what
    // was typed, for the user to put right and press OK again, or Cancel.
    if (kept)
        QDialog::accept();
}

void PropertySheet::reject()
{
    // Escape and closing the window come here as well, since QDialog turns both into reject. Pages
    // not opened in this run hear nothing.
    for (PropertyPage* page : m_pages)
        if (page->IsActiveInRun())
            page->OnCancel();
    QDialog::reject();
}

bool PropertySheet::Apply()
{
    const int current = GetActiveIndex();
    if (current >= 0 && !GetPage(current)->OnKillActive())
        return false;
    const std::vector<PropertyPage*> pages = m_pages;
    bool kept = true;
    for (PropertyPage* page : pages)
        if (page->IsActiveInRun())
            kept = page->OnApply() && kept;
    // A page whose OnOK failed keeps its modified mark, so Apply stays enabled for another try.
    UpdateApplyButton();
    return kept;
}
