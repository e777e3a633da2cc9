#pragma once

#include "panels/CControlPanel.h"

// The start screen: the picture across the main window and the four main
// actions as large bitmap buttons (download, review, re-analyse, exit), plus
// a Focus button that only holds the keyboard focus.
class CIdleScreen : public CControlPanel {
    Q_OBJECT
public:
    // Button ids.
    static constexpr int kIdDownLoadTest = 57600;
    static constexpr int kIdReviewTest = 32771;
    static constexpr int kIdReAnalyseTest = 32772;
    static constexpr int kIdAppExit = 57665;
    static constexpr int kIdFocus = 1049;
    static constexpr int kIdDownLoadFromPenDrive = 32813;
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
