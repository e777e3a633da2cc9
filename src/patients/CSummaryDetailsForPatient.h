#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "patients/DialogExchange.h"

class COndrimaDoc;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Summary Report for Patients", the first page of the summary editor: the
// patient particulars and the heart-rate and pause figures of the test's
// summary. The average, minimum and maximum HR and the pause count are
// written into the document as they are typed, each with its phrase patched
// in the summary text (Cancel does not take them back). "-------->" checks
// the page, writes it into the document, moves the test's files to the new
// base name, updates the registry and opens the events page, whose "<-----"
// comes back here.
//
// Member texts are Windows-1252, as the document holds them.
class CSummaryDetailsForPatient : public QDialog {
    Q_OBJECT
public:
    // Control ids, as the page names its controls.
    enum ControlId {
        kName = 1039,
        kAddress = 1050,
        kMale = 1013,
        kFemale = 1014,
        kAge = 1051,
        kHeight = 1052,
        kWeight = 1053,
        kStartHour = 1036,
        kStartMinute = 1037,
        kDay = 1054,
        kMonth = 1055,
        kYear = 1062,
        kIndication = 1064,
        kPacemaker = 1020,
        kAverageHr = 1056,
        kMinHr = 1058,
        kMinHrHour = 1059,
        kMinHrMinute = 1060,
        kMaxHr = 1061,
        kMaxHrHour = 1021,
        kMaxHrMinute = 1022,
        kTotalBeats = 1024,
        kPauseCount = 1025,
        kLongestPause = 1026,
        kPauseHour = 1063,
        kPauseMinute = 1065,
    };

    explicit CSummaryDetailsForPatient(QWidget* parent = nullptr);
    ~CSummaryDetailsForPatient() override;

    // Must be called before DoModal.
    void SetDocument(COndrimaDoc* document) { m_pDocument = document; }
    // The editor's run: this page, then the events page, back and forth
    // until this page's Cancel or the events page's OK (Accepted).
    int DoModal();

    void OnInitDialog();
    // save true: controls to members (false, with the check's message, for a
    // value DialogExchange refuses); false: members to controls.
    bool DoDataExchange(bool save);
    // "-------->": true when the page was checked and written.
    bool OnNext();
    void OnChangeAverageHr();
    void OnChangeMinHr();
    void OnChangeMaxHr();
    void OnChangePauseCount();
    // Start time, recording date and gender: a mark that the test's record
    // may be about to change.
    void OnChangeRecordField();

    QWidget* Control(int id) const;
    QPushButton* NextButton() const { return m_pNext; }
    QPushButton* CancelButton() const { return m_pCancel; }

private:
    void BuildControls();
    void LayoutControls();
    void BindMembers();
    // Live patch of one figure: the document takes the member's value, and
    // its phrase in the summary text follows.
    void PatchFigure(int member, int& figure, const char* phrase);
    void PatchFigure(std::uint8_t member, std::uint8_t& figure, const char* phrase);
    // The checks of "-------->" in the page's order; false after the first
    // refusal (told, focus on the field).
    bool CheckPage();
    bool Refuse(const char* text, int focusId);
    void WriteDocument();
    void UpdateRegistry();

    COndrimaDoc* m_pDocument = nullptr;
    DialogExchange m_exchange;

    std::string m_strName;
    std::string m_strAddress;
    int m_nGender = -1;
    int m_nAge = 0;
    int m_nHeight = 0;
    float m_fWeight = 0.0f;
    std::uint8_t m_nStartHour = 0;
    std::uint8_t m_nStartMinute = 0;
    std::uint8_t m_nDay = 0;
    std::uint8_t m_nMonth = 0;
    int m_nYear = 0;
    std::string m_strIndication;
    int m_nPacemaker = 0;
    std::uint8_t m_nAverageHr = 0;
    std::uint8_t m_nMinHr = 0;
    int m_nMinHrHour = 0;
    int m_nMinHrMinute = 0;
    std::uint8_t m_nMaxHr = 0;
    int m_nMaxHrHour = 0;
    int m_nMaxHrMinute = 0;
    int m_nTotalBeats = 0;
    int m_nPauseCount = 0;
    float m_fLongestPause = 0.0f;
    int m_nPauseHour = 0;
    int m_nPauseMinute = 0;
    bool m_bRecordFieldEdited = false;

    QLineEdit* m_pName;
    QPlainTextEdit* m_pAddress;
    QButtonGroup* m_pGender;
    QCheckBox* m_pPacemaker;
    QLineEdit* m_pIndication;
    QPushButton* m_pCancel;
    QPushButton* m_pNext;
};
