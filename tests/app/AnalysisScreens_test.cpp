// The analysis screens through the real main view on the real 30-minute
// recording: beat selection finds the reference beat and takes one picked by
// hand, the classification runs in idle time to the end while events go on,
// the template pages show what the headless classification makes, a template
// relabelled PVC takes its beats with it, the similar-beats screen pages a
// template's beats and relabels two of them, and View Trends stores the same
// beat list as the headless path plus the relabelling. Pictures of every
// screen go to screens/ in the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ViewDriving.h"
#include "WorkingFolder.h"
#include "analysis/CMedianCalculator.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "classify/HeadlessClassification.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CBeatSelectionPanel.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/CTemplateEditor.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/PaneHost.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"
#include "support/qt/ImageColours.h"

namespace fs = std::filesystem;

namespace {

constexpr QRgb kNavy = 0xFF000080;

struct ReferenceBeatAnnotation {
    int sample;
    char label;
};

std::vector<ReferenceBeatAnnotation> ReadAnnotations(const fs::path& csv)
{
    std::vector<ReferenceBeatAnnotation> beats;
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto comma = line.find(',');
        if (comma != std::string::npos && comma + 1 < line.size())
            beats.push_back({std::stoi(line.substr(0, comma)), line[comma + 1]});
    }
    return beats;
}

QPoint CentreOfPane(int pane)
{
    const CanvasRect r = g_pDisplayManager->GetPaneWindowRect(pane);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A pixel of a pane's image inside its frame.
QRgb PaneBackground(int pane)
{
    return g_pDisplayManager->GetPane(pane)->Image().pixel(3, 3);
}

bool PaneHasColour(int pane, QRgb colour)
{
    return testsupport::HasColour(g_pDisplayManager->GetPane(pane)->Image(), colour);
}

class AnalysisScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        NEED_SHARED_DATA("mitdb-100.ecg", "mitdb-100.beats.csv");
        const fs::path shared = testsupport::SharedDataDir();
        m_ecg = shared / "mitdb-100.ecg";
        m_annotations = ReadAnnotations(shared / "mitdb-100.beats.csv");
        ASSERT_TRUE(PrepareViewFolder(m_work.path()));
        // A test of the recording, as a download leaves it: its document and samples.
        classify::Options options;
        options.sampleFile = m_ecg.string();
        options.folder = m_tests.path().string();
        const classify::Result made = classify::Classify(options);
        ASSERT_TRUE(made.ok) << made.error;
        m_base = made.baseName;
        WatchModalUi(m_watcher, [this] { AnswerModalUi(); });
        ASSERT_TRUE(theApp.InitInstance({}));
        m_boxes.clear();
        m_view = theApp.View();
        m_view->SetFileChooser(RegistryTestChooser(m_base + ".hol"));
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        m_watcher.stop();
    }

    // The program's boxes are noted and answered from the queue (OK when it
    // is empty); a popup menu gets the item asked for, or is dismissed.
    void AnswerModalUi()
    {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (action->text() == m_menuChoice)
                    menu->setActiveAction(action);
            QTest::keyClick(menu, m_menuChoice.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
            m_menus.push_back(m_menuChoice);
            return;
        }
        AnswerMessageBox(m_lastBox, m_boxes, m_answers);
    }

    void Shot(const std::string& name) { ShootMainFrame("Analysis-" + name); }
    void Click(QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(m_view, Qt::LeftButton, modifiers, point);
        Settle();
    }
    void RightClick(QPoint point, const QString& choice)
    {
        m_menuChoice = choice;
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, m_view->mapToGlobal(point));
        QApplication::sendEvent(m_view, &event);
        Settle();
    }
    void Key(Qt::Key key)
    {
        QTest::keyClick(m_view, key);
        Settle();
    }
    // ReAnalyse, Classify Beat, Start: the classification under way.
    void ClassifyAgain()
    {
        m_view->OnReanalyseTest();
        ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
        m_view->ShowBeatSelection();
        Settle();
        ASSERT_NE(g_pBeatSelectionPanel, nullptr);
        g_pBeatSelectionPanel->Button(CBeatSelectionPanel::kIdStartClassification)->click();
        Settle();
        ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::TemplateClassification);
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        ASSERT_GT(theApp.GetClassifiedRecordCount(), 0);
    }

    fs::path m_ecg;
    std::vector<ReferenceBeatAnnotation> m_annotations;
    testsupport::ScratchDir m_work;
    testsupport::ScratchDir m_tests;
    testsupport::ScratchDir m_headless;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    std::string m_base;
    COndrimaView* m_view = nullptr;
    QTimer m_watcher;
    QPointer<QWidget> m_lastBox;
    std::vector<QString> m_boxes;
    std::vector<int> m_answers;
    QString m_menuChoice;
    std::vector<QString> m_menus;
};

