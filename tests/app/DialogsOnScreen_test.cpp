// Every dialog of the program opens wholly on the screen, centred over the
// main window where the screen leaves room, at each screen size it runs at
// (app.DialogsOnScreen_800x480 and _1024x768 besides 1280 x 1024).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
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

// Fixture with a maximised main window and helpers that open a dialog or message box modally, note
// its frame while it is up and close it again. Since exec() and DoModal() return only after
// closing, a timer running inside their event loop does the measuring, and the checks follow once
// the window is gone.
class DialogsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called before any dialog is made, so that the placement under test applies to all that
        // the tests open.
        PlaceDialogsOnScreen();
        m_main.setCentralWidget(new QLabel(QStringLiteral("main")));
        m_main.showMaximized();
        // The frame geometry of the main window is the reference for centring, so the window has
        // to be exposed before anything is measured against it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
        QCoreApplication::processEvents();
        g_pMainWnd = &m_main;
        // The available area rather than the full screen: a dialog reaching into space the desktop
        // reserves counts as off the screen.
        m_screen = m_main.screen()->availableGeometry();
    }
    // The window is a member of the fixture and dies with it, so the global must not keep pointing
    // at it.
    void TearDown() override { g_pMainWnd = nullptr; }

    // Runs `dialog` modally; its place while it is open is checked. Message
    // boxes it raises on the way are answered.
    void ExpectOnScreen(QDialog& dialog, const std::string& name)
    {
        // Stays null if the dialog never becomes the active modal window, which the checks below
        // report as a failure.
        QRect placed;
        QTimer watcher;
        // An interval of 0 fires once the pending window events are handled, so the frame is read
        // after the dialog has been shown and placed.
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<CUserMessageBox*>(modal)) {
                // A box raised by the dialog lies above it and would block exec() for good; once
                // it is answered, a later tick finds the dialog itself active.
                box->done(kResultOk);
            } else if (modal == &dialog) {
                // The frame has to be read before done() hides the dialog.
                placed = dialog.frameGeometry();
                dialog.done(0);
            }
        });
        watcher.start();
        dialog.exec();
        SCOPED_TRACE(name);
        ExpectWhollyOnScreen(placed);
        // The ASSERT in ExpectWhollyOnScreen leaves only that helper, so a null rectangle has to
        // be stopped here again before the centring checks.
        if (placed.isNull())
            return;
        const QRect over = m_main.frameGeometry();
        // Centring is asked for only where there is room to spare: on a screen 800 wide, a dialog
        // 600 wide must have its centre within 2 pixels of the main window's, while one 800 wide
        // is not checked.
        if (placed.width() < m_screen.width()) {
            EXPECT_NEAR(placed.center().x(), over.center().x(), 2);
        }
        if (placed.height() < m_screen.height()) {
            // The vertical tolerance is wider than the horizontal one, 20 pixels against 2.
            EXPECT_NEAR(placed.center().y(), over.center().y(), 20);
        }
    }

    void ExpectWhollyOnScreen(const QRect& placed) const
    {
        ASSERT_FALSE(placed.isNull());
        EXPECT_TRUE(m_screen.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height() << " on "
            << m_screen.width() << "x" << m_screen.height();
    }

    // Runs the message box; it lies wholly on the screen while it is open, its OK too.
    void ExpectBoxOnScreen(CUserMessageBox& box, const std::string& name)
    {
        QRect placed, ok;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != &box)
                return;
            placed = box.frameGeometry();
            QPushButton* button = box.Button(CUserMessageBox::kIdOk);
            // Mapped to global coordinates, since the button's own position is relative to its
            // parent while m_screen is in screen coordinates.
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            box.done(kResultOk);
        });
        watcher.start();
        box.DoModal();
        SCOPED_TRACE(name);
        ExpectWhollyOnScreen(placed);
        if (placed.isNull())
            return;
        EXPECT_TRUE(m_screen.contains(ok));
    }

    // Declared before m_cd, which takes its path when constructed; the reverse order of
    // destruction ends the guard before the folder object goes.
    testsupport::ScratchDir m_work;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    QMainWindow m_main;
    QRect m_screen;
};

TEST_F(DialogsOnScreen, EveryDialogOpensWhollyOnTheScreenOverTheMainWindow)
{
    // Factories rather than ready dialogs: each one is built when its turn comes and destroyed
    // before the next is made.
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
        // The one sheet is run again for each tab, so the start page has to be set before every
        // exec().
        sheet.SetStartPage(tab);
        ExpectOnScreen(sheet, "Configure, tab " + sheet.TabText(tab).toStdString());
    }
}

// A message naming a path of about 4,090 characters, or with more lines than
// the screen holds, stays wholly on the screen with its OK: the path is cut
// in its middle, the lines beyond the screen's height from the middle, and
// the message's start and its reason at the end are shown.
TEST_F(DialogsOnScreen, AMessageTooLongForTheScreenStaysOnItWithItsStartAndReason)
{
    QString path = QStringLiteral("/tmp/holter-tests");
    // The start has 17 characters and each round adds 61, so the loop stops after 67 rounds at
    // 4,104.
    while (path.size() < 4080)
        path += QStringLiteral("/") + QString(60, QLatin1Char('d'));
    const QString longPath = QStringLiteral("The test file could not be opened.\n\ncannot open ") + path +
                             QStringLiteral("/Gone.hol: No such file or directory");
    QString manyLines = QStringLiteral("These tests could not be opened:");
    // With the heading, the blank line and the closing sentence this makes 203 lines.
    for (int i = 0; i < 200; ++i)
        manyLines += QStringLiteral("\nTest %1.hol").arg(i);
    manyLines += QStringLiteral("\n\nThey were left as they are.");
    for (const QString& text : {longPath, manyLines}) {
        CUserMessageBox box(&m_main);
        box.SetParameters(text, QStringLiteral("Error"), QStringLiteral("Verdana"), 3, QColor(212, 208, 200),
                          0.25f, 0.4f, kButtonsOk, Qt::black, CUserMessageBox::kIconHand);
        ExpectBoxOnScreen(box, text.left(40).toStdString());
        ASSERT_FALSE(box.Lines().isEmpty());
        EXPECT_EQ(box.Lines().front(), text.section(QLatin1Char('\n'), 0, 0));
        // The last line shown must be a tail of the message, so a cut that reached the reason at
        // the end would fail here.
        EXPECT_TRUE(text.endsWith(box.Lines().back())) << box.Lines().back().toStdString();
    }
    // A text that fits is shown whole.
    CUserMessageBox box(&m_main);
    const QString shortPath = QStringLiteral("The test file could not be opened.\n\ncannot open ") +
                              path.left(300) + QStringLiteral(": No such file or directory");
    box.SetParameters(shortPath, QStringLiteral("Error"), QStringLiteral("Verdana"), 3, QColor(212, 208, 200),
                      0.25f, 0.4f, kButtonsOk, Qt::black, CUserMessageBox::kIconHand);
    ExpectBoxOnScreen(box, "a path that fits");
    // Wrapping may break the text anywhere and drop blanks at a break, so both sides are compared
    // without spaces and line breaks; equality then means that no other character was lost.
    EXPECT_EQ(box.Lines().join(QString()).remove(QLatin1Char(' ')),
              QString(shortPath).remove('\n').remove(' '));
}

} // namespace
