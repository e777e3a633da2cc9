/*
 * Checks the one-minute screen in the modes that open it from full disclosure, the review and the
 * review's trend. The mode decides which controls show, where the screen starts and where Back
 * leads. The tests work the panel's own widgets and then compare it with the trend file's bytes,
 * the marked pages, the beat list and the switches noted by the fake view. Corrections go to one
 * trend record, the last of the minute on show, so several tests compare the file before and
 * after. The review tests write the trend file before Show.
 */
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

#include "PagingScreen.h"
#include "data/CArrhythmia.h"
#include "host/Globals.h"
#include "panels/COneMinuteDisclosure.h"
#include "panels/CScrollBarControl.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

// The byte offsets at which two files differ.
std::vector<std::size_t> Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::vector<std::size_t> at;
    // Only the common length is compared. Extra bytes in a longer file are not reported, so a test
    // that cares compares the sizes too.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            at.push_back(i);
    return at;
}

// A .trd record: HR, E, J, Post J (bytes), the median length (short) and 3 x 83 median samples.
constexpr std::size_t kTrendHeader = 4;
// This makes 255 bytes. With the 4-byte header, record 59 starts at 4 + 59 * 255 = 15049, and its
// first byte is the heart rate.
constexpr std::size_t kRecordBytes = 4 + 2 + 3 * 83;

class OneMinute : public ::testing::Test {
protected:
    // The cast is unchecked; pass only modes that make a COneMinuteDisclosure.
    COneMinuteDisclosure* Show(ScreenMode mode)
    {
        return static_cast<COneMinuteDisclosure*>(screen.Show(mode));
    }
    // Thirty minutes give one-minute pages 0 to 29.
    PagingScreen screen{30};
};

TEST_F(OneMinute, FromFullDisclosureItStartsAtTheMinuteAndPagesOnItsChannel)
{
    screen.settings->SetFullDisclosurePage(10, 0, 2);
    // Two sources feed the panel here: the channel comes from the full disclosure page, the minute
    // from the current position, 78000 / 6000 = 13.
    screen.settings->SetCurrentPosition(13 * 6000);
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromFullDisclosure);
    EXPECT_EQ(panel->GetMode(), 3);
    EXPECT_EQ(panel->GetPage(), 13);
    EXPECT_EQ(panel->GetPageCount(), 29);
    EXPECT_EQ(panel->ChannelCombo()->currentIndex(), 2);
    // From full disclosure the review's tools (page length, RR marking, standard events) are
    // hidden, and beat classification is offered instead.
    EXPECT_FALSE(panel->PageLengthCombo()->isVisible());
    EXPECT_FALSE(panel->Button(COneMinuteDisclosure::kIdMarkRR)->isVisible());
    EXPECT_TRUE(panel->Button(COneMinuteDisclosure::kIdClassifyBeat)->isVisible());
    EXPECT_FALSE(panel->StandardEventCombo()->isVisible());

    // An arrow on a combo pages and leaves the combo as it was.
    panel->ChannelCombo()->setFocus();
    QTest::keyClick(panel->ChannelCombo(), Qt::Key_Right);
    EXPECT_EQ(panel->GetPage(), 14);
    EXPECT_EQ(panel->ChannelCombo()->currentIndex(), 2);
    EXPECT_EQ(screen.settings->GetCurrentPosition(), 14 * 6000);
    EXPECT_EQ(g_pScrollBarControl->Model().Position(), 14);
    g_pScrollBarControl->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(panel->GetPage(), 13);

    panel->Button(COneMinuteDisclosure::kIdBack)->click();
    ASSERT_EQ(screen.view.switches.size(), 1u);
    EXPECT_EQ(screen.view.switches[0], "ShowFullDisclosure(false)");
    // Going back has also saved the test document.
    EXPECT_FALSE(screen.FileBytes("hol").empty());
}

TEST_F(OneMinute, NextOnTheLastPageAndPreviousOnTheFirstChangeNothing)
{
    screen.WriteTrend();
    // From the trend, the first page comes from the trend minute in the settings and not from the
    // current position.
    screen.settings->SetTrendMinute(29);
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReviewTrend);
    EXPECT_EQ(panel->GetPage(), 29);
    const int thumb = g_pScrollBarControl->ScrollBar()->value();
    panel->NextPage();
    EXPECT_EQ(panel->GetPage(), 29);
    // The position must not run ahead of the page: it stays at the start of minute 29.
    EXPECT_EQ(panel->Position(), 29 * 6000);
    EXPECT_EQ(g_pScrollBarControl->ScrollBar()->value(), thumb);
    panel->ScrollToPage(0);
    panel->PreviousPage();
    EXPECT_EQ(panel->GetPage(), 0);
    EXPECT_EQ(panel->Position(), 0);
    // Paging is held while the view marks a strip on the page.
    screen.view.interactionMode = InteractionMode::StripMarking;
    panel->NextPage();
    EXPECT_EQ(panel->GetPage(), 0);
}

