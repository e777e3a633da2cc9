#pragma once

#include <string>
#include <vector>

#include "data/StandardCommentsFile.h"
#include "platform/qt/PropertyPage.h"

class Archive;
class CloseUpComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The "Standard comment list" page: ready-made comment texts under short
// titles, kept in StandardComments.dat. The summary editor's events page
// reads them through a temporary page that is never shown (LoadFile, then
// GetCount, GetTitles and GetComment), or through StandardCommentsFile.
class CStandardCommentList : public PropertyPage {
    Q_OBJECT
public:
    explicit CStandardCommentList(QWidget* parent = nullptr);

    // Loading appends and throws ArchiveError on a file it cannot read.
    void Serialize(Archive& ar);
    // Reads StandardComments.dat from the current folder, the list emptied first.
    SettingsFile::State LoadFile();
    int GetCount() const { return m_file.GetCount(); }
    // Texts are Windows-1252; a comment's line breaks are "\r\n".
    void GetTitles(std::vector<std::string>& titles) const { m_file.GetTitles(titles); }
    std::string GetComment(int index) const { return m_file.GetComment(index); }

    bool OnOK() override;

    void OnCloseupTitleList();
    void OnAddComment();
    void OnModifyComment();
    void OnDeleteComment();

    const std::vector<StandardCommentsFile::Comment>& Comments() const { return m_file.Comments(); }

protected:
    bool OnInitDialog() override;

private:
    // save true: the edits to the members; false: the members to the edits.
    // False when the edits hold what the file cannot keep (told).
    bool DoDataExchange(bool save);
    void FillTitleList();
    // Selects entry `index` (none when it is outside the list) and shows it in the edits.
    void ShowEntry(int index);
    void EmptyEdits();
    void EnableModifyAndDelete(bool enable);
    bool ExistsIgnoringCase(const std::string& title, const std::string* text) const;

    StandardCommentsFile m_file;
    std::string m_strTitle;
    std::string m_strComment;
    bool m_bSelected = false;
    CloseUpComboBox* m_pTitleList;
    QLineEdit* m_pTitle;
    QPlainTextEdit* m_pComment;
    QPushButton* m_pAdd;
    QPushButton* m_pModify;
    QPushButton* m_pDelete;
};
