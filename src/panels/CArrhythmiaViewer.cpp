// The arrhythmia viewer: its controls, browsing, marks and leaving.
#include "panels/CArrhythmiaViewer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/Globals.h"
#include "data/LabelsFile.h"
#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/CDoubleScrollBar.h"
#include "platform/UserReporter.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/QtText.h"

namespace {

// The index is the arrhythmia type itself: CreateControls gives button t the group id t, and
// OnTypeRadio gets that id back as the type. The captions, the tips below and kTypeRadioIds must
// therefore keep the same order.
constexpr const char* kRadioCaptions[12] = {"Pauses",   "Bigeminy", "Trigeminy",   "Isolated VE",
                                            "VE Pair",  "V tach",   "R On T",      "Sve",
                                            "Sve pair", "Sve tach", "Bradycardia", "Tachycardia"};
constexpr const char* kRadioTips[12] = {"Pause",    "Bigeminy", "Trigeminy",   "Isolated VE",
                                        "VE Pair",  "VTach",    "R On T",      "SVE",
                                        "SVE Pair", "SVE Tach", "Bradycardia", "Tachycardia"};
// Pixel sizes of the top row, the type radios and the dropped label list. kComboDropHeight is not
// used as a height but turned into a number of visible entries in CreateControls.
constexpr int kControlHeight = 25;
constexpr int kCaptionHeight = 23;
constexpr int kComboDropHeight = 100;
constexpr int kComboDroppedWidth = 150;

} // namespace

// Targets 0 to 11 are the type numbers of the radios, and their commands run in step from 32789,
// so R On T is 32789 + 6 = 32795. Normal and Noise lie outside that run and carry their own
// targets, so a target has to be looked up here and not worked out from the command.
const std::array<CArrhythmiaViewer::MenuItem, 14> CArrhythmiaViewer::kMenu = {{
    {"Normal", 32805, CArrhythmia::kToNormal},
    {"Noise", 32801, CArrhythmia::kToNoise},
    {"Pause", 32789, 0},
    {"Bigeminy", 32790, 1},
    {"Trigeminy", 32791, 2},
    {"Isolated VE", 32792, 3},
    {"VE Pair", 32793, 4},
    {"VTach", 32794, 5},
    {"R On T", 32795, 6},
    {"SVE", 32796, 7},
    {"SVE Pair", 32797, 8},
    {"SVE Tach", 32798, 9},
    {"Bradycardia", 32799, 10},
    {"Tachycardia", 32800, 11},
}};

// The palette and font are set before CreateControls, which copies the palette for its labels and
// measures the font to size the label list.
CArrhythmiaViewer::CArrhythmiaViewer(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(66, 95, 128));
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Arial"), 9));
    CreateControls();
}

CArrhythmiaViewer::~CArrhythmiaViewer() = default;

// The marked pages belong to the document and are only pointed to here, so the document must
// outlive the viewer's use of it. Null clears both pointers; marking and saving then do nothing.
void CArrhythmiaViewer::SetDocument(COndrimaDoc* document)
{
    m_pDocument = document;
    m_pMarkedPages = document ? document->GetMarkedPages() : nullptr;
}

// The flag, and not the pointers, tells OnInitDialog that sources were given, so a null passed
// here stays null and is not replaced by the program's object.
void CArrhythmiaViewer::SetSources(CArrhythmia* events, CBeatList* beats, CDataManager* recording,
                                   CDisplayManager* display)
{
    m_pEvents = events;
    m_pBeats = beats;
    m_pData = recording;
    m_pDisplay = display;
    m_bSourcesSet = true;
}

QAbstractButton* CArrhythmiaViewer::TypeRadio(int type) const
{
    return type >= 0 && type < 12 ? m_typeRadios[static_cast<std::size_t>(type)] : nullptr;
}

