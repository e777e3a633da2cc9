/*
 * Edits the particulars of one test and on OK writes them to the document, its .hol file and the
 * patient registry. A mode found at opening decides the course: editing an existing test, a new
 * download, or an import. Values go from the document or from defaults into members, then by
 * DoDataExchange(false) into the controls, and come back by DoDataExchange(true). Handlers that
 * refill the form read it first, so typed text survives. A listed doctor's designation is found by
 * the list index, in vectors filled along with the list.
 */
#include "patients/CPatientDetails.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "data/TestBaseName.h"
#include "data/TestFileSet.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "patients/CHospitalConfiguration.h"
#include "patients/COpenFileDialog.h"
#include "patients/PageControls.h"
#include "patients/PatientDetailsRules.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SinglePageSheet.h"

namespace R = PatientDetailsRules;

namespace {

constexpr const char* kTitle = "Attention Please......";
constexpr const char* kNotApplicable = "Not Applicable";
constexpr int kAddressLines = 2;
// A .pat older than this carries no recording start.
constexpr float kFirstStartTimeVersion = 5.53f;

const QColor kDialogColour(212, 208, 200);

QString Cp(const std::string& cp1252)
{
    return QStringFromCp1252(cp1252);
}

// Removes spaces and tabs at the front only. A name made of blanks becomes empty, which
// CheckNameAndAge then refuses.
std::string TrimLeadingBlanks(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

// Index of the entry whose text is exactly `text`, or -1.
int FindExact(const QComboBox* list, const std::string& text)
{
    return list->findText(Cp(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void ClearSelection(QComboBox* list)
{
    list->setCurrentIndex(-1);
}

// Selects `name` in `list`, added with its designation when it is not there
// yet; its index.
int SelectOrAdd(QComboBox* list, std::vector<std::string>& names, std::vector<std::string>& designations,
                const std::string& name, const std::string& designation)
{
    // The match is exact, letter case included. A name already listed keeps the designation it has
    // there; the one passed in counts only for a new entry. List and vectors grow together because
    // designations are looked up by index.
    int index = FindExact(list, name);
    if (index < 0) {
        list->addItem(Cp(name));
        names.push_back(name);
        designations.push_back(designation);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
    return index;
}

QLabel* Label(const char* text)
{
    return new QLabel(QString::fromLatin1(text));
}

} // namespace

CPatientDetails::CPatientDetails(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Patient Details"));
    QPalette p = palette();
    p.setColor(QPalette::Window, kDialogColour);
    setPalette(p);
    setAutoFillBackground(true);
    // BuildControls must come first: LayoutControls finds most widgets by the object names given
    // there.
    BuildControls();
    LayoutControls();
}

CPatientDetails::~CPatientDetails() = default;

// The way to run the dialog: the mode, lists and members are prepared before the window shows.
// Calling exec directly would skip that.
int CPatientDetails::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

// ---- Controls ---------------------------------------------------------------------

void CPatientDetails::BuildControls()
{
    // Makes one line edit for each field of the rules table. The hospital address is left out
    // because it needs several lines and gets its own box below.
    for (const R::Field& f : R::Fields()) {
        if (f.id == R::kHospitalAddress)
            continue;
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(f.id));
        // Only text fields get a length limit here; the others are checked by CheckField when the
        // form is read.
        if (f.kind == R::Field::kText)
            e->setMaxLength(f.maxChars);
        m_edits.push_back(e);
    }
    m_pHospitalAddress = AddressBox(this, std::to_string(R::kHospitalAddress).c_str(), kAddressLines);
    // Both start disabled because their values are supplied: the designation comes with the
    // doctor, the serial number from the registry or the document.
    Control(R::kDesignation)->setEnabled(false);
    Control(R::kSerialNo)->setEnabled(false);
    // Its label names a person, not the field.
    Control(R::kTechnician)->setAccessibleName(QStringLiteral("technician's name"));

    m_pReferrerList = new QComboBox(this);
    m_pReferrerList->setObjectName(QString::number(R::kReferrer));
    // The names messages give the two lists, whose labels do not say them.
    m_pReferrerList->setAccessibleName(QStringLiteral("referring doctor"));
    m_pReferrerList->setEditable(true);
    // A typed name stays plain text and does not become an entry. SelectedReferrer tells the two
    // cases apart.
    m_pReferrerList->setInsertPolicy(QComboBox::NoInsert);
    m_pDoctorList = new CloseUpComboBox(this);
    m_pDoctorList->setObjectName(QString::number(R::kDoctor));
    m_pTitleList = new QComboBox(this);
    m_pTitleList->setObjectName(QString::number(R::kTitle));
    m_pTitleList->setAccessibleName(QStringLiteral("title"));
    m_pTitleList->setEditable(true);
    m_pTitleList->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& t : R::Titles())
        m_pTitleList->addItem(Cp(t));
    m_pPacemaker = new QCheckBox(QStringLiteral("Pace Maker"), this);
    m_pPacemaker->setObjectName(QString::number(R::kPacemaker));
    m_pGender = new QButtonGroup(this);
    auto* male = new QRadioButton(QStringLiteral("M"), this);
    auto* female = new QRadioButton(QStringLiteral("F"), this);
    male->setObjectName(QString::number(R::kMale));
    female->setObjectName(QString::number(R::kFemale));
    // The button ids are the values of m_nGender, 0 for M and 1 for F; checkedId gives -1 when
    // neither is chosen.
    m_pGender->addButton(male, 0);
    m_pGender->addButton(female, 1);
    m_pEditDoctors = new QToolButton(this);
    m_pEditDoctors->setText(QStringLiteral("..."));
    m_pEditDoctors->setObjectName(QString::number(R::kEditDoctors));
    m_pEditDoctors->setToolTip(QStringLiteral("Edit Doctor list"));
    m_pEditReferrers = new QToolButton(this);
    m_pEditReferrers->setText(QStringLiteral("..."));
    m_pEditReferrers->setObjectName(QString::number(R::kEditReferrers));
    m_pEditReferrers->setToolTip(QStringLiteral("Edit Referring doctor's list"));

    // Qt sends activated for the user's choices, not for setCurrentIndex, so filling the form from
    // code does not run these handlers.
    connect(m_pTitleList, &QComboBox::activated, this, &CPatientDetails::OnSelchangeTitle);
    // A choice by keyboard changes the doctor as a choice from the open list does.
    connect(m_pDoctorList, &CloseUpComboBox::closedUp, this, &CPatientDetails::OnCloseupDoctor);
    connect(m_pDoctorList, &QComboBox::activated, this, &CPatientDetails::OnCloseupDoctor);
    connect(m_pEditDoctors, &QToolButton::clicked, this, &CPatientDetails::OnEditDoctorList);
    connect(m_pEditReferrers, &QToolButton::clicked, this, &CPatientDetails::OnEditReferrerList);
    // textEdited is sent for typing and not for setText, so loading values does not count as an
    // edit by the user.
    for (int id : {R::kDay, R::kMonth, R::kYear, R::kHour, R::kMinute})
        connect(static_cast<QLineEdit*>(Control(id)), &QLineEdit::textEdited, this,
                &CPatientDetails::OnChangeRecordingField);
    connect(m_pGender, &QButtonGroup::idClicked, this, &CPatientDetails::OnChangeRecordingField);
}

QWidget* CPatientDetails::Control(int id) const
{
    // The object name is the id written as a number, so names must stay unique within the dialog.
    // An id without a control gives null.
    return findChild<QWidget*>(QString::number(id));
}

void CPatientDetails::LayoutControls()
{
    auto edit = [this](int id, int chars) {
        QWidget* w = Control(id);
        w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12);
        return w;
    };
    // Date and time parts keep the width of their digits.
    auto digits = [this](int id, int chars) {
        QWidget* w = Control(id);
        // One digit more than the field holds is allowed for: a year of 4 gets the width of five
        // zeros plus 12 pixels.
        w->setFixedWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 1) + 12);
        return w;
    };
    auto row = [](std::initializer_list<QWidget*> widgets, bool stretch = true) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets)
            h->addWidget(w);
        if (stretch)
            h->addStretch();
        return h;
    };
    auto* name = new QHBoxLayout;
    name->addWidget(m_pTitleList);
    name->addWidget(Control(R::kPatientName), 1);
    name->addWidget(m_pPacemaker);
    auto* date = row({digits(R::kDay, 2), Label("/"), digits(R::kMonth, 2), Label("/"), digits(R::kYear, 4)});
    auto* time = row({digits(R::kHour, 2), Label(":"), digits(R::kMinute, 2)});
    auto* gender = row({m_pGender->button(0), m_pGender->button(1)});
    auto* referrer = new QHBoxLayout;
    referrer->addWidget(m_pReferrerList, 1);
    referrer->addWidget(m_pEditReferrers);
    auto* doctor = new QHBoxLayout;
    doctor->addWidget(m_pDoctorList, 1);
    doctor->addWidget(m_pEditDoctors);

    auto* g = new QGridLayout;
    g->setVerticalSpacing(4);
    // r is raised with the last cell of each grid row; a call that uses plain r stays on the same
    // row.
    int r = 0;
    g->addWidget(Label("* Patient Name"), r, 0);
    g->addLayout(name, r++, 1, 1, 3);
    g->addWidget(Label("Patient ID"), r, 0);
    g->addWidget(edit(R::kPatientId, 10), r, 1);
    g->addWidget(Label("Sr No."), r, 2);
    g->addWidget(edit(R::kSerialNo, 6), r++, 3);
    g->addWidget(Label("* Age"), r, 0);
    g->addWidget(edit(R::kAge, 4), r, 1);
    g->addWidget(Label("Gender"), r, 2);
    g->addLayout(gender, r++, 3);
    g->addWidget(Label("Height (cm)"), r, 0);
    g->addWidget(edit(R::kHeight, 4), r, 1);
    g->addWidget(Label("Weight (kg)"), r, 2);
    g->addWidget(edit(R::kWeight, 5), r++, 3);
    g->addWidget(Label("Recording Date  (dd/mm/yyyy)"), r, 0);
    g->addLayout(date, r, 1);
    g->addWidget(Label("Start Time"), r, 2);
    g->addLayout(time, r++, 3);
    g->addWidget(Label("Address"), r, 0);
    g->addWidget(Control(R::kAddress), r++, 1, 1, 3);
    g->addWidget(Label("Phone No:"), r, 0);
    g->addWidget(edit(R::kPhone, 12), r, 1);
    g->addWidget(Label("Technician"), r, 2);
    g->addWidget(Control(R::kTechnician), r++, 3);
    g->addWidget(Label("Referred By"), r, 0);
    g->addLayout(referrer, r++, 1, 1, 3);
    g->addWidget(Label("Doctor Name"), r, 0);
    g->addLayout(doctor, r, 1);
    g->addWidget(Label("Designation"), r, 2);
    g->addWidget(Control(R::kDesignation), r++, 3);
    g->addWidget(Label("Hospital Name"), r, 0);
    g->addWidget(Control(R::kHospitalName), r++, 1, 1, 3);
    g->addWidget(Label("Hospital Address"), r, 0, Qt::AlignTop);
    g->addWidget(m_pHospitalAddress, r++, 1, 1, 3);
    g->addWidget(Label("Medication"), r, 0);
    g->addWidget(Control(R::kMedication), r, 1);
    g->addWidget(Label("Diagnosis"), r, 2);
    g->addWidget(Control(R::kDiagnosis), r++, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPatientDetails::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(9, 6, 9, 6);
    page->addLayout(g);
    page->addWidget(buttons);

    // Runs last, since the list includes the dialog buttons, which exist only after the button box
    // has been laid out. Each call links one control to the one before it.
    const std::vector<QWidget*> order = ControlsInFormOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

std::vector<QWidget*> CPatientDetails::ControlsInFormOrder() const
{
    // Form order, used both for the tab chain and for finding the first field to focus. A control
    // added to the layout belongs here too.
    std::vector<QWidget*> order = {
        m_pTitleList,           Control(R::kPatientName), m_pPacemaker,
        Control(R::kPatientId), Control(R::kSerialNo),    Control(R::kAge),
        m_pGender->button(0),   m_pGender->button(1),     Control(R::kHeight),
        Control(R::kWeight),    Control(R::kDay),         Control(R::kMonth),
        Control(R::kYear),      Control(R::kHour),        Control(R::kMinute),
        Control(R::kAddress),   Control(R::kPhone),       Control(R::kTechnician),
        m_pReferrerList,        m_pEditReferrers,         m_pDoctorList,
        m_pEditDoctors,         Control(R::kDesignation), Control(R::kHospitalName),
        m_pHospitalAddress,     Control(R::kMedication),  Control(R::kDiagnosis)};
    // The buttons as the box lays them out, which follows the desktop's order.
    if (const auto* buttons = findChild<QDialogButtonBox*>(); buttons && buttons->layout())
        for (int i = 0; i < buttons->layout()->count(); ++i)
            if (auto* b = qobject_cast<QAbstractButton*>(buttons->layout()->itemAt(i)->widget()))
                order.push_back(b);
    return order;
}

// Asks isHidden and not isVisible, because it runs before the dialog is shown, when no control is
// visible yet. With the name disabled, as in editing and importing, the focus lands on the patient
// ID.
void CPatientDetails::FocusFirstField()
{
    // The name, or where it cannot be changed, the first text that can.
    for (QWidget* w : ControlsInFormOrder())
        if (w != m_pTitleList && !w->isHidden() && w->isEnabled() &&
            (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

// ---- Exchange -----------------------------------------------------------------------

std::string CPatientDetails::FieldText(int id) const
{
    // The address box holds several lines and needs its own conversion. An id without a text
    // control gives an empty string.
    if (id == R::kHospitalAddress)
        return Cp1252LinesFromQString(m_pHospitalAddress->toPlainText());
    if (auto* e = qobject_cast<QLineEdit*>(Control(id)))
        return Cp1252FromQString(e->text());
    return {};
}

// Tests the title, the fields and the referrer before their text is converted to Windows-1252, and
// stops at the first that fails. The doctor list is left out, as its text can only be chosen, not
// typed.
bool CPatientDetails::CanKeepFields()
{
    const auto keep = [](QWidget* field, const QString& text, bool severalLines = false) {
        if (CanKeepText(field, text, severalLines))
            return true;
        // A field the transfer file filled cannot be mended while it is disabled.
        field->setEnabled(true);
        field->setFocus();
        return false;
    };
    if (!keep(m_pTitleList, m_pTitleList->currentText()))
        return false;
    for (const R::Field& f : R::Fields()) {
        if (f.id == R::kHospitalAddress) {
            if (!keep(m_pHospitalAddress, m_pHospitalAddress->toPlainText(), true))
                return false;
        } else if (auto* e = qobject_cast<QLineEdit*>(Control(f.id)); e && !keep(e, e->text())) {
            return false;
        }
    }
    return keep(m_pReferrerList, m_pReferrerList->currentText());
}

void CPatientDetails::SetFieldText(int id, const std::string& cp1252)
{
    if (id == R::kHospitalAddress) {
        // Signals are held back so that filling the field from code does not reach handlers as if
        // the user had changed it.
        const QSignalBlocker block(m_pHospitalAddress);
        m_pHospitalAddress->setPlainText(QStringFromCp1252Lines(cp1252));
    } else if (auto* e = qobject_cast<QLineEdit*>(Control(id))) {
        const QSignalBlocker block(e);
        e->setText(Cp(cp1252));
    }
}

// With save true the members change only after every field has passed both rounds of checks, so a
// refused form leaves them as they were. The title, doctor and referrer lists are not part of the
// exchange; OnOK, SetDoctorIndex and SelectedReferrer deal with them.
bool CPatientDetails::DoDataExchange(bool save)
{
    // Pairs with textIds by position, so an entry added to one array needs its partner at the same
    // place in the other.
    std::string* texts[] = {&m_strAddress,    &m_strPhone,          &m_strHospitalName, &m_strDesignation,
                            &m_strTechnician, &m_strMedication,     &m_strDiagnosis,    &m_strPatientName,
                            &m_strPatientId,  &m_strHospitalAddress};
    const int textIds[] = {R::kAddress,    R::kPhone,          R::kHospitalName, R::kDesignation,
                           R::kTechnician, R::kMedication,     R::kDiagnosis,    R::kPatientName,
                           R::kPatientId,  R::kHospitalAddress};
    if (!save) {
        m_pPacemaker->setChecked(m_nPacemaker != 0);
        // An exclusive group does not let its checked button be cleared. Lifting the rule for a
        // moment allows neither M nor F to be shown when m_nGender is -1.
        m_pGender->setExclusive(false);
        for (int id : {0, 1})
            m_pGender->button(id)->setChecked(m_nGender == id);
        m_pGender->setExclusive(true);
        for (std::size_t i = 0; i < std::size(textIds); ++i)
            SetFieldText(textIds[i], *texts[i]);
        WriteNumbers();
        return true;
    }
    if (!CanKeepFields())
        return false;
    // Only the first problem is told; the user mends it and tries again.
    for (const R::Field& f : R::Fields()) {
        const std::string problem = R::CheckField(f, FieldText(f.id));
        if (problem.empty())
            continue;
        Reporter().ReportPlain(problem);
        QWidget* w = Control(f.id);
        // A field the transfer file filled cannot be mended while it is disabled.
        w->setEnabled(true);
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        return false;
    }
    m_nPacemaker = m_pPacemaker->isChecked() ? 1 : 0;
    m_nGender = m_pGender->checkedId();
    for (std::size_t i = 0; i < std::size(textIds); ++i)
        *texts[i] = FieldText(textIds[i]);
    return ReadNumbers();
}

// Expects fields that have passed CheckField. The casts keep the low eight bits, so an unchecked
// 300 would become 44.
bool CPatientDetails::ReadNumbers()
{
    int v = 0;
    auto get = [&](int id) {
        ParseInt(FieldText(id), v);
        return v;
    };
    m_nHeight = get(R::kHeight);
    ParseFloat(FieldText(R::kWeight), m_fWeight);
    m_nAge = get(R::kAge);
    m_nSerialNo = get(R::kSerialNo);
    m_nYear = get(R::kYear);
    m_nMonth = static_cast<std::uint8_t>(get(R::kMonth));
    m_nDay = static_cast<std::uint8_t>(get(R::kDay));
    m_nHour = static_cast<std::uint8_t>(get(R::kHour));
    m_nMinute = static_cast<std::uint8_t>(get(R::kMinute));
    return true;
}

// The counterpart of ReadNumbers. Hours and minutes are padded to two digits, day and month are
// not: 7 March at 9:05 shows as 7, 3, 09 and 05. The weight has up to six significant digits
// without trailing zeros, so 70 shows as "70" and 72.5 as "72.5".
void CPatientDetails::WriteNumbers()
{
    SetFieldText(R::kHeight, StrFormat("%d", m_nHeight));
    SetFieldText(R::kWeight, StrFormat("%.*g", 6, static_cast<double>(m_fWeight)));
    SetFieldText(R::kAge, StrFormat("%d", m_nAge));
    SetFieldText(R::kSerialNo, StrFormat("%d", m_nSerialNo));
    SetFieldText(R::kYear, StrFormat("%d", m_nYear));
    SetFieldText(R::kMonth, StrFormat("%u", m_nMonth));
    SetFieldText(R::kDay, StrFormat("%u", m_nDay));
    SetFieldText(R::kHour, StrFormat("%02u", m_nHour));
    SetFieldText(R::kMinute, StrFormat("%02u", m_nMinute));
}

// ---- Opening --------------------------------------------------------------------------

CPatientDetails::Mode CPatientDetails::ModeOfScreen() const
{
    // Without a view, or on a screen other than Download, the dialog edits an existing test. The
    // import flag matters only on the Download screen.
    if (!g_pView || g_pView->GetScreenMode() != ScreenMode::Download)
        return Mode::Edit;
    return g_bPenDriveImport ? Mode::Import : Mode::NewDownload;
}

bool CPatientDetails::OnInitDialog()
{
    // The mode comes first because the later steps depend on it. The lists are filled next, so
    // that the mode's own step can select entries and override the hospital's values. The focus is
    // set last, when it is settled which fields are enabled.
    m_mode = ModeOfScreen();
    FillDoctorList();
    FillReferrerList();
    m_pDoctorList->setCurrentIndex(m_pDoctorList->count() > 0 ? 0 : -1);
    m_pReferrerList->setCurrentIndex(m_pReferrerList->count() > 0 ? 0 : -1);
    m_pTitleList->setCurrentIndex(0);
    if (m_mode == Mode::Edit)
        InitEditMode();
    else
        InitNewTest();
    DoDataExchange(false);
    FocusFirstField();
    return true;
}

// Also sets the hospital's name and address, which the document's values may replace later. A
// missing file gives one blank doctor, so that index 0 exists in the list and in both vectors.
void CPatientDetails::FillDoctorList()
{
    m_doctorNames.clear();
    m_doctorDesignations.clear();
    m_pDoctorList->clear();
    // This page is never shown; it serves to read the hospital's file.
    CHospitalConfiguration hospital;
    if (hospital.LoadFile() == SettingsFile::State::kMissing) {
        m_doctorNames.emplace_back();
        m_doctorDesignations.emplace_back();
        m_pDoctorList->addItem(QString());
        return;
    }
    hospital.GetDoctorLists(m_doctorNames, m_doctorDesignations);
    m_strHospitalName = hospital.GetHospitalName();
    m_strHospitalAddress = hospital.GetHospitalAddress();
    for (const std::string& n : m_doctorNames)
        m_pDoctorList->addItem(Cp(n));
    if (m_doctorNames.empty()) {
        m_doctorNames.emplace_back();
        m_doctorDesignations.emplace_back();
    }
}

void CPatientDetails::FillReferrerList()
{
    m_referrerNames.clear();
    m_referrerDesignations.clear();
    m_pReferrerList->clear();
    CHospitalConfiguration referrers;
    // Set before LoadFile, so that the page is in referrer mode when it loads.
    referrers.SetReferrerMode(true);
    if (referrers.LoadFile() == SettingsFile::State::kMissing) {
        m_referrerNames.emplace_back(kNotApplicable);
        m_referrerDesignations.emplace_back(kNotApplicable);
    } else {
        // The list of the referrer mode starts with "Not Applicable".
        referrers.GetDoctorLists(m_referrerNames, m_referrerDesignations);
    }
    for (const std::string& n : m_referrerNames)
        m_pReferrerList->addItem(Cp(n));
}

// Selects the doctor and takes over name and designation together. An index outside the vectors,
// such as -1 for no choice, clears the designation.
void CPatientDetails::SetDoctorIndex(int index)
{
    m_pDoctorList->setCurrentIndex(index);
    if (index < 0 || index >= static_cast<int>(m_doctorNames.size())) {
        m_strDesignation.clear();
        return;
    }
    m_strDoctorName = m_doctorNames[static_cast<std::size_t>(index)];
    m_strDesignation = m_doctorDesignations[static_cast<std::size_t>(index)];
}

void CPatientDetails::InitNewTest()
{
    if (m_pDoctorList->currentIndex() >= 0)
        SetDoctorIndex(m_pDoctorList->currentIndex());
    CDateTime start;
    // Proposes a start one day before the moment a new CDateTime holds; the user can correct it.
    // The second is fetched because GetTime needs it, then dropped.
    start.SubtractDays(1);
    start.GetDate(m_nYear, m_nMonth, m_nDay);
    std::uint8_t second = 0;
    start.GetTime(m_nHour, m_nMinute, second);
    m_nHeight = 0;
    m_fWeight = 0.0f;
    m_nGender = 0;
    m_strAddress.clear();
    m_strPhone.clear();
    m_strTechnician.clear();
    m_strMedication.clear();
    m_strDiagnosis.clear();
    const bool demo = g_pView && g_pView->IsDemo();
    m_strPatientName = demo ? "Demo Patient" : "";
    m_nAge = demo ? 1 : 0;
    m_strPatientId.clear();
    // Used for its registry only and never shown. The number is a proposal: UpdateRegistry takes
    // whatever serial AddPatient gives in the end.
    COpenFileDialog registry;
    m_nSerialNo = registry.GetNextSerialNo();
    m_pTitleList->setCurrentIndex(0);
    // Comes after the defaults, so imported values replace them and anything the import does not
    // supply keeps its default.
    if (m_mode == Mode::Import)
        TakeImportedParticulars();
}

void CPatientDetails::TakeImportedParticulars()
{
    if (!m_pDocument)
        return;
    const COndrimaDoc& d = *m_pDocument;
    // Parts the document's name into a title entry and the bare name. OnOK puts the chosen title
    // in front again.
    const R::TitleSplit split = R::SplitTitle(d.m_patientName);
    m_pTitleList->setCurrentIndex(split.entry);
    m_strPatientName = split.name;
    DisableRecorderFields();
    // A file of version 5.5 counts as old: its start fields are opened again after
    // DisableRecorderFields, and the start proposed by InitNewTest stays, because TakeStartTime is
    // skipped below.
    m_bOldPatientFile = d.GetFileVersion() < kFirstStartTimeVersion;
    if (m_bOldPatientFile)
        for (int id : {R::kHour, R::kMinute, R::kDay, R::kMonth, R::kYear})
            Control(id)->setEnabled(true);
    TakeParticulars(d);
    // A transfer file carries no hospital: the hospital's own file stays in force.
    if (!d.m_hospitalName.empty())
        m_strHospitalName = d.m_hospitalName;
    if (!d.m_hospitalAddress.empty())
        m_strHospitalAddress = d.m_hospitalAddress;
    if (!m_bOldPatientFile)
        TakeStartTime(d);
    // The user chooses the doctor of this hospital.
    ClearSelection(m_pDoctorList);
    // Nothing is selected now, so the designation is emptied too. CheckImportChoices insists on a
    // choice, which fills it again.
    m_strDesignation.clear();
    // A referrer not in the list gives -1 and an empty box, and CheckImportChoices then asks for
    // one.
    m_pReferrerList->setCurrentIndex(FindExact(m_pReferrerList, d.m_referredBy));
}

// The part that editing and importing share. Name, serial number, hospital and start time are left
// to the callers, which treat them differently.
void CPatientDetails::TakeParticulars(const COndrimaDoc& d)
{
    m_nHeight = d.m_height;
    m_fWeight = d.m_weight;
    m_nAge = d.m_age;
    // A sex other than "M" or "F" leaves m_nGender as it was; in an import that is the 0 set by
    // InitNewTest.
    if (d.m_sex == "M")
        m_nGender = 0;
    else if (d.m_sex == "F")
        m_nGender = 1;
    m_strAddress = d.m_address;
    m_strPhone = d.m_phone;
    m_strTechnician = d.m_technician;
    m_strMedication = d.m_medication;
    m_strDiagnosis = d.m_diagnosis;
    m_strPatientId = d.m_patientId;
    m_nPacemaker = d.m_pacemaker;
    m_strDoctorName = d.m_doctor;
}

void CPatientDetails::TakeStartTime(const COndrimaDoc& d)
{
    // Without a start time in the document the date and time members keep their values.
    if (const CDateTime* start = d.GetStartTime()) {
        std::uint8_t second = 0;
        start->GetDate(m_nYear, m_nMonth, m_nDay);
        start->GetTime(m_nHour, m_nMinute, second);
    }
}

// Patient ID, gender, technician, medication and diagnosis stay open in an import. A disabled
// field is enabled again when its text is refused, so the user can mend it.
void CPatientDetails::DisableRecorderFields()
{
    for (int id : {R::kPatientName, R::kPacemaker, R::kAge, R::kTitle, R::kHour, R::kMinute, R::kDay,
                   R::kMonth, R::kYear, R::kHeight, R::kWeight, R::kAddress, R::kPhone})
        Control(id)->setEnabled(false);
}

void CPatientDetails::InitEditMode()
{
    // The name is shown whole here, title included, so there is nothing to choose; OnOK likewise
    // adds no title in this mode.
    m_pTitleList->hide();
    if (!m_pDocument)
        return;
    const COndrimaDoc& d = *m_pDocument;
    TakeParticulars(d);
    TakeStartTime(d);
    m_strHospitalName = d.m_hospitalName;
    m_strHospitalAddress = d.m_hospitalAddress;
    m_strPatientName = d.m_patientName;
    m_nSerialNo = d.m_serialNo;

    // Adds the test's doctor when the hospital's list lacks him, so opening an old test does not
    // switch it to another doctor.
    const int doctor =
        SelectOrAdd(m_pDoctorList, m_doctorNames, m_doctorDesignations, d.m_doctor, d.m_doctorDesignation);
    // A doctor already listed brings the designation from the list, which may differ from the one
    // in the document.
    m_strDesignation = doctor < static_cast<int>(m_doctorDesignations.size())
                           ? m_doctorDesignations[static_cast<std::size_t>(doctor)]
                           : d.m_doctorDesignation;
    SelectOrAdd(m_pReferrerList, m_referrerNames, m_referrerDesignations, d.m_referredBy,
                d.m_referrerDesignation);
    Control(R::kPatientName)->setEnabled(false);
    Control(R::kAge)->setEnabled(false);
}

// ---- OK -------------------------------------------------------------------------------

void CPatientDetails::Tell(const char* text, QWidget* focus)
{
    Reporter().ReportWithIcon(text, kTitle, kButtonsOk, 0.25f, 0.4f, kIconInformation);
    if (focus) {
        // A disabled widget cannot take the focus, so it is enabled first.
        focus->setEnabled(true);
        focus->setFocus();
    }
}

// Matters for imports only, where TakeImportedParticulars has cleared the doctor and may have
// found no referrer.
bool CPatientDetails::CheckImportChoices()
{
    if (m_mode != Mode::Import)
        return true;
    if (m_pDoctorList->currentIndex() < 0) {
        Tell("Please select doctor from available list", m_pDoctorList);
        return false;
    }
    // A typed referrer is enough: the user is stopped only when no entry is chosen and the box is
    // empty.
    if (m_pReferrerList->currentIndex() < 0 && m_pReferrerList->currentText().isEmpty()) {
        Tell("Please select referring doctor from available list", m_pReferrerList);
        return false;
    }
    return true;
}

// Stores the name without its leading blanks, so the later steps work with the trimmed form.
bool CPatientDetails::CheckNameAndAge()
{
    m_strPatientName = TrimLeadingBlanks(m_strPatientName);
    if (m_strPatientName.empty()) {
        Tell("Please enter Patient Name", Control(R::kPatientName));
        return false;
    }
    // Zero is the default of a new test and stands for an age not entered.
    if (m_nAge == 0) {
        Tell("Please enter Patient Age", Control(R::kAge));
        return false;
    }
    // CheckField has looked at day, month and year one by one; this looks at them together, for a
    // case such as 31 April.
    if (!R::IsCalendarDate(m_nYear, m_nMonth, m_nDay)) {
        Reporter().ReportWithIcon(R::InvalidDateMessage(m_nYear, m_nMonth, m_nDay), kTitle, kButtonsOk, 0.25f,
                                  0.4f, kIconInformation);
        Control(R::kDay)->setEnabled(true);
        Control(R::kDay)->setFocus();
        return false;
    }
    return true;
}

bool CPatientDetails::ValidatePatientName()
{
    // Checked by its characters, not by making files: a probe file could
    // meet, truncate and remove a file of the same name.
    if (R::IsValidPatientName(m_strPatientName))
        return true;
    // No field is passed, because OnOK itself puts the focus on the name.
    Tell(R::kInvalidNameText, nullptr);
    return false;
}

// Returns the referrer's name and sets the designation that goes with it. Index and text must
// agree, since typing over a chosen entry can leave the old index in place: with "A" chosen and
// "AB" typed, the text wins and the designation is empty.
std::string CPatientDetails::SelectedReferrer(std::string* designation) const
{
    const int index = m_pReferrerList->currentIndex();
    const std::string text = Cp1252FromQString(m_pReferrerList->currentText());
    if (index >= 0 && index < static_cast<int>(m_referrerNames.size()) &&
        m_referrerNames[static_cast<std::size_t>(index)] == text) {
        *designation = m_referrerDesignations[static_cast<std::size_t>(index)];
        return text;
    }
    // Typed into the box without choosing an entry: a doctor without designation.
    designation->clear();
    return text;
}

// Works out the name the new test would get and refuses it when a file of that name exists, so
// that saving does not write over another test. Editing skips this, as the test's own files would
// be found.
bool CPatientDetails::CheckNewTestName()
{
    if (m_mode == Mode::Edit || !m_pDocument)
        return true;
    CDateTime start = m_pDocument->GetStartTime() ? *m_pDocument->GetStartTime() : CDateTime();
    // Works on a copy, so the document stays untouched if the name is refused. Date, time and zero
    // seconds are set just as WriteDocument sets them later, so both lead to the same name.
    start.SetDate(m_nYear, m_nMonth, m_nDay);
    start.SetTime(m_nHour, m_nMinute, 0, 0);
    // With neither button chosen the document's own sex is used, in line with WriteDocument, which
    // then leaves it unchanged.
    const char* sex = m_nGender == 1 ? "F" : m_nGender == 0 ? "M" : m_pDocument->m_sex.c_str();
    const std::string base = TestBaseName(m_strPatientName, m_nAge, sex, m_nSerialNo, start);
    // One existing file is enough to refuse the name, even if its companion is gone.
    for (const char* extension : TestFileSet::DocumentAndRecording()) {
        if (FileExists(TestFilePath(m_pDocument->GetTestFolder(), base, extension))) {
            ReportNaming("A test of this name is in the working folder already:\n" + base +
                             "\n\nIt is kept as it is. Please check the patient details.",
                         kTitle, kButtonsOk, kIconInformation);
            return false;
        }
    }
    return true;
}

// Needs a document with a start time; OnOK has made sure of both before the call.
void CPatientDetails::WriteDocument()
{
    COndrimaDoc& d = *m_pDocument;
    d.m_pacemaker = m_nPacemaker;
    if (m_nGender == 0)
        d.m_sex = "M";
    else if (m_nGender == 1)
        d.m_sex = "F";
    d.m_height = m_nHeight;
    d.m_weight = m_fWeight;
    d.m_age = m_nAge;
    d.m_address = m_strAddress;
    d.m_phone = m_strPhone;
    d.m_hospitalName = m_strHospitalName;
    d.m_hospitalAddress = m_strHospitalAddress;
    // Sets two fields at once: the name is returned, the designation is written through the
    // pointer.
    d.m_referredBy = SelectedReferrer(&d.m_referrerDesignation);
    d.m_technician = m_strTechnician;
    d.m_medication = m_strMedication;
    d.m_diagnosis = m_strDiagnosis;
    d.m_patientName = m_strPatientName;
    d.m_patientId = m_strPatientId;
    d.m_serialNo = m_nSerialNo;
    d.m_doctor = m_strDoctorName;
    d.m_doctorDesignation = m_strDesignation;
    // The form has no seconds, so those and the milliseconds become zero.
    d.GetStartTime()->SetDate(m_nYear, m_nMonth, m_nDay);
    d.GetStartTime()->SetTime(m_nHour, m_nMinute, 0, 0);
}

// For a new test this runs after the .hol file has been saved, since a failure here has to remove
// that file again. False keeps the dialog open.
bool CPatientDetails::UpdateRegistry()
{
    COndrimaDoc& d = *m_pDocument;
    COpenFileDialog registry;
    if (m_mode == Mode::Edit) {
        // During the review of a saved test the registry is left alone.
        if (!(g_pView && g_pView->IsSavedTestReview()))
            registry.UpdatePatient(d.m_serialNo, d.m_patientId, d.m_patientName, d.m_age, d.m_sex,
                                   *d.GetStartTime());
        return true;
    }
    // Taken before the serial number can change, because the number is part of the test's name and
    // the first file must still be found.
    const std::string firstHol = d.BuildTestFileName("hol");
    const int serial =
        registry.AddPatient(d.m_patientId, d.m_patientName, d.m_age, d.m_sex, *d.GetStartTime());
    if (serial == 0) {
        // Not registered (the registry has said why): no test is made.
        DeleteFileAt(firstHol);
        return false;
    }
    // If the dialog opened with serial 12 and the registry now gives 13, the document is saved
    // again under 13. The file named with 12 is deleted only once that save has succeeded, so one
    // copy remains in any case.
    if (serial != d.m_serialNo) {
        // The registry moved on since the dialog opened: the test takes the serial it was given.
        d.m_serialNo = serial;
        if (d.SaveHolFile())
            DeleteFileAt(firstHol);
    }
    return true;
}

// Runs in a fixed order: read and check the form, join title and name, check the test's name,
// write the document, save the .hol file, update the registry, close. A refusal on the way returns
// without closing the dialog.
void CPatientDetails::OnOK()
{
    if (!DoDataExchange(true) || !CheckImportChoices() || !CheckNameAndAge())
        return;
    // Kept so that a refused name can be put back without the title, which would otherwise stay in
    // front of it in the member.
    const std::string typedName = m_strPatientName;
    if (m_mode != Mode::Edit)
        m_strPatientName = Cp1252FromQString(m_pTitleList->currentText()) + m_strPatientName;
    // The checks use the full name, title included, because that is the name the files get.
    if (!ValidatePatientName() || !CheckNewTestName()) {
        m_strPatientName = typedName;
        Control(R::kPatientName)->setEnabled(true);
        Control(R::kPatientName)->setFocus();
        return;
    }
    // Without a document or its start time there is nothing to write to, so the dialog just closes
    // as accepted.
    if (!m_pDocument || !m_pDocument->GetStartTime()) {
        accept();
        return;
    }
    // Taken before WriteDocument, which may change the name: sex and start are part of it and can
    // still be edited.
    const std::string oldBase = m_pDocument->BuildTestFileName("");
    WriteDocument();
    // An open test whose name changes is saved under the new name by the
    // rename of its files, which must find no .hol of that name yet.
    const bool renamed = m_mode == Mode::Edit && m_pDocument->BuildTestFileName("") != oldBase;
    // A new test, or an edit that keeps the name, is saved at once. A failed save leaves the
    // dialog open and the registry untouched.
    if (!renamed && !m_pDocument->SaveHolFile())
        return;
    if (!UpdateRegistry())
        return;
    accept();
}

// ---- Other handlers -----------------------------------------------------------------

void CPatientDetails::OnSelchangeTitle()
{
    // Reads the form first, because the refill at the end would otherwise replace typed text with
    // older values.
    if (!DoDataExchange(true))
        return;
    // A negative answer means the title says nothing about gender, and the present choice stays.
    const int gender = R::GenderForTitle(m_pTitleList->currentIndex());
    if (gender >= 0)
        m_nGender = gender;
    DoDataExchange(false);
}

// One choice from the open list can arrive through both connected signals; a second run sets the
// same values again.
void CPatientDetails::OnCloseupDoctor()
{
    if (!DoDataExchange(true))
        return;
    if (m_pDoctorList->currentIndex() >= 0)
        SetDoctorIndex(m_pDoctorList->currentIndex());
    DoDataExchange(false);
}

// Runs the hospital page as a modal sheet for doctors or referrers. On cancel it returns false
// before anything is cleared; on OK it refills vectors and list together, and the caller must then
// select an entry again.
bool CPatientDetails::EditDoctors(bool referrerMode, QComboBox* list, std::vector<std::string>& names,
                                  std::vector<std::string>& designations)
{
    CHospitalConfiguration page;
    page.SetReferrerMode(referrerMode);
    SinglePageSheet sheet(page, this);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    names.clear();
    designations.clear();
    page.GetDoctorLists(names, designations);
    // Clearing and refilling would send index changes while the list is only half built.
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& n : names)
        list->addItem(Cp(n));
    return true;
}

void CPatientDetails::OnEditDoctorList()
{
    if (!DoDataExchange(true) || !EditDoctors(false, m_pDoctorList, m_doctorNames, m_doctorDesignations))
        return;
    // Looks the doctor up by name, as editing may have moved or removed the entry. When the name
    // is gone the first doctor is taken, or none if the list is empty.
    const int found = FindExact(m_pDoctorList, m_strDoctorName);
    if (found >= 0)
        SetDoctorIndex(found);
    else if (m_pDoctorList->count() > 0)
        SetDoctorIndex(0);
    else
        SetDoctorIndex(-1);
    DoDataExchange(false);
}

void CPatientDetails::OnEditReferrerList()
{
    if (!DoDataExchange(true))
        return;
    // Remembers the text before the list is rebuilt, because the index may mean another name
    // afterwards.
    const std::string remembered =
        m_pReferrerList->currentIndex() >= 0 ? Cp1252FromQString(m_pReferrerList->currentText()) : "";
    if (!EditDoctors(true, m_pReferrerList, m_referrerNames, m_referrerDesignations))
        return;
    const int found = remembered.empty() ? -1 : FindExact(m_pReferrerList, remembered);
    const QSignalBlocker block(m_pReferrerList);
    // Falls back to the first entry when the remembered name is no longer listed.
    m_pReferrerList->setCurrentIndex(found >= 0 ? found : 0);
    DoDataExchange(false);
}

void CPatientDetails::OnChangeRecordingField()
{
    // Runs when the user edits date, time or gender. Outside the review of a saved test nothing is
    // marked.
    if (g_pView && g_pView->IsSavedTestReview())
        g_pView->SetPatientEdited(true);
}
