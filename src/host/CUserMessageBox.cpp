#include "host/CUserMessageBox.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "host/Globals.h"
#include "platform/UserReporter.h"

namespace {

// The main window's client area in global coordinates; the screen when there is no main window yet.
QRect MainClientRect()
{
    if (QWidget* main = g_pMainWnd) {
        QWidget* client = main;
        if (auto* frame = qobject_cast<QMainWindow*>(main); frame && frame->centralWidget())
            client = frame->centralWidget();
        return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 800, 600);
}

bool KnownButtonSet(int set)
{
    return set >= kButtonsNone && set <= kButtonsNoYesCancel;
}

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

} // namespace

CUserMessageBox::CUserMessageBox(QWidget* parent)
    : QDialog(parent ? parent : g_pMainWnd, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Message"));
    resize(kTemplateWidth, kTemplateHeight);
    const QFont buttonFont(QStringLiteral("Courier New"), 10);
    auto makeButton = [&](int id, const char* caption, int x, int y) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        b->setFont(buttonFont);
        b->setGeometry(x, y, kButtonWidth, kButtonHeight);
        return b;
    };
    m_pOk = makeButton(kIdOk, "OK", 68, 52);
    m_pYes = makeButton(kIdYes, "Yes", 8, 52);
    m_pRetry = makeButton(kIdRetry, "Retry", 154, 10);
    m_pCancel = makeButton(kIdCancel, "No", 132, 52);
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, &CUserMessageBox::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &CUserMessageBox::OnCancel);
    connect(m_pYes, &QPushButton::clicked, this, &CUserMessageBox::OnBnClickedYes);
    connect(m_pRetry, &QPushButton::clicked, this, &CUserMessageBox::OnBnClickedRetry);
}

void CUserMessageBox::SetParameters(const QString& text, const QString& title, const QString& fontFace,
                                    int fontSize, const QColor& backColour, float xFraction, float yFraction,
                                    int buttonSet, const QColor& textColour, int iconId)
{
    m_strText = text;
    m_strTitle = title;
    m_fXFraction = xFraction;
    m_fYFraction = yFraction;
    m_clrBack = backColour;
    // An unknown set would leave a modal box that nothing can close: give it an OK.
    m_nButtonSet = KnownButtonSet(buttonSet) ? buttonSet : kButtonsOk;
    m_clrText = textColour;
    m_nIconId = iconId;

    m_Font = QFont(fontFace);
    m_Font.setStyleHint(QFont::SansSerif);
    m_Font.setWeight(QFont::Normal);
    m_Font.setPixelSize(FontPixelHeight(MainClientRect().height(), fontSize));
}

int CUserMessageBox::FontPixelHeight(int mainClientHeight, int fontSize)
{
    const int t = static_cast<int>(std::trunc(static_cast<double>(mainClientHeight) * fontSize / 534.0));
    // A zero height would mean "the default size" to the font system; the smallest step is 4.
    return std::max(4, 4 * t);
}

QStringList CUserMessageBox::SplitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

CUserMessageBox::TextShape CUserMessageBox::ShapeOf(const QStringList& lines)
{
    TextShape shape;
    shape.lineCount = static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > shape.longestLength) {
            shape.longestLength = static_cast<int>(lines[i].size());
            shape.longestLine = i;
        }
    }
    return shape;
}

