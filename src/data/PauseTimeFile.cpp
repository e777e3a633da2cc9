#include "data/PauseTimeFile.h"

#include "platform/Archive.h"
#include "platform/ArchiveField.h"

namespace {

constexpr float kFormatVersion = 6.5f;
constexpr float kPauseSeconds[PauseTimeFile::kIndexCount] = {1.0f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f};

bool InTable(int index)
{
    return index >= 0 && index < PauseTimeFile::kIndexCount;
}

} // namespace

PauseTimeFile::PauseTimeFile(std::string path)
    : m_file(std::move(path), [this](Archive& ar) { Serialize(ar); })
{
}

SettingsFile::State PauseTimeFile::Load()
{
    return m_file.Load();
}

bool PauseTimeFile::Save(std::string* error)
{
    return m_file.Save(error);
}

void PauseTimeFile::Serialize(Archive& ar)
{
    // Any first four bytes read: the version gates nothing in this file.
    float version = kFormatVersion;
    ArchiveField(ar, version);
    ArchiveField(ar, m_index);
    // The index read stays, for the page to show what the file holds.
    if (ar.IsLoading() && !InTable(m_index))
        throw ArchiveError("a pause time index outside 0..5");
}

float PauseTimeFile::SecondsForIndex(int index)
{
    return kPauseSeconds[InTable(index) ? index : kDefaultIndex];
}