// Only creates and connects the controls; their places depend on the main window and on the labels
// found, so InitControls sets them on each exec.
void CArrhythmiaViewer::CreateControls()
{
    m_pTypeGroup = new QButtonGroup(this);
    m_pTypeGroup->setExclusive(true);
    for (int t = 0; t < 12; ++t) {
        auto* radio = new QPushButton(QString::fromLatin1(kRadioCaptions[t]), this);
        radio->setObjectName(QString::number(kTypeRadioIds[static_cast<std::size_t>(t)]));
        radio->setCheckable(true);
        radio->setToolTip(QString::fromLatin1(kRadioTips[t]));
        radio->setFocusPolicy(Qt::NoFocus);
        // idClicked reports clicks by the user only, so the setChecked calls in OnTypeRadio and
        // OnInitDialog do not come back into the handler.
        m_pTypeGroup->addButton(radio, t);
        m_typeRadios[static_cast<std::size_t>(t)] = radio;
    }
    connect(m_pTypeGroup, &QButtonGroup::idClicked, this, &CArrhythmiaViewer::OnTypeRadio);

    m_pGrid = new BitmapCheckBox(1011, 147, QStringLiteral("Grid"), this);
    m_pGrid->setToolTip(QStringLiteral("Grid On/Off"));
    m_pSelectAll = new BitmapCheckBox(1043, 248, QStringLiteral("Select All"), this);
    m_pSelectAll->setToolTip(QStringLiteral("Select all arrhythmias for editing"));
    m_pMarkPage = new BitmapCheckBox(1005, 191, QStringLiteral("Mark Page"), this);
    m_pMarkPage->setToolTip(QStringLiteral("Mark page for printing"));
    // Connected to clicked and not to toggled: Refresh sets the Mark Page box for each event
    // shown, and with toggled that would mark or unmark pages while browsing.
    connect(m_pGrid, &QAbstractButton::clicked, this, &CArrhythmiaViewer::OnGrid);
    connect(m_pSelectAll, &QAbstractButton::clicked, this, &CArrhythmiaViewer::OnSelectAll);
    connect(m_pMarkPage, &QAbstractButton::clicked, this, &CArrhythmiaViewer::OnMarkPage);

    // Statics on the viewer's blue-grey, in the dialog's own text colour.
    QPalette statics = palette();
    statics.setColor(QPalette::WindowText, QColor(255, 255, 255));
    m_pPauseTime = new QLabel(QStringLiteral("Pause Time"), this);
    m_pPauseTime->setToolTip(QStringLiteral("Pause Time"));
    m_pPauseTime->setPalette(statics);
    m_pLabelCaption = new QLabel(QStringLiteral("Label To Print:"), this);
    m_pLabelCaption->setPalette(statics);
    m_pLabels = new QComboBox(this);
    m_pLabels->setToolTip(QStringLiteral("Change label for printing"));
    m_pLabels->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pLabels->view()->setMinimumWidth(kComboDroppedWidth);
    // With a line height of 14 this gives 100 / (14 + 2) = 6 entries before the list scrolls. The
    // inner max keeps the divisor above zero, the outer one keeps at least one entry visible.
    m_pLabels->setMaxVisibleItems(std::max(1, kComboDropHeight / std::max(1, fontMetrics().height() + 2)));
    // activated fires for a choice by the user only, so Refresh can move the combo's index without
    // storing a label.
    connect(m_pLabels, &QComboBox::activated, this, &CArrhythmiaViewer::OnLabelChosen);

    m_pBack = new CBitmapButton(1, QStringLiteral("Back"), this);
    m_pBack->AutoLoad();
    m_pBack->setToolTip(QStringLiteral("Back"));
    connect(m_pBack, &QAbstractButton::clicked, this, &CArrhythmiaViewer::accept);

    m_pScroll = new CDoubleScrollBar(this);
    m_pScroll->setToolTip(QStringLiteral("Click to browse through pages"));
    // The code travels as an int because the header only forward-declares CDoubleScrollBar and
    // cannot name its nested enum; OnScroll casts it back.
    connect(m_pScroll, &CDoubleScrollBar::Scrolled, this,
            [this](CDoubleScrollBar::ScrollCode code) { OnScroll(static_cast<int>(code)); });
    // Comes last because it walks the children that exist now; a control created after this call
    // would keep its arrow keys to itself.
    WatchKeys(this);
}

// A key press goes to the focused child first, so a filter on the dialog alone would miss arrows
// that the combo or a button uses up. Hence the whole widget tree is filtered.
void CArrhythmiaViewer::WatchKeys(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            WatchKeys(child);
}

// The data is loaded before the modal loop starts, on every call. Opening the dialog by show()
// would skip this and leave the browser unloaded.
int CArrhythmiaViewer::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

// The order matters: the sources first, since InitControls asks the display for the pane's top;
// the labels next, since they decide whether the combo takes room in the row; the browser before
// the buttons and the scroll bar, which show its counts.
void CArrhythmiaViewer::OnInitDialog()
{
    if (!m_bSourcesSet)
        SetSources(g_pArrhythmia, g_pBeatList, g_pDataManager, g_pDisplayManager);
    const std::vector<std::string> labels = LoadLabels();
    InitControls();
    // Load takes a reference, so a default object takes the place of a null events pointer.
    const CArrhythmia none;
    m_browser.Load(m_pEvents ? *m_pEvents : none, labels);
    EnableTypeButtons();
    if (m_browser.HasEvents())
        m_typeRadios[static_cast<std::size_t>(m_browser.Type())]->setChecked(true);
    UpdateScrollBar();
    Refresh();
}

