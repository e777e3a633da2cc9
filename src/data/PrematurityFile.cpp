/*
 * Loads and saves a single percent through m_file, which calls back Serialize in both directions.
 */
#include "data/PrematurityFile.h"

#include "platform/Archive.h"
#include "platform/ArchiveField.h"

PrematurityFile::PrematurityFile(std::string path)
    : m_file(std::move(path), [this](Archive& ar) { Serialize(ar); })
{
}

SettingsFile::State PrematurityFile::Load()
{
    return m_file.Load();
}

bool PrematurityFile::Save(std::string* error)
{
    return m_file.Save(error);
}

void PrematurityFile::Serialize(Archive& ar)
{
    ArchiveField(ar, m_percent);
    // Checked after the read, so a 0 stays in m_percent and AnalysisPercent gives 20 instead.
    if (ar.IsLoading() && !ValidPercent(m_percent))
        throw ArchiveError("an SVE prematurity outside 1..99 %");
}
