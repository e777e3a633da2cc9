/*
 * Builds a message box whose text and icon are painted by hand and whose buttons are real widgets.
 * SetParameters stores the content and must come before DoModal or Create, since both run
 * OnInitDialog, which wraps the text, reserves room for it, adds the button row and places the
 * box. paintEvent then draws the lines measured there. Each button ends the box through done with
 * its own id, which DoModal returns. The anonymous helpers choose the owner window and derive the
 * text's limits from the screen.
 */
#include "host/CUserMessageBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "host/Globals.h"
#include "platform/UserReporter.h"
#include "platform/qt/DialogPlacement.h"

namespace {

// The box's margins around the text and the buttons.
constexpr int kTextTop = 10;
constexpr int kTextRight = 25;
constexpr int kMargin = 12;

// Tests only the two ends, so it relies on the set numbers running without a gap between them.
bool KnownButtonSet(int set)
{
    return set >= kButtonsNone && set <= kButtonsNoYesCancel;
}

// The hand icon and unknown numbers share the critical image. Zero means no icon and is kept out
// by paintEvent.
QStyle::StandardPixmap PixmapOfIcon(int iconId)
{
    switch (iconId) {
    case CUserMessageBox::kIconQuestion:
        return QStyle::SP_MessageBoxQuestion;
    case CUserMessageBox::kIconExclamation:
        return QStyle::SP_MessageBoxWarning;
    case CUserMessageBox::kIconAsterisk:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxCritical;
    }
}

// The window a message raised now belongs to: the dialog in front, else the
// active window, else the main window. A please-wait box goes before the
// work it waits for, so what is raised meanwhile belongs to the box's owner.
QWidget* RaisingWindow()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    // Climbs from a modeless box to the window of its parent, and again if that is another such
    // box. A modal box ends the climb, and a box without a parent leads to the main window.
    for (auto* box = qobject_cast<CUserMessageBox*>(w); box && !box->isModal();
         box = qobject_cast<CUserMessageBox*>(w))
        w = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    return w ? w : g_pMainWnd;
}

// Text no wider than two thirds of the screen, less the box's margins.
int MaxTextWidth(const QWidget* box, int textLeft)
{
    // The parent's screen is asked first because the box itself has not been placed yet.
    const QScreen* screen = box->parentWidget() ? box->parentWidget()->screen() : box->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 800;
    // On a screen 1920 wide with an icon: 1280 - 50 - 25 = 1205 pixels. The floor of 100 keeps the
    // width positive on a tiny screen.
    return std::max(100, screenWidth * 2 / 3 - textLeft - kTextRight);
}

// The text lines that leave room on the screen's height for the box's
// caption, the line below the text, the buttons and the margins.
int MaxTextLines(const QWidget* box, int lineHeight, int buttonHeight)
{
    const QScreen* screen = box->parentWidget() ? box->parentWidget()->screen() : box->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 600;
    constexpr int kCaptionAndFrame = 40;
    const int room = screenHeight - kCaptionAndFrame - kTextTop - lineHeight - buttonHeight - 3 * kMargin;
    // With 1080 pixels of height, lines of 20 and buttons of 25, room is 949 and 47 lines fit. At
    // least 3 are allowed, which FitLines needs for a start, an ellipsis and an end.
    return std::max(3, room / std::max(1, lineHeight));
}

} // namespace

// The window hints ask for a title bar without a close button. All four buttons are made here and
// hidden; MakeButtonRow later shows those of the chosen set.
CUserMessageBox::CUserMessageBox(QWidget* parent)
    : QDialog(parent ? parent : RaisingWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Message"));
    auto makeButton = [&](int id, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        b->hide();
        return b;
    };
    m_pOk = makeButton(kIdOk, "OK");
    m_pYes = makeButton(kIdYes, "Yes");
    m_pRetry = makeButton(kIdRetry, "Retry");
    m_pCancel = makeButton(kIdCancel, "No");
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, &CUserMessageBox::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &CUserMessageBox::OnCancel);
    connect(m_pYes, &QPushButton::clicked, this, &CUserMessageBox::OnBnClickedYes);
    connect(m_pRetry, &QPushButton::clicked, this, &CUserMessageBox::OnBnClickedRetry);
}

void CUserMessageBox::SetParameters(const QString& text, const QString& title, const QString& fontFace,
                                    int fontSize, const QColor& backColour, float, float, int buttonSet,
                                    const QColor& textColour, int iconId)
{
    m_strText = text;
    m_strTitle = title;
    m_clrBack = backColour;
    // An unknown set would leave a modal box that nothing can close: give it an OK.
    m_nButtonSet = KnownButtonSet(buttonSet) ? buttonSet : kButtonsOk;
    m_clrText = textColour;
    // A question is told by the question mark, whatever icon its caller passed.
    const bool question = m_nButtonSet == kButtonsYesNo || m_nButtonSet == kButtonsNoYesCancel;
    // This also settles the text's left edge: a question passed with icon 0 still gets the icon
    // and starts at 50 instead of 25.
    m_nIconId = question ? kIconQuestion : iconId;
    m_Font = TextFontOf(fontFace, fontSize, QApplication::font(this));
}

