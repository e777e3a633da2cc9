/*
 * Edits the event figures of a recording together with the summary text that quotes them. The
 * constructor makes the controls, lays them out and binds them to members through m_exchange;
 * DoModal then fills the members from m_pDocument, which has to be set by then, and runs the
 * dialog. A change handler first saves the boxes to the members, then updates the document and,
 * where the text quotes the figure, either patches one phrase or rebuilds the whole text. "<-----"
 * leaves the figures in the document, while OK also checks times and saves the file.
 */
#include "patients/CSummaryDetailsForEvents.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "patients/CStandardCommentList.h"
#include "patients/PageControls.h"
#include "patients/PageMessage.h"
#include "patients/SummaryTextRules.h"
#include "platform/Numbers.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/QtText.h"

namespace {

constexpr const char* kAttention = "Attention !";
constexpr const char* kCommentTitle = "Attention Please !";

} // namespace

CSummaryDetailsForEvents::CSummaryDetailsForEvents(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Summary report for events"));
    UseDialogColour(*this);
    // The order matters: LayoutControls and BindMembers look the controls up by id, and find them
    // only once BuildControls has made them.
    BuildControls();
    LayoutControls();
    BindMembers();
}

CSummaryDetailsForEvents::~CSummaryDetailsForEvents() = default;

QWidget* CSummaryDetailsForEvents::Control(int id) const
{
    // The id written as a decimal number is the object name. findChild searches all levels, so a
    // box is still found after the layout has moved it into a group box. An id that no control
    // bears gives null.
    return findChild<QWidget*>(QString::number(id));
}

void CSummaryDetailsForEvents::BuildControls()
{
    for (int id : {kVeTotal, kVePairs, kSveTotal, kSvePairs, kStMinutesCh1, kStMinutesCh2, kStMinutesCh3,
                   kStEpisodeMinutes, kAnalysedMinutes, kRejectedMinutes})
        NumberEdit(this, id, false, 5);
    for (int id :
         {kStEpisodeHour, kStEpisodeMinute, kPositiveHour, kPositiveMinute, kNegativeHour, kNegativeMinute})
        NumberEdit(this, id, false, 2);
    for (int id : {kLongestVTach, kLongestSveTach, kPositiveValue, kNegativeValue, kRejectedPercent})
        NumberEdit(this, id, false, 5);
    m_pPositiveChannel = new QComboBox(this);
    m_pPositiveChannel->setObjectName(QString::number(kPositiveChannel));
    m_pNegativeChannel = new QComboBox(this);
    m_pNegativeChannel->setObjectName(QString::number(kNegativeChannel));
    m_pStandardComment = new CloseUpComboBox(this);
    m_pStandardComment->setObjectName(QString::number(kStandardComment));
    m_pComment = new QPlainTextEdit(this);
    m_pComment->setObjectName(QString::number(kComment));
    m_pComment->setAccessibleName(QStringLiteral("comments")); // what messages call it
    m_pComment->setTabChangesFocus(true);
    m_pDate = new QLineEdit(this);
    m_pDate->setObjectName(QString::number(kDate));
    m_pDate->setReadOnly(true);
    m_pDoctor = new QLineEdit(this);
    m_pDoctor->setObjectName(QString::number(kDoctor));
    m_pBack = new QPushButton(QStringLiteral("<-----"), this);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setDefault(true);

    // The cast is unchecked, so this lambda may be given only ids of line edits. The combo boxes
    // and the comment box are reached through their own pointers instead.
    auto edit = [this](int id) { return static_cast<QLineEdit*>(Control(id)); };
    // The longest tachycardias, the longest ST episode and the rejected minutes and percentage get
    // no change handler. They reach the document only through OnBack or OnOK.
    auto onChange = [&](int id, auto handler) { connect(edit(id), &QLineEdit::textChanged, this, handler); };
    onChange(kVeTotal, &CSummaryDetailsForEvents::OnChangeVeTotal);
    onChange(kVePairs, &CSummaryDetailsForEvents::OnChangeVePairTotal);
    onChange(kSveTotal, &CSummaryDetailsForEvents::OnChangeSveTotal);
    onChange(kSvePairs, &CSummaryDetailsForEvents::OnChangeSvePairTotal);
    onChange(kAnalysedMinutes, &CSummaryDetailsForEvents::OnChangeAnalysedMinutes);
    // The channel passed on is the index into m_nStMinutes and the document's m_stMinutes, so Ch1
    // is 0 and Ch3 is 2.
    onChange(kStMinutesCh1, [this] { OnChangeStMinutes(0); });
    onChange(kStMinutesCh2, [this] { OnChangeStMinutes(1); });
    onChange(kStMinutesCh3, [this] { OnChangeStMinutes(2); });
    onChange(kPositiveValue, &CSummaryDetailsForEvents::OnChangeMaxPositiveDelta);
    onChange(kNegativeValue, &CSummaryDetailsForEvents::OnChangeMaxNegativeDelta);
    connect(m_pPositiveChannel, &QComboBox::currentIndexChanged, this,
            &CSummaryDetailsForEvents::OnSelchangeMaxPositiveLead);
    connect(m_pNegativeChannel, &QComboBox::currentIndexChanged, this,
            &CSummaryDetailsForEvents::OnSelchangeMaxNegativeLead);
    // These four boxes are watched for loss of focus instead of text changes, so a half-typed
    // hour, such as the 2 on the way to 23, does not rebuild the summary text.
    for (int id : {kPositiveHour, kPositiveMinute, kNegativeHour, kNegativeMinute})
        edit(id)->installEventFilter(this);
    connect(m_pComment, &QPlainTextEdit::textChanged, this, &CSummaryDetailsForEvents::OnChangeComment);
    connect(m_pStandardComment, &CloseUpComboBox::closedUp, this,
            &CSummaryDetailsForEvents::OnCloseupStandardComment);
    connect(m_pDoctor, &QLineEdit::textChanged, this, &CSummaryDetailsForEvents::OnChangeDoctor);
    connect(m_pBack, &QPushButton::clicked, this, &CSummaryDetailsForEvents::OnBack);
    connect(m_pOk, &QPushButton::clicked, this, [this] {
        // The dialog closes only when OnOK returns true; after a refusal it stays open with the
        // entries as typed.
        if (OnOK())
            accept();
    });
}

