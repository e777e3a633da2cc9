/*
 * Shows checkable buttons as a strip of tabs and keeps one of them chosen. Clicks and calls both
 * arrive in setCurrentIndex, which stores the index, sets the buttons to match and then emits
 * currentChanged. Arrange does the wrapping, both for placing the tabs and for measuring alone. A
 * new tab, text or width runs it again, and its result becomes the strip's fixed height.
 */
#include "platform/qt/PropertySheetTabs.h"

#include <QButtonGroup>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

PropertySheetTabs::PropertySheetTabs(QWidget* parent) : QWidget(parent), m_pGroup(new QButtonGroup(this))
{
    m_pGroup->setExclusive(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Tabs in the dialog colour; the chosen one in the page's.
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #808080; border-bottom: none;"
                                 " border-top-left-radius: 3px; border-top-right-radius: 3px;"
                                 " padding: 3px 8px; background: #c4c0b8; }"
                                 "QToolButton:checked { background: #d4d0c8; }"));
    connect(m_pGroup, &QButtonGroup::idClicked, this, &PropertySheetTabs::setCurrentIndex);
}

void PropertySheetTabs::AddTab(const QString& text)
{
    auto* tab = new QToolButton(this);
    tab->setText(text);
    tab->setCheckable(true);
    tab->setFocusPolicy(Qt::TabFocus);
    tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The group id is the tab's index, taken before push_back raises the count, so idClicked can
    // feed setCurrentIndex directly.
    m_pGroup->addButton(tab, count());
    m_tabs.push_back(tab);
    // The first tab becomes the chosen one without a signal.
    if (m_current < 0)
        m_current = 0;
    ShowCurrent();
    setFixedHeight(Arrange(width(), true));
}

QString PropertySheetTabs::tabText(int index) const
{
    return index >= 0 && index < count() ? TabButton(index)->text() : QString();
}

void PropertySheetTabs::setTabText(int index, const QString& text)
{
    if (index < 0 || index >= count())
        return;
    TabButton(index)->setText(text);
    setFixedHeight(Arrange(width(), true));
}

void PropertySheetTabs::setCurrentIndex(int index)
{
    // Even a repeated or out-of-range index sets the buttons again, so what they show cannot drift
    // from m_current.
    if (index < 0 || index >= count() || index == m_current) {
        ShowCurrent();
        return;
    }
    // The index and buttons are settled before the signal goes out, so a receiver's call to
    // restore the old tab is not overwritten afterwards.
    m_current = index;
    ShowCurrent();
    // A receiver that keeps the old tab calls setCurrentIndex back from here.
    emit currentChanged(index);
}

void PropertySheetTabs::ShowCurrent()
{
    for (int i = 0; i < count(); ++i)
        TabButton(i)->setChecked(i == m_current);
}

int PropertySheetTabs::Arrange(int width, bool move) const
{
    int x = 0, y = 0, rowHeight = 0;
    for (QToolButton* tab : m_tabs) {
        const QSize size = tab->sizeHint();
        // A tab that would pass the right edge starts a new row, unless it is first in its row; a
        // tab wider than the strip is thus still placed. With widths 60, 50 and 40 in 120, the
        // second ends at 110, and the third would reach 150, so it wraps.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (move)
            tab->setGeometry(x, y, size.width(), size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

int PropertySheetTabs::RowsFor(int width) const
{
    // This repeats the wrapping test of Arrange; the two must change together, or the count will
    // differ from the rows placed.
    int rows = count() > 0 ? 1 : 0, x = 0;
    for (QToolButton* tab : m_tabs) {
        const int w = tab->sizeHint().width();
        if (x > 0 && x + w > width) {
            ++rows;
            x = 0;
        }
        x += w;
    }
    return rows;
}

int PropertySheetTabs::heightForWidth(int width) const
{
    return Arrange(width, false);
}

QSize PropertySheetTabs::sizeHint() const
{
    int width = 0;
    for (QToolButton* tab : m_tabs)
        width += tab->sizeHint().width();
    return {width, Arrange(width, false)};
}

QSize PropertySheetTabs::minimumSizeHint() const
{
    // As narrow as the widest tab; the height then follows the width given.
    int widest = 0, tall = 0;
    for (QToolButton* tab : m_tabs) {
        widest = std::max(widest, tab->sizeHint().width());
        tall = std::max(tall, tab->sizeHint().height());
    }
    return {widest, tall};
}

void PropertySheetTabs::resizeEvent(QResizeEvent* event)
{
    // The sheet's layout gives the strip its width; the rows that width
    // needs set its height, so the page below moves down to make room.
    const int rowsHeight = Arrange(event->size().width(), true);
    // setFixedHeight makes minimum and maximum equal, so minimumHeight is the height last set.
    // Skipping an equal value avoids another layout pass.
    if (rowsHeight != minimumHeight())
        setFixedHeight(rowsHeight);
    QWidget::resizeEvent(event);
}
