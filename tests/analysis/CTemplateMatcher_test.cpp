#include "analysis/CTemplateMatcher.h"

#include "data/CBeatList.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>

namespace {

using Window = std::vector<std::uint8_t>;

constexpr int kR = CTemplateMatcher::kQrsLead; // the R peak within a QRS stretch

// A QRS stretch on the baseline with spikes at (offset from the R peak, height).
Window Qrs(std::initializer_list<std::pair<int, int>> spikes, int baseline = 128)
{
    Window q(CTemplateMatcher::kQrsSamples, static_cast<std::uint8_t>(baseline));
    for (auto [at, height] : spikes)
        q[static_cast<std::size_t>(kR + at)] = static_cast<std::uint8_t>(baseline + height);
    return q;
}

// A beat window of 80 samples holding the stretch where the detector puts its
// R peak (a third of the way in).
Window WindowOf(const Window& qrs)
{
    Window w(300, qrs.front());
    std::copy(qrs.begin(), qrs.end(), w.begin() + (28 - kR));
    return w;
}

TEST(CTemplateMatcher, MatchingTable)
{
    // A spike of h on one of the 30 samples compared lies 29/30 h from their
    // mean, the others h/30 below it: the template's size is 58/30 h, and a
    // spike of h2 in its place lies 58/30 |h - h2| from it. Half the size
    // matches no longer.
    const Window r80 = Qrs({{0, 80}});
    const Window pvcShape = Qrs({{0, 40}, {3, -60}, {4, -60}, {5, -60}});
    const Window pvcShapeNoisy = Qrs({{0, 40}, {3, -60}, {4, -60}, {5, -60}, {13, 6}, {17, -6}});
    const Window pvcTall = Qrs({{0, 80}, {2, -80}, {3, -80}});
    // A broad Normal shape and a PVC shape near it, between which a beat can
    // match both: 0.36 of the Normal's size from it and 0.25 of the PVC's
    // from that, or 0.31 from both.
    const Window normalBroad = Qrs({{-1, 40}, {0, 80}, {1, 40}, {2, 20}});
    const Window pvcNear = Qrs({{-1, 40}, {0, 80}, {1, 40}, {2, -40}, {3, -40}});
    const Window nearerThePvc = Qrs({{-1, 40}, {0, 80}, {1, 40}, {2, -20}, {3, -20}});
    const Window asNearToBoth = Qrs({{-1, 40}, {0, 80}, {1, 40}, {2, -30}});
    struct Case {
        const char* what;
        std::vector<std::pair<Window, int>> templates; // made first, one beat each
        Window beat;
        int beatClass;
        bool premature, clean;
        int expected; // template index given
        int classAfter;
        int countAfter;
    };
    const Window window(300, 128);
    const Case cases[] = {
        {"identical beat joins", {{r80, kBeatNormal}}, r80, kBeatNormal, false, true, 0, kBeatNormal, 1},
        {"a baseline shifted by 20 does not count",
         {{r80, kBeatNormal}},
         Qrs({{0, 80}}, 148),
         kBeatNormal,
         false,
         true,
         0,
         kBeatNormal,
         1},
        {"4 samples early still joins",
         {{r80, kBeatNormal}},
         Qrs({{-4, 80}}),
         kBeatNormal,
         false,
         true,
         0,
         kBeatNormal,
         1},
        {"4 samples late still joins",
         {{r80, kBeatNormal}},
         Qrs({{4, 80}}),
         kBeatNormal,
         false,
         true,
         0,
         kBeatNormal,
         1},
        {"5 samples off is another shape",
         {{r80, kBeatNormal}},
         Qrs({{5, 80}}),
         kBeatNormal,
         false,
         true,
         1,
         kBeatNormal,
         2},
        {"a little more than half the height matches",
         {{r80, kBeatNormal}},
         Qrs({{0, 41}}),
         kBeatNormal,
         false,
         true,
         0,
         kBeatNormal,
         1},
        {"half the height makes a new template",
         {{r80, kBeatNormal}},
         Qrs({{0, 40}}),
         kBeatNormal,
         false,
         true,
         1,
         kBeatNormal,
         2},
        {"tie goes to the lower index",
         {{Qrs({{0, 72}}), kBeatNormal}, {Qrs({{0, 72}}), kBeatNormal}},
         r80,
         kBeatNormal,
         false,
         true,
         0,
         kBeatNormal,
         2},
        {"a strictly closer later template wins",
         {{Qrs({{0, 60}}), kBeatNormal}, {Qrs({{0, 76}}), kBeatNormal}},
         r80,
         kBeatNormal,
         false,
         true,
         1,
         kBeatNormal,
         2},
        {"a PVC shaped like a Normal template is a Normal beat",
         {{r80, kBeatNormal}},
         r80,
         kBeatPvc,
         false,
         true,
         0,
         kBeatNormal,
         1},
        {"a Normal beat like a Normal and a PVC template stays Normal",
         {{pvcShape, kBeatPvc}, {r80, kBeatNormal}},
         r80,
         kBeatNormal,
         false,
         true,
         1,
         kBeatNormal,
         2},
        {"a Normal beat unlike the Normal templates but like a PVC template is a PVC",
         {{r80, kBeatNormal}, {pvcShape, kBeatPvc}},
         pvcShape,
         kBeatNormal,
         false,
         true,
         1,
         kBeatPvc,
         2},
        {"among noise a shape unlike the Normal templates is Noise",
         {{r80, kBeatNormal}, {pvcShape, kBeatPvc}},
         pvcShape,
         kBeatNormal,
         true,
         false,
         2,
         kBeatNoise,
         3},
        {"halfway between a Normal and a PVC template it stays Normal and starts no template",
         {{r80, kBeatNormal}, {pvcTall, kBeatPvc}},
         Qrs({{0, 80}, {2, -40}, {3, -40}}),
         kBeatNormal,
         false,
         true,
         0,
         kBeatNormal,
         2},
        // A couplet's second PVC among others.
        {"an early beat like a Normal template but nearer a PVC one is a PVC",
         {{normalBroad, kBeatNormal}, {pvcNear, kBeatPvc}},
         nearerThePvc,
         kBeatNormal,
         true,
         true,
         1,
         kBeatPvc,
         2},
        {"the same in time stays Normal",
         {{normalBroad, kBeatNormal}, {pvcNear, kBeatPvc}},
         nearerThePvc,
         kBeatNormal,
         false,
         true,
         0,
         kBeatNormal,
         2},
        {"an early beat about as near to both stays Normal",
         {{normalBroad, kBeatNormal}, {pvcNear, kBeatPvc}},
         asNearToBoth,
         kBeatNormal,
         true,
         true,
         0,
         kBeatNormal,
         2},
        {"a PVC's shape with noise after it, in time, is no PVC",
         {{r80, kBeatNormal}, {pvcShape, kBeatPvc}},
         pvcShapeNoisy,
         kBeatNormal,
         false,
         true,
         0,
         kBeatNormal,
         2},
        {"the same, early, is a PVC",
         {{r80, kBeatNormal}, {pvcShape, kBeatPvc}},
         pvcShapeNoisy,
         kBeatNormal,
         true,
         true,
         1,
         kBeatPvc,
         2},
        {"a noisy PVC of a new shape is Noise",
         {{r80, kBeatNormal}, {pvcShape, kBeatPvc}},
         Qrs({{0, -60}, {12, 8}, {16, -8}}),
         kBeatPvc,
         false,
         true,
         2,
         kBeatNoise,
         3},
        {"an early beat unlike every template starts a PVC template",
         {{r80, kBeatNormal}},
         pvcShape,
         kBeatNormal,
         true,
         true,
         1,
         kBeatPvc,
         2},
        {"so does one a little noisy (a sum of 16), as the PVC it is",
         {{r80, kBeatNormal}},
         Qrs({{0, 40}, {3, -60}, {4, -60}, {5, -60}, {13, 4}}),
         kBeatNormal,
         true,
         true,
         1,
         kBeatPvc,
         2},
        {"one in time starts a Normal template",
         {{r80, kBeatNormal}},
         pvcShape,
         kBeatNormal,
         false,
         true,
         1,
         kBeatNormal,
         2},
        {"a noisy early beat unlike every template is Noise",
         {{r80, kBeatNormal}},
         Qrs({{0, 80}, {11, 40}, {13, 40}, {15, 40}, {17, 40}, {19, 40}, {21, 40}}),
         kBeatNormal,
         true,
         true,
         1,
         kBeatNoise,
         2},
        {"before any Normal template an early beat is Normal",
         {{pvcShape, kBeatPvc}},
         r80,
         kBeatNormal,
         true,
         true,
         1,
         kBeatNormal,
         2},
        {"Noise goes to the last Noise template",
         {{r80, kBeatNoise}, {pvcShape, kBeatNoise}, {r80, kBeatNormal}, {Qrs({{9, 90}}), kBeatNoise}},
         r80,
         kBeatNoise,
         false,
         true,
         3,
         kBeatNoise,
         4},
    };
    for (const Case& c : cases) {
        auto set = std::make_unique<CTemplate>();
        for (const auto& [q, cls] : c.templates)
            set->AddTemplate(WindowOf(q).data(), 80, cls);
        CTemplateMatcher matcher(*set);
        const int before = set->GetBeatCount(c.expected);
        const CTemplateMatcher::Match m =
            matcher.MatchOrCreate(window.data(), 80, c.beatClass, {c.beat.data(), c.premature, c.clean});
        EXPECT_EQ(m.templateIndex, c.expected) << c.what;
        EXPECT_EQ(m.beatClass, c.classAfter) << c.what;
        EXPECT_EQ(set->GetClass(m.templateIndex), c.classAfter) << c.what;
        EXPECT_EQ(set->GetTemplateCount(), c.countAfter) << c.what;
        EXPECT_EQ(set->GetBeatCount(m.templateIndex), before + 1) << c.what;
    }
}

// A window whose R peak is not known is compared where the detector puts its
// R peak: a third of the way in.
TEST(CTemplateMatcher, AWindowIsComparedAtTheRPeakTheDetectorGivesIt)
{
    auto windowWithR = [](int r) {
        Window w(300, 128);
        w[static_cast<std::size_t>(r)] = 180;
        return w;
    };
    auto set = std::make_unique<CTemplate>();
    CTemplateMatcher matcher(*set);
    EXPECT_EQ(matcher.MatchOrCreate(windowWithR(28).data(), 80, kBeatNormal), 0);
    EXPECT_EQ(matcher.MatchOrCreate(windowWithR(35).data(), 100, kBeatNormal), 0);
    EXPECT_EQ(matcher.MatchOrCreate(windowWithR(25).data(), 100, kBeatNormal), 1);
    // A template read from a file is compared in the same way.
    Archive ar = Archive::Storing();
    set->Serialize(ar);
    CTemplate back;
    Archive in = Archive::Loading(ar.TakeBytes());
    ASSERT_EQ(back.Load(in), "");
    EXPECT_EQ(CTemplateMatcher(back).MatchOrCreate(windowWithR(31).data(), 90, kBeatNormal), 0);
}

// The shapes the matcher keeps follow the set: a template added after the
// matching began takes its beats, and a set read anew is matched by the
// templates read, not by those it held before.
TEST(CTemplateMatcher, FollowsTheTemplatesItsSetHolds)
{
    auto windowWith = [](int height) {
        Window w(300, 128);
        w[28] = static_cast<std::uint8_t>(128 + height);
        return w;
    };
    const Window up = windowWith(80), down = windowWith(-80);
    auto set = std::make_unique<CTemplate>();
    CTemplateMatcher matcher(*set);
    ASSERT_EQ(matcher.MatchOrCreate(up.data(), 80, kBeatNormal), 0);
    ASSERT_EQ(set->AddTemplate(down.data(), 80, kBeatNormal), 1);
    EXPECT_EQ(matcher.MatchOrCreate(down.data(), 80, kBeatNormal), 1);
    EXPECT_EQ(set->GetTemplateCount(), 2);

    CTemplate other;
    other.AddTemplate(down.data(), 80, kBeatNormal);
    Archive ar = Archive::Storing();
    other.Serialize(ar);
    Archive in = Archive::Loading(ar.TakeBytes());
    ASSERT_EQ(set->Load(in), "");
    ASSERT_EQ(set->GetTemplateCount(), 1);
    EXPECT_EQ(matcher.MatchOrCreate(down.data(), 80, kBeatNormal), 0);
    EXPECT_EQ(matcher.MatchOrCreate(up.data(), 80, kBeatNormal), 1); // unlike the one read
    EXPECT_EQ(set->GetTemplateCount(), 2);
}

// A PVC the detector told by its intervals but shaped like a Normal template
// is Normal, and a Normal beat near that shape stays Normal.
TEST(CTemplateMatcher, APvcShapedLikeTheNormalMakesNoPvc)
{
    auto set = std::make_unique<CTemplate>();
    CTemplateMatcher matcher(*set);
    const Window window(300, 128);
    set->AddTemplate(WindowOf(Qrs({{0, 80}})).data(), 80, kBeatNormal);
    const Window likeNormal = Qrs({{0, 80}, {1, 30}});
    // The detector's PVC of the Normal's shape is a Normal beat of its
    // template and starts no PVC template.
    const CTemplateMatcher::Match pvc =
        matcher.MatchOrCreate(window.data(), 80, kBeatPvc, {likeNormal.data(), true, true});
    EXPECT_EQ(pvc.templateIndex, 0);
    EXPECT_EQ(pvc.beatClass, kBeatNormal);
    EXPECT_EQ(set->GetTemplateCount(), 1);
    const Window beat = Qrs({{0, 80}, {1, 60}});
    const CTemplateMatcher::Match m =
        matcher.MatchOrCreate(window.data(), 80, kBeatNormal, {beat.data(), false, true});
    EXPECT_EQ(m.beatClass, kBeatNormal);
}

TEST(CTemplateMatcher, NewTemplatesKeepAtMost300SamplesAndAreAnnounced)
{
    auto set = std::make_unique<CTemplate>();
    CTemplateMatcher matcher(*set);
    std::vector<int> announced;
    set->SetTemplateCountListener([&](int n) { announced.push_back(n); });

    Window longBeat(400, 90);
    EXPECT_EQ(matcher.MatchOrCreate(longBeat.data(), 400, kBeatPvc), 0);
    EXPECT_EQ(set->GetLength(0), 300);
    EXPECT_EQ(set->GetClass(0), kBeatPvc);
    EXPECT_EQ(set->GetBeatCount(0), 1);
    EXPECT_EQ(matcher.MatchOrCreate(longBeat.data(), 400, kBeatPvc), 0);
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

TEST(CTemplateMatcher, AFullSetGivesBeatsOnlyTemplatesThatAreSaved)
{
    auto set = std::make_unique<CTemplate>();
    CTemplateMatcher matcher(*set);
    // 2,000 shapes: every sample at 0 or 255 by a fixed pseudo-random bit.
    std::uint32_t state = 12345;
    for (int t = 0; t < 2000; ++t) {
        Window w(300, 0);
        for (int k = 0; k < 300; ++k) {
            state = state * 1664525u + 1013904223u;
            w[static_cast<std::size_t>(k)] = (state >> 31) ? 255 : 0;
        }
        ASSERT_EQ(set->AddTemplate(w.data(), 300, kBeatNormal), t);
    }
    EXPECT_EQ(set->GetTemplateCount(), 2000);

    const Window far(300, 255);
    const int t = matcher.MatchOrCreate(far.data(), 300, kBeatNormal);
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 2000);
    EXPECT_EQ(set->GetBeatCount(t), 2);
    EXPECT_EQ(matcher.MatchOrCreate(far.data(), 300, kBeatPvc), -1); // nothing compatible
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

// A beat count read from a file may stand at the largest int; matching more
// beats to that template keeps it there instead of running over.
TEST(CTemplateMatcher, ABeatCountAtItsLimitStaysThere)
{
    Archive file = Archive::Storing();
    file.WriteFloat(6.5f);
    for (int v : {1, static_cast<int>(kBeatNormal), INT_MAX, 100})
        file.WriteInt(v);
    const Window flat(100, 128);
    file.WriteBytes(flat.data(), flat.size());
    CTemplate t;
    Archive a = Archive::Loading(file.TakeBytes());
    ASSERT_EQ(t.Load(a), "");
    ASSERT_EQ(t.GetBeatCount(0), INT_MAX);
    std::uint8_t beat[300];
    std::fill(std::begin(beat), std::end(beat), 128);
    CTemplateMatcher matcher(t);
    EXPECT_EQ(matcher.MatchOrCreate(beat, 100, kBeatNormal), 0);
    EXPECT_EQ(matcher.MatchOrCreate(beat, 100, kBeatNormal), 0);
    EXPECT_EQ(t.GetBeatCount(0), INT_MAX);
}

} // namespace
