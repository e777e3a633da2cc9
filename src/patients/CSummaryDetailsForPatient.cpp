/*
 * Runs the patient page of the summary editor over a test document, alternating with the events
 * page until one run is accepted or this page is cancelled. Page fields are bound once to members;
 * a load shows the members in the controls and a save reads them back. Four figures go straight
 * into the document as they change, while the rest wait for "-------->". That button reads,
 * checks, writes and then renames, in that order, because the old file name has to be taken from
 * the document before the new values replace it.
 */
#include "patients/CSummaryDetailsForPatient.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "patients/COpenFileDialog.h"
#include "patients/CSummaryDetailsForEvents.h"
#include "patients/PageControls.h"
#include "patients/PageMessage.h"
#include "patients/PatientDetailsRules.h"
#include "patients/SummaryTextRules.h"
#include "platform/Numbers.h"

namespace {

constexpr const char* kAttention = "Attention !";

} // namespace

// BuildControls has to run first: LayoutControls and BindMembers both look the controls up by id.
// The window flags leave a title bar without a close button, so the page is left through its own
// buttons or Escape.
CSummaryDetailsForPatient::CSummaryDetailsForPatient(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Summary Report for Patients"));
    UseDialogColour(*this);
    BuildControls();
    LayoutControls();
    BindMembers();
}

CSummaryDetailsForPatient::~CSummaryDetailsForPatient() = default;

// The id is stored as the object name, so kAge is found as "1051"; an id without a control gives
// null. The search goes through nested children, which is why it still works after LayoutControls
// has moved the controls into the group boxes.
QWidget* CSummaryDetailsForPatient::Control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void CSummaryDetailsForPatient::BuildControls()
{
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QString::number(kName));
    m_pName->setEnabled(false);
    m_pAddress = new QPlainTextEdit(this);
    m_pAddress->setObjectName(QString::number(kAddress));
    // Tab moves on to the next control instead of putting a tab character into the address.
    m_pAddress->setTabChangesFocus(true);
    // Room for two lines of text, plus 12 pixels for the frame and margins.
    m_pAddress->setFixedHeight(m_pAddress->fontMetrics().lineSpacing() * 2 + 12);
    m_pGender = new QButtonGroup(this);
    for (const auto& [id, text] : {std::pair{kMale, "M"}, {kFemale, "F"}}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), this);
        radio->setObjectName(QString::number(id));
        radio->setEnabled(false);
        // These button ids are the values m_nGender takes through the exchange: 0 for M, 1 for F.
        // OnInitDialog and WriteDocument rely on the same pairing, so change all three together.
        m_pGender->addButton(radio, id == kMale ? 0 : 1);
        connect(radio, &QRadioButton::clicked, this, &CSummaryDetailsForPatient::OnChangeRecordField);
    }
    m_pPacemaker = new QCheckBox(QStringLiteral("PaceMaker"), this);
    m_pPacemaker->setObjectName(QString::number(kPacemaker));
    m_pIndication = new QLineEdit(this);
    m_pIndication->setObjectName(QString::number(kIndication));

    // The number boxes have no member pointers of their own; later code reaches them through
    // Control. The two created with false, weight and longest pause, are the ones bound as floats.
    NumberEdit(this, kAge, true, 3)->setEnabled(false);
    NumberEdit(this, kHeight, true, 3);
    NumberEdit(this, kWeight, false, 6);
    for (int id : {kStartHour, kStartMinute, kDay, kMonth, kMinHrHour, kMinHrMinute, kMaxHrHour, kMaxHrMinute,
                   kPauseHour, kPauseMinute})
        NumberEdit(this, id, true, 2);
    NumberEdit(this, kYear, true, 4);
    for (int id : {kAverageHr, kMinHr, kMaxHr})
        NumberEdit(this, id, true, 3);
    NumberEdit(this, kTotalBeats, true, 6);
    NumberEdit(this, kPauseCount, true, 5);
    NumberEdit(this, kLongestPause, false, 6);

    // The cast is unchecked, so pass only ids of line edits that already exist. textChanged fires
    // for text set by code as well as for typing, so a handler must cope with a change that brings
    // no new figure.
    auto connectEdit = [this](int id, void (CSummaryDetailsForPatient::*handler)()) {
        connect(static_cast<QLineEdit*>(Control(id)), &QLineEdit::textChanged, this, handler);
    };
    connectEdit(kAverageHr, &CSummaryDetailsForPatient::OnChangeAverageHr);
    connectEdit(kMinHr, &CSummaryDetailsForPatient::OnChangeMinHr);
    connectEdit(kMaxHr, &CSummaryDetailsForPatient::OnChangeMaxHr);
    connectEdit(kPauseCount, &CSummaryDetailsForPatient::OnChangePauseCount);
    for (int id : {kStartHour, kStartMinute, kDay, kMonth, kYear})
        connectEdit(id, &CSummaryDetailsForPatient::OnChangeRecordField);

    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pNext = new QPushButton(QStringLiteral("-------->"), this);
    // As the default button it also answers Enter pressed in a line edit.
    m_pNext->setDefault(true);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The page closes only when OnNext succeeds; after a refusal it stays open with the entries as
    // typed.
    connect(m_pNext, &QPushButton::clicked, this, [this] {
        if (OnNext())
            accept();
    });
}

