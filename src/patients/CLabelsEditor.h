#pragma once

#include <string>
#include <vector>

#include "data/LabelsFile.h"
#include "platform/qt/PropertyPage.h"

class Archive;
class CloseUpComboBox;
class QLineEdit;
class QPushButton;

// The "Labels List" page: the fourteen fixed print labels of the arrhythmia
// viewer and the user's own, kept in LabelsEditor.dat. The viewer reads the
// user labels through a temporary page that is never shown (LoadFile, then
// GetUserLabels), or through LabelsFile itself.
class CLabelsEditor : public PropertyPage {
    Q_OBJECT
public:
    explicit CLabelsEditor(QWidget* parent = nullptr);

    // Loading throws ArchiveError on a file it cannot read.
    void Serialize(Archive& ar);
    // Reads LabelsEditor.dat from the current folder; the fixed labels only
    // when it is missing.
    SettingsFile::State LoadFile();
    // Empties `labels`, appends the user labels (Windows-1252) and returns their number.
    int GetUserLabels(std::vector<std::string>& labels) const { return m_file.GetUserLabels(labels); }

    bool OnOK() override;

    void OnCloseupLabelList();
    void OnAddLabel();
    void OnModifyLabel();
    void OnDeleteLabel();

    const std::vector<std::string>& Labels() const { return m_file.Labels(); }

protected:
    bool OnInitDialog() override;

private:
    // save true: the edit to the member; false: the member to the edit.
    // False when the edit holds what the file cannot keep (told).
    bool DoDataExchange(bool save);
    void FillLabelList();
    void EmptyEdit();

    LabelsFile m_file;
    std::string m_strLabel;
    CloseUpComboBox* m_pLabelList;
    QLineEdit* m_pLabel;
    QPushButton* m_pAdd;
    QPushButton* m_pModify;
    QPushButton* m_pDelete;
};
