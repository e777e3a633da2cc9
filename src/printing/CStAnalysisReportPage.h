#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/RecordingUnits.h"
#include "printing/ReportPainter.h"

class CDataManager;

// The ST Analysis Report page: the ST reference beat of each channel with its
// E, J and Post J points, basal ST level and Post J offset; the table of the
// minutes and episodes of each channel in each ST depression band; and the
// 24-hour trend of each channel's ST level, one value a minute, within +-4 mm.
class CStAnalysisReportPage : public ReportPainter {
public:
    static constexpr int kMinutes = kMinutesPerDay;
    static constexpr float kTrendClipMm = 4.0f;

    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;
    static void PrintStAnalysisPage(CPrintManager& pm, const PrintSources& sources);

    // The reference beat's fiducial points as the page reads them.
    struct ReferenceBeat {
        int start = 0;
        int length = 0; // samples of the beat
        int e = 0, j = 0, postJ = 0;
        int postJOffsetMs = 0; // 255: not known
    };
    static ReferenceBeat ReferenceBeatOf(const PrintSources& sources);
    // "Basal ST Level : %2.2f mm", or with "--" when E or Post J is not a
    // sample of the beat (a noisy record, a short beat, no reference beat).
    static std::string BasalStText(const std::vector<std::uint8_t>& beat, int e, int postJ);
    // "at %d ms Post J", with "--" for an offset not known.
    static std::string PostJOffsetText(int offsetMs);
    // The device y of an ST level on the trend whose 0 line is at zeroY.
    static int TrendY(const CPrintManager& pm, float zeroCm, float levelMm);

private:
    static void DrawFurniture(CPrintManager& pm);
    static void DrawReferenceBeats(CPrintManager& pm, const PrintSources& sources);
    static void DrawReferenceBeat(CPrintManager& pm, CDataManager* data, const ReferenceBeat& beat,
                                  int channel);
    static void DrawEpisodeTable(CPrintManager& pm, const CDataManager* data);
    static void DrawEpisodeRow(CPrintManager& pm, const CDataManager* data, int channel);
    static void DrawTrends(CPrintManager& pm, const PrintSources& sources);
    static void DrawTrendFrame(CPrintManager& pm, int channel, float top);
    static void DrawTimeLabels(CPrintManager& pm, const PrintSources& sources, float top);
};
