/*
 * Edits a list of doctors and, in hospital mode, also a name and an address, all held as
 * Windows-1252 text in m_file. Opening the page reads the file, fills the list and copies members
 * to controls; the button handlers copy the controls back through DoDataExchange(true), check
 * them, change the doctors in m_file and bring the list up to date. List rows and doctors share
 * one order, so a row number is also the index of its doctor. Changes stay in memory until OnOK
 * hands them to the file for saving.
 */
#include "patients/CHospitalConfiguration.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "patients/PageControls.h"
#include "patients/PageMessage.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"

namespace {

constexpr const char* kAttention = "Attention Please !";
constexpr int kColumnWidths[3] = {45, 245, 240};
constexpr int kAddressLines = 4;
constexpr int kListRows = 6;

QString Cp(const std::string& cp1252)
{
    return QStringFromCp1252(cp1252);
}

QLineEdit* Edit(const char* id, int maxLength)
{
    // Made without a parent; the page becomes its owner once BuildControls has put it in the
    // layout.
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(id));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

CHospitalConfiguration::CHospitalConfiguration(QWidget* parent)
    : PropertyPage(QStringLiteral("Hospital Information"), parent),
      m_file(std::make_unique<HospitalFile>(false))
{
    // m_file must exist by now: BuildControls ends in ApplyMode, which asks it for the mode.
    BuildControls();
}

CHospitalConfiguration::~CHospitalConfiguration() = default;

void CHospitalConfiguration::BuildControls()
{
    m_pHospitalNameLabel = new QLabel(QStringLiteral("Hospital Name :"));
    m_pHospitalAddressLabel = new QLabel(QStringLiteral("Hospital Address :"));
    m_pDoctorNameLabel = new QLabel;
    m_pDesignationLabel = new QLabel;
    m_pHospitalName = Edit("1000", HospitalFile::kMaxNameLength);
    m_pHospitalAddress = AddressBox(nullptr, "1007", kAddressLines);
    m_pDoctorName = Edit("1001", HospitalFile::kMaxDoctorTextLength);
    m_pDesignation = Edit("1002", HospitalFile::kMaxDoctorTextLength);
    m_pAdd = PageButton("Add", "1014");
    m_pModify = PageButton("Modify", "1015", "Double-Clk on the record to modify");
    m_pDelete = PageButton("Delete", "1016", "Select the record to delete");

    m_pDoctorList = new QTreeWidget;
    m_pDoctorList->setObjectName(QStringLiteral("1017"));
    m_pDoctorList->setRootIsDecorated(false);
    m_pDoctorList->setUniformRowHeights(true);
    m_pDoctorList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pDoctorList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pDoctorList->setHeaderLabels(
        {QStringLiteral("Sr.No"), QStringLiteral("Name"), QStringLiteral("Designation")});
    for (int c = 0; c < 3; ++c)
        m_pDoctorList->setColumnWidth(c, kColumnWidths[c]);
    // The columns take 45 + 245 + 240 = 530, so the list is at least 554 wide.
    m_pDoctorList->setMinimumWidth(kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2] + 24);
    m_pDoctorList->setMinimumHeight(m_pDoctorList->fontMetrics().lineSpacing() * kListRows);

    // One grid, so that the hospital's edits and the doctor's line up.
    auto* fields = new QGridLayout;
    fields->addWidget(m_pHospitalNameLabel, 0, 0);
    fields->addWidget(m_pHospitalName, 0, 1);
    fields->addWidget(m_pHospitalAddressLabel, 1, 0, Qt::AlignTop);
    fields->addWidget(m_pHospitalAddress, 1, 1);
    fields->addWidget(m_pDoctorNameLabel, 2, 0);
    fields->addWidget(m_pDoctorName, 2, 1);
    fields->addWidget(m_pDesignationLabel, 3, 0);
    fields->addWidget(m_pDesignation, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pAdd);
    buttons->addWidget(m_pModify);
    buttons->addWidget(m_pDelete);
    fields->addLayout(buttons, 4, 0, 1, 2);
    auto* page = new QVBoxLayout(this);
    page->addLayout(fields);
    // The stretch of 1 gives spare height to the list, not to the fields above it.
    page->addWidget(m_pDoctorList, 1);

