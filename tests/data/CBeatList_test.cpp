/*
 * Checks a beat list through its public calls: adding, looking up, relabelling, excluding by the
 * minute and carrying beats through a file. Bytes builds a file image in memory and LoadInto feeds
 * it to a list, which lets old and damaged files be spelled out as plain integers; Beat then
 * fetches single beats for comparison. The last test works on files in a scratch folder and counts
 * the messages that reach the user.
 */
#include "data/CBeatList.h"

#include "platform/Archive.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The beat count is simply the first of the ints, so a test can state one that disagrees with the
// records behind it. Bytes({}) stops after the four version bytes, without a count.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> ints, float version = 6.5f)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(version);
    for (int v : ints)
        ar.WriteInt(v);
    return ar.TakeBytes();
}

// Returns the problem text of Load; empty means the image was read without complaint. The bytes
// come in by value, so a caller can use the same case again after this copy has been moved into
// the archive.
std::string LoadInto(CBeatList& list, std::vector<std::uint8_t> bytes)
{
    Archive ar = Archive::Loading(std::move(bytes));
    return list.Load(ar);
}

// A failed lookup is recorded with its index but does not stop the test: EXPECT_TRUE carries on
// and the node is returned as it was constructed.
BeatNode Beat(const CBeatList& list, int index)
{
    BeatNode b;
    EXPECT_TRUE(list.GetBeat(index, b)) << index;
    return b;
}

TEST(CBeatList, BeatFileImageKeepsFieldOrderAndRoundTrips)
{
    CBeatList list;
    list.AddBeat(/*template*/ 4, kBeatNormal, /*position*/ 1000, /*rr*/ 80, /*saved*/ kBeatNormal);
    list.AddBeat(-1, kBeatNoise, 6000, 600, kBeatNoise);
    list.AddBeat(7, kBeatPvc, 7000, 92, kBeatPvc);

    Archive ar = Archive::Storing();
    list.Serialize(ar);
    // class, template, RR, position, saved class: not AddBeat's argument order.
    const auto expected = Bytes({3, 10, 4, 80, 1000, 10, 0, -1, 600, 6000, 0, 3, 7, 92, 7000, 3});
    ASSERT_EQ(ar.Bytes(), expected);
    // The version 6.5 is the float 0x40D00000. Byte 0 being 0x00 and byte 3 being 0x40 pins the
    // low byte first, which comparing two archives could not show.
    EXPECT_EQ(ar.Bytes()[0], 0x00);
    EXPECT_EQ(ar.Bytes()[3], 0x40);

    CBeatList back;
    EXPECT_EQ(LoadInto(back, ar.TakeBytes()), "");
    ASSERT_EQ(back.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        BeatNode a = Beat(list, i), b = Beat(back, i);
        EXPECT_EQ(b.index, i);
        EXPECT_EQ(b.beatClass, a.beatClass);
        EXPECT_EQ(b.templateIndex, a.templateIndex);
        EXPECT_EQ(b.position, a.position);
        EXPECT_EQ(b.rr, a.rr);
    }
    // The image has no field for the noise figures, so loading has to rebuild them. Only the
    // second beat is Noise, which leaves its RR of 600 as the total.
    EXPECT_EQ(back.GetNoiseBeatCount(), 1);
    EXPECT_EQ(back.GetNoiseTime(), 600);
}

