/*
 * Builds the summary figures as a list of positioned texts and paints them on one page.
 * FigureLines only reads the sources and measures nothing, each helper adding one band of texts in
 * cm. PrintSummaryPage then draws the frame and headings, selects the body font and prints the
 * list in order, followed by the comments and the signature. The order of the list matters where a
 * text is marked as following: its place depends on where the text before it ended. Without a
 * document the page keeps its frame and headings and nothing else.
 */
#include "printing/CSummaryReportPage.h"

#include <algorithm>

#include "data/CArrhythmia.h"
#include "data/COndrimaDoc.h"
#include "data/RecordingUnits.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedClock.h"
#include "printing/ReportType.h"

namespace {

// Left and right columns of labels and values.
constexpr float kLeftLabel = 1.05f, kLeftValue = 5.05f;
constexpr float kRightLabel = 12.05f, kRightValue = 15.05f;

constexpr float kCommentsTop = 21.45f;

// One figure line: the label, and the value text beside it.
void Add(std::vector<CSummaryReportPage::Text>& out, float labelX, float valueX, float y, const char* label,
         std::string value)
{
    out.push_back({labelX, y, label});
    out.push_back({valueX, y, std::move(value)});
}

// The variables hr, hour and minute are reused by successive calls, so each line has to be
// formatted before the next figure is fetched.
void AddRateLines(std::vector<CSummaryReportPage::Text>& out, const COndrimaDoc& doc)
{
    std::uint8_t hr = 0;
    int hour = 0;
    int minute = 0;
    Add(out, kLeftLabel, kLeftValue, 8.81f, "Avg Heart Rate", StrFormat(": %d bpm", doc.GetAverageHr()));
    doc.GetMinHr(hr, hour, minute);
    Add(out, kLeftLabel, kLeftValue, 9.41f, "Min Heart Rate",
        StrFormat(": %d bpm at %02d:%02d hrs", hr, hour, minute));
    doc.GetMaxHr(hr, hour, minute);
    Add(out, kLeftLabel, kLeftValue, 10.01f, "Max Heart Rate",
        StrFormat(": %d bpm at %02d:%02d hrs", hr, hour, minute));
    Add(out, kLeftLabel, kLeftValue, 10.61f, "Total Beats", StrFormat(": %d", doc.GetTotalBeats()));

    const int pauses = doc.GetPauseCount();
    Add(out, kRightLabel, kRightValue, 8.81f, "Pause > 2.5 sec",
        pauses < 1 ? ": Nil" : StrFormat(": %d", pauses));
    float seconds = 0.0f;
    // Until this call hour and minute still hold the time of the maximum heart rate. They are
    // printed only beside a pause longer than zero; otherwise the line reads Nil and shows no
    // time.
    doc.GetLongestPause(seconds, hour, minute);
    Add(out, kRightLabel, kRightValue, 9.41f, "Longest Pause",
        seconds <= 0.0f
            ? ": Nil"
            : StrFormat(": %2.2f secs at %02d:%02d hrs", static_cast<double>(seconds), hour, minute));
}

// One column of ectopic beats: total with its share of the beats, pairs, and
// the longest run with its clock time.
struct EctopyColumn {
    // Positions in cm. clockX is the leftmost place of the clock text; the drawing loop moves it
    // right when the seconds before it run long.
    float labelX, valueX, clockX;
    const char* total;
    const char* pairs;
    const char* longest;
    const char* secondsFormat; // the V-Tach text keeps its trailing blank
};

void AddEctopyColumn(std::vector<CSummaryReportPage::Text>& out, const COndrimaDoc& doc,
                     const EctopyColumn& col, int total, int pairs, float runSeconds, int runStart)
{
    const double share = CSummaryReportPage::PercentOfBeats(total, doc.GetTotalBeats());
    // The per cent sign goes in as an argument, so the format needs no escaped one. With 150
    // ectopic beats among 100000 the text is ": 150 (0.15%)".
    Add(out, col.labelX, col.valueX, 12.61f, col.total, StrFormat(": %d (%2.2f%s)", total, share, "%"));
    Add(out, col.labelX, col.valueX, 13.21f, col.pairs, StrFormat(": %d", pairs));
    Add(out, col.labelX, col.valueX, 13.81f, col.longest,
        runSeconds <= 0.0f ? ": Nil" : StrFormat(col.secondsFormat, static_cast<double>(runSeconds)));
    // This has to come straight after the seconds text, since a following text is set clear of
    // whichever entry precedes it in the list. A column whose run is Nil gets no clock text at
    // all.
    if (runSeconds > 0.0f)
        out.push_back({col.clockX, 13.81f, CSummaryReportPage::RunClockText(doc, runStart), true});
}

void AddEventLines(std::vector<CSummaryReportPage::Text>& out, const COndrimaDoc& doc,
                   const CArrhythmia* arrhythmia)
{
    float vtSeconds = 0.0f;
    float svtSeconds = 0.0f;
    doc.GetLongestTachRuns(vtSeconds, svtSeconds);
    // Only the starts of the longest runs are the table's; their lengths are the document's.
    float unusedVt = 0.0f;
    float unusedSvt = 0.0f;
    int vtStart = 0;
    int svtStart = 0;
    if (arrhythmia)
        arrhythmia->GetLongestRuns(unusedVt, unusedSvt, vtStart, svtStart);

    // Shared by both columns: the VE texts are finished before GetSveCounts puts its own numbers
    // here.
    int total = 0;
    int pairs = 0;
    doc.GetVeCounts(total, pairs);
    AddEctopyColumn(
        out, doc,
        {kLeftLabel, kLeftValue, 6.3f, "VE Total", "VE Pair Total", "Longest V-Tach", ": %2.2f Secs "}, total,
        pairs, vtSeconds, vtStart);
    doc.GetSveCounts(total, pairs);
    AddEctopyColumn(
        out, doc,
        {kRightLabel, kRightValue, 16.3f, "SVE Total", "SVE Pair Total", "Longest SV-Tach", ": %2.2f Secs"},
        total, pairs, svtSeconds, svtStart);
}

void AddStLines(std::vector<CSummaryReportPage::Text>& out, COndrimaDoc& doc, CDataManager* data)
{
    int stMinutes[3] = {0, 0, 0};
    doc.GetStMinutes(stMinutes);
    out.push_back({kLeftLabel, 16.35625f, "Total ST Minutes  :"});
    // These stand under the Ch1, Ch2 and Ch3 headings that DrawHeadings places at 4.65, 5.85 and
    // 7.05 cm, so the two sets must be moved together.
    const float columns[3] = {4.67f, 5.87f, 7.07f};
    for (int c = 0; c < 3; ++c)
        out.push_back({columns[c], 16.35625f, StrFormat("%d", stMinutes[c])});

    int minutes = 0;
    int hour = 0;
    int minute = 0;
    doc.GetLongestStEpisode(minutes, hour, minute);
    Add(out, kLeftLabel, 4.65f, 16.98125f, "Longest ST Episode  :",
        minutes < 1 ? "Nil" : StrFormat("%d minutes at %02d:%02d hrs", minutes, hour, minute));

    // Counted from 0, hence the + 1 in the two texts below: channel 0 prints as "Ch 1". Unlike the
    // episode line above, these two lines have no Nil form and are printed for a zero value too.
    int channel = 0;
    float mm = 0.0f;
    doc.GetMaxPositiveSt(channel, hour, minute, mm, data);
    out.push_back({kLeftLabel, 17.60625f,
                   StrFormat("Max +ve Delta ST of %2.2f mm at %02d:%02d hrs in Ch %d",
                             static_cast<double>(mm), hour, minute, channel + 1)});
    doc.GetMaxNegativeSt(channel, hour, minute, mm, data);
    out.push_back({kLeftLabel, 18.23125f,
                   StrFormat("Max -ve Delta ST of %2.2f mm at %02d:%02d hrs in Ch %d",
                             static_cast<double>(mm), hour, minute, channel + 1)});
}

void AddMinuteLines(std::vector<CSummaryReportPage::Text>& out, const COndrimaDoc& doc)
{
    int rejected = 0;
    float percent = 0.0f;
    // One call gives both figures, which are printed apart: the percentage in the left column and
    // the count in the right.
    doc.GetRejectedMinutes(rejected, percent);
    Add(out, kLeftLabel, 4.55f, 19.05f,
        "Total Analysed Minutes :", StrFormat("%d", doc.GetAnalysedMinutes()));
    Add(out, kLeftLabel, 4.55f, 19.8f,
        "% of Rejected Minutes  :", StrFormat("%2.2f", static_cast<double>(percent)));
    Add(out, kRightLabel, 15.3f, 19.05f, "Rejected Minutes", StrFormat(": %d", rejected));
}

} // namespace

