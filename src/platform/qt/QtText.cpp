/*
 * Converts text between the files' Windows-1252 and Qt's UTF-16, and checks typed text before it
 * is stored. The Kept functions call CanKeepText first and convert only what passes, so a refusal
 * reaches the caller as an empty optional. The Lines variants translate line breaks as well.
 */
#include "platform/qt/QtText.h"

#include <QWidget>

#include "platform/Text.h"
#include "platform/UserReporter.h"
#include "platform/qt/FieldName.h"

QString QStringFromCp1252(std::string_view cp1252)
{
    return QString::fromStdString(Utf8FromCp1252(cp1252));
}

std::string Cp1252FromQString(const QString& text)
{
    return Cp1252FromUtf16(text.toStdU16String());
}

QString QStringFromCp1252Lines(std::string_view cp1252)
{
    QString text = QStringFromCp1252(cp1252);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string Cp1252LinesFromQString(const QString& text)
{
    QString lines = text;
    // Existing pairs are reduced to "\n" first; otherwise "a\r\nb" would become "a\r\r\nb" in the
    // next step.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Cp1252FromQString(lines);
}

bool FilesCanKeep(const QString& text, bool severalLines)
{
    return CharactersNotKept(text.toStdU16String(), severalLines).empty();
}

bool CanKeepText(QWidget* field, const QString& text, bool severalLines)
{
    const std::u32string refused = CharactersNotKept(text.toStdU16String(), severalLines);
    if (refused.empty())
        return true;
    Reporter().ReportUtf8(CharactersNotKeptMessage(FieldName(field).toStdString(), refused),
                          "Attention Please...", kButtonsOk, 0.25f, 0.4f, kIconStop);
    // A null field is allowed: FieldName then calls it "text" in the message, and the focus stays
    // where it is.
    if (field)
        field->setFocus();
    return false;
}

std::optional<std::string> KeptCp1252(QWidget* field, const QString& text)
{
    if (!CanKeepText(field, text))
        return std::nullopt;
    return Cp1252FromQString(text);
}

std::optional<std::string> KeptCp1252Lines(QWidget* field, const QString& text)
{
    if (!CanKeepText(field, text, true))
        return std::nullopt;
    return Cp1252LinesFromQString(text);
}
