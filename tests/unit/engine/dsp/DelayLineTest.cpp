/*
 * Checks that the delay line rounds its length up to a power of two, reads back from the newest
 * sample, interpolates between samples, and empties on clear.
 */
#include "engine/dsp/DelayLine.h"

#include <gtest/gtest.h>

namespace
{
using halvane::DelayLine;

TEST (DelayLine, RoundsUpToAPowerOfTwoAndReadsBackFromTheNewest)
{
    DelayLine line;
    line.prepare (11828);
    EXPECT_EQ (line.size(), 16384);

    for (auto sample : { 1.0f, 2.0f, 3.0f })
        line.write (sample);

    EXPECT_EQ (line.read (0), 3.0f);
    EXPECT_EQ (line.read (2), 1.0f);
    EXPECT_EQ (line.read (3), 0.0f);
    // A quarter of the way from the newest sample (3) toward the one before (2): 3 × 0.75 + 2 ×
    // 0.25 = 2.75.
    EXPECT_FLOAT_EQ (line.readInterpolated (0.25f), 2.75f);

    line.clear();
    line.write (4.0f);
    EXPECT_EQ (line.read (0), 4.0f);
    EXPECT_EQ (line.read (1), 0.0f);
}
} // namespace
