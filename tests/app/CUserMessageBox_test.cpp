/*
 * Exercises the message box through what a user would see: the buttons each set offers and their
 * results, the text's wrapping and size, the place where the box opens and the window that owns
 * it. A modal box blocks its caller, so the tests queue a callback that runs inside the box's
 * loop, inspects it and then ends it. One table of button sets drives the icon, result and Escape
 * tests. The fixture publishes its main window through g_pMainWnd, the owner a box falls back on
 * when no dialog is up.
 */
#include <QDialogButtonBox>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/CMessageBoxReporter.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"

namespace {

// The modeless test compares a painted pixel with this colour exactly, so it has to be the one
// handed to SetParameters.
const QColor kBack(212, 208, 200);

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_main = std::make_unique<QMainWindow>();
        m_main->setCentralWidget(new QWidget);
        m_main->resize(1000, 700);
        m_main->show();
        g_pMainWnd = m_main.get();
    }
    // The fixture's members are destroyed only after TearDown, so the global is cleared while the
    // window still exists and never dangles.
    void TearDown() override { g_pMainWnd = nullptr; }

    // The hand icon is passed for every set, which is what lets the icon test see the box replace
    // it for a question.
    static void Standard(CUserMessageBox& box, int set, const QString& text = QStringLiteral("Proceed?"))
    {
        box.SetParameters(text, QStringLiteral("Attention Please..."), QStringLiteral("Verdana"), 3, kBack,
                          0.25f, 0.4f, set, Qt::black, CUserMessageBox::kIconHand);
    }

    // Runs the box modally and lets `act` work on it from inside its loop.
    template <typename Act> static int RunModal(CUserMessageBox& box, Act act)
    {
        // Queued before DoModal because that call blocks; the zero timeout fires once the box's
        // loop runs. The box is the timer's context, so the callback is dropped if the box goes
        // first. The callback has to end the box, or DoModal does not return; what it captured by
        // reference stays valid because the caller waits here.
        QTimer::singleShot(0, &box, [&box, act] { act(box); });
        return box.DoModal();
    }

    std::unique_ptr<QMainWindow> m_main;
};

struct SetCase {
    int set;
    std::map<int, QString> captions; // the buttons shown, by id
    int escapeResult;                // 0: Escape does nothing
    bool question;                   // the box asks Yes or No
};

// An id does not fix a caption: 1009 is Retry in two sets but No in the last, where 1 reads Yes
// instead of OK. Escape gives 2 in the sets that have a button 2; the OK set has none, hence its
// 0.
const std::vector<SetCase> kSets = {
    {kButtonsYesNo, {{1008, "Yes"}, {2, "No"}}, 2, true},
    {kButtonsOk, {{1, "OK"}}, 0, false},
    {kButtonsRetryCancel, {{1009, "Retry"}, {2, "Cancel"}}, 2, false},
    {kButtonsRetryOkCancel, {{1009, "Retry"}, {1, "OK"}, {2, "Cancel"}}, 2, false},
    {kButtonsOkCancel, {{1, "OK"}, {2, "Cancel"}}, 2, false},
    {kButtonsNoYesCancel, {{1009, "No"}, {1, "Yes"}, {2, "Cancel"}}, 2, true},
};

// A question shows the question icon whatever icon it was given; other boxes theirs.
TEST_F(MessageBoxTest, AQuestionShowsTheQuestionIcon)
{
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(testing::Message() << "set " << c.set);
        CUserMessageBox box;
        Standard(box, c.set);
        EXPECT_EQ(box.IconId(), c.question ? CUserMessageBox::kIconQuestion : CUserMessageBox::kIconHand);
    }
}

TEST_F(MessageBoxTest, EachButtonOfEachSetReturnsItsResult)
{
    for (const SetCase& c : kSets) {
        // A click ends the box, so every button gets a newly made one.
        for (const auto& [id, caption] : c.captions) {
            SCOPED_TRACE(testing::Message() << "set " << c.set << " button " << id);
            CUserMessageBox box;
            Standard(box, c.set);
            std::map<int, QString> shown;
            const int result = RunModal(box, [&](CUserMessageBox& b) {
                // All four ids are asked, not just the expected ones, so that a button shown by
                // mistake makes the maps differ. This happens before the click, which closes the
                // box and hides its buttons.
                for (int other : {1, 2, 1008, 1009})
                    if (b.Button(other)->isVisible())
                        shown[other] = b.Button(other)->text();
                QTest::mouseClick(b.Button(id), Qt::LeftButton);
            });
            EXPECT_EQ(result, id);
            EXPECT_EQ(shown, c.captions);
        }
    }
}