TEST_F(OneMinute, TenMinutePagesFromTheStripAndBackToOneMinute)
{
    screen.WriteTrend();
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReview);
    panel->PageLengthCombo()->setCurrentIndex(1);
    // Closing the list is what reports the new length, and the change needs the event loop to run.
    panel->PageLengthCombo()->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(panel->GetPageMinutes(), 10);
    // Thirty minutes in tens are pages 0 to 2, and 2 is the last index.
    EXPECT_EQ(panel->GetPageCount(), 2);
    // Noise marking, beat counting and the event list work on single minutes, so longer pages
    // switch them off or hide them.
    EXPECT_FALSE(panel->MarkNoiseCheck()->isEnabled());
    EXPECT_FALSE(panel->BeatCountButton()->isVisible());
    EXPECT_FALSE(panel->StandardEventCombo()->isEnabled());
    // Half of the slider's range over a last index of 2 is page 1, which starts at minute 10.
    g_pScrollBarControl->ScrollBar()->setSliderPosition(DoubleScrollRange::kSteps / 2);
    EXPECT_EQ(panel->GetPage(), 1);
    EXPECT_EQ(panel->Position(), 10 * 6000);
    auto texts = TextsDrawn([&] { panel->DrawPage(); });
    // The recording starts at 09:00, so page 1 runs from 09:10 to 09:20.
    EXPECT_TRUE(Contains(texts, "09:10"));
    EXPECT_TRUE(Contains(texts, "09:20"));
    EXPECT_TRUE(Contains(texts, "01-01-24 "));
}

TEST_F(OneMinute, TheRecordsHeartRateDecidesWhatCanBeCorrected)
{
    // There are ten records to a minute, and the last one speaks for it: minute m is record 10 * m
    // + 9. That is why only records 9, 19 and 29 are changed.
    std::vector<std::uint8_t> rates(300, 70);
    rates[9] = 0;    // minute 0: noise
    rates[19] = 255; // minute 1: no data
    rates[29] = 88;  // minute 2
    screen.WriteTrend(rates);
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReview);
    // A rate of 0 marks the minute as noise, where there is no rate to correct, so the edit and
    // the beat count are hidden.
    EXPECT_EQ(panel->PageHr(), 0);
    EXPECT_FALSE(panel->HrEdit()->isVisible());
    EXPECT_FALSE(panel->BeatCountButton()->isVisible());
    EXPECT_TRUE(Contains(TextsDrawn([&] { panel->DrawPage(); }), "Noise"));
    auto texts = TextsDrawn([&] { panel->NextPage(); });
    EXPECT_TRUE(Contains(texts, "N.A"));
    EXPECT_TRUE(panel->HrEdit()->isVisible());
    // With 255 the edit stays in view but is off, and it shows 0 rather than the raw 255.
    EXPECT_FALSE(panel->HrEdit()->isEnabled());
    EXPECT_EQ(panel->HrEdit()->text(), "0");
    texts = TextsDrawn([&] { panel->NextPage(); });
    EXPECT_TRUE(Contains(texts, "88"));
    // A minute without data before does not leave the edit off.
    EXPECT_TRUE(panel->HrEdit()->isEnabled());
    EXPECT_TRUE(panel->BeatCountButton()->isVisible());
    EXPECT_EQ(panel->HrEdit()->text(), "88");
}

