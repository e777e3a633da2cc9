/*
 * Checks the typed text of patient fields against a table of kinds and limits, and holds the rules
 * for dates, titles and names. A caller finds a field by its id and passes it to CheckField, which
 * picks the check for its kind; the answer is a message for the user, or an empty string when the
 * text is accepted. The checks store nothing, and the lists are built once and never changed.
 * Callers may also pass a Field of their own, as DialogExchange does.
 */
#include "patients/PatientDetailsRules.h"

#include <cstring>

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace PatientDetailsRules {

namespace {

// A minimum above the maximum stands for "no range". Two zeros would not do: for a number they
// would allow 0 alone.
constexpr double kNoRange = 0.0;
constexpr double kNoRangeMax = -1.0;

// A float bound as the range message gives it: "%g" with a float's digits.
std::string FloatBound(double v)
{
    return StrFormat("%.*g", 6, v);
}

std::string CheckText(const Field& f, const std::string& text)
{
    // Counts bytes, which are characters in Windows-1252. The limit itself is allowed: with 70, a
    // text of 70 passes and one of 71 is refused.
    if (static_cast<int>(text.size()) > f.maxChars)
        return StrFormat("Enter no more than %d characters.", f.maxChars);
    return {};
}

std::string IntRangeMessage(const Field& f)
{
    // The bounds are doubles, shared by the kinds of number, and must be cast because "%d" takes
    // an int.
    return StrFormat("Please enter an integer between %d and %d.", static_cast<int>(f.min),
                     static_cast<int>(f.max));
}

bool HasRange(const Field& f)
{
    return f.min <= f.max;
}

std::string CheckInt(const Field& f, const std::string& text)
{
    int v = 0;
    if (!ParseInt(text, v))
        return "Please enter an integer.";
    if (HasRange(f) && (v < f.min || v > f.max))
        return IntRangeMessage(f);
    return {};
}

std::string CheckByte(const Field& f, const std::string& text)
{
    // An unsigned byte first (all a byte member holds), then the range.
    int v = 0;
    if (!ParseInt(text, v))
        return "Please enter an integer.";
    // For a month of 1..12, typing 300 gives this message, while 13 passes here and gets the one
    // with the field's own range.
    if (v < 0 || v > 255)
        return "Please enter an integer between 0 and 255.";
    if (HasRange(f) && (v < f.min || v > f.max))
        return IntRangeMessage(f);
    return {};
}

std::string CheckFloat(const Field& f, const std::string& text)
{
    float v = 0.0f;
    if (!ParseFloat(text, v))
        return "Please enter a number.";
    // Written as "not inside" so that a NaN, for which every such comparison is false, would be
    // refused; "v < min or v > max" would let it through.
    if (HasRange(f) && !(v >= f.min && v <= f.max))
        return "Please enter a number between " + FloatBound(f.min) + " and " + FloatBound(f.max) + ".";
    return {};
}

} // namespace

const std::vector<Field>& Fields()
{
    // After the id and kind come the minimum, the maximum and the greatest length. The number
    // checks ignore the length and the text check ignores the range, so the zeros there have no
    // effect.
    static const std::vector<Field> fields = {
        {kHeight, Field::kInt, 0, 9999, 0},
        {kWeight, Field::kFloat, 0.0, 999.0, 0},
        {kAge, Field::kInt, kNoRange, kNoRangeMax, 0},
        {kAddress, Field::kText, 0, 0, 70},
        {kPhone, Field::kText, 0, 0, 15},
        {kHospitalName, Field::kText, 0, 0, 50},
        {kDesignation, Field::kText, 0, 0, 35},
        {kTechnician, Field::kText, 0, 0, 35},
        {kMedication, Field::kText, 0, 0, 70},
        {kDiagnosis, Field::kText, 0, 0, 80},
        {kPatientName, Field::kText, 0, 0, 35},
        {kPatientId, Field::kText, 0, 0, 10},
        {kSerialNo, Field::kInt, kNoRange, kNoRangeMax, 0},
        {kYear, Field::kInt, 2000, 9999, 0},
        {kMonth, Field::kByte, 1, 12, 0},
        {kDay, Field::kByte, 1, 31, 0},
        {kHour, Field::kByte, 0, 23, 0},
        {kMinute, Field::kByte, 0, 59, 0},
        {kHospitalAddress, Field::kText, 0, 0, 200},
    };
    return fields;
}

const Field* FindField(int id)
{
    // The pointer stays valid while the program runs, as the table is static and constant. An
    // unknown id gives null, which the caller must test for.
    for (const Field& f : Fields())
        if (f.id == id)
            return &f;
    return nullptr;
}

std::string CheckField(const Field& field, const std::string& text)
{
    switch (field.kind) {
    case Field::kText:
        return CheckText(field, text);
    case Field::kInt:
        return CheckInt(field, text);
    case Field::kByte:
        return CheckByte(field, text);
    case Field::kFloat:
        return CheckFloat(field, text);
    }
    return {};
}

bool IsCalendarDate(int year, int month, int day)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be tested first, since it indexes the table below.
    if (month < 1 || month > 12 || day < 1)
        return false;
    // 2000 and 2024 are leap years, 2100 is not. For February 2024 the last day is 28 + 1 = 29.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string InvalidDateMessage(int year, int month, int day)
{
    return StrFormat("There is no day %02d/%02d/%d.\nPlease enter the recording date again.", day, month,
                     year);
}

const std::vector<std::string>& Titles()
{
    // GenderForTitle and SplitTitle work with positions in this list, so reordering it changes
    // what they mean.
    static const std::vector<std::string> titles = {"Mr.", "Mrs.", "Ms.", "Miss.", "Master."};
    return titles;
}

int GenderForTitle(int entry)
{
    // "Mr." and "Master." give 0, "Mrs.", "Ms." and "Miss." give 1; any other position, such as -1
    // for no choice, gives -1.
    switch (entry) {
    case 0:
    case 4:
        return 0;
    case 1:
    case 2:
    case 3:
        return 1;
    default:
        return -1;
    }
}

TitleSplit SplitTitle(const std::string& storedName)
{
    TitleSplit split;
    split.name = storedName;
    // Everything up to the first point is taken as a possible title. "Mr.John" gives "mr.", which
    // matches "Mr." in any case of letters and leaves "John"; "J. Smith" gives "j.", which matches
    // nothing, so the whole text stays the name.
    const std::size_t point = storedName.find('.');
    if (point == std::string::npos)
        return split;
    const std::string prefix = LowerCp1252(storedName.substr(0, point + 1));
    const std::vector<std::string>& titles = Titles();
    const std::size_t n = titles.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Starts at the second title and comes to "Mr." last. The prefix ends in a point and each
        // title has its only point at the end, so a match is always a whole title: "m." fits none.
        const std::size_t entry = (k + 1) % n;
        if (LowerCp1252(titles[entry]).compare(0, prefix.size(), prefix) == 0) {
            split.entry = static_cast<int>(entry);
            // Taken as it stands, so a space after the point stays at the front of the name.
            split.name = storedName.substr(point + 1);
            return split;
        }
    }
    return split;
}

bool IsValidPatientName(const std::string& name)
{
    for (const char ch : name) {
        // As a signed char, a letter from 0x80 up would be negative and be refused as a control
        // character.
        const unsigned char c = static_cast<unsigned char>(ch);
        // Refuses control characters and those Windows does not allow in file names. strchr also
        // finds the closing zero of its list, hence the test for 0. An empty name passes, so a
        // caller that needs one must check for that itself.
        if (c < 0x20 || c == 0x7F || (c != 0 && std::strchr("/\\:*?<>|\"", c) != nullptr))
            return false;
    }
    return true;
}

} // namespace PatientDetailsRules
