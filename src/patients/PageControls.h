#pragma once

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// A command button of a settings page, named by its control id so that the
// tests find it; `tip` is its tooltip when given.
QPushButton* PageButton(const char* caption, const char* id, const char* tip = nullptr);

// The dialogs' background: the application's dialog colour.
void UseDialogColour(QWidget& dialog);
// A number edit of `parent` named by its control id, wide enough for
// `chars` digits; `digitsOnly` takes nothing but digits as typed.
QLineEdit* NumberEdit(QWidget* parent, int id, bool digitsOnly, int chars);
// A static text of a form.
QLabel* FormText(const char* text);
// The widgets of one form row side by side, the rest of the row empty.
QHBoxLayout* FormRow(std::initializer_list<QWidget*> widgets);
// A multi-line address edit of `parent` named by its control id, tall
// enough to show `lines` lines whole, without a scroll bar, inside its frame
// and margins; Tab moves on.
QPlainTextEdit* AddressBox(QWidget* parent, const char* id, int lines);