TEST_F(AnalysisScreens, FromTheReferenceBeatToTheReviewOfARelabelledAnalysis)
{
    // ---- Beat selection: the reference beat found by itself ----------------------
    m_view->OnReanalyseTest();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
    m_view->ShowBeatSelection();
    Settle();
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::BeatSelection);
    CBeatSelectionPanel* selection = g_pBeatSelectionPanel;
    ASSERT_NE(selection, nullptr);
    COndrimaDoc* doc = theApp.Document();
    int start = 0, end = 0;
    doc->GetAnalysisRange(start, end);
    ASSERT_GT(end, start);
    // The pipeline's first Normal beat, where the recording has it.
    BeatNode first;
    ASSERT_TRUE(g_pBeatList->GetBeat(g_pMedianCalculator->GetFirstNormalBeatIndex(), first));
    EXPECT_EQ(first.beatClass, kBeatNormal);
    EXPECT_EQ(first.position, start);
    EXPECT_EQ(first.rr, end - start);
    bool annotated = false;
    for (const ReferenceBeatAnnotation& a : m_annotations)
        annotated = annotated || (a.label == 'N' && a.sample >= start - 15 && a.sample <= end + 15);
    EXPECT_TRUE(annotated) << "reference beat " << start << ".." << end;
    EXPECT_EQ(selection->GetCurrentBeat(), start / 800);
    EXPECT_EQ(selection->GetLastBeatIndex(), 180552 / 800 - 1);
    EXPECT_EQ(g_pSettings->GetCurrentPosition(), start / 800 * 800);
    EXPECT_TRUE(PaneHasColour(1, 0xFFFF00FF)) << "the reference beat in magenta";
    Shot("BeatSelection");

    // The arrows page and never go before the reference beat's screen.
    const int firstScreen = selection->GetCurrentBeat();
    Key(Qt::Key_Right);
    EXPECT_EQ(selection->GetCurrentBeat(), firstScreen + 1);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(selection->GetCurrentBeat(), firstScreen);

    // An arrow pressed in the channel combo pages and leaves the channel.
    selection->ChannelCombo()->setFocus();
    QTest::keyClick(selection->ChannelCombo(), Qt::Key_Right);
    Settle();
    EXPECT_EQ(selection->GetCurrentBeat(), firstScreen + 1);
    EXPECT_EQ(selection->ChannelCombo()->currentIndex(), 0);
    Key(Qt::Key_Left);
    // Reverse polarity turns the analysis channel over, and only it.
    selection->PolarityCheck()->click();
    EXPECT_EQ(doc->GetChannelInversion(0), 1);
    EXPECT_EQ(doc->GetChannelInversion(1), 0);
    EXPECT_EQ(doc->GetChannelInversion(2), 0);
    selection->PolarityCheck()->click();
    EXPECT_EQ(doc->GetChannelInversion(0), 0);

    // The gain cycle runs through the button and comes back to 1.0.
    for (int i = 0; i < 6; ++i)
        selection->Button(CBeatSelectionPanel::kIdGain)->click();
    EXPECT_EQ(selection->State().Gain(), 1.0f);
    EXPECT_EQ(doc->GetGainCode(), 2.0f);
    EXPECT_EQ(g_pDisplayManager->Gain(), 1.0f);

    // ---- The reference beat picked by hand, with two clicks on the strips --------
    const CanvasRect strips = g_pDisplayManager->GetPaneWindowRect(1);
    const int y = (strips.top + strips.bottom) / 2;
    const int x1 = strips.left + (strips.right - strips.left) / 3;
    const int x2 = x1 + 30;
    selection->Button(CBeatSelectionPanel::kIdSelectManually)->click();
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickReferenceBeat);
    // A second click left of the first is refused and the pick starts again.
    Click(QPoint(x2, y));
    Click(QPoint(x1, y));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Please select Valid Beat For Analysis?");
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickReferenceBeat);
    // No to the question keeps the mode for a new pick; Yes takes it.
    m_answers = {kResultRetryOrNo, kResultOk};
    Click(QPoint(x1, y));
    Click(QPoint(x2, y));
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickReferenceBeat);
    Click(QPoint(x1, y));
    Click(QPoint(x2, y));
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[2], "Is this Beat Ok For Analysis?");
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
    doc->GetAnalysisRange(start, end);
    const int screenStart = selection->GetCurrentBeat() * 800;
    EXPECT_EQ(start, g_pDisplayManager->XToSampleOnPage(x1, 0, selection->GetCurrentBeat()));
    EXPECT_EQ(end, g_pDisplayManager->XToSampleOnPage(x2, 0, selection->GetCurrentBeat()));
    EXPECT_GE(start, screenStart);
    EXPECT_LT(start, end);
    EXPECT_LT(end, screenStart + 800);
    m_boxes.clear();

    // ---- Template classification in idle time ----------------------------------
    selection->Button(CBeatSelectionPanel::kIdStartClassification)->click();
    Settle();
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::TemplateClassification);
    ASSERT_NE(g_pClassificationPanel, nullptr);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickTemplate);
    EXPECT_FALSE(g_pClassificationPanel->Button(CClassificationControlPanel::kIdViewTrends)->isEnabled());
    // Events go on between the slices: a timer of the event loop sees the
    // classification under way.
    std::vector<int> seen;
    QTimer observer;
    observer.setInterval(1);
    QObject::connect(&observer, &QTimer::timeout, [&] { seen.push_back(theApp.GetClassifiedRecordCount()); });
    observer.start();
    for (int i = 0; i < 200000 && !theApp.IsClassificationFinished(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    observer.stop();
    ASSERT_TRUE(theApp.IsClassificationFinished());
    const int records = theApp.GetClassifiedRecordCount();
    EXPECT_EQ(records, 180552 / 600);
    int underWay = 0;
    for (int r : seen)
        underWay += r > 0 && r < records;
    EXPECT_GT(underWay, 10) << "the event loop ran while the classification did";
    Settle();
    EXPECT_TRUE(g_pClassificationPanel->Button(CClassificationControlPanel::kIdViewTrends)->isEnabled());
    Shot("TemplateClassification");

    // The pages show the templates the headless classification makes from the
    // same reference beat and gain.
    classify::Options options;
    options.sampleFile = m_ecg.string();
    options.folder = m_headless.path().string();
    options.gainCode = g_pSettings->GetGainCode();
    options.analysisStart = start;
    const classify::Result headless = classify::Classify(options);
    ASSERT_TRUE(headless.ok) << headless.error;
    ASSERT_EQ(g_pTemplate->GetTemplateCount(), headless.templates);
    CTemplate headlessTemplates;
    ASSERT_TRUE(headlessTemplates.ReadTemplateFile(headless.baseName + ".tpt"));
    for (int t = 0; t < headless.templates; ++t) {
        EXPECT_EQ(g_pTemplate->GetClass(t), headlessTemplates.GetClass(t)) << t;
        EXPECT_EQ(g_pTemplate->GetBeatCount(t), headlessTemplates.GetBeatCount(t)) << t;
    }
    EXPECT_EQ(g_pClassificationPanel->GetPageCount(), (headless.templates + 14) / 15);
    {
        CanvasTextLog texts;
        g_pClassificationPanel->DrawTemplatePage();
        for (int t = 0; t < std::min(headless.templates, 15); ++t) {
            bool number = false, label = false;
            for (const CanvasTextRecord& r : texts.records) {
                number = number || r.text == StrFormat("%3d", t + 1);
                label =
                    label || r.text == CClassificationControlPanel::GetLabelName(g_pTemplate->GetClass(t));
            }
            EXPECT_TRUE(number && label) << t;
        }
    }
    ASSERT_GE(headless.templates, 2);

    // Ctrl clicks select and unselect templates on navy thumbnails.
    Click(CentreOfPane(3), Qt::ControlModifier);
    EXPECT_TRUE(m_view->GetMultiSelection());
    EXPECT_EQ(PaneBackground(3), kNavy);
    Click(CentreOfPane(2), Qt::ControlModifier);
    Shot("TemplatesSelected");
    Click(CentreOfPane(3), Qt::ControlModifier);
    Click(CentreOfPane(2), Qt::ControlModifier);
    EXPECT_FALSE(m_view->GetMultiSelection());
    EXPECT_NE(PaneBackground(2), kNavy);
    // A thumbnail without a template.
    if (headless.templates < 15) {
        Click(CentreOfPane(2 + headless.templates));
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], "Template not detected...!");
        m_boxes.clear();
    }

    // ---- The first template relabelled PVC takes every beat of it along ---------
    const int relabelled = 0;
    ASSERT_EQ(g_pTemplate->GetClass(relabelled), kBeatNormal);
    const std::vector<int> templateBeats = g_pBeatList->GetBeatsOfTemplate(relabelled);
    RightClick(CentreOfPane(2 + relabelled), QStringLiteral("PVC"));
    ASSERT_EQ(m_menus.size(), 1u);
    EXPECT_EQ(g_pTemplate->GetClass(relabelled), kBeatPvc);
    EXPECT_EQ(g_pSettings->GetSelectedTemplate(), relabelled);
    for (int i : templateBeats) {
        BeatNode beat;
        g_pBeatList->GetBeat(i, beat);
        ASSERT_EQ(beat.beatClass, kBeatPvc) << i;
    }
    {
        CanvasTextLog texts;
        g_pClassificationPanel->DrawTemplateLabels();
        bool pvc = false;
        for (const CanvasTextRecord& r : texts.records)
            pvc = pvc || r.text == "PVC";
        EXPECT_TRUE(pvc);
    }

    // ---- Similar beats: the template's beats paged ---------------------------------
    Click(CentreOfPane(2 + relabelled));
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::SimilarBeats);
    CTemplateEditor* editor = g_pTemplateEditor;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::SimilarBeats);
    const int beats = static_cast<int>(templateBeats.size());
    ASSERT_GT(beats, 57);
    EXPECT_EQ(editor->GetBeatCount(), beats);
    EXPECT_EQ(editor->GetScrollCount(), (beats + 27) / 28);
    for (int i = 0; i < beats; ++i)
        ASSERT_EQ(editor->GetBeatListIndex(i), templateBeats[static_cast<std::size_t>(i)]);
    Shot("SimilarBeats");
    Key(Qt::Key_Right);
    EXPECT_EQ(editor->GetPage(), 1);
    for (int pane = 2; pane <= 29; ++pane)
        EXPECT_TRUE(PaneHasColour(pane, 0xFFFFFF96)) << pane;
    // Beat 30 alone: the second thumbnail of the second page.
    Click(CentreOfPane(4));
    EXPECT_FALSE(editor->IsPageMode());
    EXPECT_EQ(editor->GetCurrentBeat(), 30);
    EXPECT_EQ(editor->GetScrollCount(), beats);
    Shot("SimilarBeatAlone");
    Key(Qt::Key_Right);
    EXPECT_EQ(editor->GetCurrentBeat(), 31);
    Key(Qt::Key_Left);
    // Back to its page, the beat marked in magenta.
    editor->Button(CTemplateEditor::kIdBack)->click();
    Settle();
    EXPECT_TRUE(editor->IsPageMode());
    EXPECT_EQ(editor->GetPage(), 1);
    EXPECT_TRUE(PaneHasColour(4, 0xFFFF00FF));
    EXPECT_FALSE(PaneHasColour(5, 0xFFFF00FF));

    // Two beats selected with Ctrl and relabelled Noise: a template of their own.
    Click(CentreOfPane(5), Qt::ControlModifier);
    Click(CentreOfPane(7), Qt::ControlModifier);
    EXPECT_TRUE(m_view->GetMultiSelection());
    EXPECT_EQ(PaneBackground(5), kNavy);
    const int movedA = editor->GetBeatListIndex(31);
    const int movedB = editor->GetBeatListIndex(33);
    const int templatesBefore = g_pTemplate->GetTemplateCount();
    RightClick(CentreOfPane(5), QStringLiteral("Noise"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Renaming of all seleceted Beats is complete");
    m_boxes.clear();
    EXPECT_FALSE(m_view->GetMultiSelection());
    ASSERT_EQ(g_pTemplate->GetTemplateCount(), templatesBefore + 1);
    const int noiseTemplate = templatesBefore;
    EXPECT_EQ(g_pTemplate->GetClass(noiseTemplate), kBeatNoise);
    EXPECT_EQ(g_pTemplate->GetBeatCount(noiseTemplate), 2);
    EXPECT_EQ(g_pTemplate->GetBeatCount(relabelled), beats - 2);
    // The screen shows what is left of the template.
    EXPECT_EQ(editor->GetBeatCount(), beats - 2);

    // Back on the pages leaves for template classification, finished: View Trends is on.
    editor->Button(CTemplateEditor::kIdBack)->click();
    Settle();
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::TemplateClassification);
    ASSERT_NE(g_pClassificationPanel, nullptr);
    EXPECT_TRUE(g_pClassificationPanel->Button(CClassificationControlPanel::kIdViewTrends)->isEnabled());
    Shot("TemplateClassificationAfterRelabelling");

    // ---- View Trends: the headless beat list with the relabelling -------------------
    g_pClassificationPanel->Button(CClassificationControlPanel::kIdViewTrends)->click();
    Settle();
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::Review);
    // The committed analysis replaces the one kept aside while it was made.
    for (const char* extension : {"hol", "trd", "bit", "tpt"})
        EXPECT_FALSE(fs::exists(m_base + "." + extension + ".previous")) << extension;
    CBeatList stored;
    ASSERT_TRUE(stored.ReadBeatFile(m_base + ".bit"));
    CBeatList expected;
    ASSERT_TRUE(expected.ReadBeatFile(headless.baseName + ".bit"));
    ASSERT_EQ(stored.GetCount(), expected.GetCount());
    std::vector<bool> inRelabelled(static_cast<std::size_t>(expected.GetCount()), false);
    for (int i : templateBeats)
        inRelabelled[static_cast<std::size_t>(i)] = true;
    for (int i = 0; i < expected.GetCount(); ++i) {
        BeatNode s, e;
        stored.GetBeat(i, s);
        expected.GetBeat(i, e);
        if (inRelabelled[static_cast<std::size_t>(i)])
            e.beatClass = kBeatPvc;
        if (i == movedA || i == movedB) {
            e.beatClass = kBeatNoise;
            e.templateIndex = noiseTemplate;
        }
        ASSERT_EQ(s.position, e.position) << i;
        ASSERT_EQ(s.rr, e.rr) << i;
        ASSERT_EQ(s.beatClass, e.beatClass) << i;
        ASSERT_EQ(s.templateIndex, e.templateIndex) << i;
    }
    CTemplate storedTemplates;
    ASSERT_TRUE(storedTemplates.ReadTemplateFile(m_base + ".tpt"));
    EXPECT_EQ(storedTemplates.GetTemplateCount(), headless.templates + 1);
    EXPECT_EQ(storedTemplates.GetClass(relabelled), kBeatPvc);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
}

} // namespace

