#include "data/COndrimaDoc.h"

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "platform/Archive.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::ScratchDir;

// A small analysed test: 20 minutes from 09:05, analysis from minute 1.
// Minute m has a heart rate of 60 + m; channel 2 is 5.16 mm up in minute 5,
// channel 1 5.16 mm down in minutes 10 to 14.
struct AnalysedTest {
    ScratchDir dir;
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    CDataManager store;
    CBeatList beats;

    AnalysedTest()
    {
        doc.m_patientName = "Ann";
        doc.m_testFolder = dir.path().string();
        *doc.GetStartTime() = CDateTime(9, 5, 0, 5, 3, 2024, 0);
        doc.SetAnalysisRange(6000, 6080);
        store.SetDocument(&doc);
        {
            std::ofstream ecg(doc.BuildTestFileName("ecg"), std::ios::binary);
            // Not a flat line, which would hold no ECG to analyse.
            std::string minute(3 * 6000, '\x80');
            for (std::size_t i = 0; i < minute.size(); i += 6)
                minute[i] = minute[i + 1] = minute[i + 2] = '\x84';
            for (int m = 0; m < 20; ++m)
                ecg << minute;
        }
        EXPECT_TRUE(store.OpenSampleFile(doc.BuildTestFileName("ecg")));
        EXPECT_TRUE(store.CreateTrendFile(doc.BuildTestFileName("trd")));
        for (int r = 0; r < 200; ++r) {
            const int m = r / 10;
            std::uint8_t median[3][300];
            for (auto& channel : median)
                std::fill(std::begin(channel), std::end(channel), 128);
            if (m == 5)
                median[2][34] = 140;
            if (m >= 10 && m < 15)
                median[1][34] = 116;
            const std::uint8_t* medians[3] = {median[0], median[1], median[2]};
            EXPECT_TRUE(store.AppendTrendRecord(static_cast<std::uint8_t>(60 + m), 15, 26, 34, 83, medians));
        }
        store.CloseTrendFile();
        store.AllocateTrendArrays(200);
        EXPECT_TRUE(store.ReadTrendFile(doc.BuildTestFileName("trd")));
        doc.SetTrendRecordCount(200);

        // The Noise figures of a beat list are those of its file. Five beats
        // are PVCs: the two isolated VE, the VE pair and one in minute 2.
        CBeatList written;
        for (int i = 0; i < 100; ++i) {
            const bool pvc = i == 13 || i == 25 || i == 26 || i == 38 || i == 80;
            written.AddBeat(0,
                            i < 10 ? kBeatNoise
                            : pvc  ? kBeatPvc
                                   : kBeatNormal,
                            6000 + i * 80, i < 10 ? 600 : 80, kBeatNormal);
        }
        EXPECT_TRUE(written.WriteBeatFile(doc.BuildTestFileName("bit"), nullptr));
        EXPECT_TRUE(beats.ReadBeatFile(doc.BuildTestFileName("bit"), nullptr));

        CArrhythmia& table = *doc.GetArrhythmia();
        for (auto [type, start, duration] : {std::tuple{3, 7000, 80},
                                             {3, 9000, 80},
                                             {4, 8000, 160},
                                             {7, 100, 1},
                                             {7, 200, 1},
                                             {7, 300, 1},
                                             {1, 400, 400},
                                             {0, 20000, 251},
                                             {0, 66000, 300},
                                             {0, 90000, 200},
                                             {5, 30000, 300}}) {
            table.InsertEvent(type, start, duration);
        }
    }
};

const std::string kSt =
    "\r\n          ST Depression minutes totalled 1 for analyzed channel Ch3. The maximum +ve Delta ST "
    "of 5.16 mm occured at 09:11 hrs in channel Ch3, The maximum -ve Delta ST of -5.16 mm "
    "occured at 09:16 hrs in channel Ch2";

