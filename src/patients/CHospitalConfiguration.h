#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/HospitalFile.h"
#include "platform/qt/PropertyPage.h"

class Archive;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The "Hospital Information" page in one of two modes. Hospital mode edits
// the hospital's name and address and its doctors (Hospital.dat); referrer
// mode edits the referring doctors (Referrer.dat) and hides the hospital
// fields. The Configure sheet holds one page of each mode; the patient
// details dialog reads the lists through a temporary page that is never
// shown: SetReferrerMode, LoadFile, then the getters.
class CHospitalConfiguration : public PropertyPage {
    Q_OBJECT
public:
    explicit CHospitalConfiguration(QWidget* parent = nullptr);
    ~CHospitalConfiguration() override;

    // Before the page is shown or its file read.
    void SetReferrerMode(bool referrerMode);
    bool IsReferrerMode() const { return m_file->IsReferrerMode(); }

    // The file of the mode; loading appends the doctors to the list and
    // throws ArchiveError on a file it cannot read.
    void Serialize(Archive& ar);
    // Reads the file of the mode from the current folder, the list emptied
    // first; a missing or damaged file leaves what could be read.
    SettingsFile::State LoadFile();

    // Texts are Windows-1252, as the test document holds them. The referrer
    // mode puts "Not Applicable" first; returns the number appended.
    int GetDoctorLists(std::vector<std::string>& names, std::vector<std::string>& designations) const;
    std::string GetHospitalName() const { return m_file->GetHospitalName(); }
    std::string GetHospitalAddress() const { return m_file->GetHospitalAddress(); }

    bool OnKillActive() override;
    bool OnOK() override;
    void OnCancel() override;

    void OnAddDoctor();
    void OnModifyDoctor();
    void OnDeleteDoctor();
    void OnClickDoctorList();
    void OnDblclkDoctorList();
    void OnChangeHospitalName();
    void OnChangeHospitalAddress();

    // The list of the model, for the tests.
    const std::vector<HospitalFile::Doctor>& Doctors() const { return m_file->Doctors(); }

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void ApplyMode();
    // save true: controls to members, false when a text is too long;
    // save false: members to controls.
    bool DoDataExchange(bool save);
    // The doctor's name and designation as typed can go into the list.
    bool CanKeepEntryEdits();
    void FillDoctorList();
    std::vector<int> SelectedRows() const;
    void EmptyEntryEdits();
    // The hospital name and address must not be blank; tells the user which is.
    bool CheckHospitalFields();
    bool CheckEntryEdits(const char* nameMessage, const char* designationMessage, float xFraction);

    std::unique_ptr<HospitalFile> m_file;
    std::string m_strDoctorName;
    std::string m_strDesignation;
    bool m_bRowChosen = false;
    bool m_bCancelled = false;

    QLabel* m_pHospitalNameLabel;
    QLabel* m_pHospitalAddressLabel;
    QLabel* m_pDoctorNameLabel;
    QLabel* m_pDesignationLabel;
    QLineEdit* m_pHospitalName;
    QPlainTextEdit* m_pHospitalAddress;
    QLineEdit* m_pDoctorName;
    QLineEdit* m_pDesignation;
    QTreeWidget* m_pDoctorList;
    QPushButton* m_pAdd;
    QPushButton* m_pModify;
    QPushButton* m_pDelete;
};
