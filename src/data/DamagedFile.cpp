/*
 * Remembers which file was found damaged and guards it against being overwritten unasked. The
 * reader calls Note; from then on Notice supplies the message for the user, and AgreeToReplace has
 * to be called before each save, which goes ahead only if it returns true.
 */
#include "data/DamagedFile.h"

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

namespace {

constexpr const char* kAttention = "Attention Please...";

// File names are UTF-8: the messages that carry them are told as UTF-8.
int Tell(const std::string& utf8Text, int buttonSet, int icon)
{
    return Reporter().ReportUtf8(utf8Text, kAttention, buttonSet, 0.25f, 0.4f, icon);
}

} // namespace

void DamagedFile::Note(const std::string& path, const std::string& problem)
{
    m_path = path;
    m_problem = problem.empty() ? std::string("The file cannot be read.") : problem;
}

void DamagedFile::Clear()
{
    m_path.clear();
    m_problem.clear();
}

std::string DamagedFile::Notice() const
{
    if (!IsDamaged())
        return "";
    return StrFormat(
        "%s could not be read whole.\n%s\nWhat could be read is shown; the file is kept as it is\n"
        "unless you agree to replace it.",
        FileNameOf(m_path).c_str(), m_problem.c_str());
}

bool DamagedFile::AgreeToReplace(const std::string& path, const char* what, const std::string& holding,
                                 std::string* error) const
{
    // Paths are compared as text; a save to another path passes without a question.
    if (!IsDamaged() || path != m_path)
        return true;
    const std::string name = FileNameOf(path);
    const std::string copy = CopyPath(path);
    const int answer =
        Tell(StrFormat("The %s %s\nwas damaged when it was read. Do you want to replace it with "
                       "%s?\nA copy of the damaged file is kept as\n%s.\nNo keeps the file "
                       "as it is, and the changes are not saved.",
                       what, name.c_str(), holding.c_str(), FileNameOf(copy).c_str()),
             kButtonsYesNo, kIconQuestion);
    // Any answer other than Yes refuses.
    if (answer != kResultYes) {
        if (error)
            *error = StrFormat("the damaged %s %s was kept as it is", what, name.c_str());
        return false;
    }
    std::string reason;
    // A file that no longer exists needs no copy. Otherwise the copy must succeed before the
    // caller may overwrite.
    if (FileExists(path) && !CopyFileTo(path, copy, true, &reason)) {
        const std::string text = StrFormat("The damaged %s %s\ncould not be copied aside (%s), so it was not "
                                           "replaced.",
                                           what, name.c_str(), reason.c_str());
        if (error)
            *error = text;
        else
            Tell(text, kButtonsOk, kIconStop);
        return false;
    }
    // The note is kept, so the next save asks again unless Clear or a new Note comes first.
    return true;
}