void CSummaryDetailsForEvents::LayoutControls()
{
    auto c = [this](int id) { return Control(id); };
    auto* events = new QGroupBox(QStringLiteral("Events"), this);
    auto* form = new QFormLayout(events);
    form->addRow(FormText("VE Total"), FormRow({c(kVeTotal), FormText("  VE Pair Total"), c(kVePairs)}));
    form->addRow(FormText("Longest V-Tach"), FormRow({c(kLongestVTach), FormText("Secs")}));
    form->addRow(FormText("SVE Total"), FormRow({c(kSveTotal), FormText("  SVE Pair Total"), c(kSvePairs)}));
    form->addRow(FormText("Longest SV-Tach"), FormRow({c(kLongestSveTach), FormText("Secs")}));
    form->addRow(FormText("Total ST Minutes"),
                 FormRow({FormText("Ch1"), c(kStMinutesCh1), FormText("Ch2"), c(kStMinutesCh2),
                          FormText("Ch3"), c(kStMinutesCh3)}));
    form->addRow(FormText("Longest ST Episode"),
                 FormRow({c(kStEpisodeMinutes), FormText("minutes at"), c(kStEpisodeHour), FormText(":"),
                          c(kStEpisodeMinute)}));
    form->addRow(FormText("Max +ve delta ST"),
                 FormRow({m_pPositiveChannel, c(kPositiveValue), FormText("mm at"), c(kPositiveHour),
                          FormText(":"), c(kPositiveMinute)}));
    form->addRow(FormText("Max -ve delta ST"),
                 FormRow({m_pNegativeChannel, c(kNegativeValue), FormText("mm at"), c(kNegativeHour),
                          FormText(":"), c(kNegativeMinute)}));
    form->addRow(FormText("Total Analysed Minutes"), FormRow({c(kAnalysedMinutes)}));
    form->addRow(FormText("Rejected Minutes"),
                 FormRow({c(kRejectedMinutes), FormText("  % of Rejected Minutes"), c(kRejectedPercent)}));

    auto* comments = new QGroupBox(QStringLiteral("Select / Enter Comments"), this);
    auto* right = new QVBoxLayout(comments);
    right->addWidget(m_pStandardComment);
    right->addWidget(m_pComment, 1);
    auto* signature = new QFormLayout;
    signature->addRow(FormText("Date"), m_pDate);
    signature->addRow(FormText("Doctor"), m_pDoctor);
    right->addLayout(signature);

    auto* columns = new QHBoxLayout;
    columns->addWidget(events);
    columns->addWidget(comments, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pBack);
    buttons->addWidget(m_pOk);
    auto* page = new QVBoxLayout(this);
    page->addLayout(columns, 1);
    page->addLayout(buttons);
}