QFont CUserMessageBox::TextFontOf(const QString& fontFace, int fontSize, const QFont& dialogFont)
{
    QFont font(fontFace);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    // A 9 point dialog font gives 9 points up to size 3, and 12 points for any size above it.
    const double scale = fontSize > 3 ? 4.0 / 3.0 : 1.0;
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead.
    if (dialogFont.pointSizeF() > 0)
        font.setPointSizeF(dialogFont.pointSizeF() * scale);
    else
        font.setPixelSize(static_cast<int>(std::lround(dialogFont.pixelSize() * scale)));
    return font;
}

QStringList CUserMessageBox::SplitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\n" gives one line and "a\n\n" gives two. An empty text keeps its single empty line.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList CUserMessageBox::WrapLines(const QString& text, const QFont& font, int maxWidth)
{
    QStringList wrapped;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& line : SplitLines(text)) {
        // A blank line stays as a row of its own, keeping the gap between paragraphs.
        if (line.isEmpty()) {
            wrapped.push_back(line);
            continue;
        }
        QTextLayout layout(line, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            // The width must be set before the piece's start and length are read, because setting
            // it is what breaks the line.
            piece.setLineWidth(maxWidth);
            wrapped.push_back(line.mid(piece.textStart(), piece.textLength()));
        }
        layout.endLayout();
    }
    return wrapped;
}

// Tries three steps, each only if the one before left too many lines: plain wrapping, shortening
// of very long words, then dropping of middle lines.
QStringList CUserMessageBox::FitLines(const QString& text, const QFont& font, int maxWidth, int maxLines)
{
    QStringList lines = WrapLines(text, font, maxWidth);
    if (lines.size() <= maxLines)
        return lines;
    const QFontMetrics metrics(font);
    const int longest = 3 * maxWidth;
    QStringList paragraphs = SplitLines(text);
    for (QString& paragraph : paragraphs) {
        QStringList words = paragraph.split(QLatin1Char(' '));
        for (QString& word : words)
            if (metrics.horizontalAdvance(word) > longest)
                word = metrics.elidedText(word, Qt::ElideMiddle, longest - metrics.averageCharWidth());
        paragraph = words.join(QLatin1Char(' '));
    }
    lines = WrapLines(paragraphs.join(QLatin1Char('\n')), font, maxWidth);
    if (lines.size() <= maxLines)
        return lines;
    // One line is set aside for the ellipsis. With 10 lines allowed, 5 come from the start and 4
    // from the end; an odd line left over goes to the start.
    const int tail = (maxLines - 1) / 2;
    const int head = maxLines - 1 - tail;
    QStringList kept = lines.mid(0, head);
    kept.push_back(QString(QChar(0x2026)));
    kept += lines.mid(lines.size() - tail);
    return kept;
}

QPushButton* CUserMessageBox::Button(int id) const
{
    switch (id) {
    case kIdOk:
        return m_pOk;
    case kIdCancel:
        return m_pCancel;
    case kIdYes:
        return m_pYes;
    case kIdRetry:
        return m_pRetry;
    default:
        return nullptr;
    }
}

// Works once only: a second DoModal or Create keeps the lines and the layout already built, even
// if SetParameters has been called in between.
void CUserMessageBox::OnInitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    setWindowTitle(m_strTitle);

    const int textLeft = TextLeft(m_nIconId);
    const QFontMetrics metrics(m_Font);
    m_nLineHeight = metrics.height();
    m_lines = FitLines(m_strText, m_Font, MaxTextWidth(this, textLeft),
                       MaxTextLines(this, m_nLineHeight, m_pOk->sizeHint().height()));
    int textWidth = 0;
    for (const QString& line : m_lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // The text, and a line's height below it, as the box always left.
    const int textBottom = kTextTop + (static_cast<int>(m_lines.size()) + 1) * m_nLineHeight;
    // The icon cell ends at 50, and half a margin makes 56, so a one-line text cannot pull the
    // buttons up over the icon.
    const int iconBottom = m_nIconId != 0 ? 50 + kMargin / 2 : 0;

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(kMargin, 0, kMargin, kMargin);
    // The spacer holds open the area paintEvent draws in. The side margins are taken off because
    // the layout adds them again: text 300 wide beside an icon needs 375, so the spacer is 351.
    layout->addSpacerItem(
        new QSpacerItem(std::max(kTemplateWidth, textLeft + textWidth + kTextRight) - 2 * kMargin,
                        std::max(textBottom, iconBottom), QSizePolicy::Fixed, QSizePolicy::Fixed));
    if (QWidget* row = MakeButtonRow())
        layout->addWidget(row);
    // The layout is applied now so that the box has its final size when it is placed.
    layout->activate();
    PlaceOnScreen(this);
}