TEST_F(OneMinute, ATypedCorrectionChangesExactlyOneRecordOfTheTrendFile)
{
    screen.WriteTrend();
    screen.settings->SetTrendMinute(5);
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReviewTrend);
    // The page is marked before the correction so that its edited flag can be checked at the end.
    panel->MarkPageCheck()->click();
    const std::vector<std::uint8_t> before = screen.FileBytes("trd");

    // Out of range: the message, the page HR back, nothing written.
    for (const char* typed : {"19", "221"}) {
        panel->HrEdit()->setText(typed);
        // Setting the text from code does not emit editingFinished, so the test does it in place
        // of Return or a loss of focus. 19 and 221 lie just outside the limits.
        emit panel->HrEdit()->editingFinished();
        EXPECT_EQ(panel->HrEdit()->text(), "70") << typed;
    }
    ASSERT_EQ(screen.view.messages.size(), 2u);
    EXPECT_EQ(screen.view.messages[0], "HR value should be between 20 and 220");
    // The same value stores nothing.
    panel->HrEdit()->setText("70");
    emit panel->HrEdit()->editingFinished();
    // Storing the page's own rate again must not count as an edit, as that would flag the page for
    // nothing.
    EXPECT_FALSE(panel->IsHrEdited());
    EXPECT_EQ(screen.FileBytes("trd"), before);

    panel->HrEdit()->setText("95");
    emit panel->HrEdit()->editingFinished();
    EXPECT_TRUE(panel->IsHrEdited());
    const std::vector<std::uint8_t> after = screen.FileBytes("trd");
    ASSERT_EQ(after.size(), before.size());
    // Record 59, the last of minute 5: its HR byte and nothing else.
    const std::vector<std::size_t> changed = Differences(before, after);
    ASSERT_EQ(changed.size(), 1u);
    // Minute 5 ends with record 5 * 10 + 9 = 59.
    EXPECT_EQ(changed[0], kTrendHeader + 59 * kRecordBytes);
    EXPECT_EQ(after[changed[0]], 95);
    // The loaded trend must follow the file, or the screen and the stored data would disagree.
    EXPECT_EQ(g_pDataManager->TrendQueries().GetRecordHr(59), 95);
    EXPECT_EQ(panel->PageHr(), 95);
    // The marked page is flagged edited.
    std::string comment, name;
    int position = 0, channel = 0, length = 0, edited = 0;
    ASSERT_TRUE(screen.doc.GetMarkedPages()->GetPage(0, comment, position, channel, name, length, edited));
    EXPECT_EQ(edited, 1);

    // Leaving recomputes the hourly counts and the summary, then shows the review.
    panel->GoBack();
    ASSERT_EQ(screen.view.switches.size(), 1u);
    EXPECT_EQ(screen.view.switches[0], "ShowReview");
}

TEST_F(OneMinute, TheCaliperStoresInRangeRatesWithoutFlaggingThePage)
{
    screen.WriteTrend();
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReview);
    panel->MarkPageCheck()->click();
    panel->Button(COneMinuteDisclosure::kIdMarkRR)->click();
    EXPECT_EQ(screen.view.interactionMode, InteractionMode::RrCaliper);
    // The button stays off while the caliper is pending and comes back with a result, even a
    // refused one.
    EXPECT_FALSE(panel->Button(COneMinuteDisclosure::kIdMarkRR)->isEnabled());
    // The interval is in samples, 6000 to the minute: 6000 / 27 = 222, just over the limit of 220.
    panel->SetMarkedRRInterval(27); // 222
    ASSERT_EQ(screen.view.messages.size(), 1u);
    EXPECT_EQ(screen.view.messages[0],
              "HR value should be between 20 and 220\n\n Please mark the RR interval properly");
    EXPECT_EQ(g_pDataManager->TrendQueries().GetRecordHr(9), 70);
    EXPECT_TRUE(panel->Button(COneMinuteDisclosure::kIdMarkRR)->isEnabled());
    // An interval of 0 has no rate. It has to be refused with the message before anything is
    // divided by it.
    panel->SetMarkedRRInterval(0); // two clicks at one place
    EXPECT_EQ(screen.view.messages.size(), 2u);
    panel->SetMarkedRRInterval(28);
    // 6000 / 28 = 214, the first whole interval that falls within the limits.
    EXPECT_EQ(g_pDataManager->TrendQueries().GetRecordHr(9), 214);
    EXPECT_TRUE(panel->IsHrEdited());
    std::string comment, name;
    int position = 0, channel = 0, length = 0, edited = 0;
    ASSERT_TRUE(screen.doc.GetMarkedPages()->GetPage(0, comment, position, channel, name, length, edited));
    // Unlike a typed correction, a caliper rate leaves the marked page's edited flag at 0,
    // although the panel itself counts as edited.
    EXPECT_EQ(edited, 0);
}