void CSummaryDetailsForEvents::BindMembers()
{
    auto edit = [this](int id) { return static_cast<QLineEdit*>(Control(id)); };
    // Clock times and measured values read as on the printed pages.
    constexpr auto kTwoDigits = DialogExchange::Shown::kTwoDigits;
    constexpr auto kTwoDecimals = DialogExchange::Shown::kTwoDecimals;
    // The exchange is given the addresses of the members once, and each later Save or Load works
    // through them. A new box needs a line here, or its member will neither be shown nor read
    // back.
    DialogExchange& x = m_exchange;
    x.Int(edit(kVeTotal), &m_nVeTotal);
    x.Int(edit(kVePairs), &m_nVePairs);
    x.Float(edit(kLongestVTach), &m_fLongestVTach, kTwoDecimals);
    x.Int(edit(kSveTotal), &m_nSveTotal);
    x.Int(edit(kSvePairs), &m_nSvePairs);
    x.Float(edit(kLongestSveTach), &m_fLongestSveTach, kTwoDecimals);
    x.Int(edit(kStMinutesCh1), &m_nStMinutes[0]);
    x.Int(edit(kStMinutesCh2), &m_nStMinutes[1]);
    x.Int(edit(kStMinutesCh3), &m_nStMinutes[2]);
    x.Int(edit(kStEpisodeMinutes), &m_nStEpisodeMinutes);
    x.Int(edit(kStEpisodeHour), &m_nStEpisodeHour, kTwoDigits);
    x.Int(edit(kStEpisodeMinute), &m_nStEpisodeMinute, kTwoDigits);
    // The member holds the position in the combo box, so 0 is "CH 1", 2 is "CH 3" and -1 means
    // that none is selected.
    x.ListIndex(m_pPositiveChannel, &m_positive.channel);
    x.Float(edit(kPositiveValue), &m_positive.value, kTwoDecimals);
    x.Int(edit(kPositiveHour), &m_positive.hour, kTwoDigits);
    x.Int(edit(kPositiveMinute), &m_positive.minute, kTwoDigits);
    x.ListIndex(m_pNegativeChannel, &m_negative.channel);
    x.Float(edit(kNegativeValue), &m_negative.value, kTwoDecimals);
    x.Int(edit(kNegativeHour), &m_negative.hour, kTwoDigits);
    x.Int(edit(kNegativeMinute), &m_negative.minute, kTwoDigits);
    x.Int(edit(kAnalysedMinutes), &m_nAnalysedMinutes);
    x.Int(edit(kRejectedMinutes), &m_nRejectedMinutes);
    x.Float(edit(kRejectedPercent), &m_fRejectedPercent, kTwoDecimals);
    x.ListIndex(m_pStandardComment, &m_nStandardComment);
    x.Lines(m_pComment, &m_strComment);
    x.Text(m_pDate, &m_strDate);
    x.Text(m_pDoctor, &m_strDoctor);
}

bool CSummaryDetailsForEvents::DoDataExchange(bool save)
{
    if (save)
        return m_exchange.Save();
    m_exchange.Load();
    // Remembers the text now in the box as the one OnChangeComment returns to when typing makes
    // the comment too long.
    m_strShownComment = m_strComment;
    return true;
}

int CSummaryDetailsForEvents::DoModal()
{
    // The members and boxes are filled before exec shows the dialog. Without a document
    // OnInitDialog returns at once and fills nothing.
    OnInitDialog();
    return exec();
}

// ---- Initialisation ------------------------------------------------------------------