// Reads the labels and fills the combo with a heading at entry 0, so label n of the returned list
// stands at entry n + 1.
std::vector<std::string> CArrhythmiaViewer::LoadLabels()
{
    LabelsFile file;
    std::vector<std::string> labels;
    if (file.Load() != SettingsFile::State::kMissing)
        file.GetUserLabels(labels);
    file.File().ReportIfDamaged();
    // Cleared first, so that a second exec does not add the labels twice. Without labels the combo
    // stays empty, which Refresh allows for by choosing index -1.
    m_pLabels->clear();
    const bool any = !labels.empty();
    m_pLabelCaption->setVisible(any);
    m_pLabels->setVisible(any);
    if (!any)
        return labels;
    m_pLabels->addItem(QStringLiteral("Change Label"));
    for (const std::string& label : labels)
        m_pLabels->addItem(QStringFromCp1252(label));
    m_pLabels->setCurrentIndex(0);
    return labels;
}

// Sizes the dialog from the main window, then lays out the top row, the type radios and the scroll
// bar in shares of that size. It runs once per exec, so a later resize of the main window is not
// followed.
void CArrhythmiaViewer::InitControls()
{
    // Over the main window from the top of pane 0 to its bottom.
    QWidget* view = g_pView ? g_pView->Widget() : parentWidget();
    const int W = view ? view->width() : width();
    const int H = view ? view->height() : height();
    const int top = m_pDisplay ? std::max(m_pDisplay->GetPaneWindowRect(0).top, 0) : 0;
    // The dialog is a window of its own, so its place is in screen coordinates, while the pane's
    // top is counted inside the view.
    if (view)
        setGeometry(QRect(view->mapToGlobal(QPoint(0, top)), QSize(W, H - top)));
    else
        resize(W, H - top);

    const int gap = W / 200;
    const int y = H / 200;
    const std::initializer_list<QWidget*> row = {m_pGrid,         m_pSelectAll, m_pMarkPage, m_pPauseTime,
                                                 m_pLabelCaption, m_pLabels,    m_pBack};
    auto widthOf = [this](QWidget* w) {
        // The pause time keeps its room while hidden, so the row stands still between types.
        if (w == m_pPauseTime)
            return m_pPauseTime->fontMetrics().horizontalAdvance(QStringLiteral("Pause time 0:00:00 Hrs.")) +
                   4;
        return w->sizeHint().width();
    };
    // isVisibleTo and not isVisible: the dialog is not on screen yet, so isVisible would be false
    // for every control and the row would count as empty.
    auto shown = [this](QWidget* w) { return w == m_pPauseTime || w->isVisibleTo(this); };
    // The width of the shown controls decides where the row starts. In a window 1920 wide, a total
    // of 900 starts it at 1920 / 5 = 384, a total of 1700 at 1920 - 1700 = 220, and a total of
    // 2000 at 0.
    int total = 0;
    for (QWidget* w : row)
        if (shown(w))
            total += widthOf(w) + (w == m_pLabelCaption ? 0 : gap);
    // From a fifth of the width, or further left where the row would leave the window.
    int x = std::max(std::min(W / 5, W - total), 0);
    for (QWidget* w : row) {
        const int width = widthOf(w);
        w->setGeometry(x, y, width, w == m_pLabelCaption ? kCaptionHeight : kControlHeight);
        // The label combo follows its caption without a gap.
        if (shown(w))
            x += width + (w == m_pLabelCaption ? 0 : gap);
    }

    // The type radios down the right-hand side, each as tall as fits.
    const int client = height();
    // Twelve radios and their gaps must end by 85 % of the client height. With W = 640, H = 400
    // and the pane at the top, the gap is 3 and the first radio starts at 40, so each gets (340 -
    // 40) / 12 - 3 = 22 pixels; in a tall window the limit of 25 applies.
    const int radioTop = H / 10;
    const int radioHeight = std::min(kControlHeight, (client * 85 / 100 - radioTop) / 12 - gap);
    int radioWidth = 0;
    for (QPushButton* radio : m_typeRadios)
        radioWidth = std::max(radioWidth, radio->sizeHint().width());
    int ry = radioTop;
    for (QPushButton* radio : m_typeRadios) {
        // All radios take the width of the widest caption, held to 14 % so that a column starting
        // at 85 % ends inside the window.
        radio->setGeometry(W * 85 / 100, ry, std::min(radioWidth, W * 14 / 100), radioHeight);
        ry += radioHeight + gap;
    }

    // The scroll bar near the bottom, whole inside the client area.
    const int barHeight = m_pScroll->sizeHint().height();
    // For a client height of 1000, a bar 20 high sits at 970, but one 40 high moves up to 960 to
    // stay whole. It spans 2.5 % to 85 % of the width and so stops where the radios begin.
    const int barY = std::min(client * 97 / 100, client - barHeight);
    m_pScroll->setGeometry(width() * 25 / 1000, barY, width() * 825 / 1000, barHeight);
}

