/*
 * Lists the tests of the patient registry, lets the user pick one to open and deletes tests.
 * OnInitDialog loads the registry, FillRows copies its records into m_rows and FillList draws
 * them. Row i of m_rows is item i of the list, and the handlers rely on this, so a change to
 * m_rows needs a FillList after it. The chosen file name stays in m_fileName for the caller. The
 * widgets are built at the first showing, so an instance that is never shown can serve as plain
 * access to the registry.
 */
#include "patients/COpenFileDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "patients/LegacyPatientImport.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"
#include "platform/qt/QtText.h"

namespace {

constexpr const char* kAttention = "Attention Please...";
// The widths, the header labels, CellText and CompareItems all use the same column numbers, 0 to
// 4, and must change together.
constexpr int kColumns = 5;
constexpr int kColumnWidths[kColumns] = {330, 50, 50, 80, 188};
const QColor kDialogColour(212, 208, 200);

// Ignores letter case by comparing lowered Windows-1252 text, and reduces the result to -1, 0 or
// 1.
int CompareText(const std::string& a, const std::string& b)
{
    const int c = LowerCp1252(a).compare(LowerCp1252(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Later by the clock; two starts that differ only in their milliseconds
// still differ, so that the order is one order.
int CompareStart(const CDateTime& a, const CDateTime& b)
{
    if (a == b && a.Millisecond() == b.Millisecond())
        return 0;
    const std::int64_t ta = a.ToCTime();
    const std::int64_t tb = b.ToCTime();
    if (ta != tb)
        return ta > tb ? 1 : -1;
    // Reached when the ToCTime values match: a start at 200 ms against one at 700 ms gives -1.
    return a.Millisecond() > b.Millisecond() ? 1 : -1;
}

} // namespace

// Shared by all instances, so the direction outlives a dialog. The first sort toggles it from 1 to
// 0 before comparing.
int COpenFileDialog::s_sortDirection = 1;

COpenFileDialog::COpenFileDialog(QWidget* parent) : QDialog(parent) {}

COpenFileDialog::~COpenFileDialog() = default;

// Works on the registry alone; rows already copied stay as they are until FillRows runs again.
void COpenFileDialog::ImportLegacyDatabase(const std::string& databaseFile)
{
    ImportLegacyPatientDatabase(m_registry, databaseFile);
}

void COpenFileDialog::FillRows()
{
    // Reverses the registry's order: records A, B, C become rows C, B, A. These are copies, so
    // later changes in the registry do not show by themselves.
    m_rows.assign(m_registry.Records().rbegin(), m_registry.Records().rend());
}

// A row out of range gives an empty string and leaves the file name chosen before untouched.
std::string COpenFileDialog::BuildFileName(const std::string& extension, int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return std::string();
    m_fileName = PatientRegistry::BuildFileName(m_rows[static_cast<std::size_t>(row)], extension);
    return m_fileName;
}

void COpenFileDialog::DeleteSelectedTests(const std::vector<int>& selectedRows)
{
    // The two vectors run in parallel, so the registry's answer for record i belongs to rows[i].
    // Repeated and out-of-range rows are dropped, since erasing one index twice would remove a
    // neighbour.
    std::vector<int> rows;
    std::vector<PatientRecord> records;
    for (const int row : selectedRows) {
        if (std::find(rows.begin(), rows.end(), row) != rows.end())
            continue;
        if (row >= 0 && row < static_cast<int>(m_rows.size())) {
            rows.push_back(row);
            records.push_back(m_rows[static_cast<std::size_t>(row)]);
        }
    }
    const std::vector<bool> deleted = m_registry.DeleteTests(records, m_openTestHolName);
    // From the last row to the first, so the earlier indices stay put.
    std::vector<int> gone;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (deleted[i])
            gone.push_back(rows[i]);
    // The caller may pass rows in any order, while erasing from the back needs them ascending.
    std::sort(gone.begin(), gone.end());
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        m_rows.erase(m_rows.begin() + *it);
}

// ---- The dialog ---------------------------------------------------------------------

void COpenFileDialog::BuildControls()
{
    setWindowTitle(QStringLiteral("Select Patient"));
    QPalette p = palette();
    p.setColor(QPalette::Window, kDialogColour);
    setPalette(p);
    setAutoFillBackground(true);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("1009"));
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    // Several rows may be selected because deleting takes many; OnOK asks for exactly one.
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setHeaderLabels({QStringLiteral("Patient Name"), QStringLiteral("Age"), QStringLiteral("Sex"),
                              QStringLiteral("Patient ID"), QStringLiteral("Test Date and Time")});
    int width = 0;
    for (int c = 0; c < kColumns; ++c) {
        m_pList->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
    }
    m_pList->header()->setSectionsClickable(true);
    m_pList->header()->setSortIndicatorShown(false);
    // The columns add up to 698; with 4 more that is 702, so the minimum width is held at 700. The
    // height has room for twelve text lines.
    m_pList->setMinimumSize(std::min(width + 4, 700), m_pList->fontMetrics().lineSpacing() * 12);
    m_pList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_pList->headerItem()->setTextAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* remove = buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::ActionRole);
    remove->setObjectName(QStringLiteral("1003"));
    // Keeps Delete from becoming the default button when it has the focus, so Enter does not start
    // a deletion.
    remove->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &COpenFileDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &COpenFileDialog::OnDeleteTests);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this,
            &COpenFileDialog::OnColumnclickPatientList);
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

