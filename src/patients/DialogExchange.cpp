/*
 * Keeps a list of closure pairs, one pair for each bound control, that copy a value between a
 * widget and a variable of the caller. The binding calls only append to the list; Load runs the
 * writers in order, and Save runs the readers until one refuses. The closures hold plain pointers,
 * so the widgets and variables must outlive the use of the exchange. Save passes over a text the
 * files cannot keep and can still return true, so a dialog being confirmed also needs
 * CanKeepTexts.
 */
#include "patients/DialogExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "patients/PatientDetailsRules.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/QtText.h"

namespace {

using Field = PatientDetailsRules::Field;

// The check of a number's kind (int, byte or float) without a range.
std::string Refusal(Field::Kind kind, const std::string& text)
{
    // The minimum 0 above the maximum -1 means "no range" to PatientDetailsRules, so what is left
    // is whether the text parses as its kind. A byte is still held to 0..255, since that check
    // does not depend on the range.
    return PatientDetailsRules::CheckField(Field{0, kind, 0.0, -1.0, 0}, text);
}

void Show(QLineEdit* edit, const QString& text)
{
    // setText moves the cursor to the end and drops the undo history, which would disturb someone
    // typing in this box.
    if (edit->text() == text)
        return;
    // An editor that reads its controls at every change would otherwise run in the middle of Load
    // and copy boxes not yet refreshed over their members.
    const QSignalBlocker block(edit);
    edit->setText(text);
}

std::string EditText(const QLineEdit* edit)
{
    return Cp1252FromQString(edit->text());
}

// A whole number in its box: in two digits unless the box already holds the
// value as typed ("5" while typing "05" stays).
void ShowWhole(QLineEdit* edit, int value, DialogExchange::Shown shown)
{
    // kTwoDecimals has no meaning for a whole number and is shown plainly too.
    if (shown != DialogExchange::Shown::kTwoDigits) {
        Show(edit, QString::number(value));
        return;
    }
    // Compares values, not texts: "5" stays for a member of 5, but is rewritten once the member is
    // 7. Text that does not parse is rewritten as well.
    int typed = 0;
    if (ParseInt(EditText(edit), typed) && typed == value)
        return;
    Show(edit, QString::fromStdString(TwoDigits(value)));
}

} // namespace

std::string DialogExchange::FormatFloat(float value)
{
    // Six significant digits, trailing zeros dropped: 72.5 gives "72.5" and 1234567 gives
    // "1.23457e+06".
    return StrFormat("%.*g", 6, static_cast<double>(value));
}

void DialogExchange::Text(QLineEdit* edit, std::string* member)
{
    // A text has no check of its own here, so its reader returns no message. The last function
    // hands Save and CanKeepTexts the text before it is converted to Windows-1252, while
    // characters without a byte can still be told apart.
    m_bindings.push_back({[=] {
                              *member = EditText(edit);
                              return std::string();
                          },
                          [=] { Show(edit, QStringFromCp1252(*member)); }, edit,
                          [=] { return edit->text(); }});
}

void DialogExchange::Lines(QPlainTextEdit* edit, std::string* member)
{
    // Same scheme as Text, but with the conversions for several lines; the closing `true` tells
    // the text checks that this control holds more than one line.
    m_bindings.push_back({[=] {
                              *member = Cp1252LinesFromQString(edit->toPlainText());
                              return std::string();
                          },
                          [=] {
                              const QString text = QStringFromCp1252Lines(*member);
                              // As for a line edit, setting the same text again would lose the
                              // cursor's place and the undo history.
                              if (edit->toPlainText() == text)
                                  return;
                              const QSignalBlocker block(edit);
                              edit->setPlainText(text);
                          },
                          edit, [=] { return edit->toPlainText(); }, true});
}

void DialogExchange::Int(QLineEdit* edit, int* member, Shown shown)
{
    m_bindings.push_back({[=] {
                              const std::string text = EditText(edit);
                              std::string refused = Refusal(Field::kInt, text);
                              // The member is written only after the check has passed, so a
                              // half-typed number leaves the last good value in place.
                              if (refused.empty())
                                  ParseInt(text, *member);
                              return refused;
                          },
                          [=] { ShowWhole(edit, *member, shown); }, edit});
}

