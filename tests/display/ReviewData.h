#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/CArrhythmia.h"
#include "data/CDateTime.h"
#include "data/CTrendQueries.h"

namespace testsupport {

// The data of a test as the review panel reads it, made in code: trend
// records with a chosen heart rate and ST level per minute, noisy periods and
// an event table. The per-minute arrays come out of the data objects' own
// queries, as the panel fills them.
struct ReviewData {
    explicit ReviewData(int records, CDateTime start = CDateTime(23, 30, 0, 14, 3, 2024, 0))
        : hr(static_cast<std::size_t>(records), 72), e(static_cast<std::size_t>(records), 10),
          j(static_cast<std::size_t>(records), 20), postJ(static_cast<std::size_t>(records), 28)
    {
        for (auto& c : st)
            c.assign(static_cast<std::size_t>(records), 0.0f);
        context.sampleCount = records * 600;
        context.startTime = start;
    }

    int Records() const { return static_cast<int>(hr.size()); }

    // Every record of minutes [from, to).
    void Hr(int from, int to, int value)
    {
        for (int r = 10 * from; r < 10 * to && r < Records(); ++r)
            hr[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(value);
    }
    void St(int channel, int from, int to, float value)
    {
        for (int r = 10 * from; r < 10 * to && r < Records(); ++r)
            st[static_cast<std::size_t>(channel)][static_cast<std::size_t>(r)] = value;
    }
    void Noisy(int start, int end)
    {
        context.noisyStartMinutes.push_back(start);
        context.noisyEndMinutes.push_back(end);
    }
    // `count` events of a type starting in one minute, one second apart.
    void Events(int type, int minute, int count, int durationSamples = 300)
    {
        for (int k = 0; k < count; ++k)
            events.InsertEvent(type, minute * 6000 + k * 100 % 6000, durationSamples);
    }

    CTrendQueries Queries() const
    {
        TrendArrays a;
        a.count = Records();
        a.heartRate = hr.data();
        a.ePoint = e.data();
        a.jPoint = j.data();
        a.postJPoint = postJ.data();
        for (int c = 0; c < 3; ++c)
            a.stLevel[c] = st[static_cast<std::size_t>(c)].data();
        return CTrendQueries(a, context);
    }

    // Exactly 1,440 entries on the heap, so that a read past the day's end is caught.
    std::vector<std::uint8_t> HrSeries() const
    {
        std::vector<std::uint8_t> out(1440);
        Queries().GetMinuteHrSeries(out.data());
        return out;
    }
    std::array<std::vector<float>, 3> StSeries() const
    {
        std::array<std::vector<float>, 3> out;
        float* rows[3];
        for (int c = 0; c < 3; ++c) {
            out[static_cast<std::size_t>(c)].assign(1440, 0.0f);
            rows[c] = out[static_cast<std::size_t>(c)].data();
        }
        Queries().GetMinuteStSeries(rows);
        return out;
    }
    std::vector<std::uint8_t> Counts(int type) const
    {
        std::vector<std::uint8_t> out(1440);
        events.GetMinuteCounts(type, out.data(), context.sampleCount);
        return out;
    }

    std::vector<std::uint8_t> hr, e, j, postJ;
    std::array<std::vector<float>, 3> st;
    TrendContext context;
    CArrhythmia events;
};

} // namespace testsupport