    connect(m_pAdd, &QPushButton::clicked, this, &CHospitalConfiguration::OnAddDoctor);
    connect(m_pModify, &QPushButton::clicked, this, &CHospitalConfiguration::OnModifyDoctor);
    connect(m_pDelete, &QPushButton::clicked, this, &CHospitalConfiguration::OnDeleteDoctor);
    connect(m_pDoctorList, &QTreeWidget::itemClicked, this, &CHospitalConfiguration::OnClickDoctorList);
    connect(m_pDoctorList, &QTreeWidget::itemDoubleClicked, this,
            &CHospitalConfiguration::OnDblclkDoctorList);
    // Only the hospital's two edits mark the page as modified while typing; the doctor edits are
    // mere entry fields until Add or Modify takes them.
    connect(m_pHospitalName, &QLineEdit::textChanged, this, &CHospitalConfiguration::OnChangeHospitalName);
    connect(m_pHospitalAddress, &QPlainTextEdit::textChanged, this,
            &CHospitalConfiguration::OnChangeHospitalAddress);
    // Last, because it sets texts and visibility on controls made above; the two doctor labels
    // have no text before it.
    ApplyMode();
}

void CHospitalConfiguration::SetReferrerMode(bool referrerMode)
{
    if (referrerMode == IsReferrerMode())
        return;
    // The new file object replaces the old one with all it held, so a mode change after LoadFile
    // would lose the doctors read.
    m_file = std::make_unique<HospitalFile>(referrerMode);
    ApplyMode();
}

void CHospitalConfiguration::ApplyMode()
{
    const bool referrer = IsReferrerMode();
    setWindowTitle(referrer ? QStringLiteral("Configure Referrer Doctor Info")
                            : QStringLiteral("Hospital Information"));
    // The grid gives no room to rows whose widgets are all hidden, so in referrer mode the doctor
    // fields move up to the top.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pHospitalNameLabel, m_pHospitalAddressLabel,
                                                      m_pHospitalName, m_pHospitalAddress}) {
        w->setVisible(!referrer);
        w->setEnabled(!referrer);
    }
    m_pDoctorNameLabel->setText(referrer ? QStringLiteral("Reference Doctor's Name")
                                         : QStringLiteral("Doctor's Name"));
    m_pDesignationLabel->setText(referrer ? QStringLiteral("Reference Doctor's Designation")
                                          : QStringLiteral("Doctor's Designation"));
}

void CHospitalConfiguration::Serialize(Archive& ar)
{
    m_file->Serialize(ar);
}

SettingsFile::State CHospitalConfiguration::LoadFile()
{
    return m_file->Load();
}

int CHospitalConfiguration::GetDoctorLists(std::vector<std::string>& names,
                                           std::vector<std::string>& designations) const
{
    return m_file->GetDoctorLists(names, designations);
}

bool CHospitalConfiguration::OnInitDialog()
{
    // The page object is used for several runs of the sheet, so flags left by the last run are
    // reset; a stale m_bCancelled would switch off the checks in OnKillActive.
    m_bCancelled = false;
    m_bRowChosen = false;
    // The page sits in a tab of the sheet, so it is not moved on the screen.
    LoadFile();
    m_file->File().ReportIfDamaged();
    m_strDoctorName.clear();
    m_strDesignation.clear();
    ApplyMode();
    // After LoadFile, as the rows are built from the doctors in m_file.
    FillDoctorList();
    m_pModify->setEnabled(false);
    m_pDelete->setEnabled(false);
    DoDataExchange(false);
    return true;
}

bool CHospitalConfiguration::DoDataExchange(bool save)
{
    if (!save) {
        // Without the blockers, filling the edits would fire textChanged and mark an untouched
        // page as modified. The doctor edits below need none, since their signals are not
        // connected.
        const QSignalBlocker blockName(m_pHospitalName);
        const QSignalBlocker blockAddress(m_pHospitalAddress);
        m_pHospitalName->setText(Cp(m_file->GetHospitalName()));
        m_pHospitalAddress->setPlainText(QStringFromCp1252Lines(m_file->GetHospitalAddress()));
        m_pDoctorName->setText(Cp(m_strDoctorName));
        m_pDesignation->setText(Cp(m_strDesignation));
        return true;
    }
    // The entry edits serve Add and Modify, which refuse what the files cannot keep.
    if (FilesCanKeep(m_pDoctorName->text()) && FilesCanKeep(m_pDesignation->text())) {
        m_strDoctorName = Cp1252FromQString(m_pDoctorName->text());
        m_strDesignation = Cp1252FromQString(m_pDesignation->text());
    }
    if (IsReferrerMode())
        return true;
    const std::optional<std::string> name = KeptCp1252(m_pHospitalName, m_pHospitalName->text());
    if (!name)
        return false;
    const std::optional<std::string> address =
        KeptCp1252Lines(m_pHospitalAddress, m_pHospitalAddress->toPlainText());
    if (!address)
        return false;
    // A QPlainTextEdit has no length limit of its own, unlike the line edits with their
    // setMaxLength, so the length is checked here, on the converted text.
    if (address->size() > static_cast<std::size_t>(HospitalFile::kMaxAddressLength)) {
        Reporter().ReportPlain(
            StrFormat("Enter no more than %d characters.", HospitalFile::kMaxAddressLength));
        m_pHospitalAddress->setFocus();
        return false;
    }
    // Stored only after both texts have passed, so a refused address leaves the old name in m_file
    // too.
    m_file->SetHospitalName(*name);
    m_file->SetHospitalAddress(*address);
    return true;
}

