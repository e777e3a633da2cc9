#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/qt/DialogPlacement.h"

// Rectangles in the failure output.
void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

TEST(DialogPlacement, CentredOverTheParentAndInsideTheAvailableArea)
{
    const QMargins frame(1, 20, 1, 5);
    const QRect screen(0, 0, 800, 480);
    struct Case {
        const char* what;
        QSize client;
        QRect over;
        QRect available;
        QRect placed; // the client's geometry
    } cases[] = {
        {"centred", {200, 100}, screen, screen, {300, 197, 200, 100}},
        {"parent at the right edge", {200, 100}, {700, 100, 100, 100}, screen, {599, 108, 200, 100}},
        {"parent above the top", {200, 100}, {0, -50, 100, 40}, screen, {1, 20, 200, 100}},
        {"larger than the screen", {900, 600}, screen, screen, {1, 20, 798, 455}},
        {"on a second screen", {200, 100}, {1280, 0, 1024, 768}, {1280, 0, 1024, 768}, {1692, 341, 200, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOver(c.client, frame, c.over, c.available), c.placed) << c.what;
}

class PlacedDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlaceDialogsOnScreen();
        // The dialogs' first second on the screen passes when the test says.
        SetDialogPlacementClock([this] { return m_nowMs; });
        m_screen = QGuiApplication::primaryScreen()->availableGeometry();
        m_main.setGeometry(m_screen.adjusted(0, 0, -m_screen.width() / 3, -m_screen.height() / 3));
        m_main.setCentralWidget(new QLabel(QStringLiteral("main")));
        m_main.show();
    }

    // The frame geometry of `dialog` while its modal loop runs.
    static QRect PlacedWhileOpen(QDialog& dialog)
    {
        QRect placed;
        QTimer::singleShot(0, &dialog, [&] {
            placed = dialog.frameGeometry();
            dialog.done(0);
        });
        dialog.exec();
        return placed;
    }

    void TearDown() override { SetDialogPlacementClock({}); }

    // Past the time after reaching the screen in which moves are undone.
    void LetTheDialogsSettle() { m_nowMs += 1001; }

    qint64 m_nowMs = 0;
    QRect m_screen;
    QMainWindow m_main;
};

TEST_F(PlacedDialogs, EveryDialogOpensOverItsParentWhollyOnTheScreen)
{
    // Moved off the screen by its maker.
    QDialog moved(&m_main);
    (new QVBoxLayout(&moved))->addWidget(new QLabel(QStringLiteral("moved")));
    moved.move(m_screen.right() - 10, m_screen.bottom() - 10);
    // Sizes itself as it is shown.
    QMessageBox box(QMessageBox::Information, QStringLiteral("t"),
                    QStringLiteral("A message box that sizes itself in its own show handling. ").repeated(4),
                    QMessageBox::Ok, &m_main);
    for (QDialog* dialog : {static_cast<QDialog*>(&moved), static_cast<QDialog*>(&box)}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        const QRect placed = PlacedWhileOpen(*dialog);
        EXPECT_TRUE(m_screen.contains(placed));
        EXPECT_NEAR(placed.center().x(), m_main.frameGeometry().center().x(), 2);
        EXPECT_NEAR(placed.center().y(), m_main.frameGeometry().center().y(), 20);
    }
}

TEST_F(PlacedDialogs, ADialogLargerThanTheScreenKeepsItsTitleOnIt)
{
    QDialog huge(&m_main);
    auto* label = new QLabel(QStringLiteral("huge"));
    label->setMinimumSize(m_screen.width() + 200, 100);
    (new QVBoxLayout(&huge))->addWidget(label);
    const QRect placed = PlacedWhileOpen(huge);
    // At the left edge, give or take the frame it was given.
    EXPECT_GE(placed.left(), m_screen.left());
    EXPECT_LE(placed.left(), m_screen.left() + 8);
    EXPECT_GE(placed.top(), m_screen.top());
}

