// A technician's working day with the real program in a real X window, every
// step given with the mouse and the keyboard through the X server: the first
// start on a fresh working folder and its advice, a download from the
// simulated recorder unit on a pseudo-terminal with the patient's details
// typed in (or the demo recording), the analysis from the reference beat to
// the review, the report set printed to a PDF file and previewed, the File
// menu's file dialogs opened and left, the program left and started again,
// the test reviewed from Select Patient with every change found; then the
// installed launcher opening the test. A picture of every screen passed goes
// to e2e/ in the build folder, and each must show its panes drawn, not the
// background alone.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Desk.h"
#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CTemplate.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CArrhythmiaViewer.h"
#include "panels/CBeatSelectionPanel.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/CIdleScreen.h"
#include "panels/COneMinuteDisclosure.h"
#include "panels/CReviewControlPanel.h"
#include "panels/CStripLabelEditor.h"
#include "panels/CViewMediansPanel.h"
#include "patients/CConfigurationPanel.h"
#include "patients/CHospitalConfiguration.h"
#include "patients/CInstallationDialog.h"
#include "patients/COpenFileDialog.h"
#include "patients/CPatientDetails.h"
#include "platform/FileUtil.h"
#include "platform/SerialRecorderPort.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"
#include "printing/CPrintReportSelector.h"
#include "support/RecorderUnitFixture.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

// Message texts in the failure output.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

fs::path BuildDir()
{
    return std::getenv("HOLTER_BUILD_DIR");
}

std::vector<std::uint8_t> DemoRecording()
{
    std::vector<std::uint8_t> bytes;
    ReadWholeFile((BuildDir() / "run" / "DemoECG3.dat").string(), bytes);
    return bytes;
}

class WorkingDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X display (run through under-x.sh)";
        ASSERT_TRUE(fs::exists(BuildDir() / "run" / "DemoECG3.dat"));
        ASSERT_TRUE(PrepareWorkingFolder(m_work.path(), false));
        fs::copy_file(BuildDir() / "run" / "DemoECG3.dat", m_work.path() / "DemoECG3.dat");
        CBitmapButton::SetImageFolder(QString::fromStdString((m_work.path() / "bitmaps").string()));
    }
    void TearDown() override
    {
        if (theApp.MainFrame())
            theApp.ExitInstance();
        ::unsetenv(SerialRecorderPort::kDevicesVariable);
    }

    // The day's pictures go to e2e/<screen size>/<day>.
    void Start(const std::string& day)
    {
        const QSize size = QGuiApplication::primaryScreen()->size();
        const fs::path pictures =
            BuildDir() / "e2e" / (std::to_string(size.width()) + "x" + std::to_string(size.height())) / day;
        m_desk = std::make_unique<Desk>(pictures);
        for (const auto& old : fs::directory_iterator(pictures))
            fs::remove(old.path());
    }
    // Below 800 x 600 every start warns first.
    static bool SmallScreen()
    {
        return COndrimaApp::IsScreenTooSmall(QGuiApplication::primaryScreen()->size());
    }
    static constexpr const char* kSmallScreenWarning =
        " It is recommended to run this program in 800 X 600 and above resolutions.";
    void RunDay(bool demo);

    COndrimaView* View() const { return theApp.View(); }
    CMainFrame* Frame() const { return theApp.MainFrame(); }
    bool On(ScreenMode mode) const { return View() && View()->BuiltScreen() == mode; }

    // The screen's picture: more than a handful of colours in the window, and
    // at least `minimumDrawnPanes` panes holding more than their background
    // inside their frames.
    void ExpectScreen(const std::string& name, int minimumDrawnPanes)
    {
        const QImage shot = m_desk->Shot(name);
        EXPECT_GE(Desk::Colours(shot), 6) << name << ": the background alone";
        if (minimumDrawnPanes == 0 || !g_pDisplayManager)
            return;
        const QPoint offset = View()->mapToGlobal(QPoint(0, 0));
        std::vector<QRect> panes;
        for (int i = 0; i < g_pDisplayManager->PaneCount(); ++i) {
            const CanvasRect r = g_pDisplayManager->GetPaneWindowRect(i);
            panes.push_back(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)
                                .adjusted(3, 3, -3, -3)
                                .translated(offset));
        }
        EXPECT_GE(Desk::DrawnRegions(shot, panes), minimumDrawnPanes) << name << ": panes not drawn";
    }
    QPoint PaneCentre(int pane) const
    {
        const CanvasRect r = g_pDisplayManager->GetPaneWindowRect(pane);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The message box whose text `starts` begins with: its picture taken as
    // `picture`, `check` run on it, then answered with button `id`; `seen` set.
    void AnswerBox(const QString& starts, const std::string& picture, int id, bool& seen,
                   std::function<void(CUserMessageBox&)> check = {})
    {
        m_desk->OnModal([this, starts, picture, id, &seen, check](QWidget* w) {
            auto* box = qobject_cast<CUserMessageBox*>(w);
            if (!box || !box->Text().startsWith(starts))
                return false;
            seen = true;
            m_desk->Shot(picture);
            if (check)
                check(*box);
            m_desk->Click(box->Button(id));
            return true;
        });
    }
    // The hour labels of the trend page just drawn (logged in `log`) lie in
    // pane 5 with no trace or grid line through them.
    void ExpectHourLabelsClear(const CanvasTextLog& log, const std::string& picture)
    {
        const QImage shot = m_desk->Shot(picture + "Labels");
        const CanvasRect pane = g_pDisplayManager->GetPaneWindowRect(5);
        const QPoint origin = View()->mapToGlobal(QPoint(pane.left, pane.top));
        int labels = 0;
        for (const CanvasTextRecord& r : log.records) {
            if (r.text.size() != 5 || r.text[2] != ':')
                continue;
            ++labels;
            QImage scratch(4, 4, QImage::Format_RGB32);
            ImageCanvas measure(scratch);
            measure.SelectFont(r.font);
            const CanvasSize extent = measure.TextExtent(r.text);
            for (int y = 0; y < extent.cy; ++y)
                for (int x = 0; x < extent.cx; ++x) {
                    const QPoint at = origin + QPoint(r.x + x, r.y + y);
                    if (!shot.rect().contains(at))
                        continue;
                    const QRgb c = shot.pixel(at);
                    ASSERT_FALSE(c == qRgb(0, 255, 255) || c == qRgb(212, 208, 200))
                        << picture << ": a trace or grid line through " << r.text;
                }
        }
        EXPECT_GT(labels, 3) << picture;
    }
    // The arrhythmia viewer's texts as drawn: each hour label of its timeline
    // centred under its own tick, none running into the one before it (the
    // last, kept inside the graph, is left out where it would), and a page
    // counter of a readable height.
    void ExpectViewerTexts(const CanvasTextLog& log)
    {
        int labels = 0;
        int lastRight = -1;
        bool counter = false;
        for (const CanvasTextRecord& r : log.records) {
            if (r.text.find(" / ") != std::string::npos) {
                counter = true;
                EXPECT_LE(r.font.height, -11) << "the page counter " << r.text;
            }
            if (r.text.size() != 14 || r.text[8] != ' ' || r.text[11] != ':')
                continue;
            ++labels;
            QImage scratch(4, 4, QImage::Format_RGB32);
            ImageCanvas measure(scratch);
            measure.SelectFont(r.font);
            const int width = measure.TextExtent(r.text).cx;
            const int centre = r.x + width / 2;
            const int tick =
                g_pDisplayManager->TrendMinuteX()[static_cast<std::size_t>(std::min(240 * labels, 1439))];
            if (labels < 6) {
                EXPECT_NEAR(centre, tick, 2) << r.text;
            }
            EXPECT_GT(r.x, lastRight) << r.text << " runs into the label before it";
            lastRight = r.x + width;
        }
        EXPECT_GE(labels, 5);
        EXPECT_TRUE(counter);
    }
    // The start's messages: the warning on a small screen, and no other.
    void ExpectSmallScreenWarning()
    {
        EXPECT_EQ(m_desk->boxes,
                  SmallScreen() ? std::vector<QString>{kSmallScreenWarning} : std::vector<QString>{});
        m_desk->boxes.clear();
    }
    // A command of the menu bar itself, clicked.
    void MenuCommand(const QString& title)
    {
        QMenuBar* bar = Frame()->menuBar();
        for (QAction* action : bar->actions())
            if (action->text() == title) {
                m_desk->Click(bar, bar->actionGeometry(action).center());
                return;
            }
        ADD_FAILURE() << "no command " << title.toStdString();
    }
    // A menu of the menu bar opened with the mouse and an item picked.
    void Menu(const QString& title, const QString& item)
    {
        QMenuBar* bar = Frame()->menuBar();
        for (QAction* action : bar->actions())
            if (action->text() == title) {
                m_desk->PickFromMenu(item);
                m_desk->Click(bar, bar->actionGeometry(action).center());
                return;
            }
        ADD_FAILURE() << "no menu " << title.toStdString();
    }
    void ClickButton(CControlPanel* panel, int id)
    {
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->Button(id), nullptr) << id;
        m_desk->Click(panel->Button(id));
    }

    // A file dialog from the File menu: on the screen with its texts whole,
    // its picture taken, left with Escape.
    void LeaveAFileDialog(const QString& item, const std::string& picture)
    {
        bool shown = false;
        m_desk->OnModal([&](QWidget* w) {
            if (!qobject_cast<QFileDialog*>(w))
                return false;
            shown = true;
            m_desk->Shot(picture);
            m_desk->Key(QStringLiteral("Escape"));
            return true;
        });
        Menu(QStringLiteral("&File"), item);
        EXPECT_TRUE(m_desk->WaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 20))
            << picture;
        m_desk->ClearHandlers();
    }

    void FirstStart(bool damagedAdvice);
    void ConfigureTheHospital();
    void DownloadTest(bool demo);
    void PageTheDay();
    void Analyse();
    void Review();
    void MarkAStrip();
    void PrintAndPreview();
    void LeaveFromReview();
    void ExitAndReviewAgain();
    void OpenFromTheLauncher();

    testsupport::ScratchDir m_work;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    std::unique_ptr<Desk> m_desk;
    std::string m_base;
    std::string m_patient;
    int m_relabelled = -1;
    int m_markedMinute = -1;
};

