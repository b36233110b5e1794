#pragma once

#include "engine/dsp/simd/FloatLanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Two of the C library's float functions, written out by its own methods (glibc's) so that the
// voices' per-sub-block pitches, cutoffs and filter gains cost no call: the same floats, inline,
// and for the pitches of a group's voices four at a time.
namespace halvane
{

namespace libraryFloats
{
    /** 2^(i/32), less i/32 in the exponent field, for i = 0..31. */
    inline constexpr uint64_t exp2Table[32] {
        0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
        0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
        0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
        0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
        0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
        0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
        0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
        0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
    };
    constexpr double exp2Shift = 0x1.8p+52 / 32.0; // adding it leaves k/32 rounded in the low bits
    constexpr double exp2C0 = 0x1.c6af84b912394p-5, exp2C1 = 0x1.ebfce50fac4f3p-3, exp2C2 = 0x1.62e42ff0c52d6p-1;
    constexpr float exp2Limit = 126.0f; // beyond it, the library's own call

    inline constexpr float tanTerms[] { 3.3333334327e-01f, 1.3333334029e-01f, 5.3968254477e-02f, 2.1869488060e-02f,
                                        8.8632395491e-03f, 3.5920790397e-03f, 1.4562094584e-03f, 5.8804126456e-04f,
                                        2.4646313977e-04f, 7.8179444245e-05f, 7.1407252108e-05f, -1.8558637748e-05f,
                                        2.5907305826e-05f };
    constexpr float tanLimit = 1.415f; // the range tanFloat writes out, from 0 up to here

    /** f of each lane on its own. */
    template <typename Function>
    FloatLanes laneByLane (FloatLanes x, Function f) noexcept
    {
        alignas (16) float lanes[FloatLanes::count];
        _mm_store_ps (lanes, x.v);
        for (auto& lane : lanes)
            lane = f (lane);
        return _mm_load_ps (lanes);
    }
}

/** 2^x for a float by the C library's own method (glibc's exp2f: 2^(k/32) from a table times a
    cubic in the rest, in double precision, rounded to float once), written inline so that the
    voices' per-sub-block pitches and cutoffs cost no call. Its result is the correctly rounded
    one but for a few inputs in a billion, as the library's is; the two agree on every input
    tried. Beyond +-126 and for non-finite x it is the library's. */
inline float exp2Float (float x) noexcept
{
    using namespace libraryFloats;
    if (! (std::abs (x) < exp2Limit))
        return std::exp2 (x);

    const auto xd = (double) x;
    auto kd = xd + exp2Shift;
    uint64_t ki;
    std::memcpy (&ki, &kd, sizeof ki);
    kd -= exp2Shift;
    const auto r = xd - kd;

    const auto bits = exp2Table[ki % 32] + (ki << (52 - 5));
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);

    const auto z = exp2C0 * r + exp2C1;
    const auto y = (z * (r * r) + (exp2C2 * r + 1.0)) * scale;
    return (float) y;
}

/** exp2Float of four floats side by side, the same steps in each lane in double precision, two
    lanes at a time. Lanes beyond +-126 or not finite take the library's call, as there. */
inline FloatLanes exp2FloatLanes (FloatLanes x) noexcept
{
    using namespace libraryFloats;
    const auto inRange = _mm_cmplt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v), _mm_set1_ps (exp2Limit));
    if (_mm_movemask_ps (inRange) != 0xf)
        return laneByLane (x, exp2Float);

    const auto half = [] (__m128d xd)
    {
        const auto shift = _mm_set1_pd (exp2Shift);
        const auto shifted = _mm_add_pd (xd, shift);
        const auto ki = _mm_castpd_si128 (shifted);
        const auto r = _mm_sub_pd (xd, _mm_sub_pd (shifted, shift));

        alignas (16) uint64_t k[2];
        _mm_store_si128 ((__m128i*) k, ki);
        const auto entries = _mm_set_epi64x ((int64_t) exp2Table[k[1] % 32], (int64_t) exp2Table[k[0] % 32]);
        const auto scale = _mm_castsi128_pd (_mm_add_epi64 (entries, _mm_slli_epi64 (ki, 52 - 5)));

        const auto z = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (exp2C0), r), _mm_set1_pd (exp2C1));
        const auto cubic = _mm_add_pd (_mm_mul_pd (z, _mm_mul_pd (r, r)),
                                       _mm_add_pd (_mm_mul_pd (_mm_set1_pd (exp2C2), r), _mm_set1_pd (1.0)));
        return _mm_cvtpd_ps (_mm_mul_pd (cubic, scale));
    };
    return _mm_movelh_ps (half (_mm_cvtps_pd (x.v)), half (_mm_cvtps_pd (_mm_movehl_ps (x.v, x.v))));
}

