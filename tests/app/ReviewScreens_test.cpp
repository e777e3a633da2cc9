// The review and medians screens through the real main view, on a generated
// day classified by the program's own headless classification: the trend
// window over 12 and 24 hours, a standard event's minute, a trend minute
// picked with the mouse, the HRV pages, the medians zoomed in and out, and a
// median's fiducial points edited and found in the trend file after the test
// is opened again. Pictures of every page go to screens/ in the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ViewDriving.h"
#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "classify/HeadlessClassification.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "display/CDisplayManager.h"
#include "generator/Generator.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/COneMinuteDisclosure.h"
#include "panels/CReviewControlPanel.h"
#include "panels/CViewMediansPanel.h"
#include "panels/CZoomMedian.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/DeltaSpinButton.h"
#include "platform/qt/FontResolver.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// The generated day, classified once for the process.
const ClassifiedTest& Day()
{
    static const ClassifiedTest day =
        ClassifyGeneratedDay(fs::temp_directory_path() / ("holter-review-" + std::to_string(::getpid())));
    return day;
}
[[maybe_unused]] const auto* const kRemoveDay =
    ::testing::AddGlobalTestEnvironment(new RemoveFolderAtEnd([] { return Day().folder; }));

// The E, J and Post J bytes of every record of a trend file, and the rest of
// each record's bytes, walked record by record.
struct TrendFileRecords {
    std::vector<std::array<std::uint8_t, 3>> points;
    std::vector<std::vector<std::uint8_t>> rest;
};

TrendFileRecords ReadRecords(const std::string& path)
{
    TrendFileRecords out;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return out;
    std::size_t at = 4;
    while (at + 6 <= bytes.size()) {
        const std::size_t length = bytes[at + 4] | (bytes[at + 5] << 8);
        const std::size_t end = at + 6 + 3 * length;
        if (end > bytes.size())
            break;
        out.points.push_back({bytes[at + 1], bytes[at + 2], bytes[at + 3]});
        std::vector<std::uint8_t> rest(bytes.begin() + static_cast<long>(at),
                                       bytes.begin() + static_cast<long>(end));
        rest[1] = rest[2] = rest[3] = 0;
        out.rest.push_back(std::move(rest));
        at = end;
    }
    return out;
}

class ReviewScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ClassifiedTest& day = Day();
        ASSERT_TRUE(day.ok) << day.error;
        ASSERT_TRUE(PrepareViewFolder(m_work.path()));
        CopyTestFiles(day.folder / "test", day.baseName, m_tests.path());
        WatchModalUi(m_watcher, [this] { AnswerBoxes(); });
        ASSERT_TRUE(theApp.InitInstance({}));
        m_boxes.clear();
        m_view = theApp.View();
        m_view->SetFileChooser(RegistryTestChooser(Test("hol")));
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        m_watcher.stop();
    }

    std::string Test(const char* extension) const
    {
        return (m_tests.path() / (Day().baseName + "." + extension)).string();
    }

    // The program's message boxes are noted and answered OK; the median
    // editor is handed to the action waiting for it.
    void AnswerBoxes()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_lastModal)
            return;
        m_lastModal = modal;
        if (auto* box = qobject_cast<CUserMessageBox*>(modal)) {
            m_boxes.push_back(box->Text());
            box->done(kResultOk);
        } else if (auto* editor = qobject_cast<CZoomMedian*>(modal); editor && m_editorAction) {
            m_editorAction(*editor);
            m_editorAction = nullptr;
        }
    }

    void Shot(const std::string& name) { ShootMainFrame(name); }
    CControlPanel* Panel() const { return m_view->ScreenPanel(); }
    void Click(int id)
    {
        ASSERT_NE(Panel(), nullptr);
        ASSERT_NE(Panel()->Button(id), nullptr) << id;
        QTest::mouseClick(Panel()->Button(id), Qt::LeftButton);
        Settle();
    }
    // A left click on the view at the middle of a pane, as the user gives it.
    void ClickPane(int pane, int x = -1)
    {
        const CanvasRect r = g_pDisplayManager->GetPaneWindowRect(pane);
        const QPoint at(x >= 0 ? x : (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(m_view, Qt::LeftButton, {}, at);
        Settle();
    }
    // The trend window as the page scroll strip sets it.
    void TrendWindow(int all24Hours, int startHour)
    {
        g_pSettings->SetTrendWindow(all24Hours, startHour);
        g_pReviewPanel->SetTrendWindow(all24Hours, startHour);
    }
    void ExpectSummaryBoxesWhole();

    testsupport::ScratchDir m_work;
    testsupport::ScratchDir m_tests;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    COndrimaView* m_view = nullptr;
    QTimer m_watcher;
    QPointer<QWidget> m_lastModal;
    std::vector<QString> m_boxes;
    std::function<void(CZoomMedian&)> m_editorAction;
};

// Every text of the summary boxes lies whole inside pane 1, and the lines of
// one column do not run into each other.
void ReviewScreens::ExpectSummaryBoxesWhole()
{
    CanvasTextLog log;
    g_pReviewPanel->DrawStandardEventSummary();
    const int height = g_pDisplayManager->GetPaneRect(1).Height();
    struct Ink {
        int x;
        QRect rect;
        std::string text;
    };
    std::vector<Ink> inks;
    for (const CanvasTextRecord& r : log.records) {
        QFont font(ResolveFontFamily(r.font.face));
        font.setPixelSize(std::abs(r.font.height));
        font.setKerning(false);
        font.setWeight(static_cast<QFont::Weight>(r.font.weight));
        const QFontMetrics fm(font);
        const QRect ink =
            fm.boundingRect(QString::fromLatin1(r.text.c_str())).translated(r.x, r.y + fm.ascent());
        EXPECT_GE(ink.top(), 0) << r.text;
        EXPECT_LT(ink.bottom(), height) << r.text;
        inks.push_back({r.x, ink, r.text});
    }
    ASSERT_GE(inks.size(), 8u);
    for (std::size_t a = 0; a < inks.size(); ++a)
        for (std::size_t b = a + 1; b < inks.size(); ++b) {
            if (inks[a].x == inks[b].x && inks[a].rect.top() != inks[b].rect.top()) {
                EXPECT_FALSE(inks[a].rect.intersects(inks[b].rect)) << inks[a].text << " / " << inks[b].text;
            }
        }
}

TEST_F(ReviewScreens, ReviewTrendsEventsMediansAndAFiducialEditFoundAfterReopening)
{
    // Idle -> review.
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    ASSERT_NE(g_pReviewPanel, nullptr);
    ASSERT_EQ(m_view->ScreenPanel(), static_cast<CControlPanel*>(g_pReviewPanel));
    ExpectSummaryBoxesWhole();

    // The three trend pages over the whole day, then 12-hour windows paged by the hour.
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(g_pReviewPanel->Pages().TrendPage(), page);
        Shot("Review-Trend" + std::to_string(page) + "-24h");
        QTest::keyClick(m_view, Qt::Key_Right);
    }
    EXPECT_EQ(g_pReviewPanel->Pages().TrendPage(), 3);
    for (int hour = 0; hour <= 12; ++hour)
        TrendWindow(0, hour);
    EXPECT_EQ(g_pReviewPanel->TrendStartHour(), 12);
    Shot("Review-Trend3-12h-from12");
    QTest::keyClick(m_view, Qt::Key_Left);
    QTest::keyClick(m_view, Qt::Key_Left);
    EXPECT_EQ(g_pReviewPanel->Pages().TrendPage(), 1);
    Shot("Review-Trend1-12h-from12");

    // A trend minute picked after View ECG opens its one-minute page.
    Click(CReviewControlPanel::kIdViewEcg);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickTrendMinute);
    const int x = g_pDisplayManager->TrendMinuteX()[60];
    ClickPane(3, x);
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::OneMinuteFromReviewTrend);
    EXPECT_NEAR(g_pSettings->GetTrendMinute(), 12 * 60 + 60, 1);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
    m_view->ShowReview();
    Settle();
    // The window and the page came back with the review screen.
    EXPECT_EQ(g_pReviewPanel->TrendStartHour(), 12);
    EXPECT_EQ(g_pReviewPanel->Pages().TrendPage(), 1);
    TrendWindow(1, 0);

    // A standard event's minute.
    QComboBox* events = g_pReviewPanel->StandardEventList();
    const int maxHr = g_pReviewPanel->StandardEvents().Position(0);
    events->setCurrentIndex(1);
    Settle();
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::OneMinuteFromReview);
    EXPECT_EQ(g_pSettings->GetCurrentPosition(), maxHr);
    EXPECT_EQ(g_pSettings->GetStandardEvent(), 1);
    m_view->ShowReview();
    Settle();

    // The HRV pages, stepped with the arrows, and Back.
    m_view->OnCommand(kIdHrvReport);
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(g_pReviewPanel->Pages().HrvPage(), page);
        Shot("Review-Hrv" + std::to_string(page));
        QTest::keyClick(m_view, Qt::Key_Right);
    }
    Click(CReviewControlPanel::kIdBack);
    EXPECT_FALSE(m_view->IsHrvReport());
    EXPECT_FALSE(g_pReviewPanel->Pages().IsHrvMode());

    // The medians: zoom in twice, out once.
    Click(CReviewControlPanel::kIdViewMedians);
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Medians);
    ASSERT_NE(g_pViewMediansPanel, nullptr);
    CViewMediansPanel* medians = g_pViewMediansPanel;
    ASSERT_EQ(medians->Zoom().Levels(), 5);
    Shot("Medians-Level0");
    Click(CViewMediansPanel::kIdZoomIn);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickMedianToZoom);
    ClickPane(4); // the fourth median
    EXPECT_EQ(medians->Zoom().Level(), 1);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
    Click(CViewMediansPanel::kIdZoomIn);
    ClickPane(9); // the strip under the third median
    EXPECT_EQ(medians->Zoom().Level(), 2);
    Shot("Medians-Level2");
    Click(CViewMediansPanel::kIdZoomOut);
    EXPECT_EQ(medians->Zoom().Level(), 1);
    EXPECT_EQ(medians->Zoom().Offset(), 3 * medians->Zoom().Step(0));

    // A median's fiducial points: J two samples later, Post J with it.
    const int slot = 4;
    const MedianZoomTree::RecordRange range = medians->Zoom().EditRange(slot);
    const FiducialPoints before = medians->Fiducials(slot);
    const TrendFileRecords stored = ReadRecords(Test("trd"));
    ASSERT_EQ(static_cast<int>(stored.points.size()), theApp.Document()->GetTrendRecordCount());
    Click(CViewMediansPanel::kIdEditFiducialPoints);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickMedianToEdit);
    bool edited = false;
    m_editorAction = [&](CZoomMedian& editor) {
        edited = true;
        editor.grab().save(
            QString::fromStdString((ScreensFolder() / ("ZoomMedian-" + ScreenSizeName() + ".png")).string()));
        editor.Spin(CZoomMedian::kIdJSpin)->RightArrow()->click();
        editor.Spin(CZoomMedian::kIdJSpin)->RightArrow()->click();
        editor.GridCheck()->click();
        editor.grab().save(QString::fromStdString(
            (ScreensFolder() / ("ZoomMedian-Moved-" + ScreenSizeName() + ".png")).string()));
        editor.accept();
    };
    ClickPane(slot + 1);
    ASSERT_TRUE(edited);
    const FiducialPoints after{before.e, static_cast<std::uint8_t>(before.j + 2),
                               static_cast<std::uint8_t>(before.postJ + 2)};
    EXPECT_EQ(medians->Fiducials(slot), after);
    Shot("Medians-Edited");
    Click(CViewMediansPanel::kIdBack);
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);

    // The test opened again: the records of the median's interval carry the
    // new points, every other byte of the trend file is as it was.
    m_view->ShowIdleScreen();
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    const TrendFileRecords now = ReadRecords(Test("trd"));
    ASSERT_EQ(now.points.size(), stored.points.size());
    int changed = 0;
    for (int r = 0; r < static_cast<int>(now.points.size()); ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        ASSERT_TRUE(now.rest[i] == stored.rest[i]) << r;
        if (r >= range.first && r <= range.last) {
            EXPECT_EQ(now.points[i], (std::array<std::uint8_t, 3>{after.e, after.j, after.postJ})) << r;
            EXPECT_EQ(g_pDataManager->TrendQueries().GetJPoint(r), after.j) << r;
        } else {
            EXPECT_EQ(now.points[i], stored.points[i]) << r;
        }
        changed += now.points[i] != stored.points[i];
    }
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
}