// The first start, with the advice passed: on the unit's day its file is
// found damaged, which a box tells in a few lines (not as wide as the
// screen), and it is replaced once the user agrees.
void WorkingDay::FirstStart(bool damagedAdvice)
{
    if (damagedAdvice) {
        ASSERT_TRUE(WriteFileAtomic((m_work.path() / "Install.dat").string(), {0x33, 0x33}));
    }
    const QString damaged = QStringLiteral("The settings file Install.dat cannot be read");
    bool told = false;
    AnswerBox(damaged, "DamagedFileTold", CUserMessageBox::kIdOk, told, [this](CUserMessageBox& box) {
        EXPECT_LT(box.frameGeometry().width(), box.screen()->geometry().width() * 3 / 4);
        m_desk->boxes.push_back(box.Text());
    });
    bool advice = false;
    m_desk->OnModal([&](QWidget* w) {
        auto* dialog = qobject_cast<CInstallationDialog*>(w);
        if (!dialog)
            return false;
        advice = true;
        QCheckBox* once = dialog->DoNotShowBox();
        m_desk->Click(once, QPoint(8, once->height() / 2));
        EXPECT_TRUE(m_desk->WaitFor([&] { return once->isChecked(); }, 10));
        m_desk->Shot("FirstRunAdvice");
        m_desk->Click(dialog->OkButton());
        return true;
    });
    ASSERT_TRUE(theApp.InitInstance({}));
    m_desk->ClearHandlers();
    EXPECT_EQ(told, damagedAdvice);
    if (damagedAdvice) {
        // Told when the advice opened, asked before the file is replaced.
        ASSERT_GE(m_desk->boxes.size(), 2u);
        EXPECT_TRUE(m_desk->boxes.end()[-2].startsWith(damaged));
        EXPECT_TRUE(m_desk->boxes.back().startsWith(
            QStringLiteral("The settings file Install.dat could not be read when this page was opened.")));
        m_desk->boxes.resize(m_desk->boxes.size() - 2);
        EXPECT_TRUE(fs::exists(m_work.path() / "Install.dat.damaged"));
    }
    ExpectSmallScreenWarning();
    EXPECT_TRUE(advice);
    EXPECT_TRUE(Frame()->isMaximized());
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Idle); }));
    ExpectScreen("Idle", 0);
}

// The Configure sheet from the menu bar: OK with the hospital's name and no
// address is refused by a message over the sheet; with the address it closes.
void WorkingDay::ConfigureTheHospital()
{
    bool asked = false, configured = false;
    AnswerBox(QStringLiteral("Please enter hospital address."), "HospitalAddressAsked",
              CUserMessageBox::kIdOk, asked);
    m_desk->OnModal([&](QWidget* w) {
        auto* sheet = qobject_cast<CConfigurationPanel*>(w);
        if (!sheet)
            return false;
        CHospitalConfiguration& page = sheet->HospitalPage();
        m_desk->Click(page.findChild<QLineEdit*>(QStringLiteral("1000")));
        m_desk->Type(QStringLiteral("City Hospital"));
        m_desk->Shot("Configure");
        m_desk->Click(sheet->OkButton());
        EXPECT_TRUE(m_desk->WaitFor([&] { return asked; }, 10));
        EXPECT_TRUE(sheet->isVisible());
        m_desk->Click(page.findChild<QPlainTextEdit*>(QStringLiteral("1007")));
        m_desk->Type(QStringLiteral("1 Main Street"));
        m_desk->Click(sheet->OkButton());
        configured = m_desk->WaitFor([&] { return !sheet->isVisible(); }, 10);
        if (!configured)
            sheet->reject();
        return true;
    });
    MenuCommand(QStringLiteral("&Configure"));
    ASSERT_TRUE(m_desk->WaitFor([&] { return !QApplication::activeModalWidget(); }, 20));
    m_desk->ClearHandlers();
    EXPECT_TRUE(configured);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(m_desk->boxes.empty()) << m_desk->boxes.front().toStdString();
    EXPECT_TRUE(fs::exists(m_work.path() / "Hospital.dat"));
}

void WorkingDay::DownloadTest(bool demo)
{
    if (demo) {
        Menu(QStringLiteral("&View"), QStringLiteral("&Demo"));
        ASSERT_TRUE(m_desk->WaitFor([&] { return View()->IsDemo(); }, 10));
    }
    bool details = false;
    m_desk->OnModal([&](QWidget* w) {
        auto* dialog = qobject_cast<CPatientDetails*>(w);
        if (!dialog)
            return false;
        details = true;
        if (!demo) {
            m_desk->Click(dialog->findChild<QLineEdit*>(QStringLiteral("1003")));
            m_desk->Type(QStringLiteral("Jane Roe"));
            m_desk->Click(dialog->findChild<QLineEdit*>(QStringLiteral("1011")));
            m_desk->Key(QStringLiteral("ctrl+a"));
            m_desk->Type(QStringLiteral("40"));
        }
        m_desk->Shot("PatientDetails");
        // The start time as a clock gives it: two digits each side of the colon.
        for (const char* field : {"1021", "1023"})
            EXPECT_EQ(dialog->findChild<QLineEdit*>(QString::fromLatin1(field))->text().size(), 2) << field;
        m_desk->Click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        return true;
    });
    ClickButton(g_pIdleScreen, kIdFileNew);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::FullDisclosure); }, 180));
    m_desk->ClearHandlers();
    EXPECT_TRUE(details);
    std::vector<QString> told{"Data has been downloaded successfully. "};
    if (!demo)
        told.insert(told.begin(), "Ondrima3 unit found!!");
    EXPECT_EQ(m_desk->boxes, told);
    m_desk->boxes.clear();
    m_patient = theApp.Document()->GetPatientName();
    EXPECT_EQ(m_patient, demo ? "Mr.Demo Patient" : "Mr.Jane Roe");
    const std::string b = FileNameOf(theApp.Document()->BuildTestFileName(""));
    m_base = b.substr(0, b.size() - 1);
    EXPECT_TRUE(fs::exists(m_work.path() / (m_base + ".hol")));
    ExpectScreen("FullDisclosure", 1);
}