bool CHospitalConfiguration::CanKeepEntryEdits()
{
    // The designation is looked at only when the name has passed.
    return CanKeepText(m_pDoctorName, m_pDoctorName->text()) &&
           CanKeepText(m_pDesignation, m_pDesignation->text());
}

void CHospitalConfiguration::FillDoctorList()
{
    // Deletes the row items and with them the selection, so a caller that refills the list also
    // disables Delete.
    m_pDoctorList->clear();
    const auto& doctors = m_file->Doctors();
    for (std::size_t i = 0; i < doctors.size(); ++i) {
        // Numbers start at 1 and are padded to three places: the doctor at index 0 shows as "  1",
        // the one at index 11 as " 12".
        auto* row = new QTreeWidgetItem({QString::fromStdString(StrFormat("%3d", static_cast<int>(i) + 1)),
                                         Cp(doctors[i].name), Cp(doctors[i].designation)});
        m_pDoctorList->addTopLevelItem(row);
    }
}

std::vector<int> CHospitalConfiguration::SelectedRows() const
{
    // Built from the top row down, so the result is in ascending order; OnDeleteDoctor relies on
    // that.
    std::vector<int> rows;
    for (int i = 0; i < m_pDoctorList->topLevelItemCount(); ++i)
        if (m_pDoctorList->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void CHospitalConfiguration::EmptyEntryEdits()
{
    // Members and edits are emptied together, or a later DoDataExchange(false) would put the old
    // text back.
    m_strDoctorName.clear();
    m_strDesignation.clear();
    m_pDoctorName->clear();
    m_pDesignation->clear();
}

bool CHospitalConfiguration::CheckEntryEdits(const char* nameMessage, const char* designationMessage,
                                             float xFraction)
{
    // Tests the members, not the edits, so DoDataExchange(true) has to run first. Only an empty
    // text is refused here; one of blanks passes, unlike in CheckHospitalFields.
    if (m_strDoctorName.empty()) {
        ShowPageMessage(nameMessage, kAttention, kIconInformation, kButtonsOk, xFraction);
        m_pDoctorName->setFocus();
        return false;
    }
    if (m_strDesignation.empty()) {
        ShowPageMessage(designationMessage, kAttention, kIconInformation, kButtonsOk, xFraction);
        m_pDesignation->setFocus();
        return false;
    }
    return true;
}

void CHospitalConfiguration::OnAddDoctor()
{
    // Adding gives up a row chosen for Modify, which then needs another double-click.
    m_bRowChosen = false;
    // In hospital mode the exchange covers the name and address as well, so an address that is too
    // long also stops an Add.
    if (!CanKeepEntryEdits() || !DoDataExchange(true)) {
        SetModified();
        return;
    }
    if (CheckEntryEdits("Please enter doctor name!!", "Please enter doctor designation !!", 0.25f)) {
        // At the limit nothing is added and the typed texts stay in the edits, because the
        // exchange below writes them back from the members.
        if (m_file->Doctors().size() >= static_cast<std::size_t>(HospitalFile::kMaxDoctors)) {
            ShowPageMessage(
                StrFormat("Maximum %2d doctor's names can be entered !!", HospitalFile::kMaxDoctors),
                kAttention, kIconStop);
        } else {
            // As typed: no trimming and no duplicate check.
            m_file->Doctors().push_back({m_strDoctorName, m_strDesignation});
            FillDoctorList();
            EmptyEntryEdits();
            m_pModify->setEnabled(false);
            m_pDelete->setEnabled(false);
        }
    }
    DoDataExchange(false);
    SetModified();
}

void CHospitalConfiguration::OnModifyDoctor()
{
    if (!CanKeepEntryEdits() || !DoDataExchange(true))
        return;
    const std::vector<int> selected = SelectedRows();
    // m_bRowChosen is set only by a double-click, which also loads the doctor's texts into the
    // edits; a row selected by a single click is not enough.
    if (m_file->Doctors().empty() || !m_bRowChosen || selected.empty()) {
        ShowPageMessage("Double-click on the doctor's Sr.No. you wish to modify.", kAttention,
                        kIconInformation);
    } else if (CheckEntryEdits("Please enter doctor name !!", "Please enter doctor designation  !!", 0.35f)) {
        m_bRowChosen = false;
        // The topmost row, when several are selected.
        const int row = selected.front();
        m_file->Doctors()[static_cast<std::size_t>(row)] = {m_strDoctorName, m_strDesignation};
        QTreeWidgetItem* item = m_pDoctorList->topLevelItem(row);
        // Only the texts change, as the row keeps its place and its number in column 0.
        item->setText(1, Cp(m_strDoctorName));
        item->setText(2, Cp(m_strDesignation));
        EmptyEntryEdits();
        m_pModify->setEnabled(false);
        m_pDelete->setEnabled(false);
    }
    DoDataExchange(false);
    SetModified();
}

void CHospitalConfiguration::OnDeleteDoctor()
{
    // CanKeepEntryEdits is not asked here: the entry texts play no part in a deletion.
    if (!DoDataExchange(true))
        return;
    if (m_file->Doctors().empty()) {
        ShowPageMessage("Doctor's name list is empty !!", kAttention, kIconInformation);
        return;
    }
    // Cleared before the question is asked, so even after a No the next Modify needs a new
    // double-click.
    m_bRowChosen = false;
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) {
        ShowPageMessage("Select the doctor you wish to delete.", kAttention, kIconInformation);
        return;
    }
    if (ShowPageMessage("Are you sure, you want to delete the selected Doctor/s from the list?", kAttention,
                        kIconQuestion, kButtonsYesNo) != kResultYes)
        return;
    auto& doctors = m_file->Doctors();
    // From the highest row down, so that an erase does not shift the rows still to go. With rows 1
    // and 3 selected, 3 goes first; erasing 1 first would move the doctor at 3 to index 2.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        doctors.erase(doctors.begin() + *it);
    // Filled again as a whole, so that the numbers in the first column close up.
    FillDoctorList();
    EmptyEntryEdits();
    m_pDelete->setEnabled(false);
    SetModified();
}

void CHospitalConfiguration::OnClickDoctorList()
{
    // Says only that a row was clicked; OnDeleteDoctor still checks that one is selected.
    m_pDelete->setEnabled(true);
}

void CHospitalConfiguration::OnDblclkDoctorList()
{
    const std::vector<int> selected = SelectedRows();
    if (selected.empty())
        return;
    m_bRowChosen = true;
    const HospitalFile::Doctor& d = m_file->Doctors()[static_cast<std::size_t>(selected.front())];
    // Members and edits get the same texts, so an exchange in either direction leaves the entry
    // unchanged.
    m_strDoctorName = d.name;
    m_strDesignation = d.designation;
    m_pDoctorName->setText(Cp(d.name));
    m_pDesignation->setText(Cp(d.designation));
    m_pDoctorName->setFocus();
    m_pModify->setEnabled(true);
}

void CHospitalConfiguration::OnChangeHospitalName()
{
    SetModified();
}

void CHospitalConfiguration::OnChangeHospitalAddress()
{
    SetModified();
}

bool CHospitalConfiguration::CheckHospitalFields()
{
    // Reads m_file, not the edits, so the callers run DoDataExchange(true) first. The text is
    // trimmed only for this test and is kept as typed.
    if (TrimBlanks(m_file->GetHospitalName()).empty()) {
        ShowPageMessage("Please enter hospital name.", "Error!", kIconStop);
        m_pHospitalName->setFocus();
        return false;
    }
    if (TrimBlanks(m_file->GetHospitalAddress()).empty()) {
        ShowPageMessage("Please enter hospital address.", "Error!", kIconStop);
        m_pHospitalAddress->setFocus();
        return false;
    }
    return true;
}

bool CHospitalConfiguration::OnKillActive()
{
    // After a cancel the fields may be left blank or too long without a message. Referrer mode has
    // no hospital fields to check.
    if (m_bCancelled || IsReferrerMode())
        return true;
    // The exchange must come first and succeed, or the check would judge the previous texts.
    return DoDataExchange(true) && CheckHospitalFields();
}

bool CHospitalConfiguration::OnOK()
{
    if (!DoDataExchange(true))
        return false;
    // Checked here too, before anything is handed over for saving.
    if (!IsReferrerMode() && !CheckHospitalFields())
        return false;
    m_file->File().SaveFromPage(IsModified());
    // A failed write makes OK fail as well, so the caller does not take the settings as stored.
    return !m_file->File().WriteFailed();
}

void CHospitalConfiguration::OnCancel()
{
    // Read by OnKillActive and reset when the page is next initialised. The edits already made in
    // m_file stay there until LoadFile reads the file again.
    m_bCancelled = true;
}