void CSummaryDetailsForEvents::ReadStandardComments()
{
    // A missing or unreadable file leaves the list empty, without a word:
    // the page only reads it.
    CStandardCommentList list;
    m_titles.clear();
    if (list.LoadFile() == SettingsFile::State::kLoaded)
        list.GetTitles(m_titles);
    // Clearing and filling the list changes its current index, and the blocker keeps those changes
    // from being signalled.
    const QSignalBlocker block(m_pStandardComment);
    m_pStandardComment->clear();
    for (const std::string& title : m_titles)
        m_pStandardComment->addItem(QStringFromCp1252(title));
    // The index is 0 even when there are no titles. OnCloseupStandardComment checks it against the
    // number of entries before using it.
    m_nStandardComment = 0;
}

void CSummaryDetailsForEvents::InitDeltaSt(bool positive)
{
    COndrimaDoc& d = *m_pDocument;
    // These are references into the document, so the search below writes its results straight
    // there, and a later opening finds a channel that is no longer negative and skips the search.
    int& channel = positive ? d.m_maxPositiveStChannel : d.m_maxNegativeStChannel;
    int& hour = positive ? d.m_maxPositiveStHour : d.m_maxNegativeStHour;
    int& minute = positive ? d.m_maxPositiveStMinute : d.m_maxNegativeStMinute;
    float& value = positive ? d.m_maxPositiveStValue : d.m_maxNegativeStValue;
    // Not computed yet: the extreme of the whole recording, kept in the document.
    if (channel < 0 && g_pDataManager) {
        if (positive)
            g_pDataManager->FindMaxPositiveStClock(&channel, &hour, &minute, &value);
        else
            g_pDataManager->FindMaxNegativeStClock(&channel, &hour, &minute, &value);
    }
    DeltaSt& shown = Delta(positive);
    shown.channel = channel;
    shown.value = value;
    // A delta of zero has no moment of its own, so the boxes show 0 for both hour and minute. With
    // a value of 0 and a stored time of 14:05, the document still holds 14:05 at this point.
    shown.hour = value == 0.0f ? 0 : hour;
    shown.minute = value == 0.0f ? 0 : minute;
}

void CSummaryDetailsForEvents::OnInitDialog()
{
    if (!m_pDocument)
        return;
    COndrimaDoc& d = *m_pDocument;
    for (int id : {kStMinutesCh2, kStMinutesCh3}) {
        Control(id)->setVisible(true);
        Control(id)->setEnabled(true);
    }
    ReadStandardComments();
    m_nVeTotal = d.m_veTotal;
    m_nSveTotal = d.m_sveTotal;
    m_nVePairs = d.m_vePairs;
    m_nSvePairs = d.m_svePairs;
    m_fLongestVTach = d.m_longestVTach;
    m_fLongestSveTach = d.m_longestSveTach;
    std::copy(std::begin(d.m_stMinutes), std::end(d.m_stMinutes), m_nStMinutes);
    m_nStEpisodeMinutes = d.m_longestStEpisodeMinutes;
    // An episode of 0 minutes means there was none, so its start is shown as 0 and 0 whatever the
    // document holds.
    m_nStEpisodeHour = d.m_longestStEpisodeMinutes == 0 ? 0 : d.m_longestStEpisodeHour;
    m_nStEpisodeMinute = d.m_longestStEpisodeMinutes == 0 ? 0 : d.m_longestStEpisodeMinute;
    for (QComboBox* list : {m_pPositiveChannel, m_pNegativeChannel}) {
        // The lists are emptied and filled again at each opening. Unblocked, the index changes
        // would run ChooseChannel, which stores a delta and rebuilds the summary text. The items
        // must be there before DoDataExchange(false) selects one of them.
        const QSignalBlocker block(list);
        list->clear();
        list->addItems({QStringLiteral("CH 1"), QStringLiteral("CH 2"), QStringLiteral("CH 3")});
    }
    InitDeltaSt(true);
    InitDeltaSt(false);
    m_nAnalysedMinutes = d.m_analysedMinutes;
    m_nRejectedMinutes = d.m_rejectedMinutes;
    m_fRejectedPercent = d.m_rejectedPercent;
    // An empty text is written from the figures for the document; the box stays empty.
    m_strComment = d.m_summaryText;
    if (m_strComment.empty())
        d.BuildSummaryText(g_pDataManager);
    m_strDate = d.GetStartTime()->FormatDate();
    m_strDoctor = d.m_doctor;
    // The rewriting of the box below fires OnChangeMaxPositiveDelta. The flag makes the next run
    // of that handler stop before it compares values, since otherwise merely opening the page
    // could rebuild the text and drop what was typed into it.
    m_bSkipNextPositiveChange = true;
    DoDataExchange(false);
    RewriteDeltaValue(true);
}