void WorkingDay::PageTheDay()
{
    // Full disclosure paged with the keys, its page marked for printing. Its
    // first row leaves a tall beat (2.5 mV) room under the pane's top.
    ASSERT_NE(g_pFullDisclosurePanel, nullptr);
    EXPECT_GE(g_pDisplayManager->RowBaseY()[0], g_pDisplayManager->Amplitude()[128 + 58]);
    m_desk->Key(QStringLiteral("Right"));
    ASSERT_TRUE(m_desk->WaitFor([] { return g_pFullDisclosurePanel->GetPage() == 1; }, 5));
    m_desk->Click(g_pFullDisclosurePanel->MarkPageCheck());
    EXPECT_TRUE(m_desk->WaitFor([] { return g_pFullDisclosurePanel->MarkPageCheck()->isChecked(); }, 10));
    ExpectScreen("FullDisclosurePage2", 1);

    // A click on the page's fourth row opens its minute.
    const CanvasRect page = g_pDisplayManager->GetPaneWindowRect(1);
    const int row = g_pDisplayManager->RowBaseY()[3];
    m_desk->Click(View(), QPoint((page.left + page.right) / 2, page.top + row));
    ASSERT_TRUE(m_desk->WaitFor(
        [&] { return On(ScreenMode::OneMinuteFromFullDisclosure) && g_pOneMinuteDisclosure; }));
    const int minute = g_pOneMinuteDisclosure->GetPage();
    ExpectScreen("OneMinute", 1);
    m_desk->Key(QStringLiteral("Right"));
    ASSERT_TRUE(m_desk->WaitFor([&] { return g_pOneMinuteDisclosure->GetPage() == minute + 1; }, 5));
    m_desk->Click(g_pOneMinuteDisclosure->MarkPageCheck());
    EXPECT_TRUE(m_desk->WaitFor([] { return g_pOneMinuteDisclosure->MarkPageCheck()->isChecked(); }, 10));
    m_markedMinute = minute + 1;

    ExpectScreen("OneMinuteMarked", 1);
    ClickButton(g_pOneMinuteDisclosure, COneMinuteDisclosure::kIdBack);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::FullDisclosure) && g_pFullDisclosurePanel; }));
}

void WorkingDay::Analyse()
{
    ClickButton(g_pFullDisclosurePanel, CFullDisclosureControlPanel::kIdClassifyBeat);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::BeatSelection) && g_pBeatSelectionPanel; }));
    ExpectScreen("BeatSelection", 1);

    // A reference beat picked by hand with two clicks is asked about with
    // Yes, No and Cancel in the order and the font of the platform's own
    // dialogs; Cancel keeps the beat the panel chose.
    bool asked = false;
    AnswerBox(
        QStringLiteral("Is this Beat Ok For Analysis?"), "ReferenceBeatAsked", CUserMessageBox::kIdCancel,
        asked, [](CUserMessageBox& box) {
            const auto leftToRight = [](const QList<QAbstractButton*>& buttons) {
                std::vector<std::pair<int, QString>> order;
                for (QAbstractButton* b : buttons)
                    order.emplace_back(b->mapTo(b->window(), QPoint(0, 0)).x(), b->text().remove('&'));
                std::sort(order.begin(), order.end());
                QStringList captions;
                for (const auto& [x, caption] : order)
                    captions.push_back(caption);
                return captions;
            };
            // The platform's own order, laid out off the screen.
            QWidget reference;
            reference.setAttribute(Qt::WA_DontShowOnScreen);
            auto* platform = new QDialogButtonBox(
                QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, &reference);
            reference.show();
            EXPECT_EQ(leftToRight({box.Button(CUserMessageBox::kIdOk), box.Button(CUserMessageBox::kIdCancel),
                                   box.Button(CUserMessageBox::kIdRetry)}),
                      leftToRight(platform->buttons()));
            EXPECT_EQ(box.Button(CUserMessageBox::kIdOk)->font().family(), QApplication::font().family());
        });
    ClickButton(g_pBeatSelectionPanel, CBeatSelectionPanel::kIdSelectManually);
    const QPoint strip = PaneCentre(1);
    m_desk->Click(View(), strip);
    m_desk->Click(View(), strip + QPoint(40, 0));
    ASSERT_TRUE(m_desk->WaitFor([&] { return asked && !QApplication::activeModalWidget(); }, 10));
    m_desk->ClearHandlers();
    EXPECT_EQ(View()->GetInteractionMode(), InteractionMode::None);

    ClickButton(g_pBeatSelectionPanel, CBeatSelectionPanel::kIdStartClassification);
    ASSERT_TRUE(
        m_desk->WaitFor([&] { return On(ScreenMode::TemplateClassification) && g_pClassificationPanel; }));
    ASSERT_TRUE(m_desk->WaitFor([] { return theApp.IsClassificationFinished(); }, 300));
    m_desk->Settle(300);
    ExpectScreen("TemplateClassification", 2);

    // The first template of noise is the technician's: relabelled Normal from its menu.
    m_relabelled = -1;
    for (int t = 0; t < std::min(15, g_pTemplate->GetTemplateCount()) && m_relabelled < 0; ++t)
        if (g_pTemplate->GetClass(t) == kBeatNoise)
            m_relabelled = t;
    ASSERT_GE(m_relabelled, 0);
    m_desk->PickFromMenu(QStringLiteral("Normal"));
    m_desk->Click(View(), PaneCentre(2 + m_relabelled), 3);
    ASSERT_TRUE(m_desk->WaitFor([&] { return g_pTemplate->GetClass(m_relabelled) == kBeatNormal; }, 10));
    EXPECT_EQ(m_desk->menus.back(), "Normal");
    ExpectScreen("TemplateRelabelled", 2);

    ClickButton(g_pClassificationPanel, CClassificationControlPanel::kIdViewTrends);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Review) && g_pReviewPanel; }, 120));
    EXPECT_TRUE(m_desk->boxes.empty()) << m_desk->boxes.front().toStdString();
}

