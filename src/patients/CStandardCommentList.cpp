/*
 * Keeps a list of titled comment texts and lets the user add, change and delete entries. The combo
 * box shows the titles in the order of m_file.Comments(), so one index serves both, and each
 * change to one has to be made to the other. The edits reach the list through m_strTitle and
 * m_strComment, which DoDataExchange fills, and only after the checks in the Add and Modify
 * handlers. Those handlers change the list in memory; the file is written by OnOK. m_bSelected
 * records that the user picked an entry, which Modify and Delete require.
 */
#include "patients/CStandardCommentList.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "patients/ListPageCommands.h"
#include "patients/PageControls.h"
#include "patients/PageMessage.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/QtText.h"

namespace {

constexpr const char* kTitleCaption = "Comment Title";
constexpr const char* kTitlesCaption = "Comments Title";
constexpr const char* kCommentsCaption = "Comments";
constexpr int kCommentLines = 6;

int Tell(const char* text, const char* title, int buttonSet = kButtonsOk)
{
    return ShowPageMessage(text, title, kIconStop, buttonSet);
}

// Blanks at the ends and letter case do not count: " Rest" and "REST" are the same title.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return LowerCp1252(TrimBlanks(a)) == LowerCp1252(TrimBlanks(b));
}

} // namespace

CStandardCommentList::CStandardCommentList(QWidget* parent)
    : PropertyPage(QStringLiteral("Standard comment list"), parent), m_pTitleList(new CloseUpComboBox),
      m_pTitle(new QLineEdit), m_pComment(new QPlainTextEdit), m_pAdd(PageButton("Add", "1007")),
      m_pModify(PageButton("Modify", "1008")), m_pDelete(PageButton("Delete", "1015"))
{
    m_pTitleList->setObjectName(QStringLiteral("1010"));
    m_pTitleList->setMaxVisibleItems(16);
    m_pTitle->setObjectName(QStringLiteral("1011"));
    m_pComment->setObjectName(QStringLiteral("1018"));
    m_pComment->setTabChangesFocus(true);
    m_pComment->setMinimumHeight(m_pComment->fontMetrics().lineSpacing() * kCommentLines + 12);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Comment Title List")), 0, 0);
    fields->addWidget(m_pTitleList, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("Comment Title")), 2, 0);
    fields->addWidget(m_pTitle, 3, 0);
    fields->addWidget(new QLabel(QStringLiteral("Comments")), 4, 0);
    fields->addWidget(m_pComment, 5, 0);
    fields->setColumnMinimumWidth(0, 420);
    fields->setRowStretch(5, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(fields, 1);
    page->addLayout(ListPageCommands(this, m_pTitleList, &CStandardCommentList::OnCloseupTitleList,
                                     {{m_pAdd, &CStandardCommentList::OnAddComment},
                                      {m_pModify, &CStandardCommentList::OnModifyComment},
                                      {m_pDelete, &CStandardCommentList::OnDeleteComment}}));
}

void CStandardCommentList::Serialize(Archive& ar)
{
    m_file.Serialize(ar);
}

SettingsFile::State CStandardCommentList::LoadFile()
{
    return m_file.Load();
}

bool CStandardCommentList::OnInitDialog()
{
    // Entry 0 is shown below, but the flag stays false because the user has not chosen it. Modify
    // or Delete pressed at once therefore asks for a selection, although both buttons are enabled
    // when the list has entries.
    m_bSelected = false;
    EnableModifyAndDelete(false);
    LoadFile();
    m_file.File().ReportIfDamaged();
    FillTitleList();
    if (GetCount() > 0)
        EnableModifyAndDelete(true);
    ShowEntry(0);
    return true;
}

bool CStandardCommentList::DoDataExchange(bool save)
{
    if (save) {
        const std::optional<std::string> title = KeptCp1252(m_pTitle, m_pTitle->text());
        // The comment is looked at only when the title has passed, and the members are assigned
        // only when both have. A refusal thus leaves m_strTitle and m_strComment as they were.
        const std::optional<std::string> comment =
            title ? KeptCp1252Lines(m_pComment, m_pComment->toPlainText()) : std::nullopt;
        if (!comment)
            return false;
        m_strTitle = *title;
        m_strComment = *comment;
        return true;
    }
    m_pTitle->setText(QStringFromCp1252(m_strTitle));
    m_pComment->setPlainText(QStringFromCp1252Lines(m_strComment));
    return true;
}

void CStandardCommentList::FillTitleList()
{
    m_pTitleList->clear();
    for (const auto& c : m_file.Comments())
        m_pTitleList->addItem(QStringFromCp1252(c.title));
}

// Replaces whatever stands in the edits, so typing that was not added or saved by Modify is lost.
// With an empty list even index 0 is outside, which gives no selection and an empty title.
void CStandardCommentList::ShowEntry(int index)
{
    const bool inList = index >= 0 && index < GetCount();
    m_pTitleList->setCurrentIndex(inList ? index : -1);
    m_strTitle = inList ? m_file.Comments()[static_cast<std::size_t>(index)].title : std::string();
    m_strComment = m_file.GetComment(index);
    DoDataExchange(false);
}

void CStandardCommentList::EmptyEdits()
{
    m_strTitle.clear();
    m_strComment.clear();
    DoDataExchange(false);
}

void CStandardCommentList::EnableModifyAndDelete(bool enable)
{
    m_pModify->setEnabled(enable);
    m_pDelete->setEnabled(enable);
}