TEST(CBeatList, OldVersionRecordsAndNoiseTotals)
{
    // Version 1.5: 16-byte records, saved class = class.
    CBeatList list;
    // Four integers per beat here: class, template, RR, position. The third beat has an RR of -1,
    // and the total of 600 + 600 = 1200 below shows that a negative length adds nothing.
    EXPECT_EQ(LoadInto(list, Bytes({3, 0, -1, 600, 0, 0, -1, 600, 6000, 0, -1, -1, 12000}, 1.5f)), "");
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetNoiseBeatCount(), 3);
    EXPECT_EQ(list.GetNoiseTime(), 1200);
    // Saved class = class: restoring leaves the Noise beats Noise.
    list.ExcludeMinutes(false, 0, 10);
    EXPECT_EQ(Beat(list, 0).beatClass, kBeatNoise);

    // Damaged windows of Noise beats cannot carry the total past what an int holds.
    CBeatList huge;
    EXPECT_EQ(
        LoadInto(huge, Bytes({3, 0, -1, 0x7fffffff, 0, 0, -1, 0x7fffffff, 6000, 0, -1, 600, 12000}, 1.5f)),
        "");
    // Two windows of 0x7fffffff and one of 600 stop at the largest int instead of wrapping to a
    // negative total.
    EXPECT_EQ(huge.GetNoiseTime(), 0x7fffffff);

    // A count of 0 is the empty list a save writes.
    CBeatList none;
    EXPECT_EQ(LoadInto(none, Bytes({0})), "");
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(CBeatList, DamagedFilesKeepWhatCouldBeReadAndSaySo)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int beats;
    };
    // The count says 3, but the third record ends after its class and template, so two beats
    // remain.
    auto truncated = Bytes({3, 10, 0, 80, 100, 10, 10, 0, 81, 200, 10, 10, 0});
    Case cases[] = {
        {"record cut short", truncated, 2},
        {"absurd count", Bytes({0x7fffffff, 10, 0, 80, 100, 10}), 1},
        {"template index past the slots", Bytes({2, 10, 2000, 80, 100, 10, 10, -2, 80, 200, 10}), 2},
        {"version only", Bytes({}), 0},
        {"version below 1.0", Bytes({1, 10, 0, 80, 100}, 0.5f), 0},
        {"not a number for a version", Bytes({1, 10, 0, 80, 100}, std::nanf("")), 0},
        {"negative count", Bytes({-5}), 0},
    };
    for (Case& c : cases) {
        CBeatList list;
        const std::string problem = LoadInto(list, c.bytes);
        EXPECT_FALSE(problem.empty()) << c.what;
        EXPECT_EQ(list.GetCount(), c.beats) << c.what;
        for (int i = 0; i < list.GetCount(); ++i) {
            const int t = Beat(list, i).templateIndex;
            // The beats with template 2000 and -2 are kept rather than dropped, but their index
            // has to end up between -1 and 1999.
            EXPECT_TRUE(t >= -1 && t < 2000) << c.what;
        }
        // Serialize reports the same damage by throwing where Load returns text. The beats read
        // before the throw stay in the list for a caller that catches the error.
        CBeatList thrown;
        Archive ar = Archive::Loading(c.bytes);
        EXPECT_THROW(thrown.Serialize(ar), ArchiveError) << c.what;
        EXPECT_EQ(thrown.GetCount(), c.beats) << c.what;
    }

    testsupport::ScratchDir dir;
    CBeatList list;
    std::string problem;
    EXPECT_FALSE(list.ReadBeatFile(dir.file("missing.bit"), &problem));
    EXPECT_FALSE(problem.empty());
}

TEST(CBeatList, LookUpsAndTheSharedCursor)
{
    CBeatList list;
    BeatNode untouched;
    untouched.index = 77;
    list.GetNext(untouched);
    EXPECT_EQ(untouched.index, 77);
    // An empty list answers 0, not -1, so the result alone does not prove that a beat exists.
    EXPECT_EQ(list.GetLastIndex(), 0);

    list.AddBeat(0, kBeatNormal, 100, 80, kBeatNormal);
    EXPECT_EQ(list.GetBeatsOfTemplate(0), std::vector<int>{0}); // a one-beat list has its beat
    list.AddBeat(1, kBeatPvc, 180, 90, kBeatNormal);
    list.AddBeat(0, kBeatNormal, 270, 80, kBeatPvc);
    EXPECT_EQ(list.GetLastIndex(), 2);

    std::vector<int> seen;
    // One call more than there are beats: the fourth GetNext wraps round to beat 0.
    for (int i = 0; i <= list.GetCount(); ++i) {
        BeatNode b;
        list.GetNext(b);
        seen.push_back(b.index);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));

    EXPECT_FALSE(list.GetBeat(3, untouched));
    EXPECT_FALSE(list.GetBeat(-1, untouched));
    EXPECT_EQ(untouched.index, 77);

    EXPECT_EQ(list.GetBeatsOfTemplate(0), (std::vector<int>{0, 2}));
    // No beat 5 exists. GetPositions skips it without closing the gap: slot 1 keeps its -1 and 270
    // still lands in slot 2.
    const int indices[] = {0, 5, 2};
    int positions[] = {-1, -1, -1};
    list.GetPositions(3, indices, positions);
    EXPECT_EQ(positions[0], 100);
    EXPECT_EQ(positions[1], -1);
    EXPECT_EQ(positions[2], 270);

    list.RelabelBeats(3, indices, kBeatPvc);
    EXPECT_EQ(Beat(list, 0).beatClass, kBeatPvc);
    EXPECT_EQ(Beat(list, 2).beatClass, kBeatPvc);
    // RelabelBeats leaves the template alone, while SetBeatClass below sets class and template
    // together.
    EXPECT_EQ(Beat(list, 2).templateIndex, 0);
    list.SetBeatClass(1, kBeatNormal, 5);
    EXPECT_EQ(Beat(list, 1).beatClass, kBeatNormal);
    EXPECT_EQ(Beat(list, 1).templateIndex, 5);
    list.SetBeatClass(9, kBeatNormal, 5); // no such beat: nothing
}