void WorkingDay::Review()
{
    // The trend pages, paged with the arrow keys; each page's hour labels,
    // as the page is drawn, stand clear of the traces and the grid lines.
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(g_pReviewPanel->Pages().TrendPage(), page);
        ExpectScreen("ReviewTrends" + std::to_string(page), 2);
        std::optional<CanvasTextLog> log;
        if (page == 2)
            log.emplace();
        m_desk->Key(QStringLiteral("Right"));
        if (log) {
            EXPECT_TRUE(m_desk->WaitFor([&] { return g_pReviewPanel->Pages().TrendPage() == 3; }, 5));
            ExpectHourLabelsClear(*log, "ReviewTrends3");
        }
    }
    for (int page = 2; page >= 1; --page) {
        CanvasTextLog log;
        m_desk->Key(QStringLiteral("Left"));
        EXPECT_TRUE(m_desk->WaitFor([&] { return g_pReviewPanel->Pages().TrendPage() == page; }, 5));
        ExpectHourLabelsClear(log, "ReviewTrends" + std::to_string(page));
    }
    EXPECT_EQ(g_pReviewPanel->Pages().TrendPage(), 1);

    ClickButton(g_pReviewPanel, CReviewControlPanel::kIdViewMedians);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Medians) && g_pViewMediansPanel; }));
    ExpectScreen("Medians", 4);
    ClickButton(g_pViewMediansPanel, CViewMediansPanel::kIdBack);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Review) && g_pReviewPanel; }));

    // The arrhythmia viewer: the first event's page marked for printing, then Back.
    bool viewed = false;
    m_desk->OnModal([&](QWidget* w) {
        auto* viewer = qobject_cast<CArrhythmiaViewer*>(w);
        if (!viewer)
            return false;
        viewed = true;
        {
            CanvasTextLog log;
            viewer->repaint();
            ExpectViewerTexts(log);
        }
        m_desk->Shot("ArrhythmiaViewer");
        m_desk->Click(viewer->MarkPageBox());
        EXPECT_TRUE(m_desk->WaitFor([&] { return viewer->MarkPageBox()->isChecked(); }, 10));
        m_desk->Shot("ArrhythmiaMarked");
        // The marked page is told by an amber face, not a grey one that reads as disabled.
        const QImage face = viewer->MarkPageBox()->grab().toImage();
        const QRgb centre = face.pixel(face.width() / 2, face.height() / 2 + 6);
        EXPECT_GE(qRed(centre) - qBlue(centre), 40) << std::hex << centre;
        // A move of the marked event asks first, over the viewer: No keeps the mark.
        m_desk->Click(viewer, QPoint(viewer->width() / 2, viewer->height() / 3), 3);
        m_desk->Click(viewer->BackButton());
        return true;
    });
    bool askedToMove = false;
    AnswerBox(QStringLiteral("Any page marked for printing"), "ChangeArrhythmiaTypeAsked",
              CUserMessageBox::kIdCancel, askedToMove);
    ClickButton(g_pReviewPanel, CReviewControlPanel::kIdViewArrhythmia);
    ASSERT_TRUE(m_desk->WaitFor([&] { return viewed && !QApplication::activeModalWidget(); }, 20));
    m_desk->ClearHandlers();
    EXPECT_TRUE(askedToMove);
    int indexes[CPage::kMaxPages];
    EXPECT_EQ(theApp.Document()->GetMarkedPages()->GetIndexesOfKind(CPage::kArrhythmiaEvent, indexes), 1);

    Menu(QStringLiteral("&View"), QStringLiteral("&HRV report"));
    ASSERT_TRUE(m_desk->WaitFor([&] { return g_pReviewPanel->Pages().IsHrvMode(); }));
    for (int page = 1; page <= 4; ++page) {
        // The key goes through the X server; the page turns once the program has it.
        EXPECT_TRUE(m_desk->WaitFor([&] { return g_pReviewPanel->Pages().HrvPage() == page; }))
            << "HRV page " << page << ", not " << g_pReviewPanel->Pages().HrvPage();
        ExpectScreen("Hrv" + std::to_string(page), 1);
        m_desk->Key(QStringLiteral("Right"));
    }
    ClickButton(g_pReviewPanel, CReviewControlPanel::kIdBack);
    EXPECT_FALSE(g_pReviewPanel->Pages().IsHrvMode());
}

