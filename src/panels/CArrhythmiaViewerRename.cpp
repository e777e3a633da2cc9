// The arrhythmia viewer's selection of events and their moves to another
// type, to Normal or to Noise.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "data/CPage.h"
#include "host/CUserMessageBox.h"
#include "panels/CArrhythmiaViewer.h"
#include "platform/UserReporter.h"
#include "platform/qt/BitmapCheckBox.h"

void CArrhythmiaViewer::mousePressEvent(QMouseEvent* event)
{
    // The first test asks which button caused the press and the second that no other button is
    // held, so a left press made while the right button is down goes to the base class alone.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
        // Masking leaves just Shift and Ctrl, so Alt or a keypad flag does not matter. With Shift
        // and Ctrl held together no branch below matches and the click stays None.
        const Qt::KeyboardModifiers keys = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        using Click = ThumbnailClick;
        Click click = Click::None;
        if (keys == Qt::NoModifier)
            click = Click::Plain;
        else if (keys == Qt::ShiftModifier)
            click = Click::Shift;
        else if (keys == Qt::ControlModifier)
            click = Click::Ctrl;
        m_browser.ClickEvent(click);
        update();
    }
    QDialog::mousePressEvent(event);
}

bool CArrhythmiaViewer::ConfirmMarkedMoves()
{
    // Without a marked page among the events to be moved there is nothing to lose, so the move
    // goes ahead without a question.
    if (!m_pMarkedPages || !m_browser.AnyMoveMarked(*m_pMarkedPages))
        return true;
    const int answer =
        Reporter().ReportWithIcon("Any page marked for printing & \nwhich is selected for editing \nwill be "
                                  "removed from the marked page "
                                  "list. \nDo you wish to continue?",
                                  "Change Arrhythmia type", kButtonsYesNo, 0.25f, 0.4f, kIconInformation);
    if (answer != kResultYes)
        return false;
    // Only the events the move takes lose their marks; they stay removed
    // even when the menu is then left without a choice.
    m_browser.RemoveMarksOfMoves(*m_pMarkedPages);
    Refresh();
    return true;
}

void CArrhythmiaViewer::contextMenuEvent(QContextMenuEvent* event)
{
    // The test for events comes first, so an empty browser raises neither the question nor the
    // menu.
    if (!m_browser.HasEvents() || !ConfirmMarkedMoves())
        return;
    QMenu menu(QStringLiteral("Change Arrhythmia Type"), this);
    // -1 stands for a menu closed without a choice; targets from 0 up are passed to
    // RenameArrhythmia. The lambdas write to this local by reference, which holds because exec()
    // returns only after the chosen action has fired.
    int target = -1;
    for (const MenuItem& item : kMenu) {
        QAction* action = menu.addAction(QString::fromLatin1(item.text));
        action->setData(item.command);
        connect(action, &QAction::triggered, this, [&target, &item] { target = item.target; });
    }
    menu.exec(event->globalPos());
    if (target >= 0)
        RenameArrhythmia(target);
}

void CArrhythmiaViewer::RenameArrhythmia(int target)
{
    if (!m_pEvents)
        return;
    CUserMessageBox wait(this);
    wait.SetParameters(QStringLiteral("Renaming of Arrhythmia type   Please Wait..."),
                       QStringLiteral("Attention Please!!!"), QStringLiteral("Verdana"), 3,
                       QColor(212, 208, 200), 0.3f, 0.5f, kButtonsNone, QColor(0, 0, 0),
                       CUserMessageBox::kIconAsterisk);
    // The box has no buttons, so it stays up until the close() below, after the move and the
    // redrawing.
    wait.Create();
    const ArrhythmiaBrowser::RenameResult result = m_browser.Rename(target, *m_pEvents, m_pBeats);
    if (!result.message.empty())
        Reporter().ReportWithIcon(result.message, "Attention", kButtonsOk, 0.25f, 0.4f, kIconStop);
    EnableTypeButtons();
    // The browser may have gone over to another type. "Select all" is then unticked and the radio
    // button follows the new type, unless no events are left to show.
    if (result.typeChanged) {
        m_pSelectAll->setChecked(false);
        if (m_browser.HasEvents())
            m_typeRadios[static_cast<std::size_t>(m_browser.Type())]->setChecked(true);
    }
    UpdateScrollBar();
    Refresh();
    wait.close();
    if (m_browser.HasEvents())
        return;
    // repaint() draws at once, where update() would wait for the event loop, so the emptied viewer
    // is on screen before the message opens. Accepting then closes the dialog.
    repaint();
    Reporter().ReportWithIcon("No Arrhythmias Detected", "Attention Please", kButtonsOk, 0.25f, 0.4f,
                              kIconStop);
    accept();
}
