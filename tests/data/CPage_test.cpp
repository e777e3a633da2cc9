/*
 * Checks CPage, a list in which marked pages, arrhythmia events and operator strips share one
 * entry layout. Adders fill the list, getters and searches read it, and removing an entry closes
 * the gap. Get reads one entry back as a value, while Store turns the whole list into bytes, so
 * that two lists, or one list at two moments, can be compared at once. Positions count samples,
 * 100 to a second.
 */
#include "data/CPage.h"

#include "platform/Archive.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
    std::string comment;
    int position = 0, channel = 0, length = 0, edited = 0;
    std::string nameOrLabel;
};

// The arguments follow the order of GetPage, not that of Entry, whose name comes last. EXPECT is
// used because an entry must be returned even when the index is refused.
Entry Get(const CPage& p, int index)
{
    Entry e;
    EXPECT_TRUE(p.GetPage(index, e.comment, e.position, e.channel, e.nameOrLabel, e.length, e.edited));
    return e;
}

std::vector<std::uint8_t> Store(CPage& p)
{
    Archive ar = Archive::Storing();
    p.Serialize(ar);
    return ar.TakeBytes();
}

TEST(CPage, AddersFillTheEntryOfTheirKind)
{
    CPage p;
    ASSERT_TRUE(p.AddOneMinutePage(6000, 1));
    ASSERT_TRUE(p.AddFullDisclosurePage(0, 2, 30));
    ASSERT_TRUE(p.AddTwentySecondPage(2000, 0));
    ASSERT_TRUE(p.AddArrhythmiaPage("VTach", 12345));
    ASSERT_TRUE(p.AddOperatorStrip(700, 10, "Strip A"));
    // Refused although the list has room, and the count stays at 5.
    EXPECT_FALSE(p.AddFiveSecondPage(100));
    ASSERT_EQ(p.GetCount(), 5);

    struct Want {
        int index;
        const char* comment;
        int position, channel, length;
        const char* name;
    };
    // Fields that a kind does not use hold -1: an event has neither channel nor length, a strip
    // has no channel. Pages start with a single blank as their comment, events and strips with an
    // empty one.
    const Want wants[] = {{0, " ", 6000, 1, 1, ""},
                          {1, " ", 0, 2, 30, ""},
                          {2, " ", 2000, 0, 1, ""},
                          {3, "", 12345, -1, -1, "VTach"},
                          {4, "", 700, -1, 10, "Strip A"}};
    for (const Want& w : wants) {
        const Entry e = Get(p, w.index);
        EXPECT_EQ(e.comment, w.comment) << w.index;
        EXPECT_EQ(e.position, w.position) << w.index;
        EXPECT_EQ(e.channel, w.channel) << w.index;
        EXPECT_EQ(e.length, w.length) << w.index;
        EXPECT_EQ(e.nameOrLabel, w.name) << w.index;
        EXPECT_EQ(e.edited, 0) << w.index;
    }
    int idx[CPage::kMaxPages];
    ASSERT_EQ(p.GetIndexesOfKind(CPage::kArrhythmiaEvent, idx), 1);
    EXPECT_EQ(idx[0], 3);
}

TEST(CPage, FullListRefusesEveryAdderWithoutChange)
{
    CPage p;
    for (int i = 0; i < CPage::kMaxPages; ++i)
        ASSERT_TRUE(p.AddOneMinutePage(i * 6000, 0));
    // Comparing the stored bytes catches a refused adder that changed any stored field, not just
    // the count.
    const std::vector<std::uint8_t> before = Store(p);
    EXPECT_FALSE(p.AddOneMinutePage(1, 0));
    EXPECT_FALSE(p.AddFullDisclosurePage(1, 0, 10));
    EXPECT_FALSE(p.AddTwentySecondPage(1, 0));
    EXPECT_FALSE(p.AddArrhythmiaPage("SVE", 1));
    EXPECT_FALSE(p.AddOperatorStrip(1, 5, "x"));
    EXPECT_EQ(p.GetCount(), CPage::kMaxPages);
    EXPECT_EQ(Store(p), before);
}