// A minute of the review's heart-rate trend opened with View ECG, and a strip
// of it marked for printing with the page's Mark ECG menu and a drag across
// two rows, then labelled.
void WorkingDay::MarkAStrip()
{
    ClickButton(g_pReviewPanel, CReviewControlPanel::kIdViewEcg);
    const CanvasRect trend = g_pDisplayManager->GetPaneWindowRect(3);
    m_desk->Click(View(), QPoint(g_pDisplayManager->TrendMinuteX()[60], (trend.top + trend.bottom) / 2));
    ASSERT_TRUE(
        m_desk->WaitFor([&] { return On(ScreenMode::OneMinuteFromReviewTrend) && g_pOneMinuteDisclosure; }));
    bool labelled = false;
    m_desk->OnModal([&](QWidget* w) {
        auto* editor = qobject_cast<CStripLabelEditor*>(w);
        if (!editor)
            return false;
        labelled = true;
        m_desk->Click(editor->Edit());
        m_desk->Type(QStringLiteral("Strip A"));
        m_desk->Click(editor->OkButton());
        return true;
    });
    const auto rowPoint = [](int row, int x) {
        const CanvasRect page = g_pDisplayManager->GetPaneWindowRect(1);
        const bool sixRows = g_pDisplayManager->RowsPerPage() <= 1;
        const int base = sixRows ? g_pDisplayManager->SixRowBaseY()[static_cast<std::size_t>(row)]
                                 : g_pDisplayManager->RowBaseY()[static_cast<std::size_t>(row)];
        return QPoint(x, page.top + base);
    };
    // The question asks with the question icon.
    bool asked = false;
    AnswerBox(QStringLiteral("Are you sure, you want to mark the selected disclosure?."), "MarkStripAsked",
              CUserMessageBox::kIdYes, asked,
              [](CUserMessageBox& box) { EXPECT_EQ(box.IconId(), CUserMessageBox::kIconQuestion); });
    m_desk->PickFromMenu(QStringLiteral("Mark ECG"));
    m_desk->Click(View(), rowPoint(1, 300), 3);
    ASSERT_TRUE(
        m_desk->WaitFor([&] { return View()->GetInteractionMode() == InteractionMode::StripMarking; }, 5));
    m_desk->Drag(View(), rowPoint(1, 300), rowPoint(2, 600));
    ASSERT_TRUE(m_desk->WaitFor(
        [&] { return labelled && View()->GetInteractionMode() == InteractionMode::None; }, 10));
    m_desk->ClearHandlers();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(m_desk->boxes.empty()) << m_desk->boxes.front().toStdString();
    ExpectScreen("StripMarked", 1);
    ClickButton(g_pOneMinuteDisclosure, COneMinuteDisclosure::kIdBack);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Review) && g_pReviewPanel; }));
}