// The one-minute page counter of a day's last pages is read whole: right of
// the row of controls and left of Back, on every screen size.
TEST_F(ReviewScreens, TheOneMinutePageCounterStandsWholeBetweenTheRowAndBack)
{
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    g_pSettings->SetTrendMinute(1425);
    CanvasTextLog log;
    m_view->ShowOneMinuteFromReviewTrend();
    Settle();
    ASSERT_NE(g_pOneMinuteDisclosure, nullptr);
    Shot("OneMinute-LastPages");
    const COneMinuteDisclosure& panel = *g_pOneMinuteDisclosure;
    const std::string counter = StrFormat("1426 / %d", panel.GetPageCount() + 1);
    const auto drawn = std::find_if(log.records.rbegin(), log.records.rend(),
                                    [&](const CanvasTextRecord& r) { return r.text == counter; });
    ASSERT_NE(drawn, log.records.rend()) << counter;
    QFont font(ResolveFontFamily(drawn->font.face));
    font.setPixelSize(std::abs(drawn->font.height));
    font.setKerning(false);
    const QFontMetrics fm(font);
    const QRect ink =
        fm.boundingRect(QString::fromStdString(counter)).translated(drawn->x, drawn->y + fm.ascent());
    const QRect back = panel.Button(COneMinuteDisclosure::kIdBack)->geometry();
    EXPECT_LT(ink.right(), back.left()) << counter;
    for (const QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible()) {
            EXPECT_FALSE(w->geometry().intersects(ink))
                << w->metaObject()->className() << " over " << counter;
        }
    }
}

