#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace halvane
{

/** 2^e as a double, for e within the range of normal doubles. */
inline double powerOfTwo (int e) noexcept
{
    const auto bits = (uint64_t) (e + 1023) << 52;
    double result;
    std::memcpy (&result, &bits, sizeof result);
    return result;
}

/** Where a float accumulator stands after count steps of `value = wrap (value + step)`,
    bit for bit as that loop would leave it, in a few operations however large count is.

    Phases and counters that advance by a fixed step every sample carry the rounding of every
    step, and that rounding is part of the sound. It is regular, though: while the value stays in
    one binade, every rounded sum lands the same whole number of units in the last place further
    on, so a run of such steps is one multiplication. The steps that cross into another binade, or
    that wrap, are taken one at a time, as the loop takes them.

    wrap must leave every value in [low, high) as it is; it is applied only to sums outside.
    Runs of steps go at once for positive normal values whose step is not a tie of half a unit
    (ties round to even, which alternates); everything else goes step by step. */
template <typename Wrap>
float stepRepeatedly (float value, float step, int64_t count, float low, float high, Wrap&& wrap) noexcept
{
    constexpr int mantissaBits = 23;

    while (count > 0)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        const auto biased = (int) (bits >> mantissaBits);
        const auto sum = value + step;

        // Zero, negative, subnormal or beyond finite values, and sums that wrap, go one at a time.
        if (! (sum >= low && sum < high) || biased == 0 || biased >= 255)
        {
            value = sum >= low && sum < high ? sum : wrap (sum);
            --count;
            continue;
        }

        // In units of the binade [2^e, 2^(e+1)): value is a whole number of them, step q of them.
        // Plain double arithmetic, exact at these sizes: no library call on the way, and no
        // division, as dividing by the unit, a power of two, is multiplying by its inverse.
        const auto unit = powerOfTwo (biased - 127 - mantissaBits);
        const auto q = (double) step * powerOfTwo (127 + mantissaBits - biased);
        constexpr auto roundingShift = 6755399441055744.0; // 1.5 x 2^52: the sum keeps no fraction
        const auto r = (q + roundingShift) - roundingShift;

        if (q - r == 0.5 || q - r == -0.5)
        {
            value = sum;
            --count;
            continue;
        }

        if (r == 0.0)
            return value; // every further sum rounds back to value itself, which stays in range

        // Steps whose exact sums stay inside the binade round on its grid; the run stops short of
        // its edges, and short of leaving [low, high), with a step to spare for the rounding of
        // these bounds themselves.
        const auto binadeLow = powerOfTwo (biased - 127);
        const auto binadeHigh = 2.0 * binadeLow;
        const auto v = (double) value;
        const auto move = r * unit;
        const auto room = q > 0.0 ? std::min (binadeHigh - (double) step, (double) high) - v
                                  : v - std::max (binadeLow - (double) step, (double) low);
        const auto distance = std::abs (move);

        // Most often all of the steps fit, which needs no division to tell.
        if ((double) (count + 1) * distance < room)
            return (float) (v + (double) count * move);

        const auto steps = room > 0.0 ? (int64_t) (room / distance) - 1 : 0;

        if (steps <= 0)
        {
            value = sum;
            --count;
            continue;
        }

        const auto taken = steps < count ? steps : count;
        value = (float) (v + (double) taken * move);
        count -= taken;
    }

    return value;
}

} // namespace halvane