void CArrhythmiaViewer::EnableTypeButtons()
{
    for (int t = 0; t < 12; ++t)
        m_typeRadios[static_cast<std::size_t>(t)]->setEnabled(m_browser.Count(t) > 0);
}

// Positions are event indexes: five events give the range 0 to 4, none gives 0 to 0. The range is
// set before the position, which is meant within it.
void CArrhythmiaViewer::UpdateScrollBar()
{
    m_pScroll->SetRange(0.0, std::max(m_browser.Count(m_browser.Type()) - 1, 0));
    m_pScroll->SetPos(m_browser.Index());
}

// ---- Handlers -------------------------------------------------------------------------

bool CArrhythmiaViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
            // The arrows browse events; they neither move the focus nor pick a type.
            PreviousEvent();
            return true;
        case Qt::Key_Right:
            NextEvent();
            return true;
        // Handled here and consumed, so QDialog's own Escape handling does not follow and run
        // accept again through reject.
        case Qt::Key_Escape:
            accept();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The click has already checked the new button, so the check is put back to the browser's type
// whether or not SelectType took the change. The Select All tick is cleared only when it did.
void CArrhythmiaViewer::OnTypeRadio(int type)
{
    if (m_browser.SelectType(type)) {
        m_pSelectAll->setChecked(false);
        UpdateScrollBar();
    }
    // A type without events cannot be chosen: the radio of the type shown stays.
    if (m_browser.HasEvents())
        m_typeRadios[static_cast<std::size_t>(m_browser.Type())]->setChecked(true);
    Refresh();
}

// The position is read back from the browser and not counted up here, so bar and event agree even
// where the browser does not move.
void CArrhythmiaViewer::NextEvent()
{
    m_browser.NextEvent();
    m_pScroll->SetPos(m_browser.Index());
    Refresh();
}

void CArrhythmiaViewer::PreviousEvent()
{
    m_browser.PreviousEvent();
    m_pScroll->SetPos(m_browser.Index());
    Refresh();
}

// The two line steps return early because PreviousEvent and NextEvent refresh by themselves; other
// codes fall through to the Refresh at the end.
void CArrhythmiaViewer::OnScroll(int code)
{
    using Code = CDoubleScrollBar::ScrollCode;
    switch (static_cast<Code>(code)) {
    case Code::LineLeft:
        PreviousEvent();
        return;
    case Code::LineRight:
        NextEvent();
        return;
    case Code::ThumbTrack: {
        // Rounded: truncation maps the thumb of an event back just below it,
        // so a drag that does not move the thumb would step back one event.
        m_browser.ShowEvent(static_cast<int>(std::lround(m_pScroll->GetTrackPos())));
        m_pScroll->SetPos(m_browser.Index());
        // Indexes start at 0, the number shown to the user at 1.
        const QString tip = QString::number(m_browser.Index() + 1);
        m_pScroll->setToolTip(tip);
        QToolTip::showText(QCursor::pos(), tip, m_pScroll);
        break;
    }
    default:
        break;
    }
    Refresh();
}

// The box holds the state itself; DrawHeader reads it at the next paint.
void CArrhythmiaViewer::OnGrid()
{
    update();
}

void CArrhythmiaViewer::OnSelectAll()
{
    m_browser.SelectAll(m_pSelectAll->isChecked());
    update();
}

