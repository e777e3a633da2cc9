// Every dialog of the program opens wholly on the screen, centred over the
// main window where the screen leaves room, at each screen size it runs at
// (app.DialogsOnScreen_800x480 and _1024x768 besides 1280 x 1024).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CAboutDlg.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CArrhythmiaSummaryEditor.h"
#include "panels/CCommentsEditor.h"
#include "panels/CMarkPageEditor.h"
#include "panels/CStripLabelEditor.h"
#include "panels/CZoomMedian.h"
#include "patients/CConfigurationPanel.h"
#include "patients/CInstallationDialog.h"
#include "patients/COpenFileDialog.h"
#include "patients/CPatientDetails.h"
#include "patients/CSummaryDetailsForEvents.h"
#include "patients/CSummaryDetailsForPatient.h"
#include "platform/UserReporter.h"
#include "platform/qt/DialogPlacement.h"
#include "printing/CPrintReportSelector.h"
#include "printing/CSelectFont.h"
#include "support/ScratchDir.h"

namespace {

class DialogsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlaceDialogsOnScreen();
        m_main.setCentralWidget(new QLabel(QStringLiteral("main")));
        m_main.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
        QCoreApplication::processEvents();
        g_pMainWnd = &m_main;
        m_screen = m_main.screen()->availableGeometry();
    }
    void TearDown() override { g_pMainWnd = nullptr; }

    // Runs `dialog` modally; its place while it is open is checked. Message
    // boxes it raises on the way are answered.
    void ExpectOnScreen(QDialog& dialog, const std::string& name)
    {
        QRect placed;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<CUserMessageBox*>(modal)) {
                box->done(kResultOk);
            } else if (modal == &dialog) {
                placed = dialog.frameGeometry();
                dialog.done(0);
            }
        });
        watcher.start();
        dialog.exec();
        SCOPED_TRACE(name);
        ASSERT_FALSE(placed.isNull());
        EXPECT_TRUE(m_screen.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height() << " on "
            << m_screen.width() << "x" << m_screen.height();
        const QRect over = m_main.frameGeometry();
        if (placed.width() < m_screen.width()) {
            EXPECT_NEAR(placed.center().x(), over.center().x(), 2);
        }
        if (placed.height() < m_screen.height()) {
            EXPECT_NEAR(placed.center().y(), over.center().y(), 20);
        }
    }

    testsupport::ScratchDir m_work;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    QMainWindow m_main;
    QRect m_screen;
};

TEST_F(DialogsOnScreen, EveryDialogOpensWhollyOnTheScreenOverTheMainWindow)
{
    const std::vector<std::pair<std::string, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
        {"Select Patient", [&] { return std::make_unique<COpenFileDialog>(&m_main); }},
        {"Patient details", [&] { return std::make_unique<CPatientDetails>(&m_main); }},
        {"First-run advice", [&] { return std::make_unique<CInstallationDialog>(&m_main); }},
        {"About", [&] { return std::make_unique<CAboutDlg>(&m_main); }},
        {"Summary details for patient", [&] { return std::make_unique<CSummaryDetailsForPatient>(&m_main); }},
        {"Summary details for events", [&] { return std::make_unique<CSummaryDetailsForEvents>(&m_main); }},
        {"Arrhythmia summary editor", [&] { return std::make_unique<CArrhythmiaSummaryEditor>(&m_main); }},
        {"Marked page editor", [&] { return std::make_unique<CMarkPageEditor>(&m_main); }},
        {"Median zoom", [&] { return std::make_unique<CZoomMedian>(&m_main); }},
        {"Comment editor", [&] { return std::make_unique<CCommentsEditor>(&m_main); }},
        {"Strip label editor", [&] { return std::make_unique<CStripLabelEditor>(&m_main); }},
        {"Font chooser", [&] { return std::make_unique<CSelectFont>(&m_main); }},
        {"Report selector", [&] { return std::make_unique<CPrintReportSelector>(&m_main); }},
    };
    for (const auto& [name, make] : dialogs) {
        const std::unique_ptr<QDialog> dialog = make();
        ExpectOnScreen(*dialog, name);
    }
    // The Configure sheet on each of its tabs.
    CConfigurationPanel sheet(QString(), &m_main);
    for (int tab = 0; tab < sheet.GetPageCount(); ++tab) {
        sheet.SetStartPage(tab);
        ExpectOnScreen(sheet, "Configure, tab " + sheet.TabText(tab).toStdString());
    }
}

} // namespace