// Adding the controls to the layouts of the two group boxes also makes them children of those
// boxes. The patient column has the stretch factor, so it takes the extra width when the page
// grows.
void CSummaryDetailsForPatient::LayoutControls()
{
    auto c = [this](int id) { return Control(id); };
    auto* patient = new QGroupBox(QStringLiteral("Patient"), this);
    auto* left = new QFormLayout(patient);
    left->addRow(FormText("Name"), m_pName);
    left->addRow(FormText("Address"), m_pAddress);
    left->addRow(FormText("Gender"), FormRow({c(kMale), c(kFemale), FormText("   Age"), c(kAge)}));
    left->addRow(FormText("Height"),
                 FormRow({c(kHeight), FormText("Cms"), FormText("   Weight"), c(kWeight), FormText("Kgs")}));
    left->addRow(FormText("Start Time"), FormRow({c(kStartHour), FormText(":"), c(kStartMinute)}));
    left->addRow(FormText("Recording Date"),
                 FormRow({c(kDay), FormText("-"), c(kMonth), FormText("-"), c(kYear)}));
    left->addRow(FormText("Indication"), m_pIndication);
    left->addRow(QString(), m_pPacemaker);

    auto* figures = new QGroupBox(QStringLiteral("Summary"), this);
    auto* right = new QFormLayout(figures);
    right->addRow(FormText("Avg Heart Rate"), FormRow({c(kAverageHr)}));
    right->addRow(FormText("Min Heart Rate"),
                  FormRow({c(kMinHr), FormText("at"), c(kMinHrHour), FormText(":"), c(kMinHrMinute)}));
    right->addRow(FormText("Max Heart Rate"),
                  FormRow({c(kMaxHr), FormText("at"), c(kMaxHrHour), FormText(":"), c(kMaxHrMinute)}));
    right->addRow(FormText("Total Beats"), FormRow({c(kTotalBeats)}));
    right->addRow(FormText("Pause > 2.5 sec"), FormRow({c(kPauseCount)}));
    right->addRow(FormText("Longest pause"), FormRow({c(kLongestPause), FormText("secs at"), c(kPauseHour),
                                                      FormText(":"), c(kPauseMinute)}));

    auto* columns = new QHBoxLayout;
    columns->addWidget(patient, 1);
    columns->addWidget(figures);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pCancel);
    buttons->addWidget(m_pNext);
    auto* page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addLayout(buttons);
}

// Hands the exchange the address of each member together with its control, so Save and Load need
// no further list of fields. A new field needs its control built before this runs, and a binding
// that matches the member's type: Byte for std::uint8_t, Int for int.
void CSummaryDetailsForPatient::BindMembers()
{
    auto edit = [this](int id) { return static_cast<QLineEdit*>(Control(id)); };
    // Clock times, dates and measured values read as on the printed pages.
    constexpr auto kTwoDigits = DialogExchange::Shown::kTwoDigits;
    constexpr auto kTwoDecimals = DialogExchange::Shown::kTwoDecimals;
    DialogExchange& x = m_exchange;
    x.Text(m_pName, &m_strName);
    x.Lines(m_pAddress, &m_strAddress);
    x.Radios(m_pGender, &m_nGender);
    x.Int(edit(kAge), &m_nAge);
    x.Int(edit(kHeight), &m_nHeight);
    x.Float(edit(kWeight), &m_fWeight, kTwoDecimals);
    x.Byte(edit(kStartHour), &m_nStartHour, kTwoDigits);
    x.Byte(edit(kStartMinute), &m_nStartMinute, kTwoDigits);
    x.Byte(edit(kDay), &m_nDay, kTwoDigits);
    x.Byte(edit(kMonth), &m_nMonth, kTwoDigits);
    x.Int(edit(kYear), &m_nYear);
    x.Text(m_pIndication, &m_strIndication);
    x.Check(m_pPacemaker, &m_nPacemaker);
    x.Byte(edit(kAverageHr), &m_nAverageHr);
    x.Byte(edit(kMinHr), &m_nMinHr);
    x.Int(edit(kMinHrHour), &m_nMinHrHour, kTwoDigits);
    x.Int(edit(kMinHrMinute), &m_nMinHrMinute, kTwoDigits);
    x.Byte(edit(kMaxHr), &m_nMaxHr);
    x.Int(edit(kMaxHrHour), &m_nMaxHrHour, kTwoDigits);
    x.Int(edit(kMaxHrMinute), &m_nMaxHrMinute, kTwoDigits);
    x.Int(edit(kTotalBeats), &m_nTotalBeats);
    x.Int(edit(kPauseCount), &m_nPauseCount);
    x.Float(edit(kLongestPause), &m_fLongestPause, kTwoDecimals);
    x.Int(edit(kPauseHour), &m_nPauseHour, kTwoDigits);
    x.Int(edit(kPauseMinute), &m_nPauseMinute, kTwoDigits);
}

