/*
 * Keeps the print settings and moves them between memory and their file. One Serialize routine
 * serves both directions, so reading and writing share a single field order. Load fills a copy and
 * takes it over only when the whole file was read, and Save writes a copy through an atomic file
 * write. LoadForPrinting builds on Load and falls back to defaults, so a print job gets usable
 * settings in every case.
 */
#include "printing/CPrintSettings.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Archive.h"
#include "platform/ArchiveField.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"

namespace {

// The position is the report index used by the title getters and by the file, so entries must keep
// their order.
constexpr const char* kDefaultTitles[CPrintSettings::kTitleCount] = {
    "Summary Report",
    "Arrhythmia Summary Report",
    "ST Analysis Report",
    "Template Summary Report",
    "One Minute Disclosure Report",
    "Full Disclosure Report",
    "Arrhythmia Disclosure Report",
    "Heart Rate Variability Report",
    "20 Seconds Disclosure Report",
};

// Links are not followed, so a link to nothing counts as present. Other failures, such as a denied
// folder, give a different type and also count as not missing.
bool IsMissing(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found;
}

} // namespace

// The order of these calls is the file layout.
void CPrintSettings::SerializeFont(Archive& ar, ReportFontChoice& font)
{
    ArchiveField(ar, font.face);
    ArchiveField(ar, font.size);
    ArchiveField(ar, font.style);
    ArchiveField(ar, font.colour);
    ArchiveField(ar, font.underline);
}

// Storing writes every block; loading goes by the version read first. A file of version 1.5 fills
// the first block and leaves m_bradyTachyInColour as it was. New fields belong at the end under a
// higher version, or older files would be read out of step.
void CPrintSettings::Serialize(Archive& ar)
{
    if (ar.IsStoring())
        ar.WriteFloat(kFormatVersion);
    else
        m_version = ar.ReadFloat();
    if (ar.IsStoring() || m_version >= 1.0f) {
        for (std::string& title : m_titles)
            ArchiveField(ar, title);
        ArchiveField(ar, m_titlePosition);
        for (ReportFontChoice& font : m_fonts)
            SerializeFont(ar, font);
        ArchiveField(ar, m_fontTarget);
        ArchiveField(ar, m_colourPrinting);
        ArchiveField(ar, m_grayBackground);
        ArchiveField(ar, m_gridStyle);
        ArchiveField(ar, m_arrhythmiaInColour);
    }
    if (ar.IsStoring() || m_version >= 2.0f)
        ArchiveField(ar, m_bradyTachyInColour);
}

CPrintSettings::LoadResult CPrintSettings::Load(const std::string& path, std::string* problem)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, &error, FileLimit::kSettings)) {
        if (IsMissing(path))
            return LoadResult::kMissing;
        if (problem)
            *problem = path + " cannot be read: " + error;
        return LoadResult::kDamaged;
    }
    // Starting from the current values lets fields that an older file lacks keep them, and a throw
    // part way spoils only the copy.
    CPrintSettings read = *this;
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        read.Serialize(ar);
    } catch (const ArchiveError& e) {
        if (problem)
            *problem = path + " is damaged: " + e.what();
        return LoadResult::kDamaged;
    }
    *this = read;
    return LoadResult::kRead;
}

bool CPrintSettings::Save(const std::string& path, std::string* error) const
{
    // Serialize is not const because it also loads, so a const Save needs a copy to pass through
    // it.
    CPrintSettings copy = *this;
    Archive ar = Archive::Storing();
    copy.Serialize(ar);
    return WriteFileAtomic(path, ar.Bytes(), error);
}

void CPrintSettings::ApplyPageDefaults()
{
    m_titlePosition = kTitleLeft;
    m_fontTarget = kFontReportTitle;
    m_colourPrinting = 0;
    m_arrhythmiaInColour = 0;
    m_bradyTachyInColour = 0;
    m_gridStyle = kGridDotted;
    for (int i = 0; i < 8; ++i)
        m_titles[static_cast<std::size_t>(i)] = kDefaultTitles[i];
}

std::string CPrintSettings::DefaultReportTitle(int i)
{
    return i >= 0 && i < kTitleCount ? kDefaultTitles[i] : "";
}

CPrintSettings CPrintSettings::LoadForPrinting(const std::string& path)
{
    CPrintSettings settings;
    std::string problem;
    const LoadResult result = settings.Load(path, &problem);
    if (result == LoadResult::kRead)
        return settings;
    if (result == LoadResult::kDamaged)
        Reporter().ReportWithIcon(problem + "\nThe reports are printed with the default print settings.",
                                  "Attention...", kButtonsOk, 0.25f, 0.4f, kIconStop);
    // What the settings page shows without a file (the hospital name on the
    // left, the dotted grid), so that the print agrees with it before its first save.
    settings.ApplyPageDefaults();
    // ApplyPageDefaults stops at title 7, so without this loop title 8 would stay empty.
    for (int i = 0; i < kTitleCount; ++i)
        settings.m_titles[static_cast<std::size_t>(i)] = kDefaultTitles[i];
    return settings;
}

std::string CPrintSettings::GetReportTitle(int i) const
{
    return i >= 0 && i < kTitleCount ? m_titles[static_cast<std::size_t>(i)] : "";
}

void CPrintSettings::SetReportTitle(int i, const std::string& title)
{
    if (i >= 0 && i < kTitleCount)
        m_titles[static_cast<std::size_t>(i)] = title;
}

// A reference has to point at something, so a bad target gives record 0, while SetFont ignores
// one.
const ReportFontChoice& CPrintSettings::GetFont(int target) const
{
    return m_fonts[static_cast<std::size_t>(target >= 0 && target < kReportFontCount ? target : 0)];
}

void CPrintSettings::SetFont(int target, const ReportFontChoice& font)
{
    if (target >= 0 && target < kReportFontCount)
        m_fonts[static_cast<std::size_t>(target)] = font;
}