TEST_F(MessageBoxTest, EscapeEndsWithTwoOnlyWhereButtonTwoIsOffered)
{
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(testing::Message() << "set " << c.set);
        CUserMessageBox box;
        Standard(box, c.set);
        bool stillOpen = false;
        const int result = RunModal(box, [&](CUserMessageBox& b) {
            QTest::keyClick(&b, Qt::Key_Escape);
            stillOpen = b.isVisible();
            // Where Escape is ignored the box would stay in its loop, so it is ended with 99, a
            // result that no button in the table has.
            if (stillOpen)
                b.done(99);
        });
        if (c.escapeResult == 0) {
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(result, 99);
        } else {
            EXPECT_EQ(result, c.escapeResult);
        }
    }
}

TEST_F(MessageBoxTest, ModelessBoxHasPaintedWhenCreateReturns)
{
    auto box = std::make_unique<CUserMessageBox>();
    box->SetParameters(QStringLiteral("Please wait...."), QStringLiteral("Attention Please!!!"),
                       QStringLiteral("Verdana"), 3, kBack, 0.25f, 0.4f, kButtonsNone, Qt::black, 0);
    box->Create();
    // No events are processed between Create and this check, so the painting must have happened
    // inside Create itself. A caller that goes straight on to long work would otherwise leave an
    // empty window.
    EXPECT_GT(box->PaintCount(), 0);
    // What the window system holds for the box, without painting it again.
    const QImage shown = box->screen()->grabWindow(box->winId()).toImage();
    ASSERT_FALSE(shown.isNull());
    // Three pixels in from the lower left corner there is only background.
    EXPECT_EQ(shown.pixelColor(3, shown.height() - 3), kBack);
    // Counts the dark pixels in the first text line, from 25, where text starts without an icon,
    // and from 10 down for one line height. The background's lightness is 206, well above the
    // limit of 100, so only the black text counts.
    int textPixels = 0;
    for (int x = 25; x < shown.width(); ++x)
        for (int y = 10; y < 10 + box->LineHeight(); ++y)
            textPixels += shown.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(textPixels, 20);
    for (int id : {1, 2, 1008, 1009})
        EXPECT_FALSE(box->Button(id)->isVisible());
    // Escape does not close a please-wait box.
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_TRUE(box->isVisible());
}

TEST(MessageBoxText, LinesAtLineFeedsAndWrappedToTheWidth)
{
    const QFont font = CUserMessageBox::TextFontOf(QStringLiteral("Verdana"), 3, QApplication::font());
    // A line feed ends a line and does not open one after it: "a\n" is one line, while "a\n\nb" is
    // three because the blank line in the middle is kept. Empty text still takes one line. The
    // width of 400 is ample for these texts, so only the line feeds break them.
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{"a\n\nb", 3}, {"a\n", 1}, {"ab\ncd\nxyz", 3}, {"", 1}, {"\n", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CUserMessageBox::WrapLines(QString::fromLatin1(c.text), font, 400).size(), c.lines)
            << c.text;

    // A damaged file's path has no blank to break at; words break between them.
    QString path = QStringLiteral("/tmp/holter-tests");
    for (int i = 0; i < 12; ++i)
        path += QStringLiteral("/WorkingDay.Folder-%1").arg(i);
    const QString sentence =
        QStringLiteral("The file could not be read and was kept as it was for you to look at.");
    const QFontMetrics metrics(font);
    for (const QString& text : {path + QStringLiteral("/Hospital.dat is damaged."), sentence}) {
        const QStringList lines = CUserMessageBox::WrapLines(text, font, 200);
        EXPECT_GT(lines.size(), 1) << text.toStdString();
        // A blank on which a line was broken stays at the line's end and may stand over the width,
        // so the line is trimmed before it is measured.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), 200) << line.toStdString();
        // Joined with nothing in between, the lines give back the exact text: wrapping may neither
        // drop a blank nor add a character.
        EXPECT_EQ(lines.join(QString()), text);
    }
    // Between words where they fit.
    const QStringList words = sentence.split(QLatin1Char(' '));
    // Each piece between blanks has to be a whole word of the sentence; "looked" broken into "loo"
    // and "ked" would fail on both lines.
    for (const QString& line : CUserMessageBox::WrapLines(sentence, font, 200))
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(words.contains(word)) << "a word cut: " << line.toStdString();
}