// Only the save direction can fail; loading always reports true.
bool CSummaryDetailsForPatient::DoDataExchange(bool save)
{
    if (save)
        return m_exchange.Save();
    m_exchange.Load();
    return true;
}

// OnNext has already written the page into the document when the events page opens, so coming back
// shows the values just entered. Cancel on a later round therefore does not undo what an earlier
// "-------->" wrote.
int CSummaryDetailsForPatient::DoModal()
{
    // Each "<-----" of the events page opens this page afresh from the document.
    for (;;) {
        OnInitDialog();
        if (exec() != QDialog::Accepted)
            return QDialog::Rejected;
        // A new events page is made for each round. It gets this page's parent, because this page
        // is hidden by the time it opens.
        CSummaryDetailsForEvents events(parentWidget());
        events.SetDocument(m_pDocument);
        // Any result other than Accepted, kBack included, goes round the loop again.
        if (events.DoModal() == QDialog::Accepted)
            return QDialog::Accepted;
    }
}

// Copies the document into the members and shows them. Without a document the page keeps what its
// members and controls held, and OnNext then refuses to go on.
void CSummaryDetailsForPatient::OnInitDialog()
{
    if (!m_pDocument)
        return;
    const COndrimaDoc& d = *m_pDocument;
    m_bRecordFieldEdited = false;
    m_strName = d.m_patientName;
    m_nAge = d.m_age;
    m_strAddress = d.m_address;
    // Any stored sex other than "M", an empty one included, selects F.
    m_nGender = d.m_sex == "M" ? 0 : 1;
    // The seconds are read only because GetTime returns them; the page has no box for them.
    // WriteDocument stores 0, so a start of 10:15:42 shows as 10:15 and is written back as
    // 10:15:00.
    std::uint8_t second = 0;
    d.GetStartTime()->GetTime(m_nStartHour, m_nStartMinute, second);
    d.GetStartTime()->GetDate(m_nYear, m_nMonth, m_nDay);
    m_nHeight = d.m_height;
    m_fWeight = d.m_weight;
    m_nPacemaker = d.m_pacemaker;
    m_strIndication = d.m_indication;
    m_nAverageHr = d.m_averageHr;
    m_nPauseCount = d.m_pauseCount;
    // A figure of 0 was never found: its time shows as 0:0.
    m_nMinHr = d.m_minHr;
    // Only the page's copy is cleared here, but WriteDocument later stores the 0:0 in the document
    // as well.
    m_nMinHrHour = d.m_minHr == 0 ? 0 : d.m_minHrHour;
    m_nMinHrMinute = d.m_minHr == 0 ? 0 : d.m_minHrMinute;
    m_nMaxHr = d.m_maxHr;
    m_nMaxHrHour = d.m_maxHr == 0 ? 0 : d.m_maxHrHour;
    m_nMaxHrMinute = d.m_maxHr == 0 ? 0 : d.m_maxHrMinute;
    m_fLongestPause = d.m_longestPause;
    // The test is on the length of the pause, not on the pause count: only a length of exactly 0
    // clears the time.
    m_nPauseHour = d.m_longestPause == 0.0f ? 0 : d.m_longestPauseHour;
    m_nPauseMinute = d.m_longestPause == 0.0f ? 0 : d.m_longestPauseMinute;
    m_nTotalBeats = d.m_totalBeats;
    DoDataExchange(false);
}

