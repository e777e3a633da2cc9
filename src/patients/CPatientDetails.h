#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class COndrimaDoc;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class CloseUpComboBox;

// The modal "Patient Details" dialog over the particulars of the open test
// document. A new download and an import (ScreenMode 1) get a new serial
// number and, on OK, the first .hol and a registry entry; an open test
// (any other screen) has its .hol saved and its registry entry updated.
//
// Texts of the members are Windows-1252, as the document holds them.
class CPatientDetails : public QDialog {
    Q_OBJECT
public:
    enum class Mode { NewDownload, Import, Edit };

    explicit CPatientDetails(QWidget* parent = nullptr);
    ~CPatientDetails() override;

    void SetDocument(COndrimaDoc* document) { m_pDocument = document; }
    // OnInitDialog, then the modal run; the dialog's result.
    int DoModal();

    // Fills the lists and the fields for the mode of the screen on show.
    bool OnInitDialog();
    Mode GetMode() const { return m_mode; }
    // Checks every field and writes the document, the .hol and the registry;
    // the dialog stays open (with the focus on the field) when a check fails.
    void OnOK();
    // save true: controls to members, false (focus on the field) when one
    // fails its field's check (PatientDetailsRules::CheckField); save false:
    // members to controls.
    bool DoDataExchange(bool save);
    bool ValidatePatientName();

    void OnSelchangeTitle();
    void OnCloseupDoctor();
    void OnEditDoctorList();
    void OnEditReferrerList();
    // The date, time and gender controls: a change marks a saved test's details edited.
    void OnChangeRecordingField();

    // The control of a field id (PatientDetailsRules::FieldId), for the tests.
    QWidget* Control(int id) const;

private:
    void BuildControls();
    void LayoutControls();
    // The controls as the form shows them, row by row and left to right:
    // Tab follows this order and the dialog opens in the patient's name.
    std::vector<QWidget*> ControlsInFormOrder() const;
    void FocusFirstField();
    Mode ModeOfScreen() const;
    void FillDoctorList();
    void FillReferrerList();
    void InitNewTest();
    void TakeImportedParticulars();
    // What a test's document and a transfer file give alike: the patient's
    // particulars, the recording's notes and the doctor's name.
    void TakeParticulars(const COndrimaDoc& d);
    void TakeStartTime(const COndrimaDoc& d);
    void DisableRecorderFields();
    void InitEditMode();
    bool CheckImportChoices();
    bool CheckNameAndAge();
    bool CheckNewTestName();
    void WriteDocument();
    bool UpdateRegistry();
    void SetDoctorIndex(int index);
    // Shows the doctor list sheet, of the referrers in `referrerMode`; after its
    // OK, `names` and `designations` hold its lists and `list` the names. False
    // when it was cancelled.
    bool EditDoctors(bool referrerMode, QComboBox* list, std::vector<std::string>& names,
                     std::vector<std::string>& designations);
    std::string SelectedReferrer(std::string* designation) const;
    // Shows the dialog's own message and puts the focus on `focus`.
    void Tell(const char* text, QWidget* focus);
    std::string FieldText(int id) const;
    // Every text the user may have typed (the title and referrer boxes
    // included) holds only what the files can keep; else told, the field focused.
    bool CanKeepFields();
    void SetFieldText(int id, const std::string& cp1252);
    bool ReadNumbers();
    void WriteNumbers();

    COndrimaDoc* m_pDocument = nullptr;
    Mode m_mode = Mode::Edit;
    bool m_bOldPatientFile = false;

    // The particulars in the order the dialog exchanges them.
    std::string m_strDoctorName;
    int m_nPacemaker = 0;
    int m_nHeight = 0;
    float m_fWeight = 0.0f;
    int m_nAge = 0;
    int m_nGender = -1;
    std::string m_strAddress;
    std::string m_strPhone;
    std::string m_strHospitalName;
    std::string m_strDesignation;
    std::string m_strTechnician;
    std::string m_strMedication;
    std::string m_strDiagnosis;
    std::string m_strPatientName;
    std::string m_strPatientId;
    int m_nSerialNo = 0;
    int m_nYear = 0;
    std::uint8_t m_nMonth = 0;
    std::uint8_t m_nDay = 0;
    std::uint8_t m_nHour = 0;
    std::uint8_t m_nMinute = 0;
    std::string m_strHospitalAddress;
    std::vector<std::string> m_doctorDesignations;
    std::vector<std::string> m_doctorNames;
    std::vector<std::string> m_referrerDesignations;
    std::vector<std::string> m_referrerNames;

    QComboBox* m_pReferrerList;
    CloseUpComboBox* m_pDoctorList;
    QComboBox* m_pTitleList;
    QCheckBox* m_pPacemaker;
    QButtonGroup* m_pGender;
    QPlainTextEdit* m_pHospitalAddress;
    QToolButton* m_pEditDoctors;
    QToolButton* m_pEditReferrers;
    std::vector<QLineEdit*> m_edits;
};