void WorkingDay::PrintAndPreview()
{
    const fs::path pdf = m_work.path() / "reports.pdf";
    int selectors = 0;
    bool printed = false, previewed = false;
    m_desk->OnModal([&](QWidget* w) {
        if (auto* selector = qobject_cast<CPrintReportSelector*>(w)) {
            ++selectors;
            // On its box: the check box takes clicks on its box and caption only.
            QCheckBox* all = selector->SelectAllBox();
            if (!all->isChecked())
                m_desk->Click(all, QPoint(8, all->height() / 2));
            m_desk->Shot("ReportSelector");
            m_desk->Click(selector->OkButton());
            return true;
        }
        // The system's print dialog: its options opened, the grown dialog
        // wholly on the screen; then to a PDF file.
        if (auto* print = qobject_cast<QPrintDialog*>(w)) {
            printed = true;
            QPushButton* options = nullptr;
            for (QPushButton* b : print->findChildren<QPushButton*>())
                if (b->text().startsWith(QStringLiteral("&Options")))
                    options = b;
            EXPECT_NE(options, nullptr) << "no Options button";
            const int closed = print->height();
            // A user reads the dialog first: it has long settled on the screen.
            m_desk->Settle(1500);
            m_desk->Click(options);
            EXPECT_TRUE(m_desk->WaitFor([&] { return print->height() > closed; }, 10)) << "no options shown";
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            m_desk->WaitFor([&] { return screen.contains(print->frameGeometry()); }, 5);
            m_desk->Shot("PrintOptions");
            // The toolkit's printer properties, opened from it, lie on the
            // screen with their buttons and are closed with OK.
            QPushButton* properties = nullptr;
            for (QPushButton* b : print->findChildren<QPushButton*>())
                if (b->text().remove('&') == QStringLiteral("Properties") && b->isEnabled())
                    properties = b;
            EXPECT_NE(properties, nullptr) << "no Properties button";
            bool propertiesShown = false;
            m_desk->OnModal([&](QWidget* dialog) {
                if (QString::fromLatin1(dialog->metaObject()->className()) !=
                    QStringLiteral("QPrintPropertiesDialog"))
                    return false;
                propertiesShown = true;
                m_desk->Shot("PrinterProperties");
                EXPECT_TRUE(screen.contains(dialog->frameGeometry()));
                QPushButton* ok = nullptr;
                for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
                    ok = ok ? ok : box->button(QDialogButtonBox::Ok);
                EXPECT_NE(ok, nullptr) << "no OK button";
                if (!ok)
                    return false;
                const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                EXPECT_TRUE(screen.contains(button) && ok->isVisible())
                    << "OK at " << button.x() << "," << button.y();
                m_desk->Click(ok);
                return true;
            });
            if (properties) {
                m_desk->Click(properties);
                EXPECT_TRUE(m_desk->WaitFor(
                    [&] { return propertiesShown && QApplication::activeModalWidget() == print; }, 10))
                    << "the printer properties were not shown and closed";
            }
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
            print->done(QDialog::Accepted);
            return true;
        }
        if (qobject_cast<QPrintPreviewDialog*>(w)) {
            previewed = true;
            m_desk->Settle(500);
            EXPECT_GE(Desk::Colours(m_desk->Shot("PrintPreview")), 6);
            m_desk->Key(QStringLiteral("Escape"));
            return true;
        }
        return false;
    });
    Menu(QStringLiteral("&File"), QStringLiteral("&Print..."));
    // The command runs in the menu's click: the job is done when it returns.
    ASSERT_TRUE(m_desk->WaitFor([&] { return printed && !QApplication::activeModalWidget(); }, 10))
        << (m_desk->boxes.empty() ? std::string() : m_desk->boxes.back().toStdString()) << " modal "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className()
                                              : "none");
    m_desk->Settle();
    Menu(QStringLiteral("&File"), QStringLiteral("Print Pre&view"));
    ASSERT_TRUE(m_desk->WaitFor([&] { return previewed && !QApplication::activeModalWidget(); }, 10));
    m_desk->ClearHandlers();
    EXPECT_EQ(selectors, 2);
    ASSERT_TRUE(fs::exists(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    info.waitForFinished();
    const QString out = QString::fromLocal8Bit(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("Pages:"));
    ASSERT_GE(at, 0) << out.toStdString();
    EXPECT_GT(out.mid(at + 6).section('\n', 0, 0).trimmed().toInt(), 5);
    // The Summary page gives every clock time in one form, 01:36 hrs.
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {"-f", "1", "-l", "1", QString::fromStdString(pdf.string()), QStringLiteral("-")});
    text.waitForFinished();
    const QString summary = QString::fromUtf8(text.readAllStandardOutput());
    const QRegularExpression clock(QStringLiteral("(\\d+)\\s*:\\s*(\\d+) hrs"));
    int clocks = 0;
    for (auto match = clock.globalMatch(summary); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        ++clocks;
        EXPECT_TRUE(m.captured(0) == m.captured(1) + ':' + m.captured(2) + " hrs" &&
                    m.captured(1).size() == 2 && m.captured(2).size() == 2)
            << m.captured(0).toStdString();
    }
    EXPECT_GT(clocks, 3);
    ExpectScreen("AfterPrinting", 2);
    m_desk->boxes.clear();
    LeaveAFileDialog(QStringLiteral("&Save Test For Backup"), "BackupFolder");
}

// From the review screen to the idle screen, the only one the program is left from.
void WorkingDay::LeaveFromReview()
{
    ClickButton(g_pReviewPanel, CReviewControlPanel::kIdExit);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Idle) && g_pIdleScreen; }));
    LeaveAFileDialog(QStringLiteral("R&eview saved test"), "SavedTestToReview");
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Idle) && g_pIdleScreen; }));
    Menu(QStringLiteral("&File"), QStringLiteral("E&xit"));
    ASSERT_TRUE(m_desk->WaitFor([&] { return !Frame()->isVisible(); }));
    theApp.ExitInstance();
}

void WorkingDay::ExitAndReviewAgain()
{
    LeaveFromReview();
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(theApp.InitInstance({}));
    ExpectSmallScreenWarning();
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Idle) && g_pIdleScreen; }));
    bool chosen = false;
    m_desk->OnModal([&](QWidget* w) {
        auto* select = qobject_cast<COpenFileDialog*>(w);
        if (!select)
            return false;
        QTreeWidget* list = select->List();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(0).toStdString() == m_patient) {
                QTreeWidgetItem* item = list->topLevelItem(row);
                m_desk->Click(list->viewport(), list->visualItemRect(item).center());
                chosen = m_desk->WaitFor([&] { return list->currentItem() == item; }, 10);
            }
        m_desk->Shot("SelectPatient");
        m_desk->Click(select->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        return true;
    });
    ClickButton(g_pIdleScreen, CIdleScreen::kIdReviewTestButton);
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::Review) && g_pReviewPanel; }));
    m_desk->ClearHandlers();
    EXPECT_TRUE(chosen);
    ExpectScreen("ReviewAgain", 2);
    // No advice at the second start, and no dialog the day did not expect.
    EXPECT_TRUE(m_desk->unexpected.empty()) << m_desk->unexpected.front().toStdString();

    // What the day changed is there after the restart.
    EXPECT_EQ(theApp.Document()->GetPatientName(), m_patient);
    EXPECT_EQ(FileNameOf(theApp.Document()->BuildTestFileName("")), m_base + ".");
    ASSERT_GE(m_relabelled, 0);
    EXPECT_EQ(g_pTemplate->GetClass(m_relabelled), kBeatNormal);
    CPage* marks = theApp.Document()->GetMarkedPages();
    EXPECT_GE(marks->FindPage(CPage::kOneMinutePage, m_markedMinute * 6000, 0, "", 1), 0);
    int indexes[CPage::kMaxPages];
    EXPECT_EQ(marks->GetIndexesOfKind(CPage::kFullDisclosurePage, indexes), 1);
    EXPECT_EQ(marks->GetIndexesOfKind(CPage::kArrhythmiaEvent, indexes), 1);
    ASSERT_EQ(marks->GetIndexesOfKind(CPage::kOperatorStrip, indexes), 1);
    std::string comment, label;
    int position = 0, channel = 0, length = 0, edited = 0;
    marks->GetPage(indexes[0], comment, position, channel, label, length, edited);
    EXPECT_EQ(label, "Strip A");
    EXPECT_TRUE(m_desk->boxes.empty()) << m_desk->boxes.front().toStdString();
}

