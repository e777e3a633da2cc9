#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <map>

class CBitmapButton;
class ClassificationView;
class COndrimaDoc;

// What every screen's control panel shares: it lies over a pane of the
// screen's layout (pane 0, the control pane, for the panels; the strip's pane
// for the page scroll strip), on the dialog colour in 9-point "Arial"; its
// commands are bitmap buttons with tooltips; Left and Right page the screen
// and then go on as usual (a combo box keeps its value); Escape runs the
// button with id 2 when there is one. A panel lives for one screen: the next
// screen switch destroys it.
//
// The view reaches the panel of the screen on show only through the virtual
// operations below; a panel class overrides those its screen has. Until a
// screen's own panel class exists the switch shows this base as a plain panel.
class CControlPanel : public QWidget {
    Q_OBJECT
public:
    explicit CControlPanel(int dialogId, int paneIndex = 0, QWidget* parent = nullptr);
    ~CControlPanel() override;

    int DialogId() const { return m_nDialogId; }
    void SetDocument(COndrimaDoc* document) { m_pDocument = document; }
    COndrimaDoc* GetDocument() const { return m_pDocument; }

    // Makes the panel's window over its pane, as a child of the view; OnInitDialog runs inside.
    void Create();
    bool IsCreated() const { return m_bCreated; }
    // Hides the panel at once and deletes it once control is back in the
    // event loop; a destroyed panel draws nothing more. Its global of the
    // registry is cleared at once.
    void Destroy();
    bool IsDestroyed() const { return m_bDestroyed; }

    // ---- What the view asks of the panel of the screen on show -------------
    // Redraws the data panes from the panel's state (the view's paint handler).
    virtual void DrawScreen() {}
    // Paging by the arrow keys; panels that page override all three.
    virtual bool PagesWithArrowKeys() const { return false; }
    virtual void PreviousPage() {}
    virtual void NextPage() {}
    // Where the page scroll strip stands on this screen: the page (or beat)
    // on show and the last page index.
    virtual int ScrollPosition() const { return 0; }
    virtual int ScrollCount() const { return 0; }
    // The page scroll strip's own: its range 0..count and its thumb.
    virtual void SetPosition(int position, int count)
    {
        (void)position;
        (void)count;
    }
    // The page scroll strip's own: hides its bar and its 12/24-hour button
    // while the review screen shows its heart-rate-variability pages.
    virtual void HideForHrv(bool hide) { setVisible(!hide); }
    // The strip's thumb dragged to `page` (page, beat or single-beat index by screen).
    virtual void ScrollToPage(int page) { (void)page; }
    // The review panel: the trend window the strip stepped to.
    virtual void SetTrendWindow(int all24Hours, int startHour)
    {
        (void)all24Hours;
        (void)startHour;
    }
    // The review panel: its MarkNoise button back once a noisy period is marked.
    virtual void EnableMarkNoise() {}
    // The template classification panel: what the idle-time classification draws through.
    virtual ClassificationView* Classification() { return nullptr; }
    // The review panel: its heart-rate-variability pages on or off.
    virtual void ShowHrvReport(bool on) { (void)on; }

    // The panel of the screen on show that pages with the arrow keys, or null.
    static CControlPanel* PagingPanel();

    // 1 while the last event the panel filtered was a key press.
    int KeyDownFlag() const { return m_nKeyDown; }

    CBitmapButton* Button(int id) const;

    // The main window's client width, on which the panels' gap rules depend.
    static int MainClientWidth();
    // Pane `index` of the screen on show, in the view's coordinates; the whole view without it.
    static QRect PaneRect(int index);
    static QRect Pane0Rect() { return PaneRect(0); }
    int PaneIndex() const { return m_nPaneIndex; }

protected:
    // Places the panel over its pane; panels add their layout, state and first drawing.
    virtual void OnInitDialog();
    // Adds a command button loaded by its caption, with its tooltip.
    CBitmapButton* AddBitmapButton(int id, const QString& caption, const QString& tooltip = {});
    // Points `global` (the panel's pointer of the registry) at the panel
    // until it is destroyed.
    template <typename Panel> void PublishIn(Panel*& global)
    {
        global = static_cast<Panel*>(this);
        m_clearGlobal = [&global, this] {
            if (global == static_cast<Panel*>(this))
                global = nullptr;
        };
    }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void WatchTree(QObject* object);
    void RunCancelButton();
    void ClearGlobal();

    int m_nDialogId;
    int m_nPaneIndex;
    COndrimaDoc* m_pDocument = nullptr;
    int m_nKeyDown = 0;
    bool m_bCreated = false;
    bool m_bDestroyed = false;
    // The key press paged last and where it was: a press the panel's children
    // pass up to it has paged already.
    const QEvent* m_pPagedEvent = nullptr;
    QPointer<QWidget> m_pPagedAt;
    std::map<int, CBitmapButton*> m_buttons;
    std::function<void()> m_clearGlobal;
};