namespace {

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a test's document, trend, beat and template files.
std::vector<std::string> AnalysisFiles(const std::string& base)
{
    std::vector<std::string> bytes;
    for (const char* extension : {"hol", "trd", "bit", "tpt"})
        bytes.push_back(FileBytes(base + "." + extension));
    return bytes;
}

// The old analysis is there whole and nothing is left aside.
void ExpectTheOldAnalysis(const std::string& base, const std::vector<std::string>& before)
{
    EXPECT_TRUE(AnalysisFiles(base) == before) << "the old analysis is not there whole";
    for (const char* extension : {"hol", "trd", "bit", "tpt"})
        EXPECT_FALSE(fs::exists(base + "." + extension + ".previous")) << extension;
}

} // namespace

// A beat file one byte short: the review is told which file and what could be
// read, and shows those beats; a save over the file asks first, keeps the
// file on No, and on Yes copies it aside before the beats read replace it.
TEST_F(AnalysisScreens, ADamagedBeatFileIsToldShownAndReplacedOnlyWhenTheUserAgrees)
{
    const fs::path bit = m_base + ".bit";
    const fs::path hol = m_base + ".hol";
    CBeatList whole;
    ASSERT_TRUE(whole.ReadBeatFile(bit.string()));
    fs::resize_file(bit, fs::file_size(bit) - 1);
    const std::string damaged = FileBytes(bit);
    const std::string document = FileBytes(hol);

    m_view->OnReviewTest();
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::Review);
    ASSERT_EQ(m_boxes.size(), 1u);
    const std::string told = m_boxes[0].toStdString();
    EXPECT_NE(told.find(bit.filename().string()), std::string::npos) << told;
    EXPECT_NE(told.find(StrFormat("%d of %d beats", whole.GetCount() - 1, whole.GetCount())),
              std::string::npos)
        << told;
    ASSERT_NE(g_pBeatList, nullptr);
    EXPECT_EQ(g_pBeatList->GetCount(), whole.GetCount() - 1);

    // Edit Templates, View Trends: told no more, asked, and No keeps every file.
    m_boxes.clear();
    m_view->ShowTemplateClassification(9);
    Settle();
    EXPECT_TRUE(m_boxes.empty());
    m_answers = {kResultCancelOrNo};
    g_pClassificationPanel->Button(CClassificationControlPanel::kIdViewTrends)->click();
    Settle();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].toStdString().find(bit.filename().string() + ".damaged"), std::string::npos);
    EXPECT_TRUE(FileBytes(bit) == damaged);
    EXPECT_TRUE(FileBytes(hol) == document);
    EXPECT_FALSE(fs::exists(bit.string() + ".damaged"));

    // Yes: the damaged file is kept aside, and the beats read are saved.
    m_answers = {kResultYes};
    g_pClassificationPanel->Button(CClassificationControlPanel::kIdViewTrends)->click();
    Settle();
    EXPECT_TRUE(FileBytes(bit.string() + ".damaged") == damaged);
    CBeatList saved;
    std::string problem;
    EXPECT_TRUE(saved.ReadBeatFile(bit.string(), &problem)) << problem;
    EXPECT_EQ(saved.GetCount(), whole.GetCount() - 1);
}

