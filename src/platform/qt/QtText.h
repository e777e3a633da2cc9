#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QWidget;

// The files' Windows-1252 text at the widgets' Unicode boundary. Multi-line
// texts keep "\r\n" in the files and "\n" in the widgets, so a length limit
// counts each line break as two characters, as the files do.
QString QStringFromCp1252(std::string_view cp1252);
std::string Cp1252FromQString(const QString& text);
QString QStringFromCp1252Lines(std::string_view cp1252);
std::string Cp1252LinesFromQString(const QString& text);

// What the user typed into a field, as the files keep it: nothing when the
// text holds characters they cannot keep (CharactersNotKept), which the user
// is told by name, with the field's (FieldName); the field then has the
// focus. No substitute is ever made.
std::optional<std::string> KeptCp1252(QWidget* field, const QString& text);
std::optional<std::string> KeptCp1252Lines(QWidget* field, const QString& text);
// The check alone: true when the files can keep the text; otherwise the user
// is told and the field has the focus.
bool CanKeepText(QWidget* field, const QString& text, bool severalLines = false);
// The same without a word.
bool FilesCanKeep(const QString& text, bool severalLines = false);