CSummaryReportPage::CSummaryReportPage(Clock now) : m_now(std::move(now))
{
    // Calling an empty std::function throws, and DrawSignature calls the clock without a check, so
    // an empty one is replaced here.
    if (!m_now)
        m_now = [] { return CDateTime(); };
}

float CSummaryReportPage::PercentOfBeats(int count, int totalBeats)
{
    // A test without beats has no share of any.
    if (totalBeats == 0)
        return 0.0f;
    // The count becomes a float before it is multiplied, so a large count cannot overflow an int.
    // 30 beats of 1200 give 2.5.
    return static_cast<float>(count) * 100.0f / static_cast<float>(totalBeats);
}

std::string CSummaryReportPage::RunClockText(const COndrimaDoc& doc, int sample)
{
    // Without a recorded start the clock counts from CDateTime(0), so a text still results.
    const CDateTime start = doc.GetStartTime() ? CDateTime(doc.GetStartTime()->ToCTime()) : CDateTime(0);
    return "      at " + PrintedClock(ClockAt(start, SamplePosition(sample)));
}

std::vector<CSummaryReportPage::Text> CSummaryReportPage::FigureLines(const PrintSources& sources)
{
    std::vector<Text> out;
    if (!sources.document)
        return out;
    AddRateLines(out, *sources.document);
    // The job's own arrhythmia table goes before the document's. The result may still be null,
    // which AddEventLines checks for.
    AddEventLines(out, *sources.document,
                  sources.arrhythmia ? sources.arrhythmia : sources.document->GetArrhythmia());
    AddStLines(out, *sources.document, sources.dataManager);
    AddMinuteLines(out, *sources.document);
    return out;
}

