#pragma once

#include <QWidget>

class QShowEvent;

// A page of a property sheet: a dialog with one tab per page and OK, Cancel
// and Apply. When the sheet opens it calls BeginRun on every page; a page
// fills itself from its settings (OnInitDialog) the first time it is shown in
// a run, and only the pages shown in a run take part in its OK, Apply and
// Cancel. Before leaving a page the sheet asks OnKillActive, which can keep
// the page on show. The caption is the page's window title (its tab text).
class PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(const QString& caption, QWidget* parent = nullptr);

    // The sheet opens: the next showing fills the page again.
    void BeginRun();
    // The page's tab comes on show; the first time in a run fills the page.
    bool OnSetActive();
    // Shown during this run, so it takes part in OK, Apply and Cancel.
    bool IsActiveInRun() const { return m_initialized; }

    // Before the sheet leaves the page for another tab, OK or Apply.
    virtual bool OnKillActive() { return true; }
    // OK of the sheet, for each page shown during the run, in tab order.
    // False when the page's settings could not be kept (the user has been
    // told why): the sheet then stays open with what was typed.
    virtual bool OnOK() { return true; }
    // Apply: OnOK, and the sheet stays open; false as OnOK.
    virtual bool OnApply();
    virtual void OnCancel() {}

    void SetModified(bool modified = true);
    bool IsModified() const { return m_modified; }

signals:
    // The sheet enables Apply while a page is modified.
    void modifiedChanged(bool modified);

protected:
    // Fills the page from its settings.
    virtual bool OnInitDialog() = 0;
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialized = false;
    bool m_modified = false;
};