TEST_F(OneMinute, ACaliperStillPendingWhenThePagesGrowLongerCorrectsNothing)
{
    screen.WriteTrend();
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReview);
    const std::vector<std::uint8_t> before = screen.FileBytes("trd");
    panel->Button(COneMinuteDisclosure::kIdMarkRR)->click();
    // Ten-minute pages: an interval measured in one of their rows is no
    // rate of the page's last minute, whose record a correction would take.
    panel->PageLengthCombo()->setCurrentIndex(1);
    panel->PageLengthCombo()->hidePopup();
    QApplication::processEvents();
    ASSERT_EQ(panel->GetPageMinutes(), 10);
    // 60 samples would be 100 beats a minute, well within the limits, so only the page length can
    // be the reason that nothing is stored.
    panel->SetMarkedRRInterval(60);
    EXPECT_EQ(screen.FileBytes("trd"), before);
    EXPECT_FALSE(panel->IsHrEdited());
    EXPECT_TRUE(screen.view.messages.empty());
    // Back on one-minute pages the caliper can be taken up again.
    panel->PageLengthCombo()->setCurrentIndex(0);
    panel->PageLengthCombo()->hidePopup();
    QApplication::processEvents();
    EXPECT_TRUE(panel->Button(COneMinuteDisclosure::kIdMarkRR)->isEnabled());
}

TEST_F(OneMinute, ABeatCountLeavesTheBeatListAndTemplatesUntouched)
{
    screen.WriteTrend();
    // One known beat goes into the list, so that a count which added or replaced beats would show.
    screen.beats->AddBeat(0, kBeatNormal, 100, 80, kBeatNormal);
    const std::vector<std::uint8_t> beatsBefore(1, static_cast<std::uint8_t>(screen.beats->GetCount()));
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReview);
    const std::vector<std::uint8_t> before = screen.FileBytes("trd");
    panel->BeatCountButton()->click();
    // A spike every 80 samples: 75 beats a minute.
    EXPECT_EQ(g_pDataManager->TrendQueries().GetRecordHr(9), 75);
    EXPECT_EQ(panel->HrEdit()->text(), "75");
    EXPECT_EQ(screen.beats->GetCount(), 1);
    EXPECT_EQ(screen.templates->GetTemplateCount(), 0);
    // A single byte differs, the rate; the rest of the record keeps its values.
    EXPECT_EQ(Differences(before, screen.FileBytes("trd")).size(), 1u);
    // Counting again finds the rate it stored: nothing more changes.
    const std::vector<std::uint8_t> stored = screen.FileBytes("trd");
    panel->BeatCountButton()->click();
    // The stored rate equals the new count, so the file is left as it was.
    EXPECT_EQ(screen.FileBytes("trd"), stored);
    EXPECT_TRUE(screen.view.messages.empty());
}

TEST_F(OneMinute, NoiseMarkedAndUnmarkedGivesEveryBeatItsClassBackAndAnalysesAgain)
{
    screen.WriteTrend();
    // The second beat is noise from the start. Unmarking must bring back each beat's own class, so
    // this one has to stay noise and not become normal.
    const int classes[] = {kBeatNormal, kBeatNoise, kBeatPvc, kBeatNormal};
    for (int i = 0; i < 4; ++i)
        screen.beats->AddBeat(0, classes[i], 4 * 6000 + 1000 * i, 80, i ? classes[i - 1] : kBeatNormal);
    // The beats lie at 24000, 25000, 26000 and 27000, all within minute 4, which runs from 24000
    // to 29999.
    screen.settings->SetTrendMinute(4);
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReviewTrend);
    EXPECT_FALSE(panel->MarkNoiseCheck()->isChecked());
    panel->MarkNoiseCheck()->click();
    EXPECT_TRUE(panel->MarkNoiseCheck()->isChecked());
    int starts[1440], ends[1440];
    ASSERT_EQ(screen.doc.GetNoisyPeriods(starts, ends, nullptr), 1);
    EXPECT_EQ(starts[0], 4);
    // The end is the minute after the last noisy one, so a single minute 4 is stored as 4 to 5.
    EXPECT_EQ(ends[0], 5);
    BeatNode b;
    for (int i = 0; i < 4; ++i) {
        screen.beats->GetBeat(i, b);
        EXPECT_EQ(b.beatClass, kBeatNoise);
    }
    // Over to a clean minute: its check shows clear, whatever way the page came.
    panel->ScrollToPage(6);
    EXPECT_FALSE(panel->MarkNoiseCheck()->isChecked());
    panel->ScrollToPage(4);
    EXPECT_TRUE(panel->MarkNoiseCheck()->isChecked());
    panel->MarkNoiseCheck()->click();
    EXPECT_EQ(screen.doc.GetNoisyPeriods(starts, ends, nullptr), 0);
    for (int i = 0; i < 4; ++i) {
        screen.beats->GetBeat(i, b);
        EXPECT_EQ(b.beatClass, classes[i]) << i;
    }
    // Taking the mark off again still counts as a noise edit, though no period is left.
    EXPECT_TRUE(panel->IsNoiseEdited());
    panel->GoBack();
    ASSERT_EQ(screen.view.switches.size(), 1u);
    // A noise edit leads Back to a new analysis; a changed rate alone goes straight to the review.
    EXPECT_EQ(screen.view.switches[0], "CommitEditsAndReanalyse");
}

