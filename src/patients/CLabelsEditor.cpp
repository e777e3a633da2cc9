/*
 * Edits a list of labels whose first entries are fixed, while the rest belong to the user. m_file
 * holds the labels and the drop-down list shows them in the same order, so an index in one is used
 * as an index in the other. m_strLabel carries the text between the edit and m_file. The handlers
 * change m_file in memory and bring the list into step; OnOK hands the result over for saving.
 */
#include "patients/CLabelsEditor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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

void Tell(const char* text, const char* title)
{
    ShowPageMessage(text, title, kIconStop);
}

} // namespace

CLabelsEditor::CLabelsEditor(QWidget* parent)
    : PropertyPage(QStringLiteral("Labels List"), parent), m_pLabelList(new CloseUpComboBox),
      m_pLabel(new QLineEdit), m_pAdd(PageButton("Add", "1002")), m_pModify(PageButton("Modify", "1003")),
      m_pDelete(PageButton("Delete", "1004"))
{
    m_pLabelList->setObjectName(QStringLiteral("1006"));
    m_pLabelList->setMaxVisibleItems(16);
    m_pLabel->setObjectName(QStringLiteral("1001"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Label List")), 0, 0);
    fields->addWidget(m_pLabelList, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("Label")), 2, 0);
    fields->addWidget(m_pLabel, 3, 0);
    fields->setColumnMinimumWidth(0, 260);
    auto* page = new QVBoxLayout(this);
    page->addLayout(fields);
    page->addLayout(ListPageCommands(this, m_pLabelList, &CLabelsEditor::OnCloseupLabelList,
                                     {{m_pAdd, &CLabelsEditor::OnAddLabel},
                                      {m_pModify, &CLabelsEditor::OnModifyLabel},
                                      {m_pDelete, &CLabelsEditor::OnDeleteLabel}}));
    page->addStretch();
}

void CLabelsEditor::Serialize(Archive& ar)
{
    m_file.Serialize(ar);
}

SettingsFile::State CLabelsEditor::LoadFile()
{
    return m_file.Load();
}

bool CLabelsEditor::OnInitDialog()
{
    // A file older than 1.0, or none, leaves the fixed labels: the count never starts below them.
    LoadFile();
    m_file.File().ReportIfDamaged();
    FillLabelList();
    m_pLabelList->setCurrentIndex(0);
    return true;
}

// On saving, a text that cannot be kept leaves m_strLabel unchanged and returns false, and the
// handlers then stop before touching m_file.
bool CLabelsEditor::DoDataExchange(bool save)
{
    if (!save) {
        m_pLabel->setText(QStringFromCp1252(m_strLabel));
        return true;
    }
    const std::optional<std::string> label = KeptCp1252(m_pLabel, m_pLabel->text());
    if (label)
        m_strLabel = *label;
    return label.has_value();
}

// Rebuilding loses the selection, and Qt selects the first item added to an empty list, so callers
// set the index they want afterwards.
void CLabelsEditor::FillLabelList()
{
    m_pLabelList->clear();
    for (const std::string& label : m_file.Labels())
        m_pLabelList->addItem(QStringFromCp1252(label));
}

void CLabelsEditor::EmptyEdit()
{
    m_strLabel.clear();
    m_pLabel->clear();
}

void CLabelsEditor::OnCloseupLabelList()
{
    const int selected = m_pLabelList->currentIndex();
    // With nothing selected the index is -1 and the edit keeps its text.
    if (selected >= 0 && selected < m_file.GetCount()) {
        m_strLabel = m_file.Labels()[static_cast<std::size_t>(selected)];
        DoDataExchange(false);
    }
    SetModified();
}

// The checks run in the order blank, duplicate, full, and the first that applies is told. A
// duplicate or a full list does not mark the page as changed.
void CLabelsEditor::OnAddLabel()
{
    if (!DoDataExchange(true))
        return;
    bool changed = true;
    if (TrimBlanks(m_strLabel).empty()) {
        Tell("Please Enter Label", "Error");
    } else if (m_file.IsDuplicate(m_strLabel)) {
        Tell("Label already Exists", "Error");
        changed = false;
    } else if (m_file.IsFull()) {
        // The number told is the user's share, the maximum less the fixed labels.
        ShowPageMessage(StrFormat("The label list is full: at most %d labels can be added.",
                                  LabelsFile::kMaxLabels - LabelsFile::kFixedCount),
                        "Error", kIconStop);
        changed = false;
    } else {
        // Stored as typed, blanks included.
        m_file.Add(m_strLabel);
        // The item goes to the end without a rebuild; the indices agree as long as Add also puts
        // the label last.
        m_pLabelList->addItem(QStringFromCp1252(m_strLabel));
    }
    EmptyEdit();
    m_pLabelList->setCurrentIndex(-1);
    DoDataExchange(false);
    m_pLabel->setFocus();
    if (changed)
        SetModified();
}

void CLabelsEditor::OnModifyLabel()
{
    if (!DoDataExchange(true))
        return;
    const int selected = m_pLabelList->currentIndex();
    // No selection (-1) and a fixed label are refused alike, before the text is looked at.
    if (selected < 0 || LabelsFile::IsFixed(selected)) {
        Tell("Can not Modify Constant Labels", "Modify");
        EmptyEdit();
    } else if (TrimBlanks(m_strLabel).empty()) {
        Tell("First select a label to Modify", "Modify");
        m_pLabel->setFocus();
    } else if (m_file.IsDuplicate(m_strLabel)) {
        // The selected label counts too, so a change of letter case alone is refused.
        Tell("Label already Exists", "Error");
        EmptyEdit();
        m_pLabel->setFocus();
        return;
    } else {
        m_file.Replace(selected, m_strLabel);
        // The rebuild resets the selection, so the index is set again below and the changed label
        // stays selected.
        FillLabelList();
        EmptyEdit();
        m_pLabelList->setCurrentIndex(selected);
    }
    SetModified();
}

void CLabelsEditor::OnDeleteLabel()
{
    const int selected = m_pLabelList->currentIndex();
    if (selected < 0) {
        Tell("First select a label to Delete", "Delete");
    } else if (LabelsFile::IsFixed(selected)) {
        // Fixed labels are refused before the confirmation is asked.
        Tell("Can not Delete Constant Labels", "Constants");
        EmptyEdit();
    } else if (ShowPageMessage("Do you really want to delete this label ?", "Confirmation", kIconStop,
                               kButtonsOkCancel) != kResultOk) {
        // Cancelling leaves list, selection and changed mark as they were.
        m_pLabel->setFocus();
        return;
    } else {
        m_file.Remove(selected);
        FillLabelList();
        EmptyEdit();
    }
    // Deleting shifts the later labels down by one, so the selection returns to the first label
    // instead of keeping the old index.
    m_pLabelList->setCurrentIndex(0);
    SetModified();
}

bool CLabelsEditor::OnOK()
{
    // Passes on whether the page was changed; a failed write makes the result false.
    m_file.File().SaveFromPage(IsModified());
    return !m_file.File().WriteFailed();
}