// A template file with a count of -1 is told in the same way, and kept.
TEST_F(AnalysisScreens, ADamagedTemplateFileIsToldAndKept)
{
    const fs::path tpt = m_base + ".tpt";
    {
        std::fstream f(tpt, std::ios::in | std::ios::out | std::ios::binary);
        const char minusOne[4] = {'\xff', '\xff', '\xff', '\xff'};
        f.seekp(4);
        f.write(minusOne, 4);
    }
    const std::string damaged = FileBytes(tpt);
    m_view->OnReviewTest();
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::Review);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].toStdString().find(tpt.filename().string()), std::string::npos);
    m_view->ShowTemplateClassification(9);
    Settle();
    m_answers = {kResultCancelOrNo};
    g_pClassificationPanel->Button(CClassificationControlPanel::kIdViewTrends)->click();
    Settle();
    EXPECT_TRUE(FileBytes(tpt) == damaged);
}

// ReAnalyse on a test whose recording is gone, or is a FIFO: refused with the
// reason, and the analysis files are as they were.
TEST_F(AnalysisScreens, ReanalysisWithoutARecordingIsRefusedAndLosesNothing)
{
    const fs::path ecg = m_base + ".ecg";
    for (const bool fifo : {false, true}) {
        fs::remove(ecg);
        if (fifo) {
            ASSERT_EQ(::mkfifo(ecg.c_str(), 0600), 0);
        }
        std::vector<std::string> before;
        for (const char* extension : {"hol", "trd", "bit", "tpt"})
            before.push_back(FileBytes(m_base + "." + extension));
        m_boxes.clear();
        m_view->OnReanalyseTest();
        Settle();
        EXPECT_EQ(m_view->BuiltScreen(), ScreenMode::Idle) << fifo;
        bool told = false;
        for (const QString& box : m_boxes)
            told = told || box.toStdString().find(ecg.filename().string() + " cannot be analysed again") !=
                               std::string::npos;
        EXPECT_TRUE(told) << fifo;
        std::vector<std::string> after;
        for (const char* extension : {"hol", "trd", "bit", "tpt"})
            after.push_back(FileBytes(m_base + "." + extension));
        EXPECT_TRUE(after == before) << fifo;
    }
    // From the review screen the review stays.
    m_view->OnReviewTest();
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::Review);
    m_view->ShowFullDisclosure(true);
    EXPECT_EQ(m_view->BuiltScreen(), ScreenMode::Review);
}