TEST(CBeatList, UnmarkingGivesEveryBeatBackItsOwnClass)
{
    CBeatList list;
    // The adder gives, as saved class, the class of the beat before.
    list.AddBeat(0, kBeatNormal, 59999, 80, kBeatNormal);
    // At 6000 samples a minute, minute 10 covers 60000 to 65999. The beats sit on both edges:
    // 59999 and 66000 stay out, so the end minute 11 is not part of the range.
    list.AddBeat(0, kBeatNormal, 60000, 80, kBeatNormal);
    list.AddBeat(1, kBeatNoise, 62000, 80, kBeatNormal);
    list.AddBeat(2, kBeatPvc, 65999, 80, kBeatNoise);
    list.AddBeat(0, kBeatNormal, 66000, 80, kBeatPvc);

    list.ExcludeMinutes(true, 10, 11);
    const int excluded[] = {kBeatNormal, kBeatNoise, kBeatNoise, kBeatNoise, kBeatNormal};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Beat(list, i).beatClass, excluded[i]) << i;

    // An overlapping mark of the same minute, then a save and a reload.
    list.ExcludeMinutes(true, 9, 11);
    // Beats 1 to 3 have now been marked twice. The second mark must not store the Noise of the
    // first as their own class, or the restore below would have nothing to go back to.
    EXPECT_EQ(Beat(list, 0).beatClass, kBeatNoise);
    Archive out = Archive::Storing();
    list.Serialize(out);
    CBeatList reloaded;
    EXPECT_EQ(LoadInto(reloaded, out.TakeBytes()), "");

    for (CBeatList* l : {&list, &reloaded}) {
        l->ExcludeMinutes(false, 9, 11);
        // Beat 3 returns as PVC although it was added with Noise as saved class, so marking has to
        // remember the class the beat had. Beat 2 was Noise before the marks and stays so.
        const int restored[] = {kBeatNormal, kBeatNormal, kBeatNoise, kBeatPvc, kBeatNormal};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Beat(*l, i).beatClass, restored[i]) << i;
    }

    // A beat relabelled while excluded keeps the user's label on restore.
    list.ExcludeMinutes(true, 10, 11);
    const int one[] = {3};
    list.RelabelBeats(1, one, kBeatNormal);
    list.ExcludeMinutes(false, 10, 11);
    EXPECT_EQ(Beat(list, 3).beatClass, kBeatNormal);
    EXPECT_EQ(Beat(list, 1).beatClass, kBeatNormal);
}

} // namespace

namespace {

TEST(CBeatList, FileHelpersTellTheUserWhenTheCallerDoesNotAsk)
{
    testsupport::ScratchDir dir;
    testsupport::FakeReporter reporter;
    CBeatList list;
    list.AddBeat(0, kBeatNormal, 100, 80, kBeatNormal);
    EXPECT_TRUE(list.WriteBeatFile(dir.file("t.bit")));
    EXPECT_FALSE(list.WriteBeatFile(dir.file("none/t.bit")));
    CBeatList back;
    EXPECT_TRUE(back.ReadBeatFile(dir.file("t.bit")));
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_FALSE(back.ReadBeatFile(dir.file("none.bit")));
    ASSERT_EQ(reporter.messages.size(), 2u);
    std::string problem;
    // Given a string to fill, the failure goes to the caller instead, and the message count stays
    // at the two from the failed write and the failed read.
    EXPECT_FALSE(back.ReadBeatFile(dir.file("none.bit"), &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(reporter.messages.size(), 2u);
}

} // namespace
