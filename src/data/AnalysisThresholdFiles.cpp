/*
 * Loads and saves the two analysis thresholds through an in-memory Archive, taking the values out
 * in the order they were written. A missing or short file ends in a fallback, the default index or
 * false, and not in an exception.
 */
#include "data/AnalysisThresholdFiles.h"

#include "platform/Archive.h"
#include "platform/FileUtil.h"

namespace {

constexpr float kFormatVersion = 6.5f;
// The file stores a position in this table, not the seconds, so reordering the entries would
// change the meaning of saved files.
constexpr float kPauseSeconds[PauseTimeFile::kIndexCount] = {1.0f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f};

} // namespace

int PauseTimeFile::LoadIndex(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return kDefaultIndex;
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        (void)ar.ReadFloat();
        // Returned as stored, without a range check: a 9 comes back as 9, and SecondsForIndex then
        // turns it into index 1, 2.0 s.
        return ar.ReadInt();
    } catch (const ArchiveError&) {
        return kDefaultIndex;
    }
}

bool PauseTimeFile::SaveIndex(int index, const std::string& path, std::string* error)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(kFormatVersion);
    ar.WriteInt(index);
    return WriteFileAtomic(path, ar.Bytes(), error);
}

float PauseTimeFile::SecondsForIndex(int index)
{
    if (index < 0 || index >= kIndexCount)
        index = kDefaultIndex;
    return kPauseSeconds[index];
}

bool PrematurityFile::Load(int& percent, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        // Assigned only once ReadInt has succeeded; a throw leaves the caller's value alone.
        percent = ar.ReadInt();
        return true;
    } catch (const ArchiveError&) {
        return false;
    }
}

bool PrematurityFile::Save(int percent, const std::string& path, std::string* error)
{
    Archive ar = Archive::Storing();
    ar.WriteInt(percent);
    return WriteFileAtomic(path, ar.Bytes(), error);
}
