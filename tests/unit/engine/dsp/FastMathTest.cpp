#include "engine/dsp/FastMath.h"
#include "engine/dsp/LibraryFloats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
float lane (halvane::FloatLanes x, int k)
{
    alignas (16) float values[4];
    _mm_store_ps (values, x.v);
    return values[k];
}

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

TEST (FastMath, Log2MatchesTheLibraryFromTinyToHugeInEveryLane)
{
    // Every mantissa around the fold at sqrt(2) and every exponent from 2^-40 to 2^40, in
    // lanes of different values so that a mix-up between lanes shows.
    for (int i = -400000; i <= 400000; i += 4)
    {
        float x[4];
        for (int k = 0; k < 4; ++k)
            x[k] = std::exp2 ((float) (i + k) * 1.0e-4f);
        const auto result = halvane::fastLog2 (_mm_setr_ps (x[0], x[1], x[2], x[3]));
        for (int k = 0; k < 4; ++k)
        {
            const auto exact = std::log2 ((double) x[k]);
            ASSERT_NEAR (lane (result, k), exact, 2.0e-7 + 6.0e-8 * std::abs (exact)) << x[k];
        }
    }

    const auto powers = halvane::fastLog2 (_mm_setr_ps (0.5f, 1.0f, 2.0f, 1024.0f));
    const float exponents[] = { -1.0f, 0.0f, 1.0f, 10.0f };
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (lane (powers, k), exponents[k]);
}
int ulpsApart (float a, float b)
{
    int32_t ia, ib;
    std::memcpy (&ia, &a, sizeof ia);
    std::memcpy (&ib, &b, sizeof ib);
    return std::abs (ia - ib);
}

TEST (FastMath, Exp2GivesTheLibrarysFloatAcrossThePitchesAndCutoffsItServes)
{
    // Pitches in semitones / 12 and cutoff shifts in octaves, densely, then the ends of the range.
    for (int i = -2000000; i <= 2000000; ++i)
    {
        const auto x = (float) i * 1.0e-5f;
#if defined (__GLIBC__)
        ASSERT_EQ (halvane::exp2Float (x), std::exp2 (x)) << x; // the same method, so the same float
#else
        ASSERT_LE (ulpsApart (halvane::exp2Float (x), std::exp2 (x)), 1) << x;
#endif
    }

    for (const auto x : { -125.9f, -60.0f, 60.0f, 125.9f, -130.0f, 200.0f })
        EXPECT_LE (ulpsApart (halvane::exp2Float (x), std::exp2 (x)), 1) << x;
}

TEST (FastMath, Exp2InLanesGivesWhatEachLaneGivesAlone)
{
    for (int i = -2000000; i <= 2000000; i += 4)
    {
        const float x[] = { (float) i * 1.0e-5f, (float) (i + 1) * 1.0e-5f, (float) (i + 2) * 1.0e-5f, (float) (i + 3) * 1.0e-5f };
        const auto lanes = halvane::exp2FloatLanes (_mm_loadu_ps (x));
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ (lane (lanes, k), halvane::exp2Float (x[k])) << x[k];
    }

    // A lane beyond the table's range takes the library's call without changing the others.
    const auto mixed = halvane::exp2FloatLanes (_mm_setr_ps (0.3f, 130.0f, -125.9f, -200.0f));
    for (const auto& [k, x] : { std::pair { 0, 0.3f }, { 1, 130.0f }, { 2, -125.9f }, { 3, -200.0f } })
        EXPECT_EQ (lane (mixed, k), halvane::exp2Float (x)) << x;
}

TEST (FastMath, TanGivesTheLibrarysFloatOverTheFiltersRange)
{
    // Every 40th float from the lowest cutoff at the highest rate up to 0.45 of the rate, past
    // pi/4 where it reduces, and past 0.6744 where the kernel turns.
    uint32_t first, last;
    const auto low = 1.0e-4f, high = 1.4149f;
    std::memcpy (&first, &low, sizeof first);
    std::memcpy (&last, &high, sizeof last);

    for (auto bits = first; bits <= last; bits += 40)
    {
        float x;
        std::memcpy (&x, &bits, sizeof x);
#if defined (__GLIBC__)
        ASSERT_EQ (halvane::tanFloat (x), std::tan (x)) << x;
#else
        ASSERT_LE (ulpsApart (halvane::tanFloat (x), std::tan (x)), 1) << x;
#endif
    }

    for (const auto x : { 0.0f, -0.5f, 1.5f, 3.0f })
        EXPECT_EQ (halvane::tanFloat (x), std::tan (x)) << x;
}

TEST (FastMath, TanInLanesGivesWhatEachLaneGivesAlone)
{
    // Every 40th float of the same range, four at a time from across it, so that
    // the lanes of one call take different ways; then lanes that go one by one: out of the range,
    // and next to pi/4 from above, where the kernel turns at a near-zero argument.
    uint32_t first, last;
    const auto low = 1.0e-4f, high = 1.4149f;
    std::memcpy (&first, &low, sizeof first);
    std::memcpy (&last, &high, sizeof last);
    const auto quarter = (last - first) / 4;

    for (auto bits = first; bits <= first + quarter; bits += 40)
    {
        float x[4];
        for (uint32_t k = 0; k < 4; ++k)
        {
            const auto b = bits + k * quarter;
            std::memcpy (&x[k], &b, sizeof b);
        }
        const auto lanes = halvane::tanFloatLanes (_mm_loadu_ps (x));
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ (lane (lanes, k), halvane::tanFloat (x[k])) << x[k];
    }

    for (const auto& x : { std::array { 0.3f, 0.0f, 1.0f, 1.5f }, std::array { 0.78539819f, 0.7854f, 0.2f, 1.2f } })
    {
        const auto lanes = halvane::tanFloatLanes (_mm_loadu_ps (x.data()));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (lane (lanes, k), halvane::tanFloat (x[(size_t) k])) << x[(size_t) k];
    }
}

} // namespace
