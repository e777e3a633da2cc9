#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "panels/ArrhythmiaBrowser.h"

class BitmapCheckBox;
class CBitmapButton;
class CArrhythmia;
class CBeatList;
class CDataManager;
class CDisplayManager;
class CDoubleScrollBar;
class COndrimaDoc;
class CPage;
class Canvas;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
struct CanvasRect;

// The modal browser of the arrhythmia events of the test under review: one
// type at a time, one event at a time as an 8-second strip of the three
// channels with its clock time, heart rate and the type's 24-hour timeline.
// Events are marked for the Arrhythmia Disclosure report with a print label,
// and moved to another type or to Normal or Noise from the right-click menu.
// On leaving, the test document is saved; after a move the hourly counts and
// the summary figures are worked out again.
//
//     CArrhythmiaViewer viewer;
//     viewer.SetDocument(document);
//     viewer.exec();
class CArrhythmiaViewer : public QDialog {
    Q_OBJECT
public:
    // Ids of the type radios, ArrhythmiaType 0..11 in order.
    static constexpr std::array<int, 12> kTypeRadioIds = {1023, 1024, 1025, 1026, 1012, 1013,
                                                          1014, 1015, 1016, 1017, 1018, 1019};
    // The commands of the right-click menu "Change Arrhythmia Type" and their targets.
    struct MenuItem {
        const char* text;
        int command;
        int target;
    };
    static const std::array<MenuItem, 14> kMenu;

    explicit CArrhythmiaViewer(QWidget* parent = nullptr);
    ~CArrhythmiaViewer() override;

    void SetDocument(COndrimaDoc* document);
    // What the viewer reads and changes; unset, the program's objects
    // (g_pArrhythmia, g_pBeatList, g_pDataManager, g_pDisplayManager).
    void SetSources(CArrhythmia* events, CBeatList* beats, CDataManager* recording, CDisplayManager* display);

    int exec() override;
    // Back, Escape and Enter: the document saved, the figures worked out again after a move.
    void accept() override;
    void reject() override { accept(); }

    // The commands of menu 138.
    void RenameArrhythmia(int target);

    // For the tests.
    const ArrhythmiaBrowser& Browser() const { return m_browser; }
    QAbstractButton* TypeRadio(int type) const;
    BitmapCheckBox* MarkPageBox() const { return m_pMarkPage; }
    BitmapCheckBox* SelectAllBox() const { return m_pSelectAll; }
    BitmapCheckBox* GridBox() const { return m_pGrid; }
    QComboBox* LabelCombo() const { return m_pLabels; }
    QLabel* PauseTime() const { return m_pPauseTime; }
    CDoubleScrollBar* ScrollBar() const { return m_pScroll; }
    CBitmapButton* BackButton() const { return m_pBack; }
    // "*" and the print label of the event shown, or its type's name.
    QString TypeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void InitControls();
    void CreateControls();
    // The user's print labels of LabelsEditor.dat, also put in the label combo.
    std::vector<std::string> LoadLabels();
    void WatchKeys(QObject* object);

    // Handlers.
    void OnTypeRadio(int type);
    void OnScroll(int code);
    void OnGrid();
    void OnSelectAll();
    void OnMarkPage();
    void OnLabelChosen(int entry);
    void NextEvent();
    void PreviousEvent();

    // What the controls show of the event shown, then a repaint.
    void Refresh();
    void UpdateScrollBar();
    void EnableTypeButtons();
    void SaveDocument();
    // Asks before a move takes marked events; false when the user says no.
    bool ConfirmMarkedMoves();

    // Drawing.
    void DrawHeader(Canvas& dc, const CanvasRect& client);
    void DrawEventCounter(Canvas& dc, const CanvasRect& client);
    void DrawEventInfo(Canvas& dc, const CanvasRect& client);
    void DrawNote(Canvas& dc, const CanvasRect& client);

    ArrhythmiaBrowser m_browser;
    COndrimaDoc* m_pDocument = nullptr;
    CPage* m_pMarkedPages = nullptr;
    CArrhythmia* m_pEvents = nullptr;
    CBeatList* m_pBeats = nullptr;
    CDataManager* m_pData = nullptr;
    CDisplayManager* m_pDisplay = nullptr;
    bool m_bSourcesSet = false;
    // The name or print label of the marked event shown, and the label combo's entry.
    std::string m_strLabel;
    bool m_bComboShowsLabel = false;

    std::array<QPushButton*, 12> m_typeRadios{};
    QButtonGroup* m_pTypeGroup = nullptr;
    BitmapCheckBox* m_pGrid = nullptr;
    BitmapCheckBox* m_pSelectAll = nullptr;
    BitmapCheckBox* m_pMarkPage = nullptr;
    QLabel* m_pPauseTime = nullptr;
    QLabel* m_pLabelCaption = nullptr;
    QComboBox* m_pLabels = nullptr;
    CBitmapButton* m_pBack = nullptr;
    CDoubleScrollBar* m_pScroll = nullptr;
};