TEST(MessageBoxText, TheDialogFontAtItsNormalSizeWhateverTheWindow)
{
    const QFont dialog = QApplication::font();
    const QFont size3 = CUserMessageBox::TextFontOf(QStringLiteral("Verdana"), 3, dialog);
    const QFont size4 = CUserMessageBox::TextFontOf(QStringLiteral("Verdana"), 4, dialog);
    // Size 3 stands for the dialog font's own point size, and the other sizes are relative to it;
    // only the family comes from the name given.
    EXPECT_EQ(size3.pointSizeF(), dialog.pointSizeF());
    EXPECT_GT(size4.pointSizeF(), size3.pointSizeF());
    EXPECT_EQ(size3.family(), QStringLiteral("Verdana"));
    // Text starts at 25 without an icon and moves to 50 to make room for one.
    EXPECT_EQ(CUserMessageBox::TextLeft(0), 25);
    EXPECT_EQ(CUserMessageBox::TextLeft(CUserMessageBox::kIconHand), 50);
}

TEST_F(MessageBoxTest, TheSameTextSizeOnASmallAndALargeMainWindow)
{
    std::vector<int> heights;
    // Only the main window's size differs between the two rounds, so equal heights show that the
    // text is not scaled with the window.
    for (const QSize size : {QSize(800, 430), QSize(1280, 980)}) {
        m_main->resize(size);
        CUserMessageBox box;
        Standard(box, kButtonsOk);
        heights.push_back(QFontMetrics(box.TextFont()).height());
    }
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_GE(heights[0], QFontMetrics(QApplication::font()).height());
}

// Set 6 and the others show their buttons as the platform's own dialogs do,
// in the dialog font.
TEST_F(MessageBoxTest, ButtonsInThePlatformsOrderAndTheDialogFont)
{
    using B = QDialogButtonBox;
    // Each set is paired with the standard buttons that a platform dialog would use for the same
    // question; that dialog, not a fixed list, supplies the expected order.
    struct Case {
        int set;
        B::StandardButtons standard;
    } cases[] = {{kButtonsYesNo, B::Yes | B::No},
                 {kButtonsOkCancel, B::Ok | B::Cancel},
                 {kButtonsNoYesCancel, B::Yes | B::No | B::Cancel}};
    // Sorts by screen position, so the order in which the buttons are passed in does not matter.
    // Hidden buttons are left out, and the mnemonic mark is removed so that "&Yes" and "Yes"
    // compare equal.
    const auto captionsLeftToRight = [](const QList<QAbstractButton*>& buttons) {
        std::vector<std::pair<int, QString>> at;
        for (QAbstractButton* b : buttons)
            if (b->isVisible())
                at.emplace_back(b->mapToGlobal(QPoint(0, 0)).x(), b->text().remove(QLatin1Char('&')));
        std::sort(at.begin(), at.end());
        QStringList captions;
        for (const auto& [x, caption] : at)
            captions.push_back(caption);
        return captions;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set);
        QDialog reference;
        auto* row = new B(c.standard, &reference);
        (new QVBoxLayout(&reference))->addWidget(row);
        // The reference has to be shown first, since its buttons are neither visible nor laid out
        // before that.
        reference.show();
        const QStringList expected = captionsLeftToRight(row->buttons());

        CUserMessageBox box;
        Standard(box, c.set);
        QStringList shown;
        RunModal(box, [&](CUserMessageBox& b) {
            QList<QAbstractButton*> buttons;
            for (int id : {1, 2, 1008, 1009}) {
                buttons.push_back(b.Button(id));
                if (b.Button(id)->isVisible()) {
                    // Compared with the application's font for this very widget, as the platform
                    // may give buttons a font other than the general one.
                    EXPECT_EQ(b.Button(id)->font().family(), QApplication::font(b.Button(id)).family());
                }
            }
            shown = captionsLeftToRight(buttons);
            b.done(0);
        });
        EXPECT_EQ(shown, expected);
    }
}