// ---- The summary text ----------------------------------------------------------------

void CSummaryDetailsForEvents::SetCommentText(const std::string& text)
{
    // Sets the member, the remembered text and the box together, without running OnChangeComment.
    // The document is not touched, so a caller that wants the text kept there calls TakeComment
    // afterwards. The cursor goes to the end so that typing continues after the text.
    m_strComment = text;
    m_strShownComment = text;
    const QSignalBlocker block(m_pComment);
    m_pComment->setPlainText(QStringFromCp1252Lines(text));
    m_pComment->moveCursor(QTextCursor::End);
}

void CSummaryDetailsForEvents::TakeComment()
{
    m_pDocument->m_summaryText = m_strComment;
}

// Changes one number in the summary text and leaves the rest of the wording, including what the
// user typed. `phrase` must hold one %d and match the wording in the text. If the VE total goes
// from 12 to 125, "Ventricular ectopic beats totalled 12" is replaced by the same words with 125.
void CSummaryDetailsForEvents::PatchFigure(int member, int& figure, const char* phrase)
{
    if (member == figure)
        return;
    SummaryTextRules::PatchPhrase(m_strComment, StrFormat(phrase, figure), StrFormat(phrase, member));
    // Only now may the document take the new figure, as the old one was needed to build the phrase
    // to look for. The next keystroke then starts from the number that stands in the text.
    figure = member;
    TakeComment();
    DoDataExchange(false);
}

// Writes the whole text anew from the document's figures, so words typed or inserted by the user
// are lost. The new figure must already be in the document, and the boxes must have been saved to
// the members, because DoDataExchange(false) overwrites them all.
void CSummaryDetailsForEvents::RebuildSummaryText()
{
    m_pDocument->m_summaryText.clear();
    m_pDocument->BuildSummaryText(g_pDataManager);
    m_strComment = m_pDocument->GetSummaryText();
    DoDataExchange(false);
}

void CSummaryDetailsForEvents::OnChangeVeTotal()
{
    // Reads all the boxes, the comment among them, so that PatchFigure works on the text as it
    // stands now. The other figure handlers begin in the same way.
    DoDataExchange(true);
    PatchFigure(m_nVeTotal, m_pDocument->m_veTotal, "Ventricular ectopic beats totalled %d");
}

void CSummaryDetailsForEvents::OnChangeVePairTotal()
{
    DoDataExchange(true);
    PatchFigure(m_nVePairs, m_pDocument->m_vePairs, "with %d VE pairs.");
}

void CSummaryDetailsForEvents::OnChangeSveTotal()
{
    DoDataExchange(true);
    PatchFigure(m_nSveTotal, m_pDocument->m_sveTotal, "SupraVentricular ectopics totalled %d");
}

void CSummaryDetailsForEvents::OnChangeSvePairTotal()
{
    DoDataExchange(true);
    PatchFigure(m_nSvePairs, m_pDocument->m_svePairs, "SVE pairs were %d.");
}

void CSummaryDetailsForEvents::OnChangeAnalysedMinutes()
{
    DoDataExchange(true);
    PatchFigure(m_nAnalysedMinutes, m_pDocument->m_analysedMinutes, "analyzed ECG data was %d");
}

void CSummaryDetailsForEvents::OnChangeStMinutes(int channel)
{
    DoDataExchange(true);
    int& figure = m_pDocument->m_stMinutes[channel];
    // Without a real change there is nothing to store, and the text is left alone.
    if (m_nStMinutes[channel] == figure)
        return;
    // The ST sentence quotes the minutes of the channel the last summary
    // computation found the maximum positive delta ST in.
    int positiveChannel = 0, negativeChannel = 0;
    float positiveMm = 0.0f, negativeMm = 0.0f;
    m_pDocument->GetSummaryReferenceSt(positiveChannel, positiveMm, negativeChannel, negativeMm);
    if (channel == positiveChannel) {
        PatchFigure(m_nStMinutes[channel], figure, "ST Depression minutes totalled %d");
        return;
    }
    // The text does not quote this channel, so only the figure is stored. If the reference channel
    // is 1, changing Ch1 from 30 to 35 sets m_stMinutes[0] to 35 and leaves the sentence as it is.
    figure = m_nStMinutes[channel];
}

