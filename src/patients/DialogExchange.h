#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The data exchange of a dialog: each member bound to its control, copied
// into the controls and read back in the order bound, with the fields' checks
// and messages (PatientDetailsRules::CheckField) on the way back. Texts are
// Windows-1252; multi-line texts keep "\r\n".
class DialogExchange {
public:
    // How a number is shown: plainly (FormatFloat for a float), or as the
    // printed pages do (two digits for a clock, day or month; two decimals for a
    // measured value). A box that already shows its member's value, as typed,
    // is left alone; a box still showing the two decimals of its member keeps
    // the member's full value when read back.
    enum class Shown { kPlain, kTwoDigits, kTwoDecimals };

    void Text(QLineEdit* edit, std::string* member);
    void Lines(QPlainTextEdit* edit, std::string* member);
    void Int(QLineEdit* edit, int* member, Shown shown = Shown::kPlain);
    // An unsigned byte: 0..255.
    void Byte(QLineEdit* edit, std::uint8_t* member, Shown shown = Shown::kPlain);
    void Float(QLineEdit* edit, float* member, Shown shown = Shown::kPlain);
    void Check(QCheckBox* box, int* member);
    // The id of the radio chosen, -1 for none.
    void Radios(QButtonGroup* group, int* member);
    // The item chosen, -1 for none.
    void ListIndex(QComboBox* list, int* member);

    // Controls to members. The first control the checks refuse gets its
    // check's message and the focus, and the read stops there: that
    // member and those after it keep their values. False then. A text
    // holding characters the files cannot keep is not read (its member keeps
    // its value) and the read goes on: the editors read their controls at
    // every change, and CanKeepTexts refuses it when the user confirms.
    bool Save();
    // Every bound text can be kept; else the first that cannot is refused
    // with the message naming its characters, and has the focus.
    bool CanKeepTexts() const;
    // Members to controls, with the controls' change notifications held
    // back; a control that already shows its member's value is left alone,
    // so typing into it keeps its place.
    void Load();

    // A float as a plain box shows it: "%g" to six digits.
    static std::string FormatFloat(float value);

private:
    struct Binding {
        std::function<std::string()> read; // checks and stores; the message when refused
        std::function<void()> write;
        QWidget* control;
        // A text control's text as typed, checked before it is read.
        std::function<QString()> typed = {};
        bool severalLines = false;
    };
    std::vector<Binding> m_bindings;
};