void CSummaryReportPage::DrawFurniture(CPrintManager& pm)
{
    // One page whatever else the job prints.
    pm.DrawPageFurniture(
        {.reportType = kReportSummary, .frame = CPrintManager::PageFurniture::Frame::kWholePage});
    pm.DrawLine(CPrintManager::kFrameLeft, 2.35f, CPrintManager::kFrameRight, 2.35f, false);
    // Each rule lies just above the first text of its band, for example 7.75 over the headings at
    // 8.05 and 18.75 over the minutes at 19.05. Moving a band means changing the rule here, the
    // heading in DrawHeadings and the figures in the helper.
    for (float y : {7.75f, 11.2f, 14.6f, 18.75f, 20.55f})
        pm.DrawLine(CPrintManager::kFrameLeft, y, CPrintManager::kFrameRight, y, true);
}

void CSummaryReportPage::DrawHeadings(CPrintManager& pm)
{
    Canvas& dc = pm.DC();
    // The cast cuts the fraction before the multiplication, so the size changes in steps of 6: 300
    // dpi gives -42, while 200 dpi gives 4.67, cut to 4, and so -24.
    dc.SelectFont(CanvasFont{"Arial", -6 * static_cast<int>(pm.DpiY() * 7 / 300.0), 700});
    dc.SetTextColour(CPrintManager::kBlack);
    const Text headings[] = {
        {1.55f, 8.05f, "RATE DEPENDENT EVENTS"},
        {12.05f, 8.05f, "CONDUCTION"},
        {1.55f, 11.55f, "VENTRICULAR EVENTS"},
        {12.05f, 11.55f, "SUPRA VENTRICULAR EVENTS"},
        {8.05f, 15.05f, "ST   ANALYSIS"},
        {4.65f, 15.65f, "Ch1"},
        {5.85f, 15.65f, "Ch2"},
        {7.05f, 15.65f, "Ch3"},
        {1.55f, 20.85f, "COMMENTS :"},
    };
    for (const Text& h : headings)
        dc.TextOut(pm.CmToPixelsX(h.x), pm.CmToPixelsY(h.y), h.text);
}

