#pragma once

#include "host/CommandIds.h"
#include "panels/CControlPanel.h"

// The start screen: the picture across the main window and the four main
// actions as large bitmap buttons (download, review, re-analyse, exit), plus
// a Focus button that only holds the keyboard focus.
class CIdleScreen : public CControlPanel {
    Q_OBJECT
public:
    // Button ids: the download, exit and pen-drive buttons carry the ids of the
    // main window's commands they run (host/CommandIds.h); these are the others.
    static constexpr int kIdReviewTestButton = 32771;
    static constexpr int kIdReAnalyseTestButton = 32772;
    static constexpr int kIdFocus = 1049;
    static constexpr int kIdDownLoadToPenDrive = 32812;

    explicit CIdleScreen(QWidget* parent = nullptr);

    // Lets the user choose a test and opens it; true when one was opened.
    bool ChooseAndOpenTest();

    // The picture drawn across the main window.
    static constexpr const char* kPictureFile = "Ondrima.bmp";

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutButtons();
    bool IsMainButton(QObject* object) const;
    void OnReviewTest();
    void OnReAnalyseTest();
    void OnDownloadFromPenDrive();
};
