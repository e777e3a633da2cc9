// The template classification and similar-beats panels on templates and
// beats made in code, over the screens' real layouts: what the thumbnail
// panes show page by page, the typed page, the selection handed to the
// relabelling, leaving the screen, and a template that loses its beats under
// the screen.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/CBeatList.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "display/CDisplayManager.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/CTemplateEditor.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/PaneHost.h"
#include "support/FakeReporter.h"
#include "support/qt/FakeViewHost.h"
#include "support/qt/ImageColours.h"

namespace fs = std::filesystem;

namespace {

constexpr QRgb kCyan = 0xFF00FFFF;
constexpr QRgb kNavy = 0xFF000080;

std::string Layout(const char* name)
{
    return (fs::path(std::getenv("HOLTER_SOURCE_DIR")) / "resources" / name).string();
}

bool PaneHasColour(int pane, QRgb colour)
{
    return testsupport::HasColour(g_pDisplayManager->GetPane(pane)->Image(), colour);
}

// The rightmost column of a thumbnail's waveform, left of its captions (the
// label is cyan too); -1 for none.
int RightmostColumn(int pane, QRgb colour)
{
    const QImage& image = g_pDisplayManager->GetPane(pane)->Image();
    for (int x = image.width() * 3 / 4; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == colour)
                return x;
    return -1;
}

// A beat of `length` samples: a spike in its first fifth.
std::vector<std::uint8_t> Waveform(int length)
{
    std::vector<std::uint8_t> w(static_cast<std::size_t>(length), 128);
    for (int i = 0; i < length; ++i)
        w[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(128 + (i % 7) * 9);
    return w;
}

class ClassificationPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.resize(1024, 740);
        m_view.screen = ScreenMode::TemplateClassification;
        m_view.objects.settings.Reset(std::make_unique<CSettings>());
        CTemplate* templates = m_view.objects.templates.Reset(std::make_unique<CTemplate>());
        // Sixteen templates, each of its own class so none matches another.
        for (int t = 0; t < 16; ++t) {
            const std::vector<std::uint8_t> w = Waveform(t == 0 ? 80 : 52);
            templates->AddTemplate(w.data(), static_cast<int>(w.size()), t % 2 ? kBeatPvc : kBeatNormal);
        }
        m_view.objects.displayManager.Reset(std::make_unique<CDisplayManager>(
            Layout("TemplateClassification.cfg"), 7, &m_view, m_view.size()));
        m_view.show();
        auto panel = std::make_unique<CClassificationControlPanel>();
        m_panel = panel.get();
        m_view.objects.panel.Reset(std::move(panel));
        m_panel->Create();
    }

    testsupport::FakeViewHost m_view;
    testsupport::FakeReporter m_reporter;
    CClassificationControlPanel* m_panel = nullptr;
};

TEST_F(ClassificationPanel, SixteenTemplatesGiveASecondPageOfOneThumbnail)
{
    EXPECT_EQ(m_view.interactionMode, InteractionMode::PickTemplate);
    EXPECT_EQ(m_panel->GetPageCount(), 2);
    for (int pane = 2; pane <= 16; ++pane)
        EXPECT_TRUE(PaneHasColour(pane, kCyan)) << pane;
    EXPECT_FALSE(m_panel->Button(CClassificationControlPanel::kIdPrevious)->isEnabled());
    EXPECT_TRUE(m_panel->Button(CClassificationControlPanel::kIdNext)->isEnabled());
    QTest::keyClick(m_panel, Qt::Key_Right);
    EXPECT_EQ(m_panel->GetPage(), 1);
    EXPECT_EQ(g_pSettings->GetTemplatePage(), 1);
    EXPECT_EQ(m_panel->PageEdit()->text(), "2");
    EXPECT_TRUE(PaneHasColour(2, kCyan));
    for (int pane = 3; pane <= 16; ++pane)
        EXPECT_FALSE(PaneHasColour(pane, kCyan)) << pane;
    EXPECT_TRUE(m_panel->Button(CClassificationControlPanel::kIdPrevious)->isEnabled());
    EXPECT_FALSE(m_panel->Button(CClassificationControlPanel::kIdNext)->isEnabled());
    // Right on the last page changes nothing.
    QTest::keyClick(m_panel, Qt::Key_Right);
    EXPECT_EQ(m_panel->GetPage(), 1);
}

// The view's clicks and label menus find their template through the pane:
// panes 2 .. 16 are the page's fifteen thumbnails, whether a template is
// there or not, and no other pane is one.
TEST_F(ClassificationPanel, EachThumbnailPaneStandsForATemplateOfThePageShown)
{
    const struct {
        int page, pane, t;
    } cases[] = {
        {0, 0, -1}, {0, 1, -1}, {0, 2, 0}, {0, 16, 14}, {0, 17, -1}, {1, 2, 15}, {1, 3, 16}, {1, 16, 29},
    };
    for (const auto& c : cases) {
        while (m_panel->GetPage() < c.page)
            m_panel->NextPage();
        EXPECT_EQ(m_panel->TemplateAtPane(c.pane), c.t) << c.page << " " << c.pane;
    }
}

