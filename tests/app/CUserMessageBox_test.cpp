#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "app/CMessageBoxReporter.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"

namespace {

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
    void TearDown() override { g_pMainWnd = nullptr; }

    static void Standard(CUserMessageBox& box, int set, const QString& text = QStringLiteral("Proceed?"))
    {
        box.SetParameters(text, QStringLiteral("Attention Please..."), QStringLiteral("Verdana"), 3, kBack,
                          0.25f, 0.4f, set, Qt::black, CUserMessageBox::kIconHand);
    }

    // Runs the box modally and lets `act` work on it from inside its loop.
    template <typename Act> static int RunModal(CUserMessageBox& box, Act act)
    {
        QTimer::singleShot(0, &box, [&box, act] { act(box); });
        return box.DoModal();
    }

    std::unique_ptr<QMainWindow> m_main;
};

struct SetCase {
    int set;
    std::map<int, QString> captions; // the buttons shown, by id
    int escapeResult;                // 0: Escape does nothing
};

const std::vector<SetCase> kSets = {
    {kButtonsYesNo, {{1008, "Yes"}, {2, "No"}}, 2},
    {kButtonsOk, {{1, "OK"}}, 0},
    {kButtonsRetryCancel, {{1009, "Retry"}, {2, "Cancel"}}, 2},
    {kButtonsRetryOkCancel, {{1009, "Retry"}, {1, "OK"}, {2, "Cancel"}}, 2},
    {kButtonsOkCancel, {{1, "OK"}, {2, "Cancel"}}, 2},
    {kButtonsNoYesCancel, {{1009, "No"}, {1, "Yes"}, {2, "Cancel"}}, 2},
};

TEST_F(MessageBoxTest, EachButtonOfEachSetReturnsItsResult)
{
    for (const SetCase& c : kSets) {
        for (const auto& [id, caption] : c.captions) {
            SCOPED_TRACE(testing::Message() << "set " << c.set << " button " << id);
            CUserMessageBox box;
            Standard(box, c.set);
            std::map<int, QString> shown;
            const int result = RunModal(box, [&](CUserMessageBox& b) {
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
    EXPECT_GT(box->PaintCount(), 0);
    // What the window system holds for the box, without painting it again.
    const QImage shown = box->screen()->grabWindow(box->winId()).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(3, shown.height() - 3), kBack);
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

TEST(MessageBoxLayout, TextShape)
{
    struct Case {
        const char* text;
        int lines;
        int longest;
    } cases[] = {{"a\n\nb", 3, 0}, {"a\n", 1, 0}, {"ab\ncd\nxyz", 3, 2}, {"", 1, 0}, {"\n", 1, 0}};
    for (const Case& c : cases) {
        const auto shape = CUserMessageBox::ShapeOf(CUserMessageBox::SplitLines(QString::fromLatin1(c.text)));
        EXPECT_EQ(shape.lineCount, c.lines) << c.text;
        EXPECT_EQ(shape.longestLine, c.longest) << c.text;
    }
}

TEST(MessageBoxLayout, SizeAndPosition)
{
    using Box = CUserMessageBox;
    const Box::TextShape one{1, 0, 10};
    // A narrow text keeps the template width; the height grows by (n+1) lines.
    Box::Layout l = Box::ComputeLayout(100, 15, one, 1000, 700, 0.25f, 0.4f, kButtonsOk);
    EXPECT_EQ(l.w, Box::kTemplateWidth);
    EXPECT_EQ(l.h, Box::kTemplateHeight + 30);
    EXPECT_EQ(l.x, 250);
    EXPECT_EQ(l.y, 280);
    EXPECT_EQ(l.buttonRow, l.h - Box::kButtonHeight - 35);
    // Button set 0 is 20 pixels lower.
    EXPECT_EQ(Box::ComputeLayout(100, 15, one, 1000, 700, 0.25f, 0.4f, kButtonsNone).h, l.h - 20);
    // A wide text grows to tw + 10 + 2 (tw / L).
    const Box::TextShape wide{2, 1, 40};
    l = Box::ComputeLayout(700, 15, wide, 1000, 700, 0.35f, 0.4f, kButtonsOk);
    EXPECT_EQ(l.w, 750 + 10 + 2 * (750 / 40));
    // ... and at 0.35 it ends flush with the right edge.
    EXPECT_EQ(l.x + l.w, 1000);
    EXPECT_EQ(l.leftColumn, static_cast<int>(l.w / 2.0 - 1.7 * Box::kButtonWidth));
    EXPECT_EQ(l.rightColumn, static_cast<int>(l.w / 2.0 + 0.7 * Box::kButtonWidth));
    // The fractions are floats and the place is taken in single precision:
    // 1280 x 0.35f is 448 there, where a double product falls just short.
    EXPECT_EQ(Box::ComputeLayout(100, 15, one, 1280, 1000, 0.35f, 0.4f, kButtonsOk).x, 448);
    // A box larger than the main window starts at its edges, never off them.
    l = Box::ComputeLayout(2000, 40, Box::TextShape{30, 0, 0}, 800, 600, 0.25f, 0.4f, kButtonsOk);
    EXPECT_EQ(l.x, 0);
    EXPECT_EQ(l.y, 0);
}

TEST(MessageBoxLayout, FontHeightInStepsOfFour)
{
    EXPECT_EQ(CUserMessageBox::FontPixelHeight(700, 3), 12);
    EXPECT_EQ(CUserMessageBox::FontPixelHeight(711, 3), 12);
    EXPECT_EQ(CUserMessageBox::FontPixelHeight(712, 3), 16);
    EXPECT_EQ(CUserMessageBox::FontPixelHeight(1024, 4), 28);
    EXPECT_EQ(CUserMessageBox::TextLeft(0), 25);
    EXPECT_EQ(CUserMessageBox::TextLeft(CUserMessageBox::kIconHand), 50);
}

TEST_F(MessageBoxTest, ReporterShowsTheStandardBox)
{
    CMessageBoxReporter reporter;
    UserReporter* previous = SetReporter(&reporter);
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CUserMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        EXPECT_EQ(box->TextFont().pixelSize(), CUserMessageBox::FontPixelHeight(700, 3));
        QTest::mouseClick(box->Button(1008), Qt::LeftButton);
    });
    // Windows-1252 in, shown as Unicode.
    EXPECT_EQ(Reporter().Report("Delete?", "Caf\xe9", kButtonsYesNo), kResultYes);
    EXPECT_EQ(title, QString::fromUtf8("Caf\xc3\xa9"));
    SetReporter(previous);
}

} // namespace
