/*
 * Loads and saves one settings file through the owner's serializer, and settles with the user
 * whether a damaged file may be overwritten. Load sets the state that the reporting and asking
 * methods go by, so it has to run before them. SaveFromPage asks first and writes second. A
 * successful write turns the damaged state into loaded, so the question is not asked again; a
 * failed one leaves the state as it was.
 */
#include "data/SettingsFile.h"

#include <cstdint>
#include <vector>

#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

namespace {

constexpr const char* kAttention = "Attention Please...";

int Tell(const std::string& text, const char* title, int buttonSet, int icon)
{
    return Reporter().ReportWithIcon(text, title, buttonSet, 0.25f, 0.4f, icon);
}

} // namespace

SettingsFile::SettingsFile(std::string path, std::function<void(Archive&)> serialize)
    : m_path(std::move(path)), m_serialize(std::move(serialize))
{
}

SettingsFile::State SettingsFile::Load()
{
    m_problem.clear();
    if (!FileExists(m_path))
        return m_state = State::kMissing;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(m_path, bytes, &m_problem, FileLimit::kSettings))
        return m_state = State::kDamaged;
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        // Only ArchiveError marks the file damaged. Another exception passes to the caller with
        // m_state unchanged, since the state is set after the serializer returns.
        m_serialize(ar);
    } catch (const ArchiveError& e) {
        m_problem = e.what();
        return m_state = State::kDamaged;
    }
    return m_state = State::kLoaded;
}

bool SettingsFile::Save(std::string* error)
{
    // The content is built in memory first, so a serializer that throws leaves the file on disk
    // untouched.
    Archive ar = Archive::Storing();
    m_serialize(ar);
    if (!WriteFileAtomic(m_path, ar.Bytes(), error))
        return false;
    m_state = State::kLoaded;
    m_problem.clear();
    return true;
}

void SettingsFile::ReportIfDamaged() const
{
    if (!IsDamaged())
        return;
    Tell(
        StrFormat("The settings file %s cannot be read (%s).\nThe page shows what could be read from it. The "
                  "file is kept as it is unless you change the page and agree to replace it.",
                  FileNameOf(m_path).c_str(), m_problem.c_str()),
        "Error", kButtonsOk, kIconStop);
}

SettingsFile::Replace SettingsFile::AskToReplace(bool pageModified) const
{
    if (!IsDamaged())
        return Replace::kYes;
    // Tested before the question, so closing an unchanged page does not prompt.
    if (!pageModified)
        return Replace::kNo;
    const std::string name = FileNameOf(m_path);
    const std::string copy = DamagedCopyPath();
    const int answer =
        Tell(StrFormat("The settings file %s could not be read when this page was opened.\nDo you "
                       "want to replace it with what the page shows now? A copy of the damaged "
                       "file is kept as %s.",
                       name.c_str(), FileNameOf(copy).c_str()),
             kAttention, kButtonsYesNo, kIconQuestion);
    if (answer != kResultYes)
        return Replace::kNo;
    std::string reason;
    // The file may have gone since it was loaded; then there is nothing to copy and the save goes
    // on. A failed copy has its own result, so that SaveFromPage can tell it from a refusal.
    if (FileExists(m_path) && !CopyFileTo(m_path, copy, true, &reason)) {
        Tell(StrFormat("The damaged settings file %s could not be copied aside (%s), so it was not replaced.",
                       name.c_str(), reason.c_str()),
             kAttention, kButtonsOk, kIconStop);
        return Replace::kCopyFailed;
    }
    return Replace::kYes;
}

bool SettingsFile::SaveFromPage(bool pageModified)
{
    const Replace replace = AskToReplace(pageModified);
    // Set afresh on each call, so an earlier failure does not linger. Both a refusal and a failure
    // return false; this flag tells them apart.
    m_writeFailed = replace == Replace::kCopyFailed;
    if (replace != Replace::kYes)
        return false;
    std::string reason;
    if (Save(&reason))
        return true;
    m_writeFailed = true;
    Tell(StrFormat("The settings file %s could not be saved (%s).", FileNameOf(m_path).c_str(),
                   reason.c_str()),
         kAttention, kButtonsOk, kIconStop);
    return false;
}
