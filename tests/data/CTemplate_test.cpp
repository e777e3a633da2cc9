#include "data/CTemplate.h"

#include "data/CBeatList.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

using Window = std::vector<std::uint8_t>;

// A 300-sample window on the baseline whose samples 30 .. 99 differ from the
// baseline by `distance` in all (spread from sample 30 on, at most 100 each).
Window WithDistance(int distance, int up = 1)
{
    Window w(300, 128);
    for (int k = 30; k < 100 && distance > 0; ++k) {
        const int d = std::min(distance, 100);
        w[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(128 + up * d);
        distance -= d;
    }
    return w;
}

TEST(CTemplate, MatchingTable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<Window, int>> templates; // made first, one beat each
        Window beat;
        int beatClass;
        int expected; // template index given
        int countAfter;
    };
    const Window base = WithDistance(0);
    Window shortTemplate(25, 200);
    const Case cases[] = {
        {"identical beat joins", {{base, kBeatNormal}}, base, kBeatNormal, 0, 1},
        {"tie goes to the lower index",
         {{WithDistance(40), kBeatNormal}, {WithDistance(40, -1), kBeatNormal}},
         base,
         kBeatNormal,
         0,
         2},
        {"1,499 still matches", {{base, kBeatNormal}}, WithDistance(1499), kBeatNormal, 0, 1},
        {"1,500 makes a new template", {{base, kBeatNormal}}, WithDistance(1500), kBeatNormal, 1, 2},
        {"a strictly closer later template wins",
         {{WithDistance(300), kBeatNormal}, {WithDistance(100), kBeatNormal}},
         base,
         kBeatNormal,
         1,
         2},
        {"a template of 25 samples takes everything",
         {{shortTemplate, kBeatNormal}},
         WithDistance(7000),
         kBeatNormal,
         0,
         1},
        {"PVC with only Normal templates", {{base, kBeatNormal}}, base, kBeatPvc, 1, 2},
        {"Normal never joins a PVC template", {{base, kBeatPvc}}, base, kBeatNormal, 1, 2},
        {"Noise goes to the last Noise template",
         {{base, kBeatNoise},
          {WithDistance(900), kBeatNoise},
          {base, kBeatNormal},
          {WithDistance(5000), kBeatNoise}},
         base,
         kBeatNoise,
         3,
         4},
    };
    for (const Case& c : cases) {
        auto set = std::make_unique<CTemplate>();
        for (const auto& [w, cls] : c.templates)
            set->AddTemplate(w.data(), static_cast<int>(w.size()), cls);
        const int before = set->GetBeatCount(c.expected);
        const int t = set->MatchOrCreate(c.beat.data(), 300, c.beatClass);
        EXPECT_EQ(t, c.expected) << c.what;
        EXPECT_EQ(set->GetTemplateCount(), c.countAfter) << c.what;
        EXPECT_EQ(set->GetBeatCount(t), before + 1) << c.what;
    }
}

TEST(CTemplate, NewTemplatesKeepAtMost300SamplesAndAreAnnounced)
{
    auto set = std::make_unique<CTemplate>();
    std::vector<int> announced;
    set->SetTemplateCountListener([&](int n) { announced.push_back(n); });

    Window longBeat(400, 90);
    EXPECT_EQ(set->MatchOrCreate(longBeat.data(), 400, kBeatPvc), 0);
    EXPECT_EQ(set->GetLength(0), 300);
    EXPECT_EQ(set->GetClass(0), kBeatPvc);
    EXPECT_EQ(set->GetBeatCount(0), 1);
    EXPECT_EQ(set->MatchOrCreate(longBeat.data(), 400, kBeatPvc), 0);
    EXPECT_EQ(set->GetBeatCount(0), 2);
    EXPECT_EQ(set->AddTemplate(longBeat.data(), 120, kBeatNormal), 1);
    EXPECT_EQ(announced, (std::vector<int>{1, 2}));

    std::uint8_t out[300] = {};
    EXPECT_EQ(set->CopyWaveform(1, out), 120);
    EXPECT_EQ(out[119], 90);
    EXPECT_EQ(out[120], 0);

    // Indices outside the set read as empty and are never written.
    EXPECT_EQ(set->CopyWaveform(2, out), 0);
    EXPECT_EQ(set->GetClass(-1), -1);
    set->SetBeatCount(5, 9);
    set->SetClass(5, kBeatPvc);
    EXPECT_EQ(set->GetBeatCount(5), 0);
    set->SetBeatCount(1, 1);
    set->DecrementBeatCount(1);
    set->DecrementBeatCount(1);
    EXPECT_EQ(set->GetBeatCount(1), 0);
}