TEST_F(ClassificationPanel, AWaveformLongerThanFiftyTwoSamplesShowsItsFirstFiftyTwo)
{
    // Template 0 has 80 samples, template 3 (below it, in a pane of the same
    // width) the same first 52 only.
    EXPECT_EQ(g_pTemplate->GetLength(0), 80);
    EXPECT_EQ(RightmostColumn(2, kCyan), RightmostColumn(5, kCyan));
}

// A template too tall for its thumbnail (noise over the whole range) is drawn
// smaller and says at what gain; the others, which fit, say nothing of it.
TEST_F(ClassificationPanel, ATemplateTallerThanItsThumbnailShowsItsGain)
{
    std::vector<std::uint8_t> noise(52);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = i % 2 ? 255 : 0;
    g_pTemplate->AddTemplate(noise.data(), static_cast<int>(noise.size()), kBeatNoise); // template 17, page 2
    CanvasTextLog log;
    m_panel->NextPage();
    std::vector<std::string> gains;
    for (const auto& r : log.records)
        if (r.text.rfind("Gain : ", 0) == 0)
            gains.push_back(r.text);
    ASSERT_EQ(gains.size(), 1u);
    const float gain = std::stof(gains[0].substr(7));
    EXPECT_GT(gain, 0.0f);
    EXPECT_LT(gain, 1.0f);
    EXPECT_TRUE(PaneHasColour(3, kCyan));
}

TEST_F(ClassificationPanel, TypedPageNumbers)
{
    QLineEdit* edit = m_panel->PageEdit();
    const struct {
        const char* typed;
        const char* message;
        int page;
    } cases[] = {
        {"0", "Invalid page no !!!", 0},
        {"3", "Enter a value less than 2 !!", 0},
        {"2", nullptr, 1},
    };
    for (const auto& c : cases) {
        m_reporter.messages.clear();
        edit->setText(c.typed);
        emit edit->editingFinished();
        if (c.message) {
            ASSERT_EQ(m_reporter.messages.size(), 1u) << c.typed;
            EXPECT_EQ(m_reporter.messages[0].text, c.message);
            EXPECT_EQ(m_reporter.messages[0].title, "Attention Please !");
        } else {
            EXPECT_TRUE(m_reporter.messages.empty());
        }
        EXPECT_EQ(m_panel->GetPage(), c.page) << c.typed;
        EXPECT_EQ(edit->text().toInt(), c.page + 1) << c.typed;
    }
    // The typed page shows with GoToPage.
    EXPECT_TRUE(PaneHasColour(3, kCyan));
    m_panel->Button(CClassificationControlPanel::kIdGoToPage)->click();
    EXPECT_FALSE(PaneHasColour(3, kCyan));
}

TEST_F(ClassificationPanel, SelectionGoesToTheRelabellingWithinTheTemplatesInUse)
{
    m_panel->OnTemplateClick(3, 9);
    m_panel->OnTemplateClick(7, 9);
    EXPECT_TRUE(m_view.multiSelection);
    EXPECT_EQ(g_pDisplayManager->GetPane(5)->Image().pixel(4, 4), kNavy);
    EXPECT_EQ(g_pDisplayManager->GetPane(9)->Image().pixel(4, 4), kNavy);
    // A template index past the set (the selection has room for 2,000).
    m_panel->OnTemplateClick(40, 9);
    EXPECT_EQ(m_panel->GetSelectedTemplates(), (std::vector<int>{3, 7}));
    EXPECT_TRUE(m_panel->GetSelectedTemplates().empty());
    // Flags 13 (Ctrl and Shift) do nothing; Shift without an anchor selects from the first.
    m_panel->OnTemplateClick(2, 13);
    EXPECT_EQ(m_panel->Selection().SelectedCount(), 0);
    m_panel->OnTemplateClick(5, 5);
    EXPECT_EQ(m_panel->GetSelectedTemplates(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // A plain click opens the template's beats and drops the selection.
    m_panel->OnTemplateClick(9, 9);
    m_panel->OnTemplateClick(4, 1);
    EXPECT_FALSE(m_view.multiSelection);
    EXPECT_EQ(g_pSettings->GetSelectedTemplate(), 4);
    EXPECT_EQ(m_view.switches, (std::vector<QString>{"ShowSimilarBeats"}));
}

TEST_F(ClassificationPanel, ExitAsksAndNoKeepsTheScreen)
{
    m_reporter.answers = {kResultCancelOrNo, kResultYes};
    m_panel->ConfirmExit();
    EXPECT_TRUE(m_view.switches.empty());
    EXPECT_EQ(m_view.interactionMode, InteractionMode::PickTemplate);
    m_panel->ConfirmExit();
    ASSERT_EQ(m_reporter.messages.size(), 2u);
    EXPECT_EQ(m_reporter.messages[0].title, "Warning !");
    EXPECT_EQ(m_reporter.messages[0].buttonSet, kButtonsYesNo);
    EXPECT_EQ(m_view.interactionMode, InteractionMode::None);
    EXPECT_EQ(m_view.switches, (std::vector<QString>{"ShowIdleScreen"}));
}

class TemplateEditorPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.resize(1024, 740);
        m_view.screen = ScreenMode::SimilarBeats;
        CSettings* settings = m_view.objects.settings.Reset(std::make_unique<CSettings>());
        settings->SetSelectedTemplate(0);
        CTemplate* templates = m_view.objects.templates.Reset(std::make_unique<CTemplate>());
        CBeatList* beats = m_view.objects.beatList.Reset(std::make_unique<CBeatList>());
        const std::vector<std::uint8_t> w = Waveform(60);
        templates->AddTemplate(w.data(), 60, kBeatNormal);
        templates->AddTemplate(w.data(), 60, kBeatPvc);
        templates->SetBeatCount(0, 5);
        templates->SetBeatCount(1, 0);
        for (int i = 0; i < 5; ++i)
            beats->AddBeat(0, kBeatNormal, 1000 + 80 * i, 60, kBeatNormal);
        m_view.objects.displayManager.Reset(
            std::make_unique<CDisplayManager>(Layout("TemplateSimilarBeats.cfg"), 8, &m_view, m_view.size()));
        m_view.show();
    }
    CTemplateEditor* Open()
    {
        auto editor = std::make_unique<CTemplateEditor>();
        CTemplateEditor* panel = editor.get();
        m_view.objects.panel.Reset(std::move(editor));
        panel->Create();
        return panel;
    }

    testsupport::FakeViewHost m_view;
    testsupport::FakeReporter m_reporter;
};

