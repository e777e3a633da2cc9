/*
 * Builds the start panel and turns its button clicks into work for the rest of the program.
 * OnInitDialog creates the buttons first, since the connections and LayoutButtons look them up by
 * id and use them at once. Download and exit go to the view as main-window commands. Review and
 * re-analysis share ChooseAndOpenTest and differ only in the screen they ask for on success.
 * Meanwhile eventFilter lets the keyboard focus follow the pointer, and paintEvent draws the
 * picture behind the buttons.
 */
#include "panels/CIdleScreen.h"

#include <QCursor>
#include <QEvent>

#include <algorithm>
#include <cmath>

#include "data/COndrimaDoc.h"
#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "patients/COpenFileDialog.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"

namespace {

// Cuts toward zero to whole pixels: an edge of 1366 and a fraction of 0.135 give 184.41, so 184.
int Fraction(int edge, double fraction)
{
    return static_cast<int>(std::trunc(edge * fraction));
}

// The three buttons on the left stand 13.5 % of the width apart; below about
// 1,100 pixels their 150-pixel images would overlap, so all four main buttons
// are narrowed by one factor that keeps a gap between them.
constexpr double kButtonSpacing = 0.135;
constexpr int kButtonGap = 4;

// Does nothing while there is no view, so a click is then simply dropped.
void RunMainWindowCommand(int commandId)
{
    if (g_pView)
        g_pView->RunCommand(commandId);
}

} // namespace

CIdleScreen::CIdleScreen(QWidget* parent) : CControlPanel(167, 0, parent)
{
    PublishIn(g_pIdleScreen);
}

void CIdleScreen::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    AddBitmapButton(kIdFileNew, QStringLiteral("DownLoadTest"));
    AddBitmapButton(kIdReAnalyseTestButton, QStringLiteral("ReAnalyseTest"));
    AddBitmapButton(kIdReviewTestButton, QStringLiteral("ReviewTest"));
    AddBitmapButton(kIdAppExit, QStringLiteral("AppExit"));
    AddBitmapButton(kIdFocus, QStringLiteral("Focus"));
    CBitmapButton* toPenDrive =
        AddBitmapButton(kIdDownLoadToPenDrive, QStringLiteral("DownLoad To PenDrive "));
    CBitmapButton* fromPenDrive =
        AddBitmapButton(kIdDownloadFromPenDrive, QStringLiteral("DownLoad From PenDrive"));
    fromPenDrive->LoadBitmaps(QStringLiteral("IDB_309"), QStringLiteral("IDB_307"),
                              QStringLiteral("IDB_308"));
    toPenDrive->setEnabled(false);
    toPenDrive->hide();
    fromPenDrive->hide();

    // The braced list can only be deduced when its elements have one type, hence int{...} around
    // the shared command ids. StrongFocus lets these buttons take focus by Tab as well as by
    // click.
    for (int id : {int{kIdFileNew}, kIdReviewTestButton, kIdReAnalyseTestButton, int{kIdAppExit}, kIdFocus})
        Button(id)->setFocusPolicy(Qt::StrongFocus);
    // The download and exit commands are the main window's.
    connect(Button(kIdFileNew), &CBitmapButton::clicked, this, [] { RunMainWindowCommand(kIdFileNew); });
    connect(Button(kIdAppExit), &CBitmapButton::clicked, this, [] { RunMainWindowCommand(kIdAppExit); });
    connect(Button(kIdReviewTestButton), &CBitmapButton::clicked, this, &CIdleScreen::OnReviewTest);
    connect(Button(kIdReAnalyseTestButton), &CBitmapButton::clicked, this, &CIdleScreen::OnReAnalyseTest);
    connect(fromPenDrive, &CBitmapButton::clicked, this, &CIdleScreen::OnDownloadFromPenDrive);
    LayoutButtons();
    // Without tracking, Qt reports moves over the panel only while a mouse button is held, and
    // eventFilter would miss the pointer's plain movement there.
    setMouseTracking(true);
}

