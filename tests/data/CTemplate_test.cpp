/*
 * Stores a template set, compares the bytes with a hand-built image and loads them back.
 * TemplateFile builds the images, damaged ones included, so the expected bytes do not come from
 * Serialize itself. Load returns an empty text on success and a message on damage, while the
 * records read before the damage stay in the set. The last test drives one template's beat count
 * to its limit.
 */
#include "data/CTemplate.h"

#include "data/CBeatList.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// A record is class, beat count and length as ints, then one byte per sample. The count is passed
// apart from the records so that an image can promise more than it holds, or a negative number.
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
    // The second template shows that a new one starts with a beat count of 1.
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

    // The length of 305 is honest: all 305 bytes follow, so a reader that keeps 300 must still
    // skip 5 to reach the next record.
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
    // Damage ends the loading: with the negative beat count in the second of three records, the
    // intact third is not kept either.
    for (Case& c : cases) {
        CTemplate t;
        Archive a = Archive::Loading(c.bytes);
        EXPECT_EQ(!t.Load(a).empty(), c.damaged) << c.what;
        EXPECT_EQ(t.GetTemplateCount(), c.kept) << c.what;
    }
    // The record after an overlong one is read from the right place.
    CTemplate t;
    // Index 2 is the overlong record, so the order of the table matters here.
    Archive a = Archive::Loading(cases[2].bytes);
    t.Load(a);
    EXPECT_EQ(t.GetLength(0), 300);
    EXPECT_EQ(t.GetClass(1), kBeatPvc);
    EXPECT_EQ(t.CopyWaveform(1, out), 1);
    EXPECT_EQ(out[0], 77);
    // Version below 1.0 is no template file: nothing is loaded, and it is told.
    std::vector<std::uint8_t> old = TemplateFile(1, {{10, 1, 1, 5}});
    // 6.5f is stored as 00 00 d0 40; replacing the upper two bytes gives 0x3f000000.
    old[2] = 0x00, old[3] = 0x3f; // 0.5
    CTemplate none;
    Archive o = Archive::Loading(old);
    EXPECT_NE(none.Load(o), "");
    EXPECT_EQ(none.GetTemplateCount(), 0);
}

// The count of a template's beats: one more per beat, held at the largest
// int, and never written for an index outside the set.
TEST(CTemplate, CountsBeatsOfItsOwnTemplatesUpToTheLargestInt)
{
    auto set = std::make_unique<CTemplate>();
    const std::vector<std::uint8_t> wave(80, 128);
    ASSERT_EQ(set->AddTemplate(wave.data(), 80, kBeatNormal), 0);
    set->CountBeat(0);
    // The count was 1 after AddTemplate.
    EXPECT_EQ(set->GetBeatCount(0), 2);
    set->SetBeatCount(0, INT_MAX);
    set->CountBeat(0);
    EXPECT_EQ(set->GetBeatCount(0), INT_MAX);
    // Below the set, the first unused index, and one at the slot limit.
    for (int outside : {-1, 1, CTemplate::kSlots})
        set->CountBeat(outside);
    EXPECT_EQ(set->GetTemplateCount(), 1);
    EXPECT_EQ(set->GetBeatCount(0), INT_MAX);
}

} // namespace
