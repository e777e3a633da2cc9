#pragma once

class ReferenceBeatFeed;

// The beat the analysis starts from: the recording is fed from its first
// sample, ten seconds at a time, until the pipeline reports its first Normal
// beat. When three blocks in a row bring none, the detector's gain goes up to
// code 4.0 (display gain 3) for the rest of the search and after it.
struct ReferenceBeat {
    bool found = false;
    int position = 0; // first sample of the beat's window
    int length = 0;   // the window's length in samples
    bool gainRaised = false;
};

class ReferenceBeatSearch {
public:
    static constexpr int kBlockSamples = 1000;
    static constexpr int kBlocksBeforeGain = 3;
    static constexpr float kRaisedGainCode = 4.0f;
    static constexpr float kRaisedGain = 3.0f;

    static ReferenceBeat Find(ReferenceBeatFeed& feed, int channel);
};
