#pragma once

#include <string>
#include <vector>

// The rules of the patient details dialog that need no window: the fields'
// limits and the messages that refuse a value out of them, the title list
// and the patient-name check. Texts are Windows-1252.
namespace PatientDetailsRules {

// Control ids of the fields, as the dialog names its controls.
enum FieldId {
    kReferrer = 1050,
    kDoctor = 1027,
    kPacemaker = 1020,
    kHeight = 1004,
    kWeight = 1006,
    kAge = 1011,
    kMale = 1008,
    kFemale = 1009,
    kAddress = 1024,
    kPhone = 1025,
    kHospitalName = 1044,
    kDesignation = 1041,
    kTechnician = 1033,
    kMedication = 1035,
    kDiagnosis = 1040,
    kPatientName = 1003,
    kPatientId = 1002,
    kSerialNo = 1014,
    kYear = 1018,
    kMonth = 1017,
    kDay = 1015,
    kHour = 1021,
    kMinute = 1023,
    kHospitalAddress = 1046,
    kTitle = 1054,
    kEditDoctors = 1049,
    kEditReferrers = 1051,
};

// One exchanged field: a text of at most maxChars characters, or a number
// that must parse and lie within min..max (no range when min > max).
struct Field {
    enum Kind { kText, kInt, kFloat, kByte };
    int id;
    Kind kind;
    double min;
    double max;
    int maxChars;
};

// The exchanged edits in the dialog's exchange order (the combo boxes, the
// check box and the radios are not checked).
const std::vector<Field>& Fields();
const Field* FindField(int id);

// The check of one field's text, as our dialog exchange (DialogExchange)
// makes it: empty when it passes, otherwise the message shown to the user.
std::string CheckField(const Field& field, const std::string& text);

// A recording date the calendar has (day 1 to the month's last day); the
// fields' own ranges (CheckField) have been checked before.
bool IsCalendarDate(int year, int month, int day);
std::string InvalidDateMessage(int year, int month, int day);

// The title list, entry 0 first.
const std::vector<std::string>& Titles();
// Gender of a title entry: 0 (M) for "Mr." and "Master.", 1 (F) for the
// others, -1 for no entry.
int GenderForTitle(int entry);

// A stored name split into its title entry and the rest: when the name holds
// a point, the text up to and including the first point selects the entry
// that begins with it, ignoring case, searched from the second entry and
// wrapping to the first. No point or no entry: entry -1 and the whole name.
struct TitleSplit {
    int entry = -1;
    std::string name;
};
TitleSplit SplitTitle(const std::string& storedName);

// A patient name may hold none of / \ : * ? < > | " nor a control character:
// such a name could never name a test file where tests are exchanged.
bool IsValidPatientName(const std::string& name);
constexpr const char* kInvalidNameText =
    "Patient Name should NOT contain following characters\n    / \\ : * ? < > | and Double quotes.";

} // namespace PatientDetailsRules