TEST(SummaryText, ReviewAfterAnalysisFillsTheFiguresAndWritesTheText)
{
    AnalysedTest t;
    t.doc.ComputeReportSummary(true, true, false, &t.store, &t.beats);

    std::uint8_t hr;
    int hour, minute;
    EXPECT_EQ(t.doc.GetAverageHr(), 70); // minute 0 lies before the analysis
    t.doc.GetMaxHr(hr, hour, minute);
    EXPECT_EQ(std::tuple(hr, hour, minute), std::tuple(79, 9, 25)); // at the end of minute 19
    t.doc.GetMinHr(hr, hour, minute);
    EXPECT_EQ(std::tuple(hr, hour, minute), std::tuple(61, 9, 7));
    float seconds;
    t.doc.GetLongestPause(seconds, hour, minute);
    EXPECT_FLOAT_EQ(seconds, 3.0f);
    EXPECT_EQ(std::tuple(hour, minute), std::tuple(9, 16));
    EXPECT_EQ(t.doc.GetPauseCount(), 2);
    EXPECT_EQ(t.doc.GetTotalBeats(), 90);
    int total, pairs;
    t.doc.GetVeCounts(total, pairs);
    EXPECT_EQ(std::tuple(total, pairs), std::tuple(5, 1));
    t.doc.GetSveCounts(total, pairs);
    EXPECT_EQ(std::tuple(total, pairs), std::tuple(3, 0));
    float vtach, svtach;
    t.doc.GetLongestTachRuns(vtach, svtach);
    EXPECT_FLOAT_EQ(vtach, 3.5f);
    EXPECT_FLOAT_EQ(svtach, 0.0f);
    int st[3];
    t.doc.GetStMinutes(st);
    EXPECT_EQ(std::vector<int>(st, st + 3), (std::vector<int>{0, 5, 1}));
    EXPECT_EQ(t.doc.GetAnalysedMinutes(), 19);
    int rejected;
    float percent;
    t.doc.GetRejectedMinutes(rejected, percent);
    EXPECT_EQ(rejected, 2); // one minute of Noise beats, one before the analysis
    EXPECT_FLOAT_EQ(percent, 200.0f / 19.0f);

    const std::string phrases[] = {
        "          The Average HR was 70, with a minimum of 61 and maximum of 79.",
        " Ventricular ectopic beats totalled 5, with 1 VE pairs.",
        " SupraVentricular ectopics totalled 3 and total SVE pairs were 0.",
        " Bigeminy count totalled 1 and Trigeminy Count totalled 0.",
        " Pauses longer than 2.5 sec totalled 2.",
        " The number of minutes of analyzed ECG data was 19",
        " " + kSt,
    };
    const std::string text = t.doc.GetSummaryText();
    std::size_t at = 0;
    for (const std::string& phrase : phrases) {
        EXPECT_EQ(text.substr(at, phrase.size()), phrase);
        at += phrase.size();
    }
    EXPECT_EQ(at, text.size());
}

// The longest pause is told at the minute of its clock time, its seconds
// counted: 09:05:50 plus 11 min 15 s is 09:17:05.
TEST(SummaryText, TheLongestPauseTakesTheMinuteOfItsClockTime)
{
    AnalysedTest t;
    *t.doc.GetStartTime() = CDateTime(9, 5, 50, 5, 3, 2024, 0);
    t.doc.GetArrhythmia()->InsertEvent(0, 67500, 400);
    t.doc.ComputeReportSummary(false, true, false, &t.store, &t.beats);
    float seconds = 0.0f;
    int hour = 0, minute = 0;
    t.doc.GetLongestPause(seconds, hour, minute);
    EXPECT_FLOAT_EQ(seconds, 4.0f);
    EXPECT_EQ(std::tuple(hour, minute), std::tuple(9, 17));
}

TEST(SummaryText, VeTotalCountsThePvcBeatsOutsideNoisyMinutes)
{
    AnalysedTest t;
    // Minute 2 marked noisy after the analysis: its PVC is a Noise beat now.
    t.beats.ExcludeMinutes(true, 2, 3);
    t.doc.ComputeReportSummary(false, true, false, &t.store, &t.beats);
    int total, pairs;
    t.doc.GetVeCounts(total, pairs);
    EXPECT_EQ(std::tuple(total, pairs), std::tuple(4, 1));
    EXPECT_NE(t.doc.GetSummaryText().find("Ventricular ectopic beats totalled 4, with 1 VE pairs."),
              std::string::npos);
}