// ---- Live patches of the summary text ------------------------------------------

void CSummaryDetailsForPatient::PatchFigure(int member, int& figure, const char* phrase)
{
    // An unchanged figure stops here, before the text is touched or the page reloaded.
    if (member == figure)
        return;
    // The old phrase is built from the document's figure and the new one from the member, so the
    // figure must not be updated before this call. Typing 80 over 72 patches twice: "was 72"
    // becomes "was 8" at the first digit, then "was 80" at the second. The phrase must hold
    // exactly one %d.
    SummaryTextRules::PatchPhrase(m_pDocument->m_summaryText, StrFormat(phrase, figure),
                                  StrFormat(phrase, member));
    figure = member;
    DoDataExchange(false);
}

// A byte cannot bind to the int reference of the other overload, so the figure goes through a
// local int and is copied back afterwards. The cast to int selects that overload instead of
// calling this one again. The result came from a byte, so narrowing it loses nothing.
void CSummaryDetailsForPatient::PatchFigure(std::uint8_t member, std::uint8_t& figure, const char* phrase)
{
    int value = figure;
    PatchFigure(static_cast<int>(member), value, phrase);
    figure = static_cast<std::uint8_t>(value);
}

void CSummaryDetailsForPatient::OnChangeAverageHr()
{
    if (!m_pDocument)
        return;
    // The save reads every bound control into its member, but only the average goes on to the
    // document here; the other members wait for their own handler or for WriteDocument.
    DoDataExchange(true);
    PatchFigure(m_nAverageHr, m_pDocument->m_averageHr, "The Average HR was %d");
}

void CSummaryDetailsForPatient::OnChangeMinHr()
{
    if (!m_pDocument)
        return;
    DoDataExchange(true);
    PatchFigure(m_nMinHr, m_pDocument->m_minHr, "minimum of %d");
}

void CSummaryDetailsForPatient::OnChangeMaxHr()
{
    if (!m_pDocument)
        return;
    DoDataExchange(true);
    // The full stop belongs to the phrase. This wording, like that of the other three figures, has
    // to agree with the summary text for the old phrase to be found there.
    PatchFigure(m_nMaxHr, m_pDocument->m_maxHr, "maximum of %d.");
}

void CSummaryDetailsForPatient::OnChangePauseCount()
{
    if (!m_pDocument)
        return;
    DoDataExchange(true);
    // The pause count is an int in both places, so this calls the int overload directly.
    PatchFigure(m_nPauseCount, m_pDocument->m_pauseCount, "Pauses longer than 2.5 sec totalled %d.");
}

void CSummaryDetailsForPatient::OnChangeRecordField()
{
    // Only a change that "-------->" then carries into the base name marks a
    // saved test's details edited (see OnNext).
    m_bRecordFieldEdited = true;
}

// ---- "-------->" ------------------------------------------------------------------

bool CSummaryDetailsForPatient::Refuse(const char* text, int focusId)
{
    ShowPageMessage(text, kAttention, kIconStop);
    if (QWidget* w = Control(focusId)) {
        w->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->selectAll();
    }
    return false;
}

// Works on the members, so the controls must have been saved into them first. The month and day
// limits come before the calendar test to give their own messages: month 13 is refused by the
// first, while 30-02 passes both and is refused by the calendar. That refusal puts the focus on
// the day, whichever part of the date is wrong.
bool CSummaryDetailsForPatient::CheckPage()
{
    if (m_nMonth > 12)
        return Refuse("Enter month less than 12 ...!", kMonth);
    if (m_nDay > 31)
        return Refuse("Enter day less than 31 ...!", kDay);
    // A date the calendar lacks (31-02, a month or day of 0) is refused, not dropped.
    if (m_nYear < 1 || !PatientDetailsRules::IsCalendarDate(m_nYear, m_nMonth, m_nDay))
        return Refuse(PatientDetailsRules::InvalidDateMessage(m_nYear, m_nMonth, m_nDay).c_str(), kDay);
    if (m_nStartHour >= 24)
        return Refuse("Enter hour less than 24 ...!", kStartHour);
    if (m_nStartMinute >= 60)
        return Refuse("Enter  minute less than 60...!", kStartMinute);
    // Equal rates pass, so a test with both figures at 0 is accepted.
    if (m_nMaxHr < m_nMinHr)
        return Refuse("Enter Max HR greater than Min HR", kMaxHr);
    if (m_nMaxHrHour >= 24)
        return Refuse("Enter hour less than 24 ...!", kMaxHrHour);
    if (m_nMaxHrMinute >= 60)
        return Refuse("Enter minute less than 60...!", kMaxHrMinute);
    if (m_nMinHrHour >= 24)
        return Refuse("Enter hour less than 24 and minute less than 60...!", kMinHrHour);
    if (m_nMinHrMinute >= 60)
        return Refuse("Enter minute less than 60...!", kMinHrMinute);
    if (m_nPauseHour >= 24)
        return Refuse("Enter hour less than 24 and minute less than 60...!", kPauseHour);
    if (m_nPauseMinute >= 60)
        return Refuse("Enter minute less than 60...!", kPauseMinute);
    return true;
}