CUserMessageBox::Layout CUserMessageBox::ComputeLayout(int textCx, int lineCy, const TextShape& shape,
                                                       int mainW, int mainH, float xFraction, float yFraction,
                                                       int buttonSet)
{
    Layout l;
    const int tw = textCx + 50;
    const int th = (shape.lineCount + 1) * lineCy;
    l.w = kTemplateWidth;
    l.h = kTemplateHeight;
    // Single precision, as the fractions are kept.
    l.x = static_cast<int>(static_cast<float>(mainW) * xFraction);
    l.y = static_cast<int>(static_cast<float>(mainH) * yFraction);
    if (tw >= l.w)
        l.w = tw + 10 + 2 * (tw / std::max(1, shape.longestLength));
    l.h += buttonSet == kButtonsNone ? th - 20 : th;
    if (l.x + l.w > mainW)
        l.x = mainW - l.w;
    if (l.y + l.h > mainH)
        l.y = mainH - l.h;
    // A box larger than the main window starts at its left or top edge rather than off screen.
    l.x = std::max(0, l.x);
    l.y = std::max(0, l.y);

    const double half = l.w / 2.0;
    l.buttonRow = l.h - kButtonHeight - 35;
    l.leftColumn = static_cast<int>(std::trunc(half - 1.7 * kButtonWidth));
    l.centreColumn = static_cast<int>(std::trunc(half - 0.5 * kButtonWidth));
    l.rightColumn = static_cast<int>(std::trunc(half + 0.7 * kButtonWidth));
    return l;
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

void CUserMessageBox::OnInitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;

    const QStringList lines = SplitLines(m_strText);
    const TextShape shape = ShapeOf(lines);
    const QFontMetrics metrics(m_Font);
    m_nLineHeight = metrics.height();
    const int cx = metrics.horizontalAdvance(lines[shape.longestLine]);

    const QRect main = MainClientRect();
    const Layout layout = ComputeLayout(cx, m_nLineHeight, shape, main.width(), main.height(), m_fXFraction,
                                        m_fYFraction, m_nButtonSet);
    setFixedSize(layout.w, std::max(1, layout.h - kFrameHeight));
    move(main.topLeft() + QPoint(layout.x, layout.y));
    PlaceButtons(layout);
    setWindowTitle(m_strTitle);
}

void CUserMessageBox::PlaceButtons(const Layout& layout)
{
    struct Use {
        QPushButton* button;
        int column;
        const char* caption;
    };
    const int l = layout.leftColumn, c = layout.centreColumn, r = layout.rightColumn;
    std::vector<Use> uses;
    switch (m_nButtonSet) {
    case kButtonsYesNo:
        uses = {{m_pYes, l, "Yes"}, {m_pCancel, r, "No"}};
        break;
    case kButtonsOk:
        uses = {{m_pOk, c, "OK"}};
        break;
    case kButtonsRetryCancel:
        uses = {{m_pRetry, l, "Retry"}, {m_pCancel, r, "Cancel"}};
        break;
    case kButtonsRetryOkCancel:
        uses = {{m_pRetry, l, "Retry"}, {m_pOk, c, "OK"}, {m_pCancel, r, "Cancel"}};
        break;
    case kButtonsOkCancel:
        uses = {{m_pOk, l, "OK"}, {m_pCancel, r, "Cancel"}};
        break;
    case kButtonsNoYesCancel:
        uses = {{m_pRetry, l, "No"}, {m_pOk, c, "Yes"}, {m_pCancel, r, "Cancel"}};
        break;
    default:
        break;
    }
    for (QPushButton* b : {m_pOk, m_pYes, m_pRetry, m_pCancel})
        b->hide();
    // Button 2 is the Escape route; where it is not offered it is also switched off.
    m_pCancel->setEnabled(m_nButtonSet != kButtonsNone && m_nButtonSet != kButtonsOk);
    for (const Use& u : uses) {
        u.button->move(u.column, layout.buttonRow);
        u.button->setText(QString::fromLatin1(u.caption));
        u.button->show();
    }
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
        for (int i = 0; i < 50 && !window->isExposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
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
        const QRect image(cell.center() - QPoint(15, 15), QSize(32, 32));
        icon.paint(&painter, image);
    }
    painter.setFont(m_Font);
    painter.setPen(m_clrText);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(m_Font);
    int y = 10;
    for (const QString& line : SplitLines(m_strText)) {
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

void CUserMessageBox::reject()
{
    if (m_pCancel->isEnabled())
        OnCancel();
}