void DialogExchange::Byte(QLineEdit* edit, std::uint8_t* member, Shown shown)
{
    m_bindings.push_back({[=] {
                              const std::string text = EditText(edit);
                              std::string refused = Refusal(Field::kByte, text);
                              // Parsed into an int because the member has only eight bits; the
                              // check has already limited the value to 0..255, so the cast loses
                              // nothing.
                              int v = 0;
                              if (refused.empty() && ParseInt(text, v))
                                  *member = static_cast<std::uint8_t>(v);
                              return refused;
                          },
                          [=] { ShowWhole(edit, *member, shown); }, edit});
}

void DialogExchange::Float(QLineEdit* edit, float* member, Shown shown)
{
    const bool twoDecimals = shown == Shown::kTwoDecimals;
    m_bindings.push_back(
        {[=] {
             const std::string text = EditText(edit);
             // With a member of 72.456 the box shows "72.46". Reading that text back unchanged
             // leaves 72.456 in the member; typing "72.5" replaces it.
             std::string refused = Refusal(Field::kFloat, text);
             // Shown, not typed: the figure keeps what its two decimals round.
             if (refused.empty() && !(twoDecimals && text == TwoDecimals(*member)))
                 ParseFloat(text, *member);
             return refused;
         },
         [=] {
             // A typed "72.5" equals a member of 72.5 and is not turned into "72.50" under the
             // user's hands.
             float typed = 0.0f;
             if (twoDecimals && ParseFloat(EditText(edit), typed) && typed == *member)
                 return;
             Show(edit, QString::fromStdString(twoDecimals ? TwoDecimals(*member) : FormatFloat(*member)));
         },
         edit});
}

void DialogExchange::Check(QCheckBox* box, int* member)
{
    // Any value but 0 ticks the box, but reading gives 0 or 1, so a member of 5 comes back as 1.
    m_bindings.push_back({[=] {
                              *member = box->isChecked() ? 1 : 0;
                              return std::string();
                          },
                          [=] {
                              const QSignalBlocker block(box);
                              box->setChecked(*member != 0);
                          },
                          box});
}

void DialogExchange::Radios(QButtonGroup* group, int* member)
{
    // checkedId gives -1 when no radio is on. The binding has no control to focus, as a button
    // group is not a widget; its reader never refuses, and Save tests for null anyway.
    m_bindings.push_back({[=] {
                              *member = group->checkedId();
                              return std::string();
                          },
                          [=] {
                              // None chosen: every radio off.
                              group->setExclusive(false);
                              // An exclusive group does not let its chosen radio be switched off,
                              // so with exclusivity left on a member of -1 would keep the old
                              // choice showing.
                              for (QAbstractButton* b : group->buttons()) {
                                  const QSignalBlocker block(b);
                                  b->setChecked(group->id(b) == *member);
                              }
                              // Exclusive again, so that a click on one radio turns the others
                              // off.
                              group->setExclusive(true);
                          },
                          nullptr});
}

void DialogExchange::ListIndex(QComboBox* list, int* member)
{
    m_bindings.push_back({[=] {
                              *member = list->currentIndex();
                              return std::string();
                          },
                          [=] {
                              const QSignalBlocker block(list);
                              // An index past the end selects nothing: with 5 items a member of 5
                              // gives -1, and the next Save stores that -1. The list must
                              // therefore be filled before Load.
                              list->setCurrentIndex(*member < list->count() ? *member : -1);
                          },
                          list});
}

bool DialogExchange::Save()
{
    // The order of binding decides which refusal the user sees first. Members read before it have
    // already taken their new values and are not put back.
    for (const Binding& b : m_bindings) {
        // Left unread: CanKeepTexts refuses it when the user confirms.
        if (b.typed && !FilesCanKeep(b.typed(), b.severalLines))
            continue;
        const std::string refused = b.read();
        if (refused.empty())
            continue;
        Reporter().ReportPlain(refused);
        if (b.control) {
            // The refused text is selected so that the next key typed replaces it; the cast gives
            // null for a control that is not a line edit, which then gets the focus alone.
            b.control->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(b.control))
                edit->selectAll();
        }
        return false;
    }
    return true;
}

bool DialogExchange::CanKeepTexts() const
{
    // Only the bindings made by Text and Lines have a `typed` function; numbers, boxes, radios and
    // lists are passed over.
    for (const Binding& b : m_bindings)
        if (b.typed && !CanKeepText(b.control, b.typed(), b.severalLines))
            return false;
    return true;
}

void DialogExchange::Load()
{
    for (const Binding& b : m_bindings)
        b.write();
}
