#include "engine/dsp/RepeatedSteps.h"

#include "engine/dsp/Xorshift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using halvane::stepRepeatedly;

uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** The accumulators that keep time in the engine: a phase in radians that wraps at 2 pi, a phase
    that runs down through 0..1, and a counter that wraps at a hold length. */
struct Accumulator
{
    const char* name;
    float low, high;
    float (*wrap) (float);
    float smallestStep, largestStep; // a step is drawn between these, with the sign of the first
    float start;                     // the largest starting value
};

float wrapTurn (float x) { return x >= 6.28318530717959f ? x - 6.28318530717959f : x; }
float wrapUnit (float x)
{
    if (x < 0.0f)
        x += 1.0f;
    return x >= 1.0f ? 0.0f : x;
}
float wrapHold (float x) { return x - 34.7f; }

TEST (StepRepeatedly, LandsBitForBitWhereTheLoopWouldForAnyCount)
{
    constexpr auto lowest = std::numeric_limits<float>::lowest();
    const Accumulator accumulators[] {
        { "reverb modulation phase", lowest, 6.28318530717959f, wrapTurn, 1.0e-5f, 2.0e-3f, 6.28f },
        { "shimmer window phase", 0.0f, 1.0f, wrapUnit, -1.0e-4f, -3.0e-2f, 0.999f },
        { "crush hold counter", lowest, 34.7f, wrapHold, 1.0f, 1.0f, 34.6f },
    };

    uint32_t seed = 4242;
    for (const auto& a : accumulators)
        for (int trial = 0; trial < 400; ++trial)
        {
            const auto step = a.smallestStep + (a.largestStep - a.smallestStep) * halvane::unitDraw (seed);
            // Starts at zero, on tiny values, and anywhere in the range.
            const auto draw = halvane::unitDraw (seed);
            const auto start = trial % 10 == 0 ? 0.0f : trial % 10 == 1 ? 1.0e-30f * draw : a.start * draw;
            const auto count = (int64_t) (trial % 3 == 0 ? 1 + trial : 1 + halvane::unitDraw (seed) * 200000.0f);

            auto looped = start;
            for (int64_t k = 0; k < count; ++k)
            {
                const auto sum = looped + step;
                looped = sum >= a.low && sum < a.high ? sum : a.wrap (sum);
            }

            const auto stepped = stepRepeatedly (start, step, count, a.low, a.high, a.wrap);
            ASSERT_EQ (bitsOf (stepped), bitsOf (looped))
                << a.name << ": " << count << " steps of " << step << " from " << start;
        }
}

TEST (StepRepeatedly, TakesTiesAndStepsTooSmallToMoveAsTheLoopDoes)
{
    struct Case
    {
        float start, step;
        int64_t count;
    };

    // From 1, a step of 2^-24 is half a unit: each sum is a tie, rounded to even. From 1 + one
    // unit, 2^-25 moves nothing at all. 3 x 2^-24 rounds up to two units, tied, from 1.5.
    for (const auto& c : { Case { 1.0f, 5.9604645e-8f, 1000 }, Case { 1.0000001f, 2.9802322e-8f, 1000 },
                           Case { 1.5f, 1.7881393e-7f, 100000 }, Case { 0.75f, -2.9802322e-8f, 5000 } })
    {
        auto looped = c.start;
        for (int64_t k = 0; k < c.count; ++k)
            looped = looped + c.step;

        const auto stepped = stepRepeatedly (c.start, c.step, c.count, std::numeric_limits<float>::lowest(),
                                             std::numeric_limits<float>::max(), [] (float x) { return x; });
        EXPECT_EQ (bitsOf (stepped), bitsOf (looped)) << c.start << " + " << c.count << " x " << c.step;
    }
}

} // namespace
