/*
 * Loads a short, an overlong and a missing recording file and checks that a day always comes out
 * at exactly kRecordingBytes or the load fails with a message.
 */
#include "SimulatedRecorderUnit.h"

#include <gtest/gtest.h>

#include "download/RecorderLinkBytes.h"
#include "platform/FileUtil.h"
#include "support/ScratchDir.h"

namespace {

TEST(SimulatedRecorderUnit, StreamsAWholeDayCutOrPaddedFromTheFile)
{
    testsupport::ScratchDir scratch;
    const std::string evg = scratch.file("short.evg");
    ASSERT_TRUE(WriteFileAtomic(evg, {1, 2, 3}));
    std::vector<std::uint8_t> day;
    ASSERT_TRUE(SimulatedRecorderUnit::LoadRecording(evg, day, nullptr));
    ASSERT_EQ(day.size(), RecorderLinkBytes::kRecordingBytes);
    EXPECT_EQ(day[2], 3);
    EXPECT_EQ(day[3], 0xFF); // padded with "no signal"
    EXPECT_EQ(day.back(), 0xFF);

    // `day` still holds the padded recording, so this load must replace it, not append, and drop
    // the 10 bytes over.
    std::vector<std::uint8_t> longer(RecorderLinkBytes::kRecordingBytes + 10, 7);
    ASSERT_TRUE(WriteFileAtomic(evg, longer));
    ASSERT_TRUE(SimulatedRecorderUnit::LoadRecording(evg, day, nullptr));
    EXPECT_EQ(day.size(), RecorderLinkBytes::kRecordingBytes);

    std::string error;
    EXPECT_FALSE(SimulatedRecorderUnit::LoadRecording(scratch.file("missing.evg"), day, &error));
    EXPECT_FALSE(error.empty());
    // Ten bytes handed over directly bypass LoadRecording's padding, so Open itself has to refuse
    // them.
    SimulatedRecorderUnit wrongSize(std::make_shared<std::vector<std::uint8_t>>(10));
    EXPECT_FALSE(wrongSize.Open(&error));
}

} // namespace