// ---- Delta ST ----------------------------------------------------------------------

void CSummaryDetailsForEvents::RewriteDeltaValue(bool positive)
{
    // Replacing the box's text notifies its change handler, as typing does.
    auto* edit = static_cast<QLineEdit*>(Control(positive ? kPositiveValue : kNegativeValue));
    // With everything selected, insert replaces the old value instead of adding to it.
    edit->selectAll();
    edit->insert(QString::fromStdString(TwoDecimals(Delta(positive).value)));
}

// Takes channel, value, hour and minute from the members, so the boxes have to be saved with
// DoDataExchange(true) before this is called.
void CSummaryDetailsForEvents::StoreDelta(bool positive)
{
    COndrimaDoc& d = *m_pDocument;
    const DeltaSt& s = Delta(positive);
    (positive ? d.m_maxPositiveStChannel : d.m_maxNegativeStChannel) = s.channel;
    (positive ? d.m_maxPositiveStValue : d.m_maxNegativeStValue) = s.value;
    (positive ? d.m_maxPositiveStHour : d.m_maxNegativeStHour) = s.hour;
    (positive ? d.m_maxPositiveStMinute : d.m_maxNegativeStMinute) = s.minute;
}

// A new channel brings its own extreme and the time of it, which replace the value, hour and
// minute shown. Without a data manager those three stay as they were and only the channel changes.
void CSummaryDetailsForEvents::ChooseChannel(bool positive)
{
    DoDataExchange(true);
    DeltaSt& s = Delta(positive);
    if (s.channel < 0)
        return;
    if (g_pDataManager) {
        if (positive)
            g_pDataManager->FindChannelMaxStClock(s.channel, &s.hour, &s.minute, &s.value);
        else
            g_pDataManager->FindChannelMinStClock(s.channel, &s.hour, &s.minute, &s.value);
    }
    // The order counts: the text is built from the document, so the delta is stored first. The
    // value box is rewritten last, when its handler can compare with the reference of the text
    // just built.
    StoreDelta(positive);
    RebuildSummaryText();
    RewriteDeltaValue(positive);
}

void CSummaryDetailsForEvents::OnSelchangeMaxPositiveLead()
{
    ChooseChannel(true);
}

void CSummaryDetailsForEvents::OnSelchangeMaxNegativeLead()
{
    ChooseChannel(false);
}

void CSummaryDetailsForEvents::OnChangeMaxPositiveDelta()
{
    DoDataExchange(true);
    // Uses up the flag set by OnInitDialog. The members have already been read from the boxes, so
    // only the comparison and the rebuilding are skipped, and only once.
    if (m_bSkipNextPositiveChange) {
        m_bSkipNextPositiveChange = false;
        return;
    }
    int positiveChannel = 0, negativeChannel = 0;
    float positiveMm = 0.0f, negativeMm = 0.0f;
    m_pDocument->GetSummaryReferenceSt(positiveChannel, positiveMm, negativeChannel, negativeMm);
    // The comparison is with the value behind the current summary text, not with the one stored in
    // the document. If that reference is 1.5, typing 1.50 changes nothing, and hand-made edits to
    // the text survive.
    if (m_positive.value == positiveMm)
        return;
    m_pDocument->m_maxPositiveStValue = m_positive.value;
    RebuildSummaryText();
}

// Works like the positive handler but needs no flag, because OnInitDialog rewrites only the
// positive box.
void CSummaryDetailsForEvents::OnChangeMaxNegativeDelta()
{
    DoDataExchange(true);
    int positiveChannel = 0, negativeChannel = 0;
    float positiveMm = 0.0f, negativeMm = 0.0f;
    m_pDocument->GetSummaryReferenceSt(positiveChannel, positiveMm, negativeChannel, negativeMm);
    if (m_negative.value == negativeMm)
        return;
    m_pDocument->m_maxNegativeStValue = m_negative.value;
    RebuildSummaryText();
}