// On a page of ten minutes the rows run on to the right edge: the column of
// the HR and the clock times at the right shows those texts and nothing of
// the trace between them.
TEST_F(ReviewScreens, TheTenMinutePageDrawsNoTraceBetweenItsClockTimes)
{
    m_view->OnCommand(kIdReviewTest);
    Settle();
    g_pSettings->SetTrendMinute(360);
    m_view->ShowOneMinuteFromReviewTrend();
    Settle();
    ASSERT_NE(g_pOneMinuteDisclosure, nullptr);
    CanvasTextLog log;
    g_pOneMinuteDisclosure->PageLengthCombo()->setCurrentIndex(1);
    g_pOneMinuteDisclosure->PageLengthCombo()->hidePopup();
    Settle();
    ASSERT_EQ(g_pOneMinuteDisclosure->PageLengthCombo()->currentText(), "10");
    Shot("OneMinute-TenMinutePage");
    const QImage& pane = g_pDisplayManager->GetPane(1)->Image();
    const CanvasRect inside = g_pDisplayManager->PaneInside(1);
    const int left = static_cast<int>(static_cast<float>(pane.width()) * 0.9f);
    // The texts written in the column, each where its glyphs lie.
    std::vector<QRect> texts;
    for (const CanvasTextRecord& r : log.records) {
        if (r.x < left)
            continue;
        QFont font(ResolveFontFamily(r.font.face));
        font.setPixelSize(std::abs(r.font.height));
        font.setKerning(false);
        const QFontMetrics fm(font);
        texts.push_back(fm.boundingRect(QString::fromLatin1(r.text.c_str()))
                            .translated(r.x, r.y + fm.ascent())
                            .adjusted(-1, -1, 1, 1));
    }
    ASSERT_GE(texts.size(), 7u); // HR, two captions, two dates, two clocks
    int bottom = 0;
    for (const QRect& t : texts)
        bottom = std::max(bottom, t.bottom());
    // The heart sign before the HR.
    const int heart = std::abs(g_pDisplayManager->CaptionFont("Verdana", 5).height);
    const QRect sign(left, static_cast<int>(pane.height() * 0.02f), heart + 1, heart + 1);
    int stray = 0;
    for (int y = inside.top; y <= bottom; ++y)
        for (int x = left; x < inside.right; ++x) {
            const QPoint p(x, y);
            if (pane.pixel(p) == PaneBackgroundColour || sign.contains(p) ||
                std::any_of(texts.begin(), texts.end(), [&](const QRect& t) { return t.contains(p); }))
                continue;
            ++stray;
        }
    EXPECT_EQ(stray, 0);
}