// A dialog whose content cannot shrink to the screen (a toolkit dialog laid
// out for a larger one) lies on it with its buttons, its content scrolled.
TEST_F(PlacedDialogs, ADialogTallerThanTheScreenKeepsItsButtonsOnIt)
{
    QDialog tall(&m_main);
    auto* layout = new QVBoxLayout(&tall);
    auto* content = new QLabel(QStringLiteral("pages of options"));
    content->setMinimumSize(300, m_screen.height() + 80);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(content);
    layout->addWidget(buttons);
    QRect placed, ok;
    QTimer::singleShot(0, &tall, [&] {
        placed = tall.frameGeometry();
        QPushButton* button = buttons->button(QDialogButtonBox::Ok);
        ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        tall.done(0);
    });
    tall.exec();
    EXPECT_TRUE(m_screen.contains(placed)) << testing::PrintToString(placed);
    EXPECT_TRUE(m_screen.contains(ok)) << testing::PrintToString(ok);
    EXPECT_GE(content->width(), 300) << "its content keeps its width";
}

// A window manager that puts the new window elsewhere as it maps it is
// overruled; a move the user makes once the dialog has settled is kept.
TEST_F(PlacedDialogs, AMoveRightAfterTheShowIsUndoneALaterOneKept)
{
    QDialog dialog(&m_main);
    (new QVBoxLayout(&dialog))->addWidget(new QLabel(QStringLiteral("placed")));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect placed = dialog.geometry();
    dialog.setGeometry(QRect(QPoint(m_screen.center().x(), m_screen.bottom() - 10), placed.size()));
    QCoreApplication::processEvents();
    // Back over the main window, now with the frame the dialog was given.
    EXPECT_TRUE(m_screen.contains(dialog.frameGeometry()));
    EXPECT_NEAR(dialog.frameGeometry().center().x(), m_main.frameGeometry().center().x(), 2);
    EXPECT_NEAR(dialog.frameGeometry().center().y(), m_main.frameGeometry().center().y(), 2);

    LetTheDialogsSettle();
    const QRect moved(dialog.geometry().topLeft() + QPoint(-20, 15), placed.size());
    dialog.setGeometry(moved);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.geometry(), moved);
}

// On a busy machine the window manager may map a dialog well after its show:
// a move or a growth off the screen in the first moment after the dialog
// reached the screen is undone however late that was.
TEST_F(PlacedDialogs, AChangeRightAfterALateExposureIsUndone)
{
    for (const bool grow : {false, true}) {
        QDialog dialog(&m_main);
        (new QVBoxLayout(&dialog))->addWidget(new QLabel(QStringLiteral("placed")));
        dialog.show();
        LetTheDialogsSettle(); // the show is long past when the window system answers
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QRect placed = dialog.geometry();
        if (grow)
            dialog.resize(placed.width(), m_screen.height() + 100);
        else
            dialog.move(m_screen.center().x(), m_screen.bottom() - 10);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_screen.contains(dialog.frameGeometry())) << (grow ? "grown" : "moved");
        EXPECT_NEAR(dialog.frameGeometry().center().x(), m_main.frameGeometry().center().x(), 2);
    }
}

// A dialog that grows while it is shown, long after it reached the screen (a
// print dialog's options opened, a details box), stays wholly on the screen;
// a growth that still fits leaves it where the user moved it.
TEST_F(PlacedDialogs, ADialogThatGrowsWhileShownStaysOnTheScreen)
{
    QDialog dialog(&m_main);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("options")));
    auto* small = new QLabel(QStringLiteral("a few more"));
    small->setFixedHeight(20);
    small->hide();
    auto* large = new QLabel(QStringLiteral("many more"));
    large->setFixedHeight(m_screen.height() / 2);
    large->hide();
    layout->addWidget(small);
    layout->addWidget(large);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    LetTheDialogsSettle();
    // Moved by the user close to the foot of the screen.
    const QPoint moved(dialog.geometry().x() - 20, m_screen.bottom() - dialog.frameGeometry().height() - 40);
    dialog.move(moved);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog.pos(), moved);

    small->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_screen.contains(dialog.frameGeometry()));
    EXPECT_EQ(dialog.pos(), moved) << "a growth that fits keeps the user's place";

    large->show();
    QCoreApplication::processEvents();
    EXPECT_GE(dialog.height(), m_screen.height() / 2);
    EXPECT_TRUE(m_screen.contains(dialog.frameGeometry())) << testing::PrintToString(dialog.frameGeometry());
}

} // namespace