TEST(CTemplate, AFullSetGivesBeatsOnlyTemplatesThatAreSaved)
{
    auto set = std::make_unique<CTemplate>();
    // 2,000 shapes far apart: samples 30 .. 99 at 0 or 255 by a fixed pseudo-random bit.
    std::uint32_t state = 12345;
    for (int t = 0; t < 2000; ++t) {
        Window w(300, 0);
        for (int k = 30; k < 100; ++k) {
            state = state * 1664525u + 1013904223u;
            w[static_cast<std::size_t>(k)] = (state >> 31) ? 255 : 0;
        }
        ASSERT_EQ(set->MatchOrCreate(w.data(), 300, kBeatNormal), t);
    }
    EXPECT_EQ(set->GetTemplateCount(), 2000);

    const Window far(300, 255);
    const int t = set->MatchOrCreate(far.data(), 300, kBeatNormal);
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 2000);
    EXPECT_EQ(set->GetBeatCount(t), 2);
    EXPECT_EQ(set->MatchOrCreate(far.data(), 300, kBeatPvc), -1); // nothing compatible
    EXPECT_EQ(set->AddTemplate(far.data(), 300, kBeatPvc), -1);
    EXPECT_EQ(set->GetTemplateCount(), 2000);

    Archive ar = Archive::Storing();
    set->Serialize(ar);
    CTemplate back;
    Archive in = Archive::Loading(ar.TakeBytes());
    EXPECT_EQ(back.Load(in), "");
    EXPECT_EQ(back.GetTemplateCount(), 2000);
    EXPECT_EQ(back.GetBeatCount(t), 2);
}

std::vector<std::uint8_t> TemplateFile(int count, const std::vector<std::vector<int>>& records)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    ar.WriteInt(count);
    for (const auto& r : records)
        for (std::size_t i = 0; i < r.size(); ++i)
            i < 3 ? ar.WriteInt(r[i]) : ar.WriteU8(static_cast<std::uint8_t>(r[i]));
    return ar.TakeBytes();
}

TEST(CTemplate, TemplateFileImageAndDamagedFiles)
{
    auto set = std::make_unique<CTemplate>();
    const std::uint8_t wave[3] = {1, 2, 3};
    set->AddTemplate(wave, 3, kBeatPvc);
    set->AddTemplate(wave, 0, kBeatNoise);
    set->SetBeatCount(0, 7);
    Archive ar = Archive::Storing();
    set->Serialize(ar);
    EXPECT_EQ(ar.Bytes(), TemplateFile(2, {{3, 7, 3, 1, 2, 3}, {0, 1, 0}}));

    CTemplate back;
    Archive in = Archive::Loading(ar.TakeBytes());
    EXPECT_EQ(back.Load(in), "");
    ASSERT_EQ(back.GetTemplateCount(), 2);
    std::uint8_t out[300];
    EXPECT_EQ(back.CopyWaveform(0, out), 3);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(back.GetBeatCount(0), 7);
    EXPECT_EQ(back.GetClass(1), kBeatNoise);

    std::vector<int> longRecord = {10, 1, 305};
    for (int i = 0; i < 305; ++i)
        longRecord.push_back(i % 200);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int kept;
        bool damaged;
    };
    std::vector<std::vector<int>> many(2003, {10, 1, 1, 50});
    many.push_back({3, 1, 2, 9, 9});
    Case cases[] = {
        {"waveform cut short", TemplateFile(2, {{10, 1, 2, 5, 6}, {10, 1, 4, 1, 2}}), 1, true},
        {"count past the slots", TemplateFile(2004, many), 2000, true},
        {"length past 300, then a record", TemplateFile(2, {longRecord, {3, 2, 1, 77}}), 2, true},
        {"negative count", TemplateFile(-3, {}), 0, true},
        {"negative beat count", TemplateFile(3, {{10, 4, 1, 5}, {10, -1, 1, 5}, {10, 2, 1, 5}}), 1, true},
        {"old version", TemplateFile(1, {{10, 1, 1, 5}}), 1, false},
    };
    for (Case& c : cases) {
        CTemplate t;
        Archive a = Archive::Loading(c.bytes);
        EXPECT_EQ(!t.Load(a).empty(), c.damaged) << c.what;
        EXPECT_EQ(t.GetTemplateCount(), c.kept) << c.what;
    }
    // The record after an overlong one is read from the right place.
    CTemplate t;
    Archive a = Archive::Loading(cases[2].bytes);
    t.Load(a);
    EXPECT_EQ(t.GetLength(0), 300);
    EXPECT_EQ(t.GetClass(1), kBeatPvc);
    EXPECT_EQ(t.CopyWaveform(1, out), 1);
    EXPECT_EQ(out[0], 77);
    // Version below 1.0 is no template file: nothing is loaded, and it is told.
    std::vector<std::uint8_t> old = TemplateFile(1, {{10, 1, 1, 5}});
    old[2] = 0x00, old[3] = 0x3f; // 0.5
    CTemplate none;
    Archive o = Archive::Loading(old);
    EXPECT_NE(none.Load(o), "");
    EXPECT_EQ(none.GetTemplateCount(), 0);
}

// A beat count read from a file may stand at the largest int; matching more
// beats to that template keeps it there instead of running over.
TEST(CTemplate, ABeatCountAtItsLimitStaysThere)
{
    const std::vector<int> shape = [] {
        std::vector<int> r = {kBeatNormal, INT_MAX, 100};
        for (int i = 0; i < 100; ++i)
            r.push_back(128);
        return r;
    }();
    CTemplate t;
    Archive a = Archive::Loading(TemplateFile(1, {shape}));
    ASSERT_EQ(t.Load(a), "");
    ASSERT_EQ(t.GetBeatCount(0), INT_MAX);
    std::uint8_t beat[300];
    std::fill(std::begin(beat), std::end(beat), 128);
    EXPECT_EQ(t.MatchOrCreate(beat, 100, kBeatNormal), 0);
    EXPECT_EQ(t.MatchOrCreate(beat, 100, kBeatNormal), 0);
    EXPECT_EQ(t.GetBeatCount(0), INT_MAX);
}

} // namespace