// The full-disclosure page of the day's bigeminy: the PVCs of its top row,
// taller than 2.5 mV, are drawn whole with a pixel clear of the outline.
TEST_F(ReviewScreens, TheBigeminyPagesTopRowKeepsClearOfThePanesOutline)
{
    m_view->OnCommand(kIdReviewTest);
    Settle();
    m_view->ShowFullDisclosure(false);
    Settle();
    ASSERT_NE(g_pFullDisclosurePanel, nullptr);
    g_pFullDisclosurePanel->ScrollToPage(18); // 12:00, the bigeminy
    Settle();
    Shot("FullDisclosure-Bigeminy");
    const QImage& pane = g_pDisplayManager->GetPane(1)->Image();
    const CanvasRect inside = g_pDisplayManager->PaneInside(1);
    std::vector<std::uint8_t> row(6000);
    g_pDataManager->ReadSamples(18 * 60000, 0, std::span<std::uint8_t>(row));
    const int tallest = *std::max_element(row.begin(), row.end());
    ASSERT_GT(tallest, 128 + 58) << "a beat taller than 2.5 mV";
    EXPECT_GE(g_pDisplayManager->RowBaseY()[0] -
                  g_pDisplayManager->Amplitude()[static_cast<std::size_t>(tallest)],
              inside.top + 1);
    int touching = 0;
    for (int x = inside.left; x < inside.right; ++x)
        touching += pane.pixel(x, inside.top) != PaneBackgroundColour;
    EXPECT_EQ(touching, 0);
}

// The one-minute page of the day's tachycardia at 130 a minute: the R waves of
// its top row are drawn whole, their apexes a pixel clear of the pane's outline.
TEST_F(ReviewScreens, TheTachycardiasOneMinutePageKeepsItsTopRowClearOfThePanesOutline)
{
    m_view->OnCommand(kIdReviewTest);
    Settle();
    g_pSettings->SetTrendMinute(362); // 15:02, inside the tachycardia
    m_view->ShowOneMinuteFromReviewTrend();
    Settle();
    ASSERT_NE(g_pOneMinuteDisclosure, nullptr);
    ASSERT_EQ(g_pOneMinuteDisclosure->GetPageMinutes(), 1);
    Shot("OneMinute-Tachycardia");
    const QImage& pane = g_pDisplayManager->GetPane(1)->Image();
    const CanvasRect inside = g_pDisplayManager->PaneInside(1);
    std::vector<std::uint8_t> row(1000);
    g_pDataManager->ReadSamples(g_pOneMinuteDisclosure->Position(), 0, std::span<std::uint8_t>(row));
    const int tallest = *std::max_element(row.begin(), row.end());
    EXPECT_GE(g_pDisplayManager->SixRowBaseY()[0] -
                  g_pDisplayManager->Amplitude()[static_cast<std::size_t>(tallest)],
              inside.top + 1);
    // The grid may run along the top; the trace, plain or in the event's red, may not.
    int touching = 0;
    for (int x = inside.left; x < inside.right; ++x) {
        const QRgb c = pane.pixel(x, inside.top);
        touching += c == qRgb(255, 255, 150) || c == qRgb(255, 74, 74);
    }
    EXPECT_EQ(touching, 0);
}

} // namespace
