#pragma once

#include <QDialog>

#include <vector>

class PropertyPage;
class PropertySheetTabs;
class QPushButton;
class QStackedWidget;

// A property sheet: one tab per page above OK, Cancel and Apply. Every run
// (exec) starts on its start tab with the pages' BeginRun, so each page fills
// itself the first time it is shown in the run. Leaving a page, OK and Apply
// first ask the page on show to let go (OnKillActive); OK and Apply then go
// to every page shown in the run, in tab order, and Cancel likewise. The
// sheet keeps no settings of its own, and the pages stay the caller's.
class PropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit PropertySheet(const QString& caption = {}, QWidget* parent = nullptr);
    ~PropertySheet() override;

    // Adds `page` as the next tab, its caption as the tab's text.
    void AddPage(PropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* GetPage(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    int GetActiveIndex() const;
    // Shows tab `index`; false when the page on show keeps the tab.
    bool SetActivePage(int index);
    // The tab every run starts on (the first one unless told).
    void SetStartPage(int index) { m_startPage = index; }
    void SetTitle(const QString& title) { setWindowTitle(title); }
    void SetTabText(int index, const QString& text);
    QString TabText(int index) const;

    PropertySheetTabs* TabBar() const { return m_pTabs; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* ApplyButton() const { return m_pApply; }

    // One modal run of the sheet.
    int exec() override;
    // OK: the pages shown take their OK and the sheet closes, unless the page
    // on show keeps the tab or a page could not keep its settings.
    void accept() override;
    // Cancel: the pages shown take their Cancel; nothing is written.
    void reject() override;
    // Apply: as OK, and the sheet stays open; false when the page on show
    // keeps the tab or a page could not keep its settings.
    bool Apply();

protected:
    // The run is about to show the first tab.
    virtual void OnInitDialog() {}

private:
    void OnTabChosen(int index);
    // The next tab (`step` 1) or the one before (-1), round the strip, as
    // Ctrl+Tab and Ctrl+PageDown, Ctrl+Shift+Tab and Ctrl+PageUp choose them.
    void StepPage(int step);
    void UpdateApplyButton();

    std::vector<PropertyPage*> m_pages;
    int m_startPage = 0;
    PropertySheetTabs* m_pTabs;
    QStackedWidget* m_pStack;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    QPushButton* m_pApply;
};
