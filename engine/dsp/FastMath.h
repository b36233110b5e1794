#pragma once

#include "engine/dsp/simd/FloatLanes.h"

#include <algorithm>

// Per-sample functions for the hot loops, where a library call per sample costs more than the
// rest of the loop. Each stays within a few units in the last place of float precision.
namespace halvane
{

/** sin(x) for x in [0, 2 pi], within 3e-7 of the exact value. */
inline float fastSin (float radians) noexcept
{
    constexpr auto pi = 3.14159265358979f;

    // sin(x) = -sin(x - pi), folded into [-pi/2, pi/2] where the series converges fast.
    // Folded with min and max rather than branches, so that loops over several phases vectorise.
    auto x = radians - pi;
    x = std::min (x, pi - x);
    x = std::max (x, -pi - x);

    const auto x2 = x * x;
    const auto series = x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f
                          + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
    return -series;
}

/** tanh(x) for any x, within 4e-7 of the exact value: a rational fit in x^2, past whose range
    tanh is 1 to float precision. */
inline float fastTanh (float x) noexcept
{
    constexpr auto limit = 7.90531110763549805f;
    x = std::min (std::max (x, -limit), limit);
    const auto x2 = x * x;

    auto p = -2.76076847742355e-16f;
    p = p * x2 + 2.00018790482477e-13f;
    p = p * x2 - 8.60467152213735e-11f;
    p = p * x2 + 5.12229709037114e-08f;
    p = p * x2 + 1.48572235717979e-05f;
    p = p * x2 + 6.37261928875436e-04f;
    p = p * x2 + 4.89352455891786e-03f;

    auto q = 1.19825839466702e-06f;
    q = q * x2 + 1.18534705686654e-04f;
    q = q * x2 + 2.26843463243900e-03f;
    q = q * x2 + 4.89352518554385e-03f;

    return x * p / q;
}

/** log2 of four positive normal values, each within 2e-7 of the exact value plus its float
    rounding: the exponent, and the series of atanh for the mantissa folded into
    [sqrt(1/2), sqrt(2)). */
inline FloatLanes fastLog2 (FloatLanes x) noexcept
{
    const auto bits = _mm_castps_si128 (x.v);
    const auto biased = _mm_srli_epi32 (bits, 23);
    const FloatLanes unfolded = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)),
                                                                _mm_set1_epi32 (0x3f800000)));
    const auto fold = _mm_cmpgt_ps (unfolded.v, _mm_set1_ps (1.41421356f));
    const FloatLanes mantissa = _mm_or_ps (_mm_and_ps (fold, (unfolded * 0.5f).v), _mm_andnot_ps (fold, unfolded.v));
    // A folded lane's mask is -1, which takes one more from the exponent's bias.
    const auto exponent = _mm_sub_epi32 (_mm_sub_epi32 (biased, _mm_set1_epi32 (127)), _mm_castps_si128 (fold));

    constexpr auto twoOverLn2 = 2.88539008177792681f;
    const FloatLanes s = _mm_div_ps ((mantissa - 1.0f).v, (mantissa + 1.0f).v);
    const auto s2 = s * s;
    const auto series = s * twoOverLn2 * (1.0f + s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f)))));
    return FloatLanes (_mm_cvtepi32_ps (exponent)) + series;
}

} // namespace halvane