// Can run again on the same dialog: the controls are built once, while the registry, rows and list
// are loaded anew.
bool COpenFileDialog::OnInitDialog()
{
    if (!m_pList)
        BuildControls();
    m_bInitialised = true;
    m_registry.LoadOrSaveRegistry(true);
    FillRows();
    FillList();
    return true;
}

void COpenFileDialog::setVisible(bool visible)
{
    // The list is filled before the window is sized and placed on the screen.
    if (visible && !m_bInitialised)
        OnInitDialog();
    QDialog::setVisible(visible);
}

// Gives display text only. CompareItems sorts by the record's own values, so age 9 comes before 10
// in ascending order, which text would reverse.
std::string COpenFileDialog::CellText(const PatientRecord& r, int column)
{
    switch (column) {
    case 0:
        return r.name;
    case 1:
        return std::to_string(r.age);
    case 2:
        return r.sex;
    case 3:
        return r.patientId;
    case 4:
        return r.recordingStart.FormatDate(false) + " " + r.recordingStart.FormatHourMinute(true);
    default:
        return {};
    }
}

void COpenFileDialog::FillList()
{
    // Removes the old items and their selection with them; OnColumnclickPatientList puts the
    // selection back itself.
    m_pList->clear();
    for (const PatientRecord& r : m_rows) {
        auto* item = new QTreeWidgetItem(m_pList);
        for (int c = 0; c < kColumns; ++c)
            item->setText(c, QStringFromCp1252(CellText(r, c)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

std::vector<int> COpenFileDialog::SelectedRows() const
{
    // Scans from top to bottom, so the indices come out ascending and without repeats. Before the
    // controls exist the result is empty.
    std::vector<int> rows;
    if (!m_pList)
        return rows;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        if (m_pList->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void COpenFileDialog::Tell(const char* text, int iconId)
{
    Reporter().ReportWithIcon(text, kAttention, kButtonsOk, 0.3f, 0.4f, iconId);
}

int COpenFileDialog::CompareItems(const PatientRecord& first, const PatientRecord& second, int column)
{
    // Direction 1 swaps the two records, which turns the order round while equal rows still
    // compare as 0. With direction 0, ages 30 and 50 give -20 and 30 comes first; with 1 they give
    // 20 and 50 comes first.
    const PatientRecord& a = s_sortDirection == 1 ? second : first;
    const PatientRecord& b = s_sortDirection == 1 ? first : second;
    switch (column) {
    case 0:
        return CompareText(a.name, b.name);
    case 1:
        return a.age - b.age;
    case 2:
        return CompareText(a.sex, b.sex);
    case 3:
        return CompareText(a.patientId, b.patientId);
    case 4:
        return CompareStart(a.recordingStart, b.recordingStart);
    default:
        return 0;
    }
}

void COpenFileDialog::OnColumnclickPatientList(int column)
{
    // One flag serves all columns, so a click on a different column flips the direction too.
    s_sortDirection = s_sortDirection == 1 ? 0 : 1;
    // The selection follows its rows.
    std::vector<bool> selected(m_rows.size(), false);
    for (int row : SelectedRows())
        selected[static_cast<std::size_t>(row)] = true;
    // Each record travels with its selected mark, because the indices mean nothing after the sort.
    std::vector<std::pair<PatientRecord, bool>> rows;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        rows.emplace_back(m_rows[i], selected[i]);
    // A stable sort keeps rows with equal values in their former order, so sorting by date and
    // then by name leaves each name's tests in date order.
    std::stable_sort(rows.begin(), rows.end(), [column](const auto& a, const auto& b) {
        return CompareItems(a.first, b.first, column) < 0;
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_rows[i] = rows[i].first;
    // Makes new, unselected items, so the selection can be restored only after this call.
    FillList();
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_pList->topLevelItem(static_cast<int>(i))->setSelected(rows[i].second);
}

void COpenFileDialog::OnOK()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        Tell("Please select the patient from the list.", kIconInformation);
        return;
    }
    if (rows.size() > 1) {
        Tell("Please select only one patient from the list for reviewing.", kIconInformation);
        return;
    }
    // Called for its effect: it stores the name that GetFileName returns once the dialog is
    // accepted.
    BuildFileName("hol", rows.front());
    accept();
}

void COpenFileDialog::OnDeleteTests()
{
    if (m_registry.Count() == 0) {
        Tell("     No files to delete.", kIconStop);
        return;
    }
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        Tell("Please select the patient from the list.", kIconInformation);
        return;
    }
    const int answer =
        Reporter().ReportWithIcon("Do you want to delete \n all the selected file/s?     ",
                                  "Confirm File Delete", kButtonsYesNo, 0.3f, 0.4f, kIconQuestion);
    if (answer != kResultYes)
        return;
    DeleteSelectedTests(rows);
    // DeleteSelectedTests changes the registry and m_rows but not the widget. Tests the registry
    // did not delete keep their rows.
    FillList();
}