// Selects no font or colour of its own, so it relies on what PrintSummaryPage has set up. The date
// is the time of printing, not of the recording. An empty designation leaves out its brackets as
// well.
void CSummaryReportPage::DrawSignature(CPrintManager& pm, const COndrimaDoc& doc) const
{
    Canvas& dc = pm.DC();
    dc.TextOut(pm.CmToPixelsX(kLeftLabel), pm.CmToPixelsY(27.4f), "Date:");
    dc.TextOut(pm.CmToPixelsX(2.05f), pm.CmToPixelsY(27.4f), m_now().FormatDate());
    if (const std::string name = doc.GetDoctorName(); !name.empty())
        dc.TextOut(pm.CmToPixelsX(9.55f), pm.CmToPixelsY(26.95f), name);
    if (const std::string designation = doc.GetDoctorDesignation(); !designation.empty())
        dc.TextOut(pm.CmToPixelsX(9.3f), pm.CmToPixelsY(27.4f), "( " + designation + " )");
}

void CSummaryReportPage::PrintSummaryPage(CPrintManager& pm, const PrintSources& sources)
{
    // 8. Text colour, font and pen go back as they were.
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm);
    DrawHeadings(pm);
    if (!sources.document)
        return;
    // 4. The body in the Summary Report font and its own colour, with or without colour printing.
    Canvas& dc = pm.DC();
    // Selected after DrawHeadings, which sets its own font, and before the loop, whose width
    // measurements depend on it.
    dc.SelectFont(pm.SummaryFont().font);
    dc.SetTextColour(pm.SummaryFont().colour);
    // The figure lines on the white page go without a background: the blanks
    // that lead "      at hh:mm hrs" would otherwise blank out the end of the
    // run's seconds printed before them.
    const BackgroundMode mode = dc.SetBackgroundMode(BackgroundMode::Transparent);
    int previousEnd = 0; // where the ink of the text before ends
    for (const Text& line : FigureLines(sources)) {
        int x = pm.CmToPixelsX(line.x);
        // A text of blanks only has no first letter to keep clear, so it stays at its own x.
        const std::size_t ink = line.text.find_first_not_of(' ');
        if (line.follows && ink != std::string::npos) {
            // Its first letter a blank's width after the ink before it.
            const int lead = dc.TextExtent(line.text.substr(0, ink)).cx;
            // Only ever moves the text right. With a blank 5 wide and a lead of 30, ink ending at
            // 420 gives 395, so a text at 400 stays; ink ending at 450 gives 425, and the first
            // letter lands at 455, one blank clear.
            x = std::max(x, previousEnd + dc.TextExtent(" ").cx - lead);
        }
        dc.TextOut(x, pm.CmToPixelsY(line.y), line.text);
        // Trailing blanks are left out of the end, so the V-Tach text with its closing blank gets
        // the same gap as the SV-Tach text without one.
        const std::size_t last = line.text.find_last_not_of(' ');
        previousEnd = x + (last == std::string::npos ? 0 : dc.TextExtent(line.text.substr(0, last + 1)).cx);
    }
    // Put back before the comments and signature, so that only the figure lines are drawn
    // transparent.
    dc.SetBackgroundMode(mode);
    // 6. The comments have no bottom limit: the summary editor bounds what it adds.
    pm.DrawWrappedText(sources.document->GetSummaryText(), pm.CmToPixelsX(kLeftLabel),
                       pm.PageWidthCm() - 1.0f, kCommentsTop, true, false);
    DrawSignature(pm, *sources.document);
}

void CSummaryReportPage::PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage&)
{
    PrintSummaryPage(pm, sources);
}
