#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "classify/TableReaders.h"

// How the trend records of a classified test agree with its beats: per
// six-second record, the heart rate of the beats the analysis handed over in
// it against the record's rate, and the ST of a reference's sinus beats,
// x(R + 120 ms) - x(R - 60 ms) on each channel's stored samples in mm as the
// trend scales its medians (23.272728 counts a centimetre), against the
// record's ST; and J against the end of the QRS of the record's own median of
// the first channel, the first sample after its R from which it moves by a
// count or less for three steps.
class CBeatList;
class CDataManager;
class COndrimaDoc;

namespace classify {

struct RecordAgreement {
    int beats = 0;         // beats handed over with their R peak in the record
    int heartRate = 0;     // the record's
    double beatRate = 0.0; // of those beats, 0 with fewer than two
    int e = 0, j = 0, postJ = 0;
    int qrsEnd = -1;                     // of the median, -1 where it has none
    float st[3] = {};                    // the record's, mm
    double sinusSt[3] = {NAN, NAN, NAN}; // median over the reference's N beats in it
};

struct TrendAgreement {
    std::string error;
    std::vector<RecordAgreement> records;
    int rateRecords = 0; // with three beats or more and a rate written
    int rateAgree = 0;   // of them, within 5 bpm of their beats
    double worstRate = 0.0;
    int beatsWithoutRate = 0; // records with two beats or more and no rate
    int stRecords[3] = {};
    int stAgree[3] = {};   // within 1 mm of the sinus beats
    int qrsEndRecords = 0; // with a rate written and an end of the QRS
    int jNearQrsEnd = 0;   // of them, J no more than 20 ms past it
};

// `rPeaks` are the R peaks of the beats handed over (Noise left out), in
// recording samples; `reference` may be empty.
TrendAgreement MeasureTrendAgreement(const std::string& baseName, std::vector<int> rPeaks,
                                     const std::vector<ReferenceBeat>& reference);

// The R peaks of the test's beat-list entries that are not Noise, from the
// block detector's peak of each entry (-1 for none).
std::vector<int> HandedOverPeaks(const std::string& baseName, const std::vector<int>& entryPeaks);

// Opens a classified test as the review does and computes its Summary
// figures into `doc`; false, with the file and the reason, when one of its
// files cannot be read.
bool OpenForReview(const std::string& baseName, COndrimaDoc& doc, CDataManager& data, CBeatList& beats,
                   std::string* error = nullptr);

} // namespace classify
