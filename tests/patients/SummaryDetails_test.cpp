// The summary editor's two pages on a test made in code: figures typed and
// their phrases patched in the summary text, the checks of "-------->" and of
// "OK", the files moved to the new base name and the registry updated, the
// comment box's length rules, standard comments, and the test document saved
// and opened again.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>

#include "SettingsPageTest.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "patients/CSummaryDetailsForEvents.h"
#include "patients/CSummaryDetailsForPatient.h"
#include "patients/PatientRegistry.h"
#include "patients/SummaryTextRules.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/QtText.h"
#include "support/qt/FakeViewHost.h"

namespace {

using namespace settingstest;
using Patient = CSummaryDetailsForPatient;
using Events = CSummaryDetailsForEvents;
namespace R = SummaryTextRules;

// ---- The rules without a window ------------------------------------------------------

TEST(SummaryTextRules, PhrasePatchReplacesEveryWholeFigure)
{
    struct Case {
        const char* text;
        const char* oldPhrase;
        const char* newPhrase;
        const char* after;
        int replaced;
    } cases[] = {
        {"The Average HR was 72, with", "The Average HR was 72", "The Average HR was 75",
         "The Average HR was 75, with", 1},
        {"a minimum of 48 and a minimum of 48.", "minimum of 48", "minimum of 50",
         "a minimum of 50 and a minimum of 50.", 2},
        {"The user wrote their own words.", "minimum of 48", "minimum of 50",
         "The user wrote their own words.", 0},
        {"minimum of 72", "minimum of 72", "minimum of 72", "minimum of 72", 0},
        // A figure that is the start of a longer number is not the figure.
        {"a minimum of 45 and then minimum of 4.", "minimum of 4", "minimum of 9",
         "a minimum of 45 and then minimum of 9.", 1},
        // A phrase that ends in a full stop needs no such care.
        {"maximum of 120.", "maximum of 120.", "maximum of 12.", "maximum of 12.", 1},
        // The new phrase holding the old one is not patched again.
        {"totalled 1 x", "totalled 1", "totalled 11", "totalled 11 x", 1},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(R::PatchPhrase(text, c.oldPhrase, c.newPhrase), c.replaced) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

// A text of `chars` characters besides `breaks` line breaks (CR LF each).
std::string Comment(int chars, int breaks)
{
    std::string text;
    for (int b = 0; b < breaks; ++b)
        text += "x\r\n";
    text += std::string(static_cast<std::size_t>(chars - breaks), 'x');
    return text;
}

TEST(SummaryTextRules, TypingCountsALineBreakAsFortyFourAndAllowsEight)
{
    struct Case {
        int chars, breaks;
        bool fits;
    } cases[] = {
        {632, 8, true},                                    // 648 + 8 x 44 = 1000
        {633, 8, false},                                   // one more character
        {630, 9, false},                                   // a ninth line break
        {1000, 0, true}, {1001, 0, false}, {954, 1, true}, // 956 + 44
        {955, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::TypedCommentFits(Comment(c.chars, c.breaks)), c.fits) << c.chars << " + " << c.breaks;
}

TEST(SummaryTextRules, InsertionCountsNoLineBreakAndCutsBeyondAThousand)
{
    struct Case {
        int textChars, textBreaks;
        int commentChars; // appended with a blank before it
        bool cut;
        std::size_t length;
    } cases[] = {
        {500, 0, 499, false, 1000}, {500, 0, 509, true, 1000}, // 1010 characters: cut to 1000
        {500, 3, 509, true, 1006},                             // 1016 with 3 breaks: cut to 1000 + 6
        {500, 3, 499, false, 1006}, {100, 9, 10, true, 129},   // a ninth line break: told, nothing to cut
    };
    for (const Case& c : cases) {
        std::string text = Comment(c.textChars, c.textBreaks);
        EXPECT_EQ(R::AppendStandardComment(text, std::string(static_cast<std::size_t>(c.commentChars), 'c')),
                  c.cut)
            << c.textChars << " + " << c.commentChars;
        EXPECT_EQ(text.size(), c.length) << c.textChars << " + " << c.commentChars;
    }
}

// ---- The pages on a test made in code --------------------------------------------------

class SummaryDetailsTest : public SettingsPageTest {
protected:
    SummaryDetailsTest()
    {
        doc.m_testFolder = dir.path().string();
        doc.m_patientName = "Mr.John Doe";
        doc.m_age = 54;
        doc.m_sex = "M";
        doc.m_serialNo = 7;
        doc.m_address = "1 Main St\r\nTown";
        doc.m_doctor = "Dr A";
        doc.GetStartTime()->SetDate(2024, 3, 14);
        doc.GetStartTime()->SetTime(9, 30, 0, 0);
        doc.m_averageHr = 72;
        doc.m_minHr = 48;
        doc.m_minHrHour = 3;
        doc.m_minHrMinute = 10;
        doc.m_maxHr = 131;
        doc.m_maxHrHour = 15;
        doc.m_maxHrMinute = 45;
        doc.m_pauseCount = 2;
        doc.m_longestPause = 3.5f;
        doc.m_longestPauseHour = 4;
        doc.m_longestPauseMinute = 20;
        doc.m_totalBeats = 98000;
        doc.m_veTotal = 120;
        doc.m_vePairs = 3;
        doc.m_sveTotal = 40;
        doc.m_svePairs = 2;
        doc.m_stMinutes[0] = 12;
        doc.m_stMinutes[1] = 5;
        doc.m_maxPositiveStChannel = 0;
        doc.m_maxPositiveStValue = 1.5f;
        doc.m_maxPositiveStHour = 11;
        doc.m_maxPositiveStMinute = 5;
        doc.m_maxNegativeStChannel = 1;
        doc.m_maxNegativeStValue = -2.25f;
        doc.m_analysedMinutes = 1380;
        doc.BuildSummaryText(nullptr);
    }
    // The test's files under its base name, and its registry entry (under
    // the name given: another patient's entry holds the test's serial).
    void MakeTestFiles(bool registered = true, const std::string& listedName = "")
    {
        ASSERT_TRUE(doc.SaveHolFile());
        for (const char* extension : {"ecg", "bit", "tpt", "trd"})
            PutFile(doc.BuildTestFileName(extension), Bytes{1, 2, 3});
        if (!registered)
            return;
        PatientRegistry registry;
        registry.AppendRecord(7, "", listedName.empty() ? doc.m_patientName : listedName, 54, "M",
                              *doc.GetStartTime());
        ASSERT_TRUE(registry.LoadOrSaveRegistry(false));
    }
    static QLineEdit* Edit(QWidget& page, int id)
    {
        return Child<QLineEdit>(page, std::to_string(id).c_str());
    }
    // Types over the whole text of a box, one character at a time.
    static void TypeOver(QWidget& page, int id, const QString& text)
    {
        QLineEdit* edit = Edit(page, id);
        edit->setFocus();
        edit->selectAll();
        edit->del();
        for (QChar ch : text)
            edit->insert(ch);
    }
    // The registry's record of the test.
    static PatientRecord RegistryRecord()
    {
        PatientRegistry registry;
        registry.LoadOrSaveRegistry(true);
        return registry.Records().empty() ? PatientRecord{} : registry.Records().front();
    }

    COndrimaDoc doc;
    testsupport::FakeViewHost view;
};

TEST_F(SummaryDetailsTest, PatientFiguresTypedPatchTheirPhrasesAtOnce)
{
    Patient page;
    page.SetDocument(&doc);
    page.OnInitDialog();
    page.show();
    EXPECT_EQ(Edit(page, Patient::kAverageHr)->text(), "72");
    EXPECT_FALSE(page.Control(Patient::kName)->isEnabled());
    ASSERT_NE(doc.m_summaryText.find("The Average HR was 72, with a minimum of 48 and maximum of 131."),
              std::string::npos);

    Edit(page, Patient::kAverageHr)->setText("75");
    EXPECT_EQ(doc.m_averageHr, 75);
    EXPECT_NE(doc.m_summaryText.find("The Average HR was 75, with a minimum of 48"), std::string::npos);
    const std::string patched = doc.m_summaryText;
    Edit(page, Patient::kAverageHr)->setText("75");
    EXPECT_EQ(doc.m_summaryText, patched) << "the same value changes nothing";
    Edit(page, Patient::kMaxHr)->setText("140");
    Edit(page, Patient::kPauseCount)->setText("5");
    EXPECT_NE(doc.m_summaryText.find("maximum of 140."), std::string::npos);
    EXPECT_NE(doc.m_summaryText.find("Pauses longer than 2.5 sec totalled 5."), std::string::npos);

    // Reworded by the user: the text stays, the figure changes.
    doc.m_summaryText = "Rates were unremarkable.";
    Edit(page, Patient::kMinHr)->setText("50");
    EXPECT_EQ(doc.m_minHr, 50);
    EXPECT_EQ(doc.m_summaryText, "Rates were unremarkable.");
    EXPECT_TRUE(TakeMessages().empty());

    // Typing over a figure character by character: the empty box is refused
    // by the framework's check and the figures follow each step.
    doc.BuildSummaryText(nullptr);
    TypeOver(page, Patient::kAverageHr, "80");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ(doc.m_averageHr, 80);
    EXPECT_NE(doc.m_summaryText.find("The Average HR was 80,"), std::string::npos);
    // Cancel keeps what the live patches stored.
    page.CancelButton()->click();
    EXPECT_EQ(doc.m_averageHr, 80);
}

TEST_F(SummaryDetailsTest, NextRefusesEachCheckBeforeWritingAnything)
{
    MakeTestFiles();
    const std::string ecg = doc.BuildTestFileName("ecg");
    struct Case {
        int id;
        const char* typed;
        const char* message;
        int focus;
    } cases[] = {
        {Patient::kMonth, "13", "Enter month less than 12 ...!", Patient::kMonth},
        {Patient::kDay, "32", "Enter day less than 31 ...!", Patient::kDay},
        {Patient::kDay, "0", "There is no day 00/03/2025.\nPlease enter the recording date again.",
         Patient::kDay},
        {Patient::kStartHour, "24", "Enter hour less than 24 ...!", Patient::kStartHour},
        {Patient::kStartMinute, "60", "Enter  minute less than 60...!", Patient::kStartMinute},
        {Patient::kMaxHr, "47", "Enter Max HR greater than Min HR", Patient::kMaxHr},
        {Patient::kMaxHrHour, "24", "Enter hour less than 24 ...!", Patient::kMaxHrHour},
        {Patient::kMaxHrMinute, "60", "Enter minute less than 60...!", Patient::kMaxHrMinute},
        {Patient::kMinHrHour, "24", "Enter hour less than 24 and minute less than 60...!",
         Patient::kMinHrHour},
        {Patient::kMinHrMinute, "60", "Enter minute less than 60...!", Patient::kMinHrMinute},
        {Patient::kPauseHour, "24", "Enter hour less than 24 and minute less than 60...!",
         Patient::kPauseHour},
        {Patient::kPauseMinute, "60", "Enter minute less than 60...!", Patient::kPauseMinute},
    };
    for (const Case& c : cases) {
        doc.m_maxHr = 131; // the maximum HR typed is stored at once
        Patient page;
        page.SetDocument(&doc);
        page.OnInitDialog();
        page.show();
        // A new date goes with every refusal: it must not reach the document.
        Edit(page, Patient::kYear)->setText("2025");
        Edit(page, c.id)->setText(c.typed);
        reporter.messages.clear();
        EXPECT_FALSE(page.OnNext()) << c.message;
        ASSERT_EQ(reporter.messages.size(), 1u) << c.message;
        EXPECT_EQ(reporter.messages[0].text, c.message);
        EXPECT_EQ(reporter.messages[0].title, "Attention !");
        EXPECT_EQ(reporter.messages[0].icon, kIconStop);
        EXPECT_EQ(page.focusWidget(), page.Control(c.focus)) << c.message;
        EXPECT_EQ(doc.GetStartTime()->Year(), 2024) << c.message;
        EXPECT_EQ(doc.BuildTestFileName("ecg"), ecg) << c.message;
        EXPECT_TRUE(FileExists(ecg));
    }
    // The edges that pass: month 12, day 31, 23:59, maximum equal to minimum.
    TakeMessages();
    Patient page;
    page.SetDocument(&doc);
    page.OnInitDialog();
    page.show();
    for (const auto& [id, text] : {std::pair{Patient::kMonth, "12"},
                                   {Patient::kDay, "31"},
                                   {Patient::kStartHour, "23"},
                                   {Patient::kStartMinute, "59"},
                                   {Patient::kMaxHr, "48"}})
        Edit(page, id)->setText(text);
    EXPECT_TRUE(page.OnNext());
    for (const std::string& m : TakeMessages())
        ADD_FAILURE() << m;
    EXPECT_EQ(doc.GetStartTime()->FormatDate(), "31-12-2024 ");
}

TEST_F(SummaryDetailsTest, NextMovesTheFilesToTheNewBaseNameAndUpdatesTheRegistry)
{
    MakeTestFiles();
    const std::string oldHol = doc.BuildTestFileName("hol");
    Patient page;
    page.SetDocument(&doc);
    page.OnInitDialog();
    page.show();
    // A refusal first, with the new date already typed: nothing moves.
    Edit(page, Patient::kDay)->setText("15");
    Edit(page, Patient::kStartHour)->setText("24");
    EXPECT_FALSE(page.OnNext());
    TakeMessages();
    Edit(page, Patient::kStartHour)->setText("10");
    Edit(page, Patient::kWeight)->setText("81.5");
    ASSERT_TRUE(page.OnNext());
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(doc.GetStartTime()->FormatDate(), "15-03-2024 ");
    EXPECT_EQ(doc.GetStartTime()->Hour(), 10);
    EXPECT_EQ(doc.m_weight, 81.5f);
    for (const char* extension : {"hol", "ecg", "bit", "tpt", "trd"})
        EXPECT_TRUE(FileExists(doc.BuildTestFileName(extension))) << extension;
    EXPECT_FALSE(FileExists(oldHol));
    EXPECT_EQ(FileBytes(doc.BuildTestFileName("ecg")), (Bytes{1, 2, 3}));
    const PatientRecord record = RegistryRecord();
    EXPECT_EQ(record.recordingStart.Day(), 15);
    EXPECT_EQ(record.recordingStart.Hour(), 10);
    EXPECT_FALSE(view.patientEdited);
}

TEST_F(SummaryDetailsTest, ASavedTestUnderReviewLeavesTheRegistryAlone)
{
    MakeTestFiles();
    view.savedTestReview = true;
    Patient page;
    page.SetDocument(&doc);
    // Nothing of the base name changed: nothing moves, nothing is marked edited.
    page.OnInitDialog();
    page.show();
    Edit(page, Patient::kHeight)->setText("180");
    ASSERT_TRUE(page.OnNext());
    EXPECT_FALSE(view.patientEdited);
    page.OnInitDialog();
    Edit(page, Patient::kStartMinute)->setText("45");
    ASSERT_TRUE(page.OnNext());
    EXPECT_TRUE(view.patientEdited);
    EXPECT_EQ(RegistryRecord().recordingStart.Minute(), 30) << "the registry keeps the saved test's entry";
    EXPECT_TRUE(FileExists(doc.BuildTestFileName("ecg")));
}

// A test opened by its path, which the registry of the working folder does
// not list (no registry at all, or another patient under its serial): the
// events page follows without an error, and no entry is made or changed.
TEST_F(SummaryDetailsTest, ATestTheRegistryDoesNotListGoesOnWithoutAWord)
{
    for (const bool registry : {false, true}) {
        SCOPED_TRACE(registry ? "another patient's entry" : "no registry");
        std::filesystem::remove(PatientRegistry::kFileName);
        MakeTestFiles(registry, "Mrs.Other Patient");
        Patient page;
        page.SetDocument(&doc);
        page.OnInitDialog();
        page.show();
        Edit(page, Patient::kHeight)->setText("181");
        ASSERT_TRUE(page.OnNext());
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
        EXPECT_EQ(doc.m_height, 181);
        EXPECT_EQ(FileExists(PatientRegistry::kFileName), registry);
        if (registry) {
            EXPECT_EQ(RegistryRecord().name, "Mrs.Other Patient");
        }
    }
}

// Clock times, dates and measured values read on both pages as the printed
// pages give them; a box being typed in keeps what is typed, and a value
// left as shown keeps its full figure.
TEST_F(SummaryDetailsTest, BothPagesShowTimesDatesAndValuesAsThePrintedPagesDo)
{
    doc.GetStartTime()->SetDate(2024, 1, 1);
    doc.GetStartTime()->SetTime(9, 0, 0, 0);
    doc.m_weight = 72.5f;
    doc.m_minHrMinute = 7;
    doc.m_maxHrMinute = 1;
    doc.m_longestVTach = 238.08f;
    doc.m_longestStEpisodeMinutes = 12;
    doc.m_longestStEpisodeHour = 2;
    doc.m_longestStEpisodeMinute = 5;
    doc.m_maxNegativeStValue = -3.86719f;
    doc.m_maxNegativeStHour = 5;
    doc.m_maxNegativeStMinute = 1;
    doc.m_rejectedPercent = 0.4f;
    MakeTestFiles();
    using Shown = std::vector<std::pair<int, const char*>>;
    auto expectShown = [](QWidget& page, const Shown& cases) {
        for (const auto& [id, shown] : cases)
            EXPECT_EQ(Edit(page, id)->text(), shown) << id;
    };
    Patient patient;
    patient.SetDocument(&doc);
    patient.OnInitDialog();
    expectShown(patient, {{Patient::kStartHour, "09"},
                          {Patient::kStartMinute, "00"},
                          {Patient::kDay, "01"},
                          {Patient::kMonth, "01"},
                          {Patient::kYear, "2024"},
                          {Patient::kWeight, "72.50"},
                          {Patient::kMinHrHour, "03"},
                          {Patient::kMinHrMinute, "07"},
                          {Patient::kMaxHrHour, "15"},
                          {Patient::kMaxHrMinute, "01"},
                          {Patient::kLongestPause, "3.50"},
                          {Patient::kPauseHour, "04"},
                          {Patient::kPauseMinute, "20"},
                          {Patient::kAverageHr, "72"}});
    Events events;
    events.SetDocument(&doc);
    events.OnInitDialog();
    events.show();
    expectShown(events, {{Events::kLongestVTach, "238.08"},
                         {Events::kStEpisodeHour, "02"},
                         {Events::kStEpisodeMinute, "05"},
                         {Events::kPositiveValue, "1.50"},
                         {Events::kPositiveHour, "11"},
                         {Events::kPositiveMinute, "05"},
                         {Events::kNegativeValue, "-3.87"},
                         {Events::kNegativeHour, "05"},
                         {Events::kNegativeMinute, "01"},
                         {Events::kRejectedPercent, "0.40"},
                         {Events::kVeTotal, "120"}});
    // Typed "5", read back at the next change elsewhere: the box keeps "5".
    Edit(events, Events::kNegativeMinute)->setText("5");
    Edit(events, Events::kPositiveValue)->setText("2.75");
    EXPECT_EQ(Edit(events, Events::kNegativeMinute)->text(), "5");
    ASSERT_TRUE(events.OnOK());
    EXPECT_EQ(doc.m_maxNegativeStMinute, 5);
    EXPECT_EQ(doc.m_maxNegativeStValue, -3.86719f);
    EXPECT_EQ(doc.m_longestVTach, 238.08f);
    EXPECT_EQ(doc.m_rejectedPercent, 0.4f);
}

TEST_F(SummaryDetailsTest, EventFiguresPatchTheCommentTextAndTheDocument)
{
    Events page;
    page.SetDocument(&doc);
    page.OnInitDialog();
    page.show();
    EXPECT_FALSE(page.SkipsNextPositiveChange()) << "the rewrite of the +ve delta swallowed its notification";
    EXPECT_EQ(Edit(page, Events::kPositiveValue)->text(), "1.50");
    EXPECT_EQ(Child<QComboBox>(page, "1059")->currentText(), "CH 1");
    EXPECT_EQ(Child<QComboBox>(page, "1060")->currentText(), "CH 2");
    QPlainTextEdit* comment = Child<QPlainTextEdit>(page, "1018");
    const std::string built = doc.m_summaryText;
    EXPECT_EQ(Cp1252LinesFromQString(comment->toPlainText()), built);

    Edit(page, Events::kVeTotal)->setText("125");
    EXPECT_EQ(doc.m_veTotal, 125);
    EXPECT_NE(doc.m_summaryText.find("Ventricular ectopic beats totalled 125, with 3 VE pairs."),
              std::string::npos);
    EXPECT_EQ(Cp1252LinesFromQString(comment->toPlainText()), doc.m_summaryText);
    for (const auto& [id, phrase] : {std::pair{Events::kVePairs, "with 4 VE pairs."},
                                     {Events::kSveTotal, "SupraVentricular ectopics totalled 4 "},
                                     {Events::kSvePairs, "SVE pairs were 4."},
                                     {Events::kAnalysedMinutes, "analyzed ECG data was 4"}}) {
        Edit(page, id)->setText("4");
        EXPECT_NE(doc.m_summaryText.find(phrase), std::string::npos) << phrase;
    }
    // ST minutes: only the channel of the summary's maximum +ve delta ST is in the text.
    const std::string before = doc.m_summaryText;
    Edit(page, Events::kStMinutesCh2)->setText("9");
    EXPECT_EQ(doc.m_stMinutes[1], 9);
    EXPECT_EQ(doc.m_summaryText, before);
    Edit(page, Events::kStMinutesCh1)->setText("20");
    EXPECT_EQ(doc.m_stMinutes[0], 20);
    EXPECT_NE(doc.m_summaryText.find("ST Depression minutes totalled 20 for analyzed channel Ch1"),
              std::string::npos);

    // A delta value equal to the summary's own stops; another writes the text anew.
    doc.m_summaryText += " My own words.";
    Edit(page, Events::kPositiveValue)->setText("1.5");
    EXPECT_NE(doc.m_summaryText.find("My own words."), std::string::npos);
    Edit(page, Events::kPositiveValue)->setText("2.75");
    EXPECT_EQ(doc.m_maxPositiveStValue, 2.75f);
    EXPECT_EQ(doc.m_summaryText.find("My own words."), std::string::npos);
    EXPECT_NE(doc.m_summaryText.find("The maximum +ve Delta ST of 2.75 mm occured at 11:05 hrs"),
              std::string::npos);

    // A delta time counts when its box is left.
    Edit(page, Events::kNegativeHour)->setText("24");
    page.OnKillfocusMaxNegativeHour();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Enter hour less than 24 ...!"});
    Edit(page, Events::kNegativeMinute)->setText("60");
    page.OnKillfocusMaxNegativeMinute();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Enter minutes less than 60 ...!"});
    Edit(page, Events::kNegativeHour)->setText("7");
    Edit(page, Events::kNegativeMinute)->setText("15");
    page.OnKillfocusMaxNegativeHour();
    page.OnKillfocusMaxNegativeMinute();
    EXPECT_NE(doc.m_summaryText.find("-ve Delta ST of -2.25 mm occured at 07:15 hrs in channel Ch2"),
              std::string::npos);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SummaryDetailsTest, TheCommentBoxKeepsItsLengthRulesAndTakesStandardComments)
{
    PutFile("StandardComments.dat",
            Image().F(6.5f).I(2).S("Sinus").S("Long").S("Normal sinus rhythm.").S(std::string(600, 'L')).b);
    doc.m_summaryText = "Short.";
    Events page;
    page.SetDocument(&doc);
    page.OnInitDialog();
    page.show();
    auto* list = Child<CloseUpComboBox>(page, "1048");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), "Sinus");
    QPlainTextEdit* comment = Child<QPlainTextEdit>(page, "1018");

    // Typed: 8 line breaks and 632 other characters pass; one more is refused and the text comes back.
    const QString fits = QString("x\n").repeated(8) + QString(624, 'y');
    comment->setPlainText(fits);
    EXPECT_EQ(doc.m_summaryText.size(), 648u);
    comment->setPlainText(fits + "z");
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"The comment length has exceeded the \nallowed comment length."});
    EXPECT_EQ(comment->toPlainText(), fits);
    EXPECT_EQ(doc.m_summaryText.size(), 648u);