// Wholly on the screen and centred over the window it belongs to, whatever
// the size of the text.
TEST_F(MessageBoxTest, OpensCentredOverItsParentWhollyOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog(m_main.get());
    // Close to the right edge on purpose: the dialog's middle is about 130 pixels from it, so a
    // box wider than about 260 cannot be centred here and has to be moved in.
    dialog.setGeometry(screen.right() - 250, screen.top() + 40, 240, 200);
    dialog.show();
    QString longPath = QStringLiteral("Hospital.dat could not be read: ");
    for (int i = 0; i < 20; ++i)
        longPath += QStringLiteral("/folder-of-the-tests-%1").arg(i);
    struct Case {
        QWidget* parent;
        QString text;
    } cases[] = {{m_main.get(), QStringLiteral("Proceed?")},
                 {&dialog, QStringLiteral("Please enter hospital address.")},
                 {m_main.get(), longPath}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CUserMessageBox box(c.parent);
        Standard(box, kButtonsOk, c.text);
        QRect placed;
        RunModal(box, [&](CUserMessageBox& b) {
            // Taken while the box is open, and with the window frame included, since the frame has
            // to be on the screen too.
            placed = b.frameGeometry();
            b.done(0);
        });
        EXPECT_TRUE(screen.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        // The horizontal check applies only if a centred box would fit. With the screen's right
        // edge at 1279 the dialog starts at 1029; a box 400 wide would start at 949 and reach
        // 1349, past 1280, so it is skipped. The vertical check always applies.
        const QRect over = c.parent->frameGeometry();
        // Centred where the screen leaves room.
        if (over.left() + (over.width() - placed.width()) / 2 + placed.width() <= screen.right() + 1) {
            EXPECT_NEAR(placed.center().x(), over.center().x(), 8);
        }
        EXPECT_NEAR(placed.center().y(), over.center().y(), 24);
    }
}

TEST_F(MessageBoxTest, AMessageBelongsToTheDialogThatRaisedIt)
{
    QDialog sheet(m_main.get());
    QWidget* owner = nullptr;
    QWidget* ownerDuringWait = nullptr;
    // Runs inside the sheet's modal loop, so a box made without a parent has to find the sheet by
    // itself.
    QTimer::singleShot(0, &sheet, [&] {
        CUserMessageBox box;
        owner = box.parentWidget();
        CUserMessageBox wait;
        wait.SetParameters(QStringLiteral("Please wait...."), QString(), QStringLiteral("Verdana"), 3, kBack,
                           0.3f, 0.5f, kButtonsNone, Qt::black, 0);
        wait.Create();
        // The please-wait box is now the active window, but it must not become an owner: a box
        // that belonged to it would go away with it. The next box still has to choose the sheet.
        QApplication::setActiveWindow(&wait);
        CUserMessageBox during;
        ownerDuringWait = during.parentWidget();
        sheet.done(0);
    });
    sheet.exec();
    EXPECT_EQ(owner, &sheet);
    EXPECT_EQ(ownerDuringWait, &sheet);
    CUserMessageBox fromTheMainWindow;
    EXPECT_EQ(fromTheMainWindow.parentWidget(), m_main.get());
}

TEST_F(MessageBoxTest, ReporterShowsTheStandardBox)
{
    CMessageBoxReporter reporter;
    // The reporter lives on this test's stack, so the previous one is kept and put back at the
    // end; the global would otherwise point to a destroyed object.
    UserReporter* previous = SetReporter(&reporter);
    QString title;
    // Report makes the box itself and blocks until it is answered, so the test can reach it only
    // as the active modal widget, from a callback queued beforehand.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CUserMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        EXPECT_EQ(box->TextFont().pointSizeF(), QApplication::font().pointSizeF());
        QTest::mouseClick(box->Button(1008), Qt::LeftButton);
    });
    // Windows-1252 in, shown as Unicode.
    EXPECT_EQ(Reporter().Report("Delete?", "Caf\xe9", kButtonsYesNo), kResultYes);
    // The single byte E9 went in and has to come out as the same letter that UTF-8 writes as C3
    // A9.
    EXPECT_EQ(title, QString::fromUtf8("Caf\xc3\xa9"));
    SetReporter(previous);
}

} // namespace
