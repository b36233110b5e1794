#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (FastMath, SineMatchesTheLibraryOverAFullTurn)
{
    for (int i = 0; i <= 100000; ++i)
    {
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

    EXPECT_FLOAT_EQ (halvane::fastTanh (1.0e-20f), 1.0e-20f);
}
} // namespace
