#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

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

/** log2(x) for any positive normal x, within 2e-7 of the exact value plus its float rounding: the
    exponent, and the series of atanh for the mantissa folded into [sqrt(1/2), sqrt(2)). */
inline float fastLog2 (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    auto exponent = (int) (bits >> 23) - 127;
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float mantissa;
    std::memcpy (&mantissa, &bits, sizeof mantissa);

    if (mantissa > 1.41421356f)
    {
        mantissa *= 0.5f;
        ++exponent;
    }

    constexpr auto twoOverLn2 = 2.88539008177792681f;
    const auto s = (mantissa - 1.0f) / (mantissa + 1.0f);
    const auto s2 = s * s;
    const auto series = s * twoOverLn2 * (1.0f + s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f)))));
    return (float) exponent + series;
}

} // namespace halvane