// Returns null when the set has no buttons, and the box then ends below its text.
QWidget* CUserMessageBox::MakeButtonRow()
{
    using Role = QDialogButtonBox::ButtonRole;
    struct Use {
        QPushButton* button;
        const char* caption;
        Role role;
    };
    std::vector<Use> uses;
    switch (m_nButtonSet) {
    case kButtonsYesNo:
        uses = {{m_pYes, "Yes", Role::YesRole}, {m_pCancel, "No", Role::NoRole}};
        break;
    case kButtonsOk:
        uses = {{m_pOk, "OK", Role::AcceptRole}};
        break;
    case kButtonsRetryCancel:
        uses = {{m_pRetry, "Retry", Role::AcceptRole}, {m_pCancel, "Cancel", Role::RejectRole}};
        break;
    case kButtonsRetryOkCancel:
        uses = {{m_pRetry, "Retry", Role::AcceptRole},
                {m_pOk, "OK", Role::AcceptRole},
                {m_pCancel, "Cancel", Role::RejectRole}};
        break;
    case kButtonsOkCancel:
        uses = {{m_pOk, "OK", Role::AcceptRole}, {m_pCancel, "Cancel", Role::RejectRole}};
        break;
    // Here the buttons carry other captions than their ids suggest: Yes returns 1 and No returns
    // 1009, while in the Yes/No set they return 1008 and 2. Callers must read the result by the
    // set they asked for.
    case kButtonsNoYesCancel:
        uses = {{m_pRetry, "No", Role::NoRole},
                {m_pOk, "Yes", Role::YesRole},
                {m_pCancel, "Cancel", Role::RejectRole}};
        break;
    default:
        break;
    }
    // Button 2 is the Escape route; where it is not offered it is also switched off.
    m_pCancel->setEnabled(m_nButtonSet != kButtonsNone && m_nButtonSet != kButtonsOk);
    if (uses.empty())
        return nullptr;
    // The box lays the buttons out in the order of the platform's dialogs.
    auto* row = new QDialogButtonBox(this);
    row->setCenterButtons(true);
    for (const Use& u : uses) {
        u.button->setText(QString::fromLatin1(u.caption));
        // Adding a button moves it from the box to the row, which lays it out by its role and not
        // by its place in the list.
        row->addButton(u.button, u.role);
        u.button->show();
    }
    return row;
}

int CUserMessageBox::DoModal()
{
    OnInitDialog();
    return exec();
}

void CUserMessageBox::Create()
{
    OnInitDialog();
    show();
    // Nothing repaints the box while its caller works: wait until the window
    // system shows it (bounded), then paint it now.
    if (QWindow* window = windowHandle()) {
        // At most 50 passes, so a window that is never exposed cannot hang the caller. User input
        // is left out, since the caller is in the middle of its work.
        for (int i = 0; i < 50 && !window->isExposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    // repaint calls paintEvent at once, where update would wait for an event loop the caller may
    // not reach for a while.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CUserMessageBox::paintEvent(QPaintEvent*)
{
    ++m_nPaintCount;
    QPainter painter(this);
    painter.fillRect(rect(), m_clrBack);
    int x = TextLeft(m_nIconId);
    if (m_nIconId != 0) {
        // The icon cell of the template: 40 x 40 at (8, 10), image centred.
        const QIcon icon = style()->standardIcon(PixmapOfIcon(m_nIconId), nullptr, this);
        const QRect cell(8, 10, 40, 40);
        // The cell's centre rounds down to (27, 29), so the image starts at (12, 14) and its 32
        // pixels leave 4 on every side.
        const QRect image(cell.center() - QPoint(15, 15), QSize(32, 32));
        icon.paint(&painter, image);
    }
    painter.setFont(m_Font);
    painter.setPen(m_clrText);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(m_Font);
    int y = kTextTop;
    for (const QString& line : m_lines) {
        // drawText takes the baseline, so the ascent is added to the line's top edge.
        painter.drawText(x, y + metrics.ascent(), line);
        y += m_nLineHeight;
    }
}

void CUserMessageBox::OnOK()
{
    done(kIdOk);
}

void CUserMessageBox::OnCancel()
{
    done(kIdCancel);
}

void CUserMessageBox::OnBnClickedYes()
{
    done(kIdYes);
}

void CUserMessageBox::OnBnClickedRetry()
{
    done(kIdRetry);
}

// The base class is not called, so a dismissed box gives 2 and not QDialog's 0. With button 2 off
// the request is ignored and the box stays open.
void CUserMessageBox::reject()
{
    if (m_pCancel->isEnabled())
        OnCancel();
}