TEST(SummaryText, ARecomputationKeepsTheUsersWording)
{
    AnalysedTest t;
    t.doc.ComputeReportSummary(true, true, false, &t.store, &t.beats);
    // The user rewrites the VE sentence and adds a line of their own.
    std::string text = t.doc.GetSummaryText();
    const std::string typedVe = "Five ventricular ectopics (one couplet).";
    text.replace(text.find("Ventricular ectopic beats totalled 5, with 1 VE pairs."),
                 std::string("Ventricular ectopic beats totalled 5, with 1 VE pairs.").size(), typedVe);
    text += " Patient asymptomatic.";
    t.doc.m_summaryText = text;

    // The arrhythmia viewer then moves events: an isolated VE turned Normal
    // (its beat with it) and one more SVE pair.
    t.doc.GetArrhythmia()->InsertEvent(8, 12000, 100);
    const int beat = 13;
    t.beats.RelabelBeats(1, &beat, kBeatNormal);
    t.doc.ComputeReportSummary(false, true, false, &t.store, &t.beats);
    int total, pairs;
    t.doc.GetVeCounts(total, pairs);
    EXPECT_EQ(total, 4);
    const std::string after = t.doc.GetSummaryText();
    EXPECT_NE(after.find(typedVe), std::string::npos);
    EXPECT_EQ(after.find("Ventricular ectopic beats totalled"), std::string::npos);
    EXPECT_NE(after.find("SupraVentricular ectopics totalled 3 and total SVE pairs were 1."),
              std::string::npos);
    EXPECT_NE(after.find(" Patient asymptomatic."), std::string::npos);
    EXPECT_NE(after.find("The Average HR was 70"), std::string::npos);
}

TEST(SummaryText, StEditsBringTheStSentenceUpToDate)
{
    AnalysedTest t;
    t.doc.ComputeReportSummary(true, true, false, &t.store, &t.beats);
    // A fiducial-point edit that moves Post J onto the flat part of every median.
    const std::uint8_t points[3] = {15, 26, 40};
    t.store.SetFiducialPoints(0, 199, points);
    t.doc.ComputeReportSummary(false, false, true, &t.store, &t.beats);
    int st[3];
    t.doc.GetStMinutes(st);
    EXPECT_EQ(std::vector<int>(st, st + 3), (std::vector<int>{0, 0, 0}));
    EXPECT_NE(t.doc.GetSummaryText().find("ST Depression minutes totalled 0 for analyzed channel Ch3."),
              std::string::npos);
}

// A summary text as older versions wrote it, with the ST clock times of
// 09:05 and 14:07 given with one-digit minutes, and the user's own words.
struct OlderText {
    COndrimaDoc doc;
    std::string before;
    OlderText()
    {
        doc.m_stMinutes[2] = 4;
        doc.m_maxPositiveStChannel = 2;
        doc.m_maxPositiveStHour = 9;
        doc.m_maxPositiveStMinute = 5;
        doc.m_maxPositiveStValue = 1.25f;
        doc.m_maxNegativeStChannel = 0;
        doc.m_maxNegativeStHour = 14;
        doc.m_maxNegativeStMinute = 7;
        doc.m_maxNegativeStValue = -2.5f;
        before =
            "Seen by the doctor. \r\n          ST Depression minutes totalled 4 for analyzed channel Ch3. "
            "The "
            "maximum +ve Delta ST of 1.25 mm occured at 9:5 hrs in channel Ch3, The maximum -ve Delta ST of "
            "-2.50 mm occured at 14:7 hrs in channel Ch1 More words.";
        doc.m_summaryText = before;
    }
    std::string Expected(int stMinutes) const
    {
        return "Seen by the doctor. \r\n          ST Depression minutes totalled " +
               std::to_string(stMinutes) +
               " for analyzed channel Ch3. The maximum +ve Delta ST of 1.25 mm occured at 09:05 hrs in "
               "channel "
               "Ch3, The maximum -ve Delta ST of -2.50 mm occured at 14:07 hrs in channel Ch1 More words.";
    }
};

// The summary text of `doc` as it reads once stored and read back.
std::string TextReadBack(COndrimaDoc& doc)
{
    Archive out = Archive::Storing();
    doc.Serialize(out);
    COndrimaDoc read;
    Archive in = Archive::Loading(out.TakeBytes());
    read.Serialize(in);
    return read.GetSummaryText();
}