TEST_F(TemplateEditorPanel, BeatsLeavingUnderTheSingleBeatViewAreFollowed)
{
    CTemplateEditor* editor = Open();
    EXPECT_EQ(m_view.interactionMode, InteractionMode::SimilarBeats);
    editor->OnBeatClick(4, 1);
    ASSERT_FALSE(editor->IsPageMode());
    // Three beats move to template 1, as a relabelling of a selection does.
    for (int i : {2, 3, 4}) {
        g_pBeatList->SetBeatClass(i, kBeatPvc, 1);
        g_pTemplate->DecrementBeatCount(0);
    }
    editor->DrawPage();
    EXPECT_EQ(editor->GetBeatCount(), 2);
    EXPECT_EQ(editor->GetCurrentBeat(), 1);
    EXPECT_EQ(editor->GetBeatListIndex(1), 1);
    EXPECT_EQ(editor->GetBeatListIndex(2), -1);
    // Then the last two: an empty page, and nothing to page or click.
    for (int i : {0, 1}) {
        g_pBeatList->SetBeatClass(i, kBeatPvc, 1);
        g_pTemplate->DecrementBeatCount(0);
    }
    editor->DrawPage();
    EXPECT_TRUE(editor->IsPageMode());
    editor->Next();
    editor->OnBeatClick(0, 1);
    EXPECT_EQ(editor->GetPage(), 0);
    EXPECT_TRUE(editor->GetSelectedBeats().empty());
    // Back from the empty page leaves the screen.
    editor->GoBack();
    EXPECT_EQ(m_view.switches, (std::vector<QString>{"ShowTemplateClassification(8)"}));
}

// Panes 2 .. 29 are the page's 28 beat thumbnails, beats or not; pane 30
// and the panes above them are none.
TEST_F(TemplateEditorPanel, EachThumbnailPaneStandsForABeatOfThePageShown)
{
    CTemplateEditor* editor = Open();
    const struct {
        int pane, beat;
    } cases[] = {{0, -1}, {1, -1}, {2, 0}, {6, 4}, {7, 5}, {29, 27}, {30, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(editor->BeatAtPane(c.pane), c.beat) << c.pane;
}

TEST_F(TemplateEditorPanel, SelectedBeatsInTheTemplatesOrder)
{
    CTemplateEditor* editor = Open();
    editor->OnBeatClick(3, 9);
    editor->OnBeatClick(1, 9);
    EXPECT_TRUE(m_view.multiSelection);
    editor->OnBeatClick(1, 9);
    editor->OnBeatClick(3, 9);
    // Twice the same beats: nothing left, the view's flag off.
    EXPECT_FALSE(m_view.multiSelection);
    // Shift extends from the beat Ctrl-clicked last.
    editor->OnBeatClick(0, 5);
    EXPECT_TRUE(m_view.multiSelection);
    EXPECT_EQ(editor->GetSelectedBeats(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(editor->GetSelectedBeats().empty());
}

TEST_F(TemplateEditorPanel, ATemplateWithoutBeatsIsTold)
{
    g_pSettings->SetSelectedTemplate(1);
    CTemplateEditor* editor = Open();
    ASSERT_EQ(m_reporter.messages.size(), 1u);
    EXPECT_TRUE(m_reporter.messages[0].plain);
    EXPECT_EQ(m_reporter.messages[0].text, "There are no Beats in this template");
    EXPECT_EQ(m_view.interactionMode, InteractionMode::None);
    editor->Next();
    editor->ScrollTo(3);
    EXPECT_EQ(editor->GetPage(), 0);
    EXPECT_EQ(editor->GetScrollCount(), 0);
}

} // namespace
