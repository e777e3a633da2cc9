/*
 * Lets the user edit hourly arrhythmia counts in a grid drawn by the dialog itself, with a single
 * line edit laid over the selected cell. exec loads the table from the event data, then each click
 * or arrow key first stores the edited value and only then moves the cell. The edits stay in the
 * dialog's own table until OK writes them back to the events; Cancel skips that step. Cell
 * rectangles come from a layout scaled to the dialog, so they are recomputed at each resize.
 */
#include "panels/CArrhythmiaSummaryEditor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

#include <cmath>

#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/Canvas.h"

namespace {

constexpr int kEditId = 1334;
// The dialog's 453 x 319 dialog units in the 8-point dialog font, held
// within the screen.
constexpr int kWidth = 680;
constexpr int kHeight = 520;
constexpr Colour kText = Rgb(0, 0, 0);

} // namespace

CArrhythmiaSummaryEditor::CArrhythmiaSummaryEditor(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Arrhythmia Summary Editor"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Arial"), 9));
    QSize size(kWidth, kHeight);
    // On a screen with 800 x 480 available, the limit is 752 x 451, so the dialog becomes 680 x
    // 451.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.94);
    // The dialog is still hidden, so Qt holds the resize event back until it is shown; by then the
    // edit and buttons that resizeEvent places exist.
    resize(size);

    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QString::number(kEditId));
    // The pattern also accepts an empty text and sets no upper limit, so StoreEditedValue still
    // has to check the value.
    m_pEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pEdit));
    m_pEdit->setFrame(true);
    // The dialog sees the edit's key presses first and can take the arrow keys for itself.
    m_pEdit->installEventFilter(this);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_pOk, &QPushButton::clicked, this, &CArrhythmiaSummaryEditor::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CArrhythmiaSummaryEditor::reject);
}

// Call before exec to edit other data than the globals'. The pointers are kept, not what they
// point to, so the events must live until accept has written to them.
void CArrhythmiaSummaryEditor::SetSources(CArrhythmia* events, int sampleCount, int analysisStart,
                                          const CDateTime* recordingStart)
{
    m_pEvents = events;
    m_nSampleCount = sampleCount;
    m_nAnalysisStart = analysisStart;
    m_pStart = recordingStart;
    m_bSourcesSet = true;
}

int CArrhythmiaSummaryEditor::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CArrhythmiaSummaryEditor::OnInitDialog()
{
    // Falls back on the program's globals, each of which may be null. SetSources also sets the
    // flag, so a later exec of the same dialog keeps these sources.
    if (!m_bSourcesSet) {
        const COndrimaDoc* document = g_pView ? g_pView->GetDocument() : nullptr;
        int analysisStart = 0;
        int analysisEnd = 0;
        if (document)
            document->GetAnalysisRange(analysisStart, analysisEnd);
        SetSources(g_pArrhythmia, g_pDataManager ? g_pDataManager->GetSampleCount() : 0, analysisStart,
                   document ? document->GetStartTime() : nullptr);
    }
    // Cleared first, so that without a start time the row labels are blank and not those of an
    // earlier run.
    m_timeLabels = {};
    if (m_pStart)
        m_timeLabels = HourlySummaryTable::TimeLabels(*m_pStart);
    int analysed[HourlySummaryTable::kHours] = {};
    CSettings::AnalysedMinutesPerHour(m_nSampleCount, m_nAnalysisStart, analysed);
    // Stands in when there is no event table, as a null pointer cannot be dereferenced for Load.
    const CArrhythmia none;
    m_table.Load(m_pEvents ? *m_pEvents : none, analysed, m_nSampleCount);
    // Must come before PlaceEdit, which takes the edit's position from the cells computed here.
    LoadTableLayout();
    PlaceEdit();
}

