/*
 * Looks a Windows face name up in a small table of installed families, and converts a name with no
 * row there from Windows-1252 to Unicode.
 */
#include "platform/qt/FontResolver.h"

#include <strings.h>

#include "platform/Text.h"

namespace {

struct Substitute {
    const char* named;
    const char* installed;
};

// scripts/setup.sh installs fonts-liberation2 and fonts-dejavu-core for these.
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},
    {"Bookman Old Style", "Liberation Serif"},
};

} // namespace

QString ResolveFontFamily(const std::string& face)
{
    // The whole name must match, apart from case: "ARIAL" gives Liberation Sans, while "Arial
    // Narrow" falls through to the last line.
    for (const Substitute& s : kSubstitutes)
        if (strcasecmp(face.c_str(), s.named) == 0)
            return QString::fromLatin1(s.installed);
    return QString::fromUtf8(Utf8FromCp1252(face));
}