    // Inserted: closing the list appends its comment, also with the selection unchanged.
    comment->setPlainText("Short.");
    PickFromList(list, 0);
    EXPECT_EQ(comment->toPlainText(), "Short. Normal sinus rhythm.");
    PickFromList(list, 0);
    EXPECT_EQ(comment->toPlainText(), "Short. Normal sinus rhythm. Normal sinus rhythm.");
    EXPECT_EQ(doc.m_summaryText, "Short. Normal sinus rhythm. Normal sinus rhythm.");
    PickFromList(list, 1);
    EXPECT_TRUE(TakeMessages().empty());
    PickFromList(list, 1);
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Only part of the comment for selected title will be printed."});
    EXPECT_EQ(comment->toPlainText().size(), 1000);

    // "<-----" carries an inserted comment back with the figures the live handlers did not store.
    comment->setPlainText("Short.");
    PickFromList(list, 0);
    Edit(page, Events::kLongestVTach)->setText("4.5");
    page.BackButton()->click();
    EXPECT_EQ(page.result(), Events::kBack);
    EXPECT_EQ(doc.m_summaryText, "Short. Normal sinus rhythm.");
    EXPECT_EQ(doc.m_longestVTach, 4.5f);
}

TEST_F(SummaryDetailsTest, OkChecksTheTimesAndSavesTheTestDocument)
{
    MakeTestFiles();
    {
        Events page;
        page.SetDocument(&doc);
        page.OnInitDialog();
        page.show();
        Edit(page, Events::kStEpisodeHour)->setText("24");
        EXPECT_FALSE(page.OnOK());
        Edit(page, Events::kStEpisodeHour)->setText("2");
        Edit(page, Events::kPositiveMinute)->setText("60");
        EXPECT_FALSE(page.OnOK());
        EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Enter hour less than 24 ...!",
                                                            "Enter minute less than 60...!"}));
        Edit(page, Events::kPositiveMinute)->setText("6");
        Edit(page, Events::kVeTotal)->setText("121");
        Edit(page, Events::kDoctor)->setText("Dr B");
        Child<QPlainTextEdit>(page, "1018")->appendPlainText("Reviewed.");
        EXPECT_TRUE(page.OnOK());
    }
    COndrimaDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(doc.BuildTestFileName("hol")));
    EXPECT_EQ(reopened.m_veTotal, 121);
    EXPECT_EQ(reopened.m_doctor, "Dr B");
    EXPECT_EQ(reopened.m_longestStEpisodeHour, 2);
    EXPECT_EQ(reopened.m_maxPositiveStMinute, 6);
    EXPECT_EQ(reopened.m_summaryText, doc.m_summaryText);
    EXPECT_NE(reopened.m_summaryText.find("Ventricular ectopic beats totalled 121"), std::string::npos);
    EXPECT_NE(reopened.m_summaryText.find("\r\nReviewed."), std::string::npos);
}

} // namespace
