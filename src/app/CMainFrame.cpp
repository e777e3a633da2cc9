#include "app/CMainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"

namespace {

// The one local .hol file among the dragged URLs, or empty.
QString DroppedTest(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QStringLiteral(".hol"), Qt::CaseInsensitive))
        return {};
    return url.toLocalFile();
}

} // namespace

CMainFrame::CMainFrame()
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAcceptDrops(true);
    SetDocumentTitle(QStringLiteral("Untitled"));
}

void CMainFrame::SetDocumentTitle(const QString& title)
{
    setWindowTitle(title + QStringLiteral(" - Ondrima"));
}

void CMainFrame::KeepMaximised()
{
    if (isVisible() && !isMaximized())
        QTimer::singleShot(0, this, [this] { showMaximized(); });
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        KeepMaximised();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    KeepMaximised();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Closing from the window manager would end a classification or an edit
    // unsaved: only the idle screen lets the run end.
    if (theApp.GetScreenMode() != ScreenMode::Idle) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (theApp.GetScreenMode() == ScreenMode::Idle && !DroppedTest(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QString path = DroppedTest(event->mimeData());
    // A test opens only from the idle screen, as from its Review button.
    COndrimaView* view = theApp.View();
    if (path.isEmpty() || theApp.GetScreenMode() != ScreenMode::Idle || !view)
        return;
    event->acceptProposedAction();
    QTimer::singleShot(0, view, [view, path] { view->OpenTestForReview(path); });
}
