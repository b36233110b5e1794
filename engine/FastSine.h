#pragma once

namespace halvane
{

/** sin(x) for x in [0, 2 pi], within 3e-7 of the exact value, for the per-sample modulators and
    windows, where a library call per sample costs more than the rest of the loop. */
inline float fastSin (float radians) noexcept
{
    constexpr auto pi = 3.14159265358979f;
    constexpr auto halfPi = 1.57079632679490f;

    // sin(x) = -sin(x - pi), folded into [-pi/2, pi/2] where the series converges fast.
    auto x = radians - pi;

    if (x > halfPi)
        x = pi - x;
    else if (x < -halfPi)
        x = -pi - x;

    const auto x2 = x * x;
    const auto series = x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f
                          + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
    return -series;
}

} // namespace halvane
