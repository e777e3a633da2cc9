#include "platform/qt/QtText.h"

#include "platform/Text.h"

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
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Cp1252FromQString(lines);
}