TEST_F(OneMinute, AMinuteMarkedNoisyBeforeTheAnalysisStaysSoAfterIt)
{
    screen.WriteTrend();
    // The order matters: the period is marked while the application is in a full disclosure mode,
    // and the review mode is entered afterwards. Minute 2 then shows its check set and locked,
    // while minute 3 can still be marked.
    AppScreenMode().SetScreenMode(ScreenMode::OneMinuteFromFullDisclosure);
    screen.doc.MarkNoisyPeriod(2, 3);
    screen.settings->SetTrendMinute(2);
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReviewTrend);
    EXPECT_TRUE(panel->MarkNoiseCheck()->isChecked());
    EXPECT_FALSE(panel->MarkNoiseCheck()->isEnabled());
    panel->NextPage();
    EXPECT_TRUE(panel->MarkNoiseCheck()->isEnabled());
}

TEST_F(OneMinute, AnStEventSwitchesTheChannelAndPresetsTheComment)
{
    // Record 129, the last of minute 12, has the largest ST level of channel 2.
    screen.WriteTrend({}, 129, 1);
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromReview);
    // Record 129 belongs to minute 12, which starts at 72000. An event that was not found has
    // position -1.
    EXPECT_EQ(panel->StandardEvents().Position(7), 12 * 6000);
    EXPECT_EQ(panel->StandardEvents().Position(3), -1);
    // Entry 0 of the combo is its heading, so entry 8 is event 7 and entry 4 below is event 3.
    panel->StandardEventCombo()->setCurrentIndex(8); // "Max +ve delta ST Ch2"
    EXPECT_EQ(panel->ChannelCombo()->currentIndex(), 1);
    EXPECT_EQ(panel->GetPage(), 12);
    EXPECT_EQ(screen.settings->GetStandardEvent(), 8);
    EXPECT_EQ(g_pScrollBarControl->Model().Position(), 12);
    panel->MarkPageCheck()->click();
    ASSERT_EQ(screen.doc.GetMarkedPages()->GetCount(), 1);
    // Marking alone stores a blank comment; the event's text is only offered in the dialog.
    EXPECT_EQ(screen.doc.GetMarkedPages()->GetComment(0), " ");
    // The comment dialog opens with the preset; OK stores it.
    QTimer::singleShot(0, [] {
        // Runs inside the dialog's own event loop. It is queued before the click because the click
        // does not return until the dialog closes.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "Max +ve Delta ST Event Channel 2 ");
        dialog->accept();
    });
    panel->Button(COneMinuteDisclosure::kIdComments)->click();
    EXPECT_EQ(screen.doc.GetMarkedPages()->GetComment(0), "Max +ve Delta ST Event Channel 2 ");

    // An event that was not found: the message, and the combo back at its head.
    panel->StandardEventCombo()->setCurrentIndex(4); // "Longest Pause"
    ASSERT_FALSE(screen.view.messages.empty());
    EXPECT_EQ(screen.view.messages.back(), "This event is not detected");
    EXPECT_EQ(panel->StandardEventCombo()->currentIndex(), 0);
    // A missing event must not move the page.
    EXPECT_EQ(panel->GetPage(), 12);
}

TEST_F(OneMinute, MarkingAHundredAndFirstPageIsRefused)
{
    for (int i = 0; i < CPage::kMaxPages; ++i)
        screen.doc.GetMarkedPages()->AddFullDisclosurePage(i * 60000, 0, 10);
    COneMinuteDisclosure* panel = Show(ScreenMode::OneMinuteFromFullDisclosure);
    // The list holds 100 pages of another kind, so this click tries to add one and cannot be taken
    // for an unmark.
    panel->MarkPageCheck()->click();
    EXPECT_FALSE(panel->MarkPageCheck()->isChecked());
    // Comments belong to marked pages, so a refused mark leaves the button off.
    EXPECT_FALSE(panel->Button(COneMinuteDisclosure::kIdComments)->isEnabled());
    EXPECT_EQ(screen.doc.GetMarkedPages()->GetCount(), 100);
    ASSERT_EQ(screen.view.messages.size(), 1u);
    EXPECT_EQ(
        screen.view.messages[0],
        "Maximum 100 pages can be marked for printing.\nPlease delete few pages and then mark new page");
}

} // namespace
