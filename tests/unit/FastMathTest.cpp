/*
 * Checks halvane's fast sine, tanh and log2 against the standard library in double precision. Each
 * sweeps a dense grid of inputs with an absolute error bound, and log2 adds a relative part to its
 * bound. Exact values are then pinned at saturation, at a tiny input and at powers of two.
 */
#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (FastMath, SineMatchesTheLibraryOverAFullTurn)
{
    for (int i = 0; i <= 100000; ++i)
    {
        // 100001 points from 0 to about 2π, both ends included.
        const auto x = 6.2831853f * (float) i / 100000.0f;
        ASSERT_NEAR (halvane::fastSin (x), std::sin ((double) x), 3.0e-7) << x;
    }
}

TEST (FastMath, TanhMatchesTheLibraryAndSaturatesAtOne)
{
    for (int i = -200000; i <= 200000; ++i)
    {
        const auto x = (float) i * 1.0e-4f;
        ASSERT_NEAR (halvane::fastTanh (x), std::tanh ((double) x), 4.0e-7) << x;
    }

    for (const auto x : { 9.0f, 1.0e6f, 1.0e30f })
    {
        EXPECT_FLOAT_EQ (halvane::fastTanh (x), 1.0f);
        EXPECT_FLOAT_EQ (halvane::fastTanh (-x), -1.0f);
    }

    // Near zero, tanh x equals x to float precision, so the result must keep the value and not
    // flush it to zero.
    EXPECT_FLOAT_EQ (halvane::fastTanh (1.0e-20f), 1.0e-20f);
}

TEST (FastMath, Log2MatchesTheLibraryFromTinyToHuge)
{
    // Every mantissa around the fold at sqrt(2) and every exponent from 2^-40 to 2^40.
    for (int i = -400000; i <= 400000; ++i)
    {
        // i * 1e-4 runs from -40 to 40, so x covers 2^-40 to 2^40 in steps of about 0.007 percent.
        const auto x = std::exp2 ((float) i * 1.0e-4f);
        const auto exact = std::log2 ((double) x);
        ASSERT_NEAR (halvane::fastLog2 (x), exact, 2.0e-7 + 6.0e-8 * std::abs (exact)) << x;
    }

    for (const auto x : { 0.5f, 1.0f, 2.0f, 1024.0f })
        EXPECT_FLOAT_EQ (halvane::fastLog2 (x), std::log2 (x));
}
} // namespace