// The program installed into a prefix, started as the file manager starts it
// for the saved test through the launcher, on a user's first start: the
// advice passed with the keyboard, then the test on the screen.
void WorkingDay::OpenFromTheLauncher()
{
    LeaveFromReview();
    if (HasFatalFailure())
        return;

    testsupport::ScratchDir scratch;
    const QString prefix = QString::fromStdString((scratch.path() / "prefix").string());
    ASSERT_EQ(
        QProcess::execute(QStringLiteral(HOLTER_CMAKE_COMMAND),
                          {"--install", QString::fromStdString(BuildDir().string()), "--prefix", prefix}),
        0);
    QString exec;
    std::ifstream entry((scratch.path() / "prefix" / "share" / "applications" / "holter.desktop").string());
    for (std::string line; std::getline(entry, line);)
        if (line.rfind("Exec=", 0) == 0)
            exec = QString::fromStdString(line.substr(5));
    QStringList words = QProcess::splitCommand(exec);
    ASSERT_EQ(words.size(), 3) << exec.toStdString();
    ASSERT_EQ(words[2], "%f");
    words[2] = QString::fromStdString((m_work.path() / (m_base + ".hol")).string());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((scratch.path() / "data").string()));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(scratch.path().string()));
    program.start(words.takeFirst(), words);
    ASSERT_TRUE(program.waitForStarted());
    // Waits for a window of the program by its title; its id, 0 when none came. A
    // search ends early when a window goes while it looks (an X error), so it is
    // tried again until the window is there.
    const auto windowNamed = [&](const QString& title) {
        WId found = 0;
        m_desk->WaitFor(
            [&] {
                QProcess search;
                search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", title});
                search.waitForFinished(10000);
                found = QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0).toULongLong();
                return found != 0;
            },
            60);
        return found;
    };
    // A window of the program named `title` taken with the Return key.
    const auto answer = [&](const QString& title) {
        const WId window = windowNamed(title);
        EXPECT_NE(window, 0u) << title.toStdString();
        if (window == 0)
            return;
        QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(window)});
        QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"});
    };
    if (SmallScreen())
        answer(QStringLiteral("Attention Please..."));
    answer(QStringLiteral("Welcome to Ondrima System"));
    const WId main = windowNamed(QString::fromStdString(m_patient + " 40Y"));
    m_desk->Settle(1500);
    const QImage shot =
        m_desk->Save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "FromTheLauncher");
    ASSERT_NE(main, 0u) << "the test is not on the screen";
    EXPECT_GE(Desk::Colours(shot), 6);
    // The test's window fills the screen.
    QProcess geometry;
    geometry.start(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::number(main)});
    geometry.waitForFinished();
    const QString shell = QString::fromLatin1(geometry.readAllStandardOutput());
    EXPECT_GT(shell.section(QStringLiteral("WIDTH="), 1).section('\n', 0, 0).toInt(), 600)
        << shell.toStdString();
    program.kill();
    program.waitForFinished();
    // The user's working folder was made on that first start.
    EXPECT_TRUE(fs::exists(scratch.path() / "data" / "holter" / "Review.cfg"));
}

void WorkingDay::RunDay(bool demo)
{
    FirstStart(!demo);
    if (HasFatalFailure())
        return;
    ConfigureTheHospital();
    if (HasFatalFailure())
        return;
    DownloadTest(demo);
    if (HasFatalFailure())
        return;
    PageTheDay();
    if (HasFatalFailure())
        return;
    Analyse();
    if (HasFatalFailure())
        return;
    Review();
    if (HasFatalFailure())
        return;
    MarkAStrip();
    if (HasFatalFailure())
        return;
    PrintAndPreview();
    if (HasFatalFailure())
        return;
    ExitAndReviewAgain();
}

TEST_F(WorkingDay, ATestDownloadedFromTheUnitAnalysedReviewedPrintedAndFoundAgain)
{
    Start("unit");
    testsupport::RecorderUnitFixture unit({},
                                          std::make_shared<const std::vector<std::uint8_t>>(DemoRecording()));
    ASSERT_TRUE(unit.ok()) << unit.error();
    ::setenv(SerialRecorderPort::kDevicesVariable, unit.DevicePath().c_str(), 1);
    RunDay(false);
    if (!HasFatalFailure())
        OpenFromTheLauncher();
}

TEST_F(WorkingDay, TheSameDayOnTheDemoRecording)
{
    Start("demo");
    RunDay(true);
}

} // namespace
