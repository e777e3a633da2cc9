#pragma once

// One report font as the print settings keep it; every field is a code.
struct ReportFontChoice {
    int face = 0;      // 0 Arial, 1 Times New Roman, 2 Courier New, 3 Bookman Old Style
    int style = 0;     // 0 Regular, 1 Bold, 2 Italic, 3 Bold Italic
    int size = 0;      // 0..3, offered as "10", "12", "16", "20"
    int colour = 0;    // 0 black, 1 blue, 2 red, 3 magenta
    int underline = 0; // 0 or 1
    bool operator==(const ReportFontChoice&) const = default;
};

// Which record the "Font..." button of the settings page edits.
enum ReportFontTarget {
    kFontReportTitle = 0,
    kFontHospitalName = 1,
    kFontPatientDetails = 2,
    kFontSummaryReport = 3,
};

constexpr int kReportFontCount = 4;

// Position of the hospital header.
enum TitlePosition { kTitleLeft = 0, kTitleCenter = 1 };

// Background of ECG strips.
enum GridStyle { kGridDotted = 0, kGridGraphPaper = 1, kGridNone = 2 };