void CSummaryDetailsForEvents::OnDeltaTimeLeft(bool positive, bool hour)
{
    DoDataExchange(true);
    const DeltaSt& s = Delta(positive);
    const int value = hour ? s.hour : s.minute;
    // Hours 0 to 23 and minutes 0 to 59 pass; 24 or 60 is refused and the focus returns to the
    // box. The document keeps its former time until an accepted value replaces it.
    if (hour && value >= 24) {
        Refuse("Enter hour less than 24 ...!", positive ? kPositiveHour : kNegativeHour);
        return;
    }
    if (!hour && value >= 60) {
        Refuse("Enter minutes less than 60 ...!", positive ? kPositiveMinute : kNegativeMinute);
        return;
    }
    COndrimaDoc& d = *m_pDocument;
    // A reference to the one field that belongs to this box, so the comparison and the assignment
    // below serve all four boxes.
    int& stored = positive ? (hour ? d.m_maxPositiveStHour : d.m_maxPositiveStMinute)
                           : (hour ? d.m_maxNegativeStHour : d.m_maxNegativeStMinute);
    // Passing through a box without changing it must not rebuild the text, which would discard the
    // user's own wording.
    if (value == stored)
        return;
    stored = value;
    RebuildSummaryText();
}

void CSummaryDetailsForEvents::OnKillfocusMaxPositiveHour()
{
    OnDeltaTimeLeft(true, true);
}

void CSummaryDetailsForEvents::OnKillfocusMaxPositiveMinute()
{
    OnDeltaTimeLeft(true, false);
}

void CSummaryDetailsForEvents::OnKillfocusMaxNegativeHour()
{
    OnDeltaTimeLeft(false, true);
}

void CSummaryDetailsForEvents::OnKillfocusMaxNegativeMinute()
{
    OnDeltaTimeLeft(false, false);
}

bool CSummaryDetailsForEvents::eventFilter(QObject* watched, QEvent* event)
{
    // A delta time counts once the focus leaves its box; a message box taking
    // the focus is no leaving.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == Control(kPositiveHour))
            OnKillfocusMaxPositiveHour();
        else if (watched == Control(kPositiveMinute))
            OnKillfocusMaxPositiveMinute();
        else if (watched == Control(kNegativeHour))
            OnKillfocusMaxNegativeHour();
        else if (watched == Control(kNegativeMinute))
            OnKillfocusMaxNegativeMinute();
    }
    // The filter only watches. The event goes on to the box, which needs its FocusOut for its own
    // handling, such as hiding the cursor.
    return QDialog::eventFilter(watched, event);
}

// ---- Comments and doctor ------------------------------------------------------------

void CSummaryDetailsForEvents::OnChangeComment()
{
    // Copied before anything else, as this is the last text that fitted and the one to go back to.
    const std::string before = m_strShownComment;
    DoDataExchange(true);
    if (!SummaryTextRules::TypedCommentFits(m_strComment)) {
        // The earlier text is put back before the message appears. The document needs no repair,
        // since the text that was too long has not been stored there.
        SetCommentText(before);
        ShowPageMessage("The comment length has exceeded the \nallowed comment length.", kCommentTitle,
                        kIconStop);
        return;
    }
    m_strShownComment = m_strComment;
    TakeComment();
}

void CSummaryDetailsForEvents::OnCloseupStandardComment()
{
    DoDataExchange(true);
    // The file is read again for the comment text, while the index counts the titles read when the
    // page was opened. The list may have become shorter since then, hence the range check below.
    CStandardCommentList list;
    if (list.LoadFile() != SettingsFile::State::kLoaded)
        return;
    if (m_nStandardComment < 0 || m_nStandardComment >= list.GetCount())
        return;
    // The comment is appended to a copy of the current text, which then goes to the box as a
    // whole. `cut` tells that not all of it fitted; the part that did is kept, and the message
    // follows once it is in place.
    std::string text = m_strComment;
    const bool cut = SummaryTextRules::AppendStandardComment(text, list.GetComment(m_nStandardComment));
    SetCommentText(text);
    // The inserted comment is the summary text at once, so "<-----" keeps it too.
    TakeComment();
    if (cut)
        ShowPageMessage("Only part of the comment for selected title will be printed.", kCommentTitle,
                        kIconStop);
}

