/*
 * Tests the 2048-bin min/max overview that SampleData builds from the mid of its stereo buffer.
 * Every pair includes zero, so a constant positive signal gives (0, value) and a negative one
 * gives (value, 0). A buffer shorter than 2048 frames repeats frames across bins, and an empty
 * buffer still yields 2048 zero pairs.
 */
#include "framework/SampleData.h"

#include <gtest/gtest.h>

namespace
{
// Writes the same value to both channels, so the mid signal equals that value.
ambient::SampleData withFrames (int frames, float value)
{
    ambient::SampleData data;
    data.buffer.setSize (2, frames);
    data.buffer.clear();
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < frames; ++k)
            data.buffer.setSample (c, k, value);
    return data;
}

TEST (SampleData, OverviewBinsShareFramesWhenTheBufferIsShort)
{
    auto data = withFrames (1000, 0.0f);
    for (int k = 0; k < 1000; ++k)
        data.buffer.setSample (0, k, (float) (k + 1)); // mid of frame k is (k + 1) / 2
    EXPECT_TRUE (data.overview.empty());
    data.buildOverview();
    ASSERT_EQ (data.overview.size(), 2048u);

    // Bins 0..2 see frame 0 only, bin 3 frame 1 (3 x 1000 / 2048 = 1).
    struct Case { size_t bin; float maximum; };
    // The last bin maps to frame 2047 × 1000 / 2048 = 999, whose mid is 1000 / 2 = 500.
    const Case cases[] = { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.5f }, { 3, 1.0f }, { 2047, 500.0f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (data.overview[c.bin].first, 0.0f) << c.bin;
        EXPECT_EQ (data.overview[c.bin].second, c.maximum) << c.bin;
    }
}

TEST (SampleData, OverviewPairsAlwaysSpanZero)
{
    auto constant = withFrames (4096, 0.5f);
    constant.buildOverview();
    for (const auto& [minimum, maximum] : constant.overview)
        ASSERT_TRUE (minimum == 0.0f && maximum == 0.5f);

    auto negative = withFrames (4096, -0.25f);
    negative.buildOverview();
    EXPECT_EQ (negative.overview[100], std::make_pair (-0.25f, 0.0f));

    auto empty = withFrames (0, 0.0f);
    empty.buildOverview();
    ASSERT_EQ (empty.overview.size(), 2048u);
    EXPECT_EQ (empty.overview[0], std::make_pair (0.0f, 0.0f));
}

TEST (SampleData, OverviewOfAMinuteAt96kHzReachesTheLastFrame)
{
    // 60 × 96000 is 5,760,000 frames, and times 2048 that exceeds the 32-bit int range. Only the
    // final frame is 1, so the last bin must reach it and the bin before must not.
    auto data = withFrames (60 * 96000, 0.0f);
    data.buffer.setSample (0, data.buffer.getNumSamples() - 1, 1.0f);
    data.buffer.setSample (1, data.buffer.getNumSamples() - 1, 1.0f);
    data.buildOverview();
    EXPECT_EQ (data.overview[2047].second, 1.0f);
    EXPECT_EQ (data.overview[2046].second, 0.0f);
}

} // namespace
