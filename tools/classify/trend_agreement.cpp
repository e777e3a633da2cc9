// holter-trend-agreement: how a test classified by holter-classify agrees
// with its beats, record by record (see TrendAgreement.h), and the Summary's
// heart-rate and ST figures. Reads beats.csv beside the test's files.
#include <cstdio>
#include <string>
#include <vector>

#include "classify/TrendAgreement.h"
#include "common/CommandLine.h"
#include "common/QuietReporter.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"

// Two passes over the same test: the agreement is measured and printed first, then the files are
// opened anew as the review does for the Summary. A failure in the second pass therefore ends with
// status 1 after the agreement figures are already on stdout.
int main(int argc, char** argv)
{
    // A file of the test that cannot be read is told in one line.
    const QuietReporter quiet;
    std::string base, reference;
    bool listRecords = false;
    CommandLine line("holter-trend-agreement", "BASENAME [REFERENCE.csv]",
                     "How far each six-second trend record of a test classified by holter-classify lies\n"
                     "from its beats: its heart rate from that of the beats in it, and, with reference\n"
                     "beats, its ST from that of the sinus beats; then the Summary's heart-rate and ST\n"
                     "figures as the review computes them.");
    line.Operand("BASENAME", "the test's files without their extension; beats.csv in the same folder",
                 CommandLine::Text(base));
    // Text refuses an empty value, so an empty `reference` after parsing can only mean that the
    // operand was not given.
    line.Operand("REFERENCE.csv",
                 "reference beats: sample,label rows, or the truth file of holter-generate (its beat rows)",
                 CommandLine::Text(reference), false);
    line.Flag("records", "list every record before the figures", [&listRecords] { listRecords = true; });
    line.Epilogue("Samples are counted at 100 a second. Exit status: 0 measured; 1 a file cannot be\n"
                  "read (the file and the reason on stderr); 2 a bad option or value.\n");
    if (const auto status = line.Parse(argc, argv))
        return *status;
    // "tests/a" gives "tests" and "a" gives ".". For "/a" the folder is empty, and adding
    // "/beats.csv" still names the root.
    const auto slash = base.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : base.substr(0, slash);
    std::vector<int> peaks;
    std::vector<classify::ReferenceBeat> beats;
    std::string error;
    // Left to right: the reference is read only when beats.csv was read and a reference was named,
    // and `error` holds the reason of the one that failed.
    if (!classify::ReadBeatsTable(folder + "/beats.csv", peaks, &error) ||
        (!reference.empty() && !classify::ReadReferenceBeats(reference, beats, &error)))
        return line.Fail(CommandLine::kFailed, error);
    const classify::TrendAgreement a = classify::MeasureTrendAgreement(base, peaks, beats);
    if (!a.error.empty())
        return line.Fail(CommandLine::kFailed, a.error);
    if (listRecords)
        for (std::size_t r = 0; r < a.records.size(); ++r) {
            // The time is that of the record's start, at 10 records a minute and 600 an hour:
            // record 725 gives 725 / 600 = 1 and 72 % 60 = 12, so 1:12. A sinus ST that was not
            // measured prints as nan.
            const classify::RecordAgreement& x = a.records[r];
            std::printf(
                "record %4zu %2zu:%02zu beats %2d hr %3d beats-hr %5.1f  E %2d J %2d PJ %2d  st %+6.2f "
                "%+6.2f %+6.2f  sinus %+6.2f %+6.2f %+6.2f\n",
                r, r / 600, r / 10 % 60, x.beats, x.heartRate, x.beatRate, x.e, x.j, x.postJ, x.st[0],
                x.st[1], x.st[2], x.sinusSt[0], x.sinusSt[1], x.sinusSt[2]);
        }
    std::printf("%s\n", base.c_str());
    // With no record to compare the share is given as 0.0 rather than divided by zero.
    std::printf("  HR: %d of %d records with >= 3 beats within 5 bpm (%.1f %%), worst %.1f bpm; "
                "%d records with beats without a rate\n",
                a.rateAgree, a.rateRecords, a.rateRecords ? 100.0 * a.rateAgree / a.rateRecords : 0.0,
                a.worstRate, a.beatsWithoutRate);
    // Without a reference there are no sinus beats, and the lines would all read 0 of 0.
    if (!reference.empty())
        for (int c = 0; c < 3; ++c)
            std::printf("  ST channel %d: %d of %d records within 1 mm of the sinus beats (%.1f %%)\n", c + 1,
                        a.stAgree[c], a.stRecords[c],
                        a.stRecords[c] ? 100.0 * a.stAgree[c] / a.stRecords[c] : 0.0);

    // The Summary's figures as the review computes them.
    COndrimaDoc doc;
    CDataManager data;
    CBeatList list;
    // The message the program itself reported last is preferred; the reason from OpenForReview
    // stands in when there was none.
    if (!classify::OpenForReview(base, doc, data, list, &error))
        return line.Fail(CommandLine::kFailed, quiet.Last().empty() ? error : quiet.Last());
    // Bytes, as the getters fill them; they widen to int when passed to printf.
    std::uint8_t maxHr = 0, minHr = 0;
    int maxH = 0, maxM = 0, minH = 0, minM = 0;
    doc.GetMaxHr(maxHr, maxH, maxM);
    doc.GetMinHr(minHr, minH, minM);
    std::printf("  Summary HR: min %d at %d:%02d, average %d, max %d at %d:%02d\n", minHr, minH, minM,
                doc.GetAverageHr(), maxHr, maxH, maxM);
    int stMinutes[3] = {};
    doc.GetStMinutes(stMinutes);
    int ch = 0, h = 0, m = 0;
    float plus = 0.0f, minus = 0.0f;
    // ch, h and m are shared by both ST extremes, so the positive one has to be printed before the
    // next call overwrites them.
    doc.GetMaxPositiveSt(ch, h, m, plus, &data);
    // Left without a line break: the negative extreme completes the line.
    std::printf("  Summary ST: minutes %d %d %d; max +ve %.2f mm ch %d at %d:%02d", stMinutes[0],
                stMinutes[1], stMinutes[2], plus, ch + 1, h, m);
    doc.GetMaxNegativeSt(ch, h, m, minus, &data);
    std::printf("; max -ve %.2f mm ch %d at %d:%02d\n", minus, ch + 1, h, m);
    return 0;
}