TEST(SummaryText, ATextOfAnOlderVersionTakesTwoDigitMinutes)
{
    // Read from its file, the sentence the program wrote is given the clock
    // form of today; the user's words stay.
    {
        OlderText t;
        EXPECT_EQ(TextReadBack(t.doc), t.Expected(4));
    }
    // The form of the version before, two-digit minutes after a one-digit hour.
    {
        OlderText t;
        t.doc.m_summaryText.replace(t.doc.m_summaryText.find("at 9:5 hrs"), 10, "at 9:05 hrs");
        t.doc.m_summaryText.replace(t.doc.m_summaryText.find("at 14:7 hrs"), 11, "at 14:07 hrs");
        EXPECT_EQ(TextReadBack(t.doc), t.Expected(4));
    }
    // Brought up to date by a recomputation of its ST figures: the sentence
    // of the older form is found and replaced by the new one.
    {
        OlderText t;
        CDataManager store;
        t.doc.ComputeReportSummary(false, false, true, &store, nullptr);
        // A store without trend records has no minute of ST depression.
        EXPECT_EQ(t.doc.GetSummaryText(), t.Expected(0));
    }
    // A sentence the user changed is theirs: it stays as typed.
    {
        OlderText t;
        t.doc.m_summaryText.replace(t.doc.m_summaryText.find("at 9:5 hrs"), 10, "at 9:5 am");
        const std::string typed = t.doc.m_summaryText;
        EXPECT_EQ(TextReadBack(t.doc), typed);
    }
}

TEST(SummaryText, NoAnalysedMinutesGiveNoRejectedPercent)
{
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    CDataManager store;
    CBeatList beats;
    store.SetDocument(&doc);
    doc.ComputeReportSummary(true, true, true, &store, &beats);
    int rejected;
    float percent;
    doc.GetRejectedMinutes(rejected, percent);
    EXPECT_EQ(doc.GetAnalysedMinutes(), 0);
    EXPECT_EQ(percent, 0.0f);
    // Without trend records the maximum delta ST stays to be computed.
    EXPECT_EQ(doc.m_maxPositiveStChannel, -1);
    EXPECT_EQ(doc.GetSummaryText().substr(0, 28), "          The Average HR was");
    EXPECT_NE(doc.GetSummaryText().find("The number of minutes of analyzed ECG data was 0 \r\n"),
              std::string::npos);
}

TEST(SummaryText, MaximumDeltaStIsComputedOnFirstUseAndKept)
{
    AnalysedTest t;
    int channel, hour, minute;
    float value;
    t.doc.GetMaxNegativeSt(channel, hour, minute, value, &t.store);
    EXPECT_EQ(std::tuple(channel, hour, minute), std::tuple(1, 9, 16));
    EXPECT_NEAR(value, -5.156f, 0.001f);
    t.doc.m_maxNegativeStValue = -1.0f; // as the summary editor would type it
    t.doc.GetMaxNegativeSt(channel, hour, minute, value, &t.store);
    EXPECT_EQ(value, -1.0f);
    t.doc.GetMaxPositiveSt(channel, hour, minute, value, &t.store);
    EXPECT_EQ(std::tuple(channel, hour, minute), std::tuple(2, 9, 11));

    t.doc.BuildSummaryText(&t.store);
    EXPECT_NE(t.doc.GetSummaryText().find(
                  "The maximum -ve Delta ST of -1.00 mm occured at 09:16 hrs in channel Ch2"),
              std::string::npos);
}

} // namespace

namespace {

TEST(SummaryText, HourlyTableAndMinuteCountsFollowTheStore)
{
    AnalysedTest t;
    CArrhythmia& table = *t.doc.GetArrhythmia();
    table.ComputeHourlyCounts(&t.store);
    int row[24];
    table.GetHourlyTable(0, row, 1);
    EXPECT_EQ(row[0], 3); // 20 minutes make one hour
    std::uint8_t maxHr[24], minHr[24];
    t.store.TrendQueries().GetHourlyHrRange(maxHr, minHr);
    table.GetHourlyTable(0, row, 0);
    EXPECT_EQ(row[0], maxHr[0]);
    EXPECT_GT(row[0], 0);
    table.GetHourlyTable(1, row, 0);
    EXPECT_EQ(row[0], minHr[0]);

    std::uint8_t minutes[CArrhythmia::kMinutes];
    table.GetMinuteCounts(0, minutes, &t.store);
    EXPECT_EQ(minutes[3], 1);  // the pause at 20,000
    EXPECT_EQ(minutes[15], 1); // the pause at 90,000
    table.GetMinuteCounts(0, minutes, static_cast<const CDataManager*>(nullptr));
    EXPECT_EQ(minutes[3], 0);
}

} // namespace