/** tan(x) for a float by the C library's own method (glibc's tanf: the float kernel of fdlibm,
    after a reduction by pi/2 in double precision). For 0 < x < 1.415, the filters' whole range,
    it gives the library's float for every input (all 115 million were compared); elsewhere it is
    the library's. */
inline float tanFloat (float x) noexcept
{
    if (! (x > 0.0f && x < 1.415f))
        return std::tan (x);

    const auto bitsOf = [] (float f) { int32_t i; std::memcpy (&i, &f, sizeof i); return i; };
    const auto fromBits = [] (int32_t i) { float f; std::memcpy (&f, &i, sizeof f); return f; };
    const auto& t = libraryFloats::tanTerms;

    // Past pi/4 it is -1 / tan (x - pi/2), the difference taken in double and split in two floats.
    auto y = 0.0f;
    auto iy = 1;
    if (bitsOf (x) > 0x3f490fda)
    {
        const auto reduced = (double) x - 1.57079632679489661923;
        x = (float) reduced;
        y = (float) (reduced - (double) x);
        iy = -1;
    }

    const auto hx = bitsOf (x);
    const auto ix = hx & 0x7fffffff;
    if (ix < 0x39000000 && iy == 1) // below 2^-13, tan x is x
        return x;

    const auto large = ix >= 0x3f2ca140; // |x| >= 0.6744: tan (pi/4 - x) is better conditioned
    if (large)
    {
        if (hx < 0)
        {
            x = -x;
            y = -y;
        }
        const auto z = 7.8539812565e-01f - x;
        const auto w = 3.7748947079e-08f - y;
        x = z + w;
        y = 0.0f;
        if (std::abs (x) < 0x1p-13f)
            return (float) ((1 - ((hx >> 30) & 2)) * iy) * (1.0f - 2.0f * (float) iy * x);
    }

    const auto z = x * x;
    auto w = z * z;
    auto r = t[1] + w * (t[3] + w * (t[5] + w * (t[7] + w * (t[9] + w * t[11]))));
    auto v = z * (t[2] + w * (t[4] + w * (t[6] + w * (t[8] + w * (t[10] + w * t[12])))));
    auto s = z * x;
    r = y + z * (s * (r + v) + y);
    r += t[0] * s;
    w = x + r;

    if (large)
    {
        v = (float) iy;
        return (float) (1 - ((hx >> 30) & 2)) * (v - 2.0f * (x - (w * w / (w + v) - r)));
    }

    if (iy == 1)
        return w;

    // -1 / (x + r), accurately: both split into a high part and the rest.
    auto high = fromBits (bitsOf (w) & (int32_t) 0xfffff000);
    v = r - (high - x);
    const auto a = -1.0f / w;
    const auto tHigh = fromBits (bitsOf (a) & (int32_t) 0xfffff000);
    s = 1.0f + tHigh * high;
    return tHigh + a * (s + tHigh * v);
}

/** tanFloat of four floats side by side: every lane takes each of tanFloat's ways and keeps the
    one its value goes, so that each gives the float tanFloat gives. Where a lane lies outside
    (0, 1.415) or comes within 2^-13 of a turn of the kernel's, all four go one by one. */