// Stores the name at each change, which is why OnBack does not have to store it.
void CSummaryDetailsForEvents::OnChangeDoctor()
{
    // A name the file cannot keep waits for OK, which refuses it.
    if (FilesCanKeep(m_pDoctor->text()))
        m_pDocument->m_doctor = Cp1252FromQString(m_pDoctor->text());
}

// ---- "<-----" and "OK" -----------------------------------------------------------------

void CSummaryDetailsForEvents::OnBack()
{
    // The totals, pairs, ST minutes, analysed minutes and comment are already in the document
    // through their change handlers, so only the remaining figures and both deltas are stored
    // here. The file is not written.
    if (m_pDocument) {
        DoDataExchange(true);
        COndrimaDoc& d = *m_pDocument;
        d.m_longestVTach = m_fLongestVTach;
        d.m_longestSveTach = m_fLongestSveTach;
        d.m_longestStEpisodeMinutes = m_nStEpisodeMinutes;
        d.m_longestStEpisodeHour = m_nStEpisodeHour;
        d.m_longestStEpisodeMinute = m_nStEpisodeMinute;
        d.m_rejectedMinutes = m_nRejectedMinutes;
        d.m_rejectedPercent = m_fRejectedPercent;
        StoreDelta(true);
        StoreDelta(false);
    }
    // Ends exec with a result of its own, by which the caller of DoModal can tell going back from
    // OK.
    done(kBack);
}

// Shows the message, then selects the whole content of the box so that typing replaces it. The
// result is false in all cases, so OnOK can return it directly.
bool CSummaryDetailsForEvents::Refuse(const char* text, int focusId)
{
    ShowPageMessage(text, kAttention, kIconStop);
    if (auto* edit = qobject_cast<QLineEdit*>(Control(focusId))) {
        edit->setFocus();
        edit->selectAll();
    }
    return false;
}

bool CSummaryDetailsForEvents::OnOK()
{
    // The texts are checked before any figure is stored, so a doctor's name that the file cannot
    // keep stops OK with nothing changed by it.
    if (!m_pDocument || !m_exchange.CanKeepTexts())
        return false;
    DoDataExchange(true);
    COndrimaDoc& d = *m_pDocument;
    d.m_veTotal = m_nVeTotal;
    d.m_sveTotal = m_nSveTotal;
    d.m_vePairs = m_nVePairs;
    d.m_svePairs = m_nSvePairs;
    d.m_longestVTach = m_fLongestVTach;
    d.m_longestSveTach = m_fLongestSveTach;
    std::copy(std::begin(m_nStMinutes), std::end(m_nStMinutes), d.m_stMinutes);
    d.m_longestStEpisodeMinutes = m_nStEpisodeMinutes;
    // A refusal from here on returns before SaveHolFile, so the file stays as it was, though the
    // figures stored above remain in the document. An hour of 23 passes and 24 does not.
    if (m_nStEpisodeHour >= 24)
        return Refuse("Enter hour less than 24 ...!", kStEpisodeHour);
    if (m_nStEpisodeMinute >= 60)
        return Refuse("Enter minute less than 60...!", kStEpisodeMinute);
    d.m_longestStEpisodeHour = m_nStEpisodeHour;
    d.m_longestStEpisodeMinute = m_nStEpisodeMinute;
    // The positive time is checked again here, because pressing OK reads the boxes afresh and may
    // find a value that was refused earlier and left standing.
    if (m_positive.hour >= 24)
        return Refuse("Enter hour less than 24 ...!", kPositiveHour);
    if (m_positive.minute >= 60)
        return Refuse("Enter minute less than 60...!", kPositiveMinute);
    StoreDelta(true);
    StoreDelta(false);
    d.m_analysedMinutes = m_nAnalysedMinutes;
    d.m_rejectedMinutes = m_nRejectedMinutes;
    d.m_rejectedPercent = m_fRejectedPercent;
    // Text and doctor go in after the last check, so that the document is complete when
    // SaveHolFile writes it.
    d.m_summaryText = m_strComment;
    d.m_doctor = m_strDoctor;
    // A save that fails is told by the save; the page's figures stay in the document.
    d.SaveHolFile();
    return true;
}
