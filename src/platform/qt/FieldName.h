#pragma once

#include <QString>

class QWidget;

// What a field is called in a sentence ("patient name", "hospital address"):
// its accessible name when it has one, else the text of its label, the one
// that names it as its buddy, stands before it in its form row, left of it
// in its grid row, before it in its row of widgets, or right above it in its
// grid column, looked for out from the field's own layout; "text" when none.
// The label's marks (an accelerator, a leading '*', a trailing ':') go, and
// its capitalised words are written in lower case.
QString FieldName(const QWidget* field);