// With a null `text` the title alone decides, which is how Add refuses a second entry of the same
// name. Modify passes the text too, so an entry counts only when both match: new text under an old
// title goes through.
bool CStandardCommentList::ExistsIgnoringCase(const std::string& title, const std::string* text) const
{
    for (const auto& c : m_file.Comments())
        if (SameIgnoringCase(c.title, title) && (!text || SameIgnoringCase(c.text, *text)))
            return true;
    return false;
}

void CStandardCommentList::OnCloseupTitleList()
{
    const int selected = m_pTitleList->currentIndex();
    if (GetCount() > 0 && selected >= 0) {
        // Opening and closing the drop-down counts as a choice even when the same entry stays
        // current. This is what sets m_bSelected and enables the two buttons again after a Modify
        // or Delete has disabled them.
        ShowEntry(selected);
        m_bSelected = true;
        EnableModifyAndDelete(true);
    }
    SetModified();
}

void CStandardCommentList::OnAddComment()
{
    if (!DoDataExchange(true))
        return;
    // The trimmed copies are what gets checked and stored, so an entry of blanks counts as empty
    // and " Rest " is added as "Rest".
    const std::string title = TrimBlanks(m_strTitle);
    const std::string text = TrimBlanks(m_strComment);
    if (title.empty()) {
        Tell("First Enter Comment Title", kTitleCaption);
        m_pTitle->setFocus();
        return;
    }
    if (text.empty()) {
        Tell("First Enter Comments", kCommentsCaption);
        m_pComment->setFocus();
        return;
    }
    if (ExistsIgnoringCase(title, nullptr)) {
        Tell("Comment Title already exists", kTitleCaption);
        EmptyEdits();
        m_pTitle->setFocus();
        return;
    }
    // Checked last, just before the entry goes in. Unlike a duplicate title, a full list leaves
    // the typed title and text in the edits.
    if (m_file.IsFull()) {
        ShowPageMessage(StrFormat("The comment list is full: at most %d comments can be kept.",
                                  StandardCommentsFile::kMaxComments),
                        kTitleCaption, kIconStop);
        m_pTitle->setFocus();
        return;
    }
    m_file.Comments().push_back({title, text});
    m_pTitleList->addItem(QStringFromCp1252(title));
    EmptyEdits();
    m_pTitle->setFocus();
    // The new entry went to the end of both the list and the combo box, so its index is the count
    // less one: 4 when it is the fifth.
    m_pTitleList->setCurrentIndex(GetCount() - 1);
    SetModified();
}

void CStandardCommentList::OnModifyComment()
{
    int show = 0;
    if (!m_bSelected) {
        Tell("Please select the Comment Title first", kTitlesCaption);
    } else {
        if (!DoDataExchange(true))
            return;
        // From here on `show` names the entry to put back into the edits. When a check below fails
        // and the code runs on to ShowEntry, the stored title and text replace the typed ones.
        show = m_pTitleList->currentIndex();
        const std::string title = TrimBlanks(m_strTitle);
        const std::string text = TrimBlanks(m_strComment);
        if (title.empty()) {
            Tell("Please select the Comment Title first", kTitlesCaption);
        } else if (text.empty()) {
            Tell("Please enter the Comments", kCommentsCaption);
        } else if (ExistsIgnoringCase(title, &text)) {
            // The selected entry counts too, so saving it unchanged is refused.
            Tell("Comment Title already exists!", kTitlesCaption);
            // The early return skips ShowEntry, so the edits stay empty. The buttons stay off
            // until the user picks a title again.
            EmptyEdits();
            m_pTitle->setFocus();
            EnableModifyAndDelete(false);
            return;
        } else if (Tell("Do you really want to Modify this Comment ?", kTitlesCaption, kButtonsOkCancel) !=
                   kResultOk) {
            return;
        } else if (show >= 0 && show < GetCount()) {
            // As typed, blanks kept.
            m_file.Comments()[static_cast<std::size_t>(show)] = {m_strTitle, m_strComment};
            m_pTitleList->setItemText(show, QStringFromCp1252(m_strTitle));
            m_bSelected = false;
        }
    }
    m_pTitle->setFocus();
    // After a successful change this shows the entry just stored. Without a selection `show` is
    // still 0, so the first entry appears.
    ShowEntry(show);
    EnableModifyAndDelete(false);
    SetModified();
}

void CStandardCommentList::OnDeleteComment()
{
    if (!m_bSelected) {
        Tell("First Select an Item from Comments Title Combo box", kTitlesCaption, kButtonsOkCancel);
    } else {
        if (Tell("Are you sure, You want to Delete this Comment ?", kTitlesCaption, kButtonsOkCancel) !=
            kResultOk)
            return;
        const int selected = m_pTitleList->currentIndex();
        // The index is checked before erase, because with no current title it is -1 and begin() -
        // 1 would be undefined behaviour.
        if (selected >= 0 && selected < GetCount())
            m_file.Comments().erase(m_file.Comments().begin() + selected);
        EmptyEdits();
        // Every title after the erased one moves up by one, so the combo box is filled again from
        // the list to keep the indices equal.
        FillTitleList();
        m_bSelected = false;
    }
    m_pTitle->setFocus();
    EnableModifyAndDelete(false);
    // Selects the first title without calling ShowEntry: the edits remain empty and m_bSelected
    // remains false until the user makes a choice.
    m_pTitleList->setCurrentIndex(GetCount() > 0 ? 0 : -1);
    SetModified();
}

bool CStandardCommentList::OnOK()
{
    // Saves the list as the handlers left it. Text still standing in the edits without Add or
    // Modify is not part of it.
    m_file.File().SaveFromPage(IsModified());
    return !m_file.File().WriteFailed();
}