TEST(CPage, RemoveShiftsDownAndFreesTheLastEntry)
{
    CPage p;
    p.AddOneMinutePage(100, 0);
    p.AddOneMinutePage(200, 1);
    p.AddOneMinutePage(300, 2);
    p.RemovePage(0);
    ASSERT_EQ(p.GetCount(), 2);
    EXPECT_EQ(Get(p, 0).position, 200);
    EXPECT_EQ(Get(p, 1).position, 300);
    std::string s;
    int a, b, c, d;
    // Index 2 held the third page before the removal. s is passed twice because the outputs do not
    // matter here.
    EXPECT_FALSE(p.GetPage(2, s, a, b, s, c, d));
    p.RemovePage(5); // out of range: ignored
    EXPECT_EQ(p.GetCount(), 2);
}

TEST(CPage, FindTrimsTrailingBlanksAndLabelsFollowTheName)
{
    CPage p;
    p.AddArrhythmiaPage("VTach ", 500);
    // An event is stored with -1 as channel and length, so the search passes -1 for both.
    EXPECT_EQ(p.FindPage(CPage::kArrhythmiaEvent, 500, -1, "VTach", -1), 0);
    EXPECT_EQ(Get(p, 0).nameOrLabel, "VTach"); // the stored name lost its blank
    EXPECT_EQ(p.FindPage(CPage::kArrhythmiaEvent, 500, -1, "vtach", -1), -1);
    EXPECT_EQ(p.FindPage(CPage::kArrhythmiaEvent, 501, -1, "VTach", -1), -1);

    p.SetPrintLabel(0, "Run of VT");
    EXPECT_EQ(Get(p, 0).edited, 1);
    EXPECT_EQ(Get(p, 0).nameOrLabel, "Run of VT");
    // The edited flag tells whether the label differs from the name, not whether SetPrintLabel was
    // called, so setting the name again clears it.
    p.SetPrintLabel(0, "VTach");
    EXPECT_EQ(Get(p, 0).edited, 0);
    EXPECT_EQ(Get(p, 0).nameOrLabel, "VTach");
}

TEST(CPage, StripsWhollyInsideTheWindow)
{
    CPage p;
    p.AddOperatorStrip(6000, 10, "a");  // 6,000..7,000
    p.AddOperatorStrip(11000, 10, "b"); // ends at 12,000: inside
    p.AddOperatorStrip(11500, 10, "c"); // ends at 12,500: outside
    p.AddOperatorStrip(5999, 1, "d");   // starts before
    p.AddOneMinutePage(6000, 0);
    int starts[CPage::kMaxPages], ends[CPage::kMaxPages];
    // A window of 60 s from 6000 runs to 12000, and an end exactly there still counts. The
    // one-minute page at 6000 is no strip and is left out.
    ASSERT_EQ(p.GetStripsInWindow(6000, 60, starts, ends), 2);
    EXPECT_EQ(starts[0], 6000);
    EXPECT_EQ(ends[0], 7000);
    EXPECT_EQ(starts[1], 11000);
    EXPECT_EQ(ends[1], 12000);
}

TEST(CPage, BlockRoundTripAndOldVersion)
{
    CPage p;
    p.AddOneMinutePage(6000, 1);
    p.AddOperatorStrip(700, 10, "Strip");
    p.SetComment(0, "ST depression");
    p.SetPrintLabel(1, "Label");
    const std::vector<std::uint8_t> bytes = Store(p);
    CPage q;
    Archive in = Archive::Loading(bytes);
    q.Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(Store(q), bytes);
    EXPECT_EQ(q.GetComment(0), "ST depression");

    CPage empty;
    // An empty list is the float version and the int count, four bytes each.
    EXPECT_EQ(Store(empty).size(), 8u);

    // A block older than 1.0 holds nothing beyond its version.
    Archive old = Archive::Storing();
    old.WriteFloat(0.5f);
    Archive oldIn = Archive::Loading(old.TakeBytes());
    // q still holds two entries, so loading has to clear them even when the block brings none.
    q.Serialize(oldIn);
    EXPECT_EQ(q.GetCount(), 0);
}

TEST(CPage, LoadRefusesImpossibleCounts)
{
    for (int count : {-1, 101}) {
        Archive ar = Archive::Storing();
        // The version must be 1.0 or later, or the load would end before it reads the count.
        ar.WriteFloat(6.5f);
        ar.WriteInt(count);
        CPage p;
        Archive in = Archive::Loading(ar.TakeBytes());
        EXPECT_THROW(p.Serialize(in), ArchiveError) << count;
    }
}

} // namespace