// The box has already changed when this runs, so isChecked is what the user asks for, not the
// state before the click.
void CArrhythmiaViewer::OnMarkPage()
{
    if (!m_pMarkedPages || !m_browser.HasEvents())
        return;
    if (m_pMarkPage->isChecked()) {
        // When the page is not taken the tick is removed again, so the box does not claim a mark
        // that was not stored.
        if (!m_browser.MarkCurrent(*m_pMarkedPages)) {
            Reporter().ReportWithIcon("Maximum 100 pages can be marked for printing.\nPlease delete few "
                                      "pages and then mark new page",
                                      "Attention", kButtonsOk, 0.25f, 0.4f, kIconStop);
            m_pMarkPage->setChecked(false);
        }
    } else {
        m_browser.UnmarkCurrent(*m_pMarkedPages);
    }
    SaveDocument();
    // Refresh sets the box from the stored marks, so the test below sees the real state. It also
    // puts an unmarked event's combo on entry 0, which is why the index is changed after it and
    // not before.
    Refresh();
    // An unmarked event's combo shows no entry until the next event is drawn.
    if (!m_pMarkPage->isChecked())
        m_pLabels->setCurrentIndex(-1);
}

void CArrhythmiaViewer::OnLabelChosen(int entry)
{
    if (m_pMarkedPages)
        m_browser.SetCurrentPrintLabel(*m_pMarkedPages, entry);
    SaveDocument();
    Refresh();
}

void CArrhythmiaViewer::SaveDocument()
{
    if (m_pDocument)
        m_pDocument->SaveHolFile();
}

// Brings the controls in line with the browser and the marked pages; each handler that changes the
// event, type or mark ends here. It sets state only through calls that do not trigger the click
// and choice handlers.
void CArrhythmiaViewer::Refresh()
{
    m_pPauseTime->setVisible(m_browser.Type() == CArrhythmia::kPause && m_browser.HasEvents());
    m_pPauseTime->setText(QString::fromStdString(m_browser.PauseText()));
    // The marked state of the event shown, and the label it prints with.
    int entry = -1;
    // Cleared first, so the label of the event shown before cannot stay on an unmarked one.
    m_strLabel.clear();
    if (m_pMarkedPages && m_browser.HasEvents())
        entry = m_browser.FindCurrentMark(*m_pMarkedPages);
    if (entry >= 0) {
        // GetPage fills all its arguments; only the label is kept.
        std::string comment;
        int position = 0, channel = 0, length = 0, edited = 0;
        m_pMarkedPages->GetPage(entry, comment, position, channel, m_strLabel, length, edited);
    }
    m_pMarkPage->setChecked(entry >= 0);
    m_pLabels->setCurrentIndex(entry >= 0 ? m_browser.EntryOfLabel(m_strLabel)
                                          : (m_pLabels->count() ? 0 : -1));
    m_pLabels->setEnabled(entry >= 0);
    // Entry 0 is the heading and -1 is no entry, so only an index above 0 names a real label.
    // TypeText relies on this flag to choose between the label and the type's name.
    m_bComboShowsLabel = entry >= 0 && m_pLabels->currentIndex() > 0;
    m_pMarkPage->setEnabled(m_browser.HasEvents());
    update();
}

QString CArrhythmiaViewer::TypeText() const
{
    if (m_bComboShowsLabel)
        return QStringLiteral("*") + QStringFromCp1252(m_strLabel);
    return QStringFromCp1252(m_browser.Names()[static_cast<std::size_t>(m_browser.Type())]);
}

// Every way out leads here. Hourly counts and summary are worked out before the document is
// written, so the saved file holds the new figures; without a move both are left alone.
void CArrhythmiaViewer::accept()
{
    if (m_browser.MovedAny()) {
        if (m_pEvents)
            m_pEvents->ComputeHourlyCounts(m_pData);
        if (m_pDocument)
            m_pDocument->ComputeReportSummary(false, true, false, m_pData, m_pBeats);
    }
    // Beats made Normal or Noise live in the beat file: the review screen
    // reads them back from it, so it is written now, as a commit writes it,
    // with the document in one change of the test's files: its own, or the
    // one already open, which takes them with the rest of its files.
    if (m_browser.RelabelledBeats() && m_pBeats && m_pDocument) {
        const bool ownChange = m_pDocument->Change() == nullptr;
        if (ownChange)
            m_pDocument->BeginChange(TestFileSet::Kind::Edits);
        // The document is saved only if the beat file was written, and the change is committed
        // only if both succeeded.
        const bool written = m_pBeats->WriteBeatFile(m_pDocument->NewTestFile("bit"), nullptr,
                                                     m_pDocument->BuildTestFileName("bit")) &&
                             m_pDocument->SaveHolFile();
        if (ownChange) {
            if (written)
                m_pDocument->CommitChange();
            m_pDocument->AbandonChange();
        }
    } else {
        // No beats were relabelled, or the beats or document are not set, so at most the document
        // needs saving.
        SaveDocument();
    }
    QDialog::accept();
}
