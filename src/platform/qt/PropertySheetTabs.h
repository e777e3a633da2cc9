#pragma once

#include <QWidget>

#include <vector>

class QButtonGroup;
class QToolButton;

// The tab strip of a property sheet: the tabs in rows, wrapped onto as many
// rows as the sheet's width needs, so every tab's text stays whole on a small
// screen (where one row would hide tabs behind scroll arrows).
class PropertySheetTabs : public QWidget {
    Q_OBJECT
public:
    explicit PropertySheetTabs(QWidget* parent = nullptr);

    void AddTab(const QString& text);
    int count() const { return static_cast<int>(m_tabs.size()); }
    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    int currentIndex() const { return m_current; }
    // Chooses a tab as a click does: currentChanged follows.
    void setCurrentIndex(int index);
    // The tab's button, for the tests.
    QToolButton* TabButton(int index) const { return m_tabs.at(static_cast<std::size_t>(index)); }
    int RowCount() const { return RowsFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the tabs over `width`; returns the height they take.
    int Arrange(int width, bool move) const;
    int RowsFor(int width) const;
    void ShowCurrent();

    std::vector<QToolButton*> m_tabs;
    QButtonGroup* m_pGroup;
    int m_current = -1;
};