inline FloatLanes tanFloatLanes (FloatLanes x) noexcept
{
    using namespace libraryFloats;
    const auto& t = tanTerms;
    const auto bits = [] (FloatLanes f) { return _mm_castps_si128 (f.v); };
    const auto fromBits = [] (__m128i i) { return FloatLanes (_mm_castsi128_ps (i)); };
    const auto select = [] (__m128 where, FloatLanes a, FloatLanes b)
    {
        return FloatLanes (_mm_or_ps (_mm_and_ps (where, a.v), _mm_andnot_ps (where, b.v)));
    };
    const auto magnitude = [] (FloatLanes f) { return FloatLanes (_mm_andnot_ps (_mm_set1_ps (-0.0f), f.v)); };

    const auto inRange = _mm_and_ps (_mm_cmpgt_ps (x.v, _mm_setzero_ps()), _mm_cmplt_ps (x.v, _mm_set1_ps (tanLimit)));
    if (_mm_movemask_ps (inRange) != 0xf)
        return laneByLane (x, tanFloat);

    // Past pi/4: -1 / tan (x - pi/2), the difference taken in double and split in two floats.
    const auto reduces = _mm_castsi128_ps (_mm_cmpgt_epi32 (bits (x), _mm_set1_epi32 (0x3f490fda)));
    const auto halfPi = _mm_set1_pd (1.57079632679489661923);
    const auto lowReduced = _mm_sub_pd (_mm_cvtps_pd (x.v), halfPi);
    const auto highReduced = _mm_sub_pd (_mm_cvtps_pd (_mm_movehl_ps (x.v, x.v)), halfPi);
    const FloatLanes reducedHigh = _mm_movelh_ps (_mm_cvtpd_ps (lowReduced), _mm_cvtpd_ps (highReduced));
    const FloatLanes reducedLow = _mm_movelh_ps (
        _mm_cvtpd_ps (_mm_sub_pd (lowReduced, _mm_cvtps_pd (reducedHigh.v))),
        _mm_cvtpd_ps (_mm_sub_pd (highReduced, _mm_cvtps_pd (_mm_movehl_ps (reducedHigh.v, reducedHigh.v)))));
    auto xs = select (reduces, reducedHigh, x);
    auto ys = select (reduces, reducedLow, 0.0f);

    const auto hx = bits (xs);
    const auto ix = _mm_and_si128 (hx, _mm_set1_epi32 (0x7fffffff));
    const auto tiny = _mm_andnot_ps (reduces, _mm_castsi128_ps (_mm_cmplt_epi32 (ix, _mm_set1_epi32 (0x39000000))));

    // From 0.6744 on, tan (pi/4 - x) is better conditioned.
    const auto large = _mm_castsi128_ps (_mm_cmpgt_epi32 (ix, _mm_set1_epi32 (0x3f2ca140 - 1)));
    const auto negative = _mm_castsi128_ps (_mm_cmplt_epi32 (hx, _mm_setzero_si128()));
    const auto flip = _mm_and_ps (_mm_and_ps (large, negative), _mm_set1_ps (-0.0f));
    const auto turned = (FloatLanes (7.8539812565e-01f) - FloatLanes (_mm_xor_ps (xs.v, flip)))
                        + (FloatLanes (3.7748947079e-08f) - FloatLanes (_mm_xor_ps (ys.v, flip)));
    const auto nearTurn = _mm_and_ps (large, _mm_cmplt_ps (magnitude (turned).v, _mm_set1_ps (0x1p-13f)));
    if (_mm_movemask_ps (_mm_or_ps (tiny, nearTurn)) != 0)
        return laneByLane (x, tanFloat);

    xs = select (large, turned, xs);
    ys = select (large, 0.0f, ys);

    const auto z = xs * xs;
    auto w = z * z;
    auto r = FloatLanes (t[1]) + w * (FloatLanes (t[3]) + w * (FloatLanes (t[5]) + w * (FloatLanes (t[7]) + w * (FloatLanes (t[9]) + w * t[11]))));
    auto v = z * (FloatLanes (t[2]) + w * (FloatLanes (t[4]) + w * (FloatLanes (t[6]) + w * (FloatLanes (t[8]) + w * (FloatLanes (t[10]) + w * t[12])))));
    auto s = z * xs;
    r = ys + z * (s * (r + v) + ys);
    r += FloatLanes (t[0]) * s;
    w = xs + r;

    const auto iy = select (reduces, -1.0f, 1.0f);
    const auto sign = select (negative, -1.0f, 1.0f);
    const auto fromLarge = sign * (iy - FloatLanes (2.0f) * (xs - (w * w / (w + iy) - r)));

    // -1 / (x + r), accurately: both split into a high part and the rest.
    const auto keepHigh = _mm_set1_epi32 ((int32_t) 0xfffff000);
    const auto high = fromBits (_mm_and_si128 (bits (w), keepHigh));
    const auto rest = r - (high - xs);
    const FloatLanes a = _mm_div_ps (_mm_set1_ps (-1.0f), w.v);
    const auto tHigh = fromBits (_mm_and_si128 (bits (a), keepHigh));
    const auto fromReduced = tHigh + a * ((FloatLanes (1.0f) + tHigh * high) + tHigh * rest);

    return select (large, fromLarge, select (reduces, fromReduced, w));
}

} // namespace halvane