void CArrhythmiaSummaryEditor::LoadTableLayout()
{
    std::string problem;
    // The leading :: picks the free function; without it the name would mean this method. A
    // problem is reported, but the dialog carries on with the layout returned.
    m_layout = ::LoadTableLayout(m_layoutFile, problem);
    m_cells = m_layout.Cells(width(), height());
    if (!problem.empty())
        Reporter().ReportAt(problem, "Message !", kButtonsOk, 0.2f, 0.4f);
}

void CArrhythmiaSummaryEditor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_cells = m_layout.Cells(width(), height());
    // At 680 x 520 a button is at least 85 wide, with 17 to the side and 13 below; a wider label
    // widens both. OK is placed from Cancel's left edge, so Cancel goes first.
    const int buttonWidth = std::max(width() / 8, m_pOk->sizeHint().width());
    const int buttonHeight = m_pOk->sizeHint().height();
    const int y = height() - buttonHeight - height() / 40;
    m_pCancel->setGeometry(width() - width() / 40 - buttonWidth, y, buttonWidth, buttonHeight);
    m_pOk->setGeometry(m_pCancel->x() - width() / 40 - buttonWidth, y, buttonWidth, buttonHeight);
    PlaceEdit();
}

QRect CArrhythmiaSummaryEditor::CellRect(int row, int column) const
{
    const std::size_t i = static_cast<std::size_t>(row * m_layout.Columns() + column);
    // The column test is needed besides the size test: with 5 columns, row 1 column 5 gives index
    // 10, which is really row 2 column 0. An empty rectangle tells callers there is no such cell.
    if (row < 0 || column < 0 || column >= m_layout.Columns() || i >= m_cells.size())
        return {};
    const TableLayout::Cell& c = m_cells[i];
    return QRect(c.left, c.top, c.right - c.left, c.bottom - c.top);
}

void CArrhythmiaSummaryEditor::PlaceEdit()
{
    const QRect cell = CellRect(m_table.Row(), m_table.Column());
    // The edit is inset by one pixel at the left and top so that the grid lines there stay
    // visible. Without a cell it stays where it was.
    if (!cell.isEmpty())
        m_pEdit->setGeometry(cell.adjusted(1, 1, 0, 0));
    // Shows the table's value, so whatever was typed must have been stored before this is called.
    m_pEdit->setText(QString::number(m_table.Value(m_table.Row(), m_table.Column())));
    m_pEdit->setReadOnly(HourlySummaryTable::IsReadOnly(m_table.Column()));
    m_pEdit->selectAll();
    m_pEdit->setFocus();
    update();
}

// Puts the edit's text into the selected cell. On false the user has been told why and the table
// is unchanged, so callers must stay on the cell.
bool CArrhythmiaSummaryEditor::StoreEditedValue()
{
    int value = 0;
    if (!ParseInt(m_pEdit->text().toStdString(), value) || value < 0) {
        Reporter().ReportPlain("Please enter an integer.");
        return false;
    }
    const std::string message = m_table.Validate(value);
    if (!message.empty()) {
        Reporter().ReportPlain(message);
        return false;
    }
    m_table.Store(value);
    return true;
}

void CArrhythmiaSummaryEditor::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    // The value belongs to the cell still selected, so it is stored before the click selects
    // another. A rejected value keeps the selection where it is.
    if (event->button() != Qt::LeftButton || !StoreEditedValue())
        return;
    const QPoint p = event->position().toPoint();
    // Row 0 and column 0 hold the headings and time labels and cannot be selected. A click outside
    // the cells just puts the edit back on the current one.
    for (int row = 1; row <= HourlySummaryTable::kHours; ++row)
        for (int column = 1; column < HourlySummaryTable::kColumns; ++column)
            if (CellRect(row, column).contains(p))
                m_table.SelectCell(row, column);
    PlaceEdit();
}

bool CArrhythmiaSummaryEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pEdit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    using Move = HourlySummaryTable::Move;
    Move move;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
        move = Move::Left;
        break;
    case Qt::Key_Right:
        move = Move::Right;
        break;
    case Qt::Key_Up:
        move = Move::Up;
        break;
    case Qt::Key_Down:
        move = Move::Down;
        break;
    default:
        return QDialog::eventFilter(watched, event);
    }
    // The arrows move the cell, not the edit's cursor: the new cell's whole
    // text stays selected for typing over.
    if (StoreEditedValue()) {
        m_table.MoveCell(move);
        PlaceEdit();
    }
    // The key is consumed even when the value was rejected, so the edit's cursor does not move
    // either.
    return true;
}

void CArrhythmiaSummaryEditor::accept()
{
    // The last cell edited is not yet in the table, so it is stored first; a bad value keeps the
    // dialog open and nothing is written back.
    if (!StoreEditedValue())
        return;
    if (m_pEvents)
        m_table.WriteBack(*m_pEvents);
    QDialog::accept();
}

int CArrhythmiaSummaryEditor::FontHeight() const
{
    // Scales with the dialog and rounds up: a height of 520 gives 8.1, so 9.
    return static_cast<int>(std::ceil(height() * 2.08 * 8 / 1068.0));
}

void CArrhythmiaSummaryEditor::paintEvent(QPaintEvent*)
{
    WidgetCanvas dc(this);
    DrawTable(dc);
}

void CArrhythmiaSummaryEditor::DrawTable(Canvas& dc)
{
    dc.SelectFont(CanvasFont{"Verdana", -FontHeight(), 400});
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetTextColour(kText);
    dc.SelectPen(Pen{PenStyle::Solid, 1, kText});
    const int rows = m_layout.Rows();
    const int columns = m_layout.Columns();
    for (int row = 0; row < rows; ++row) {
        // The heading has two lines of text, the first starting above its cell. With a cell top of
        // 40 they start at 36 and 46, and the raised border runs at 34.
        const int lift = row == 0 ? 6 : 0;
        for (int column = 0; column < columns; ++column) {
            const QRect cell = CellRect(row, column);
            const int left = cell.x(), top = cell.y(), right = cell.x() + cell.width();
            const int bottom = cell.y() + cell.height();
            // The layout may have more rows or columns than the table. The tests against kHours
            // and kColumns keep the lookups within their arrays, and surplus cells get just their
            // lines.
            if (row == 0 && column == 0) {
                dc.TextOut(left + 2, top + 2, HourlySummaryTable::kHeader1[0]);
            } else if (row == 0 && column < HourlySummaryTable::kColumns) {
                dc.TextOut(left + 2, top - 4, HourlySummaryTable::kHeader1[static_cast<std::size_t>(column)]);
                dc.TextOut(left + 2, top + 6, HourlySummaryTable::kHeader2[static_cast<std::size_t>(column)]);
            } else if (column == 0 && row <= HourlySummaryTable::kHours) {
                // Row 0 is the heading, so row 1 takes time label 0.
                dc.TextOut(left + 2, top + 2, m_timeLabels[static_cast<std::size_t>(row - 1)]);
            } else if (row <= HourlySummaryTable::kHours && column < HourlySummaryTable::kColumns) {
                dc.TextOut(left + 2, top + 2, StrFormat("%d", m_table.Value(row, column)));
            }
            dc.MoveTo(left, top - lift);
            dc.LineTo(left, bottom);
            dc.MoveTo(right, top - lift);
            dc.LineTo(right, bottom);
        }
        const QRect first = CellRect(row, 0);
        const QRect last = CellRect(row, columns - 1);
        // One pixel beyond the vertical line at the right end of the row.
        const int end = last.x() + last.width() + 1;
        dc.MoveTo(first.x(), first.y() - lift);
        dc.LineTo(end, first.y() - lift);
        dc.MoveTo(first.x(), first.y() + first.height());
        dc.LineTo(end, first.y() + first.height());
    }
}