// Total beats, the longest pause and the times of the heart rates and pause reach the document
// only here, and their wording in the summary text is not patched. Call it only after CheckPage
// has passed and the old file name has been taken.
void CSummaryDetailsForPatient::WriteDocument()
{
    COndrimaDoc& d = *m_pDocument;
    d.m_patientName = m_strName;
    d.m_address = m_strAddress;
    d.m_age = m_nAge;
    d.GetStartTime()->SetDate(m_nYear, m_nMonth, m_nDay);
    d.GetStartTime()->SetTime(m_nStartHour, m_nStartMinute, 0, 0);
    d.m_weight = m_fWeight;
    d.m_height = m_nHeight;
    d.m_indication = m_strIndication;
    d.m_averageHr = m_nAverageHr;
    d.m_maxHr = m_nMaxHr;
    d.m_minHr = m_nMinHr;
    d.m_maxHrHour = m_nMaxHrHour;
    d.m_maxHrMinute = m_nMaxHrMinute;
    d.m_minHrHour = m_nMinHrHour;
    d.m_minHrMinute = m_nMinHrMinute;
    d.m_pauseCount = m_nPauseCount;
    d.m_longestPause = m_fLongestPause;
    d.m_longestPauseHour = m_nPauseHour;
    d.m_longestPauseMinute = m_nPauseMinute;
    d.m_totalBeats = m_nTotalBeats;
    // Writes a single letter; anything but 1, even -1 for no choice, is stored as M.
    d.m_sex.assign(1, m_nGender == 1 ? 'F' : 'M');
    d.m_pacemaker = m_nPacemaker;
}

// Runs after WriteDocument, so the entry receives the new values. The lookup by serial number and
// name still works then, because the name box is disabled and the name cannot be edited on this
// page.
void CSummaryDetailsForPatient::UpdateRegistry()
{
    const COndrimaDoc& d = *m_pDocument;
    // The dialog is never shown; it only gives access to the registry.
    COpenFileDialog registry;
    // A test opened by its path (named on the command line, dropped on the
    // window) may have no entry here, or another test may hold its serial:
    // then there is nothing of it to update, and nothing to tell.
    if (!registry.Registry().ListsTest(d.m_serialNo, d.m_patientName))
        return;
    registry.UpdatePatient(d.m_serialNo, d.m_patientId, d.m_patientName, d.m_age, d.m_sex, *d.GetStartTime());
}

// Returning true lets the page close and DoModal open the events page.
bool CSummaryDetailsForPatient::OnNext()
{
    if (!m_pDocument)
        return false;
    if (!m_exchange.CanKeepTexts() || !DoDataExchange(true))
        return false;
    // Everything is checked before anything is written, so a refusal leaves
    // the document naming the files it has.
    if (!CheckPage())
        return false;
    // The name is built from the document's current fields, so it must be taken before
    // WriteDocument changes them; afterwards the old files could no longer be located from the
    // document.
    const std::string oldSamplePath = m_pDocument->BuildTestFileName("ecg");
    WriteDocument();
    // The files move first; the registry follows only a set that moved.
    if (m_pDocument->RenameTestFiles(oldSamplePath, g_pDataManager)) {
        // The rename can succeed without the path having changed, so the two names are compared to
        // see whether anything really moved.
        const bool renamed = m_pDocument->BuildTestFileName("ecg") != oldSamplePath;
        // With no view, or a view not reviewing a saved test, the registry entry is updated. A
        // saved test under review leaves the registry alone and is marked edited instead, but only
        // if its path changed and a record field was touched.
        if (!g_pView || !g_pView->IsSavedTestReview())
            UpdateRegistry();
        else if (renamed && m_bRecordFieldEdited)
            g_pView->SetPatientEdited(true);
    }
    // Reached even when the rename reports failure: the registry and the edited mark are then left
    // as they were, but the page still moves on.
    return true;
}
