#pragma once

#include <QString>

#include <string>
#include <string_view>

// The files' Windows-1252 text at the widgets' Unicode boundary. Multi-line
// texts keep "\r\n" in the files and "\n" in the widgets, so a length limit
// counts each line break as two characters, as the files do.
QString QStringFromCp1252(std::string_view cp1252);
std::string Cp1252FromQString(const QString& text);
QString QStringFromCp1252Lines(std::string_view cp1252);
std::string Cp1252LinesFromQString(const QString& text);
