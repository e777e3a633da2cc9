#pragma once

#include <QRect>
#include <QWidget>

#include <map>

class CBitmapButton;
class COndrimaDoc;

// What every screen's control panel shares: it lies over pane 0 of the
// screen's layout, on the dialog colour; its commands are bitmap buttons with
// tooltips; Left and Right page the screen (the combo boxes never see them);
// Escape runs the button with id 2 when there is one. A panel lives for one
// screen: the next screen switch destroys it.
class CControlPanel : public QWidget {
    Q_OBJECT
public:
    explicit CControlPanel(int dialogId, QWidget* parent = nullptr);
    ~CControlPanel() override;

    int DialogId() const { return m_nDialogId; }
    void SetDocument(COndrimaDoc* document) { m_pDocument = document; }
    COndrimaDoc* GetDocument() const { return m_pDocument; }

    // Makes the panel's window over pane 0, as a child of the view; OnInitDialog runs inside.
    void Create();
    bool IsCreated() const { return m_bCreated; }
    // Hides the panel at once and deletes it once control is back in the
    // event loop; a destroyed panel draws nothing more.
    void Destroy();
    bool IsDestroyed() const { return m_bDestroyed; }

    // Paging by the arrow keys; panels that page override all three.
    virtual bool PagesWithArrowKeys() const { return false; }
    virtual void PreviousPage() {}
    virtual void NextPage() {}
    // The panel of the screen on show that pages with the arrow keys, or null.
    static CControlPanel* PagingPanel();

    // 1 while the last event the panel filtered was a key press.
    int KeyDownFlag() const { return m_nKeyDown; }

    CBitmapButton* Button(int id) const;

    // The main window's client width, on which the panels' gap rules depend.
    static int MainClientWidth();
    // Pane 0 of the screen on show, in the view's coordinates; the whole view without a layout.
    static QRect Pane0Rect();

protected:
    // Places the panel over pane 0; panels add their layout, state and first drawing.
    virtual void OnInitDialog();
    // Adds a command button loaded by its caption, with its tooltip.
    CBitmapButton* AddBitmapButton(int id, const QString& caption, const QString& tooltip = {});

    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void WatchTree(QObject* object);
    void RunCancelButton();

    int m_nDialogId;
    COndrimaDoc* m_pDocument = nullptr;
    int m_nKeyDown = 0;
    bool m_bCreated = false;
    bool m_bDestroyed = false;
    std::map<int, CBitmapButton*> m_buttons;
};
