#pragma once

#include <array>
#include <string>

#include "printing/ReportFontChoice.h"

class Archive;

// The print settings kept in PrnSettings.dat in the current folder: the
// report titles, the hospital header's position, four report fonts and the
// colour, band and grid options. The settings page edits them; every print
// job reads them afresh. Qt-free. Titles are Windows-1252 text.
//
// PrnSettings.dat (little-endian archive): float version (written 6.5); from
// version 1.0: nine titles, title position, the four font records (each
// face, size, style, colour, underline: size before style, unlike memory),
// font target, colour printing, gray background, grid style, arrhythmia in
// colour; from version 2.0: bradycardia/tachycardia in colour.
class CPrintSettings {
public:
    static constexpr const char* kFileName = "PrnSettings.dat";
    static constexpr int kTitleCount = 9;
    static constexpr float kFormatVersion = 6.5f;

    enum class LoadResult { kRead, kMissing, kDamaged };

    // Titles empty, every code 0, title position, font target and grid style -1.
    CPrintSettings() = default;

    // Reads or writes the whole layout. Loading sets only what the file's
    // version holds; a short file throws ArchiveError part way.
    void Serialize(Archive& ar);

    // Reads `path`. Only a file read whole changes this object: a file that is
    // damaged or cannot be read is kDamaged with its description in `problem`
    // and leaves everything as it was; a file that is not there is kMissing.
    LoadResult Load(const std::string& path = kFileName, std::string* problem = nullptr);
    // Writes through a temporary file, so a failed save leaves the old file whole.
    bool Save(const std::string& path = kFileName, std::string* error = nullptr) const;

    // What the settings page shows without a file: Left, font target 0, no
    // colour options, grid style Grid, titles 0..7 their names; title 8 and
    // the gray band as they were.
    void ApplyPageDefaults();
    // The title a print job uses for report `i` (0..8) without a file.
    static std::string DefaultReportTitle(int i);
    // The settings of a print job: the file when it reads whole; otherwise what
    // the settings page shows without one (ApplyPageDefaults) with every
    // default title. A damaged file is reported to the user once and left as it is.
    static CPrintSettings LoadForPrinting(const std::string& path = kFileName);

    float GetVersion() const { return m_version; }

    std::string GetReportTitle(int i) const;
    void SetReportTitle(int i, const std::string& title);
    int GetTitlePosition() const { return m_titlePosition; }
    void SetTitlePosition(int position) { m_titlePosition = position; }
    int GetFontTarget() const { return m_fontTarget; }
    void SetFontTarget(int target) { m_fontTarget = target; }
    int GetGridStyle() const { return m_gridStyle; }
    void SetGridStyle(int style) { m_gridStyle = style; }
    int IsColourPrinting() const { return m_colourPrinting; }
    void SetColourPrinting(int on) { m_colourPrinting = on; }
    int IsGrayBackground() const { return m_grayBackground; }
    void SetGrayBackground(int on) { m_grayBackground = on; }
    int IsArrhythmiaInColour() const { return m_arrhythmiaInColour; }
    void SetArrhythmiaInColour(int on) { m_arrhythmiaInColour = on; }
    int IsBradyTachyInColour() const { return m_bradyTachyInColour; }
    void SetBradyTachyInColour(int on) { m_bradyTachyInColour = on; }

    // Record `target` (ReportFontTarget); out of range gives record 0.
    const ReportFontChoice& GetFont(int target) const;
    void SetFont(int target, const ReportFontChoice& font);

    bool operator==(const CPrintSettings&) const = default;

private:
    void SerializeFont(Archive& ar, ReportFontChoice& font);

    float m_version = kFormatVersion;
    std::array<ReportFontChoice, kReportFontCount> m_fonts{};
    std::array<std::string, kTitleCount> m_titles{};
    int m_titlePosition = -1;
    int m_fontTarget = -1;
    int m_colourPrinting = 0;
    int m_grayBackground = 0;
    int m_gridStyle = -1;
    int m_arrhythmiaInColour = 0;
    int m_bradyTachyInColour = 0;
};