// ReAnalyse, Classify Beat, Exit: the old analysis, edits and all, is there
// again, byte for byte.
TEST_F(AnalysisScreens, LeavingAReanalysisBeforeItsCommitGivesTheOldAnalysisBack)
{
    const std::vector<std::string> before = AnalysisFiles(m_base);
    ClassifyAgain();
    if (HasFatalFailure())
        return;
    m_boxes.clear();
    m_answers = {kResultYes};
    g_pClassificationPanel->Button(CClassificationControlPanel::kIdExit)->click();
    Settle();
    EXPECT_EQ(m_view->BuiltScreen(), ScreenMode::Idle);
    ExpectTheOldAnalysis(m_base, before);
    ASSERT_GE(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes.back().toStdString(),
              "The test was not analysed again: its previous analysis, with every edit of it, is kept.");
}

// A screen change during a reanalysis decides nothing: the new analysis
// stays open beside the test's untouched files until the user leaves it.
TEST_F(AnalysisScreens, AScreenChangeLeavesTheReanalysisToTheUser)
{
    const std::vector<std::string> before = AnalysisFiles(m_base);
    ClassifyAgain();
    if (HasFatalFailure())
        return;
    COndrimaDoc* doc = m_view->GetDocument();
    ASSERT_NE(doc->Change(), nullptr);
    const std::string stagedTrends = doc->CurrentTestFile("trd");
    ASSERT_NE(stagedTrends, m_base + ".trd");
    m_boxes.clear();
    m_view->ShowIdleScreen();
    EXPECT_NE(doc->Change(), nullptr);
    EXPECT_TRUE(fs::exists(stagedTrends));
    ExpectTheOldAnalysis(m_base, before);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
    // The user's leaving ends it: what it wrote goes, the test is as it was.
    m_view->LeaveReanalysis();
    EXPECT_EQ(doc->Change(), nullptr);
    EXPECT_FALSE(fs::exists(stagedTrends));
    ExpectTheOldAnalysis(m_base, before);
}

// A reanalysis the program did not live to end (the old document copied
// aside, the beat and trend files moved aside, a partial new beat file in
// their place): the next open of the test puts the old analysis back whole and
// says so.
TEST_F(AnalysisScreens, AReanalysisCutShortGivesTheOldAnalysisBackAtTheNextOpen)
{
    const std::vector<std::string> before = AnalysisFiles(m_base);
    fs::copy_file(m_base + ".hol", m_base + ".hol.previous");
    for (const char* extension : {"trd", "bit"})
        fs::rename(m_base + "." + extension, m_base + "." + extension + ".previous");
    {
        std::ofstream partial(m_base + ".bit", std::ios::binary);
        partial << "partial";
    }
    m_boxes.clear();
    m_view->OnReviewTest();
    ASSERT_EQ(m_view->BuiltScreen(), ScreenMode::Review);
    ExpectTheOldAnalysis(m_base, before);
    bool told = false;
    for (const QString& box : m_boxes)
        told = told || box.toStdString().find("A reanalysis of this test was cut short") != std::string::npos;
    EXPECT_TRUE(told);
}
