#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace halvane
{

/** 2^x for a float by the C library's own method (glibc's exp2f: 2^(k/32) from a table times a
    cubic in the rest, in double precision, rounded to float once), written inline so that the
    voices' per-sub-block pitches and cutoffs cost no call. Its result is the correctly rounded
    one but for a few inputs in a billion, as the library's is; the two agree on every input
    tried. Beyond +-126 and for non-finite x it is the library's. */
inline float exp2Float (float x) noexcept
{
    if (! (std::abs (x) < 126.0f))
        return std::exp2 (x);

    // 2^(i/32), less i/32 in the exponent field, for i = 0..31.
    static constexpr uint64_t table[32] {
        0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
        0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
        0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
        0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
        0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
        0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
        0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
        0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
    };
    constexpr double shift = 0x1.8p+52 / 32.0; // adding it leaves k/32 rounded in the low bits
    constexpr double c0 = 0x1.c6af84b912394p-5, c1 = 0x1.ebfce50fac4f3p-3, c2 = 0x1.62e42ff0c52d6p-1;

    const auto xd = (double) x;
    auto kd = xd + shift;
    uint64_t ki;
    std::memcpy (&ki, &kd, sizeof ki);
    kd -= shift;
    const auto r = xd - kd;

    const auto bits = table[ki % 32] + (ki << (52 - 5));
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);

    const auto z = c0 * r + c1;
    const auto y = (z * (r * r) + (c2 * r + 1.0)) * scale;
    return (float) y;
}

} // namespace halvane