void CIdleScreen::LayoutButtons()
{
    // The fractions below are taken of the pane's right and bottom edges, not of its width and
    // height; the two agree only while the pane starts at 0,0.
    const QRect pane = Pane0Rect();
    const int right = pane.x() + pane.width();
    const int bottom = pane.y() + pane.height();
    int widest = 0;
    for (int id : {int{kIdFileNew}, kIdReAnalyseTestButton, kIdReviewTestButton, int{kIdAppExit}})
        widest = std::max(widest, Button(id)->sizeHint().width());
    const int room = Fraction(right, kButtonSpacing) - kButtonGap;
    // With a right edge of 1000 the room is 135 - 4 = 131, so a 150-pixel image gets the factor
    // 131/150, about 0.87. At 1366 the room is 180 and the factor stays 1. The factor never
    // enlarges.
    const double scale = widest > room && widest > 0 ? static_cast<double>(room) / widest : 1.0;
    auto place = [&](int id, double fx, double fy) {
        CBitmapButton* b = Button(id);
        const QSize own = b->sizeHint();
        const double s = id == kIdFocus ? 1.0 : scale;
        // The 15 pixels are added after scaling, so they stay the same at any factor: an image 60
        // high at 0.87 becomes 52 + 15 = 67.
        b->setGeometry(Fraction(right, fx), Fraction(bottom, fy), static_cast<int>(own.width() * s),
                       static_cast<int>(own.height() * s) + 15);
        b->show();
    };
    place(kIdFileNew, 0.065, 0.073);
    place(kIdReAnalyseTestButton, 0.20, 0.073);
    place(kIdReviewTestButton, 0.337, 0.073);
    place(kIdAppExit, 0.795, 0.07);
    place(kIdFocus, 0.90, 0.90);
    // This button gets a place but stays hidden, because only the place lambda shows buttons.
    Button(kIdDownloadFromPenDrive)->move(Fraction(right, 0.474), Fraction(bottom, 0.073));
    Button(kIdDownloadFromPenDrive)->hide();
}

// The Focus and pen-drive buttons are left out, so the pointer over them does not move the focus.
bool CIdleScreen::IsMainButton(QObject* object) const
{
    auto* b = qobject_cast<CBitmapButton*>(object);
    if (!b || b->parent() != this)
        return false;
    const int id = b->Id();
    return id == kIdFileNew || id == kIdAppExit || id == kIdReviewTestButton || id == kIdReAnalyseTestButton;
}

bool CIdleScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Focus follows the pointer among the main buttons, so their focus
    // faces show; anywhere else the Focus button holds it.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (IsMainButton(watched)) {
            auto* b = static_cast<CBitmapButton*>(watched);
            // Move events come in streams; the check avoids setting the focus again for each one.
            if (!b->hasFocus())
                b->setFocus(Qt::MouseFocusReason);
            b->setCursor(Qt::PointingHandCursor);
        } else if (watched == this) {
            if (CBitmapButton* focus = Button(kIdFocus); focus && !focus->hasFocus())
                focus->setFocus(Qt::MouseFocusReason);
        }
    }
    // The filter only watches: whether the event goes on is left to the base class.
    return CControlPanel::eventFilter(watched, event);
}

void CIdleScreen::paintEvent(QPaintEvent* event)
{
    CControlPanel::paintEvent(event);
    if (g_pDisplayManager && !IsDestroyed()) {
        WidgetCanvas canvas(this);
        g_pDisplayManager->DrawBitmapFile(canvas, 0, 0, kPictureFile);
    }
}

// No document, a cancelled dialog, an empty name and a failed opening all give false, so callers
// cannot tell them apart.
bool CIdleScreen::ChooseAndOpenTest()
{
    COndrimaDoc* document = GetDocument();
    if (!document)
        return false;
    // The chosen .hol lies in the working folder, under the name the registry builds.
    COpenFileDialog dialog(g_pMainWnd);
    if (dialog.exec() != QDialog::Accepted || dialog.GetFileName().empty())
        return false;
    return document->OpenTestChecked(dialog.GetFileName(), DocumentFileForm::TestDocumentFile);
}

void CIdleScreen::OnReviewTest()
{
    ViewHost* view = g_pView;
    if (!view)
        return;
    // The switch deletes this panel: nothing of it is touched afterwards.
    if (ChooseAndOpenTest())
        view->ShowReview();
    else
        view->ShowIdleScreen();
}

void CIdleScreen::OnReAnalyseTest()
{
    // Works like OnReviewTest, also asking for the idle screen after a cancel. The argument true
    // marks the entry as a re-analysis; COneMinuteDisclosure passes the view's IsReanalysisEntry()
    // to the same call on its way back.
    ViewHost* view = g_pView;
    if (!view)
        return;
    if (ChooseAndOpenTest())
        view->ShowFullDisclosure(true);
    else
        view->ShowIdleScreen();
}

void CIdleScreen::OnDownloadFromPenDrive()
{
    RunMainWindowCommand(kIdDownloadFromPenDrive);
}
