#pragma once

#include <QMainWindow>

// The main frame: held maximised, without caption, border, tool or status
// bar; the view is its central widget. It takes .hol files dropped on it.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();

    // The text the frame shows for the document (its window title).
    void SetDocumentTitle(const QString& title);

protected:
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void KeepMaximised();
};
