#pragma once

#include "engine/dsp/TinyStates.h"

#include <cstdint>

#include <emmintrin.h>

// The four-lane types the vector kernels are written on, in SSE2, which every processor the
// instrument runs on has. WideLanes.h has the eight-lane ones, with the same members; README.md
// says how the two round and why both are templates on the build that compiles them.
namespace halvane
{
namespace simd
{

/** The build of every file but the wide ones. A wide file instantiates the lanes on a type of
    its own (WideLanes.h), so that no function they bring into it can stand in for these. */
struct AnyProcessor
{
};

template <typename Build>
struct IntLanes4;

/** Four independent values of one quantity, one in each SSE lane. The operators are the plain
    IEEE ones lane by lane, so each lane computes exactly what the same expression computes in
    floats; mulAdd and mulSub round the product and then the sum, as plain floats do. */
template <typename Build>
struct FloatLanes4
{
    static constexpr int count = 4;
    using Int = IntLanes4<Build>;
    using Quarter = FloatLanes4; // the four-lane type of the same build

    __m128 v;

    FloatLanes4() noexcept = default;
    FloatLanes4 (__m128 x) noexcept : v (x) {}
    FloatLanes4 (float x) noexcept : v (_mm_set1_ps (x)) {}

    static FloatLanes4 load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static FloatLanes4 loadAligned (const float* p) noexcept { return _mm_load_ps (p); }
    static void store (float* p, FloatLanes4 x) noexcept { _mm_storeu_ps (p, x.v); }
    static void storeAligned (float* p, FloatLanes4 x) noexcept { _mm_store_ps (p, x.v); }

    /** first, first + 1, first + 2, ... in successive lanes. */
    static FloatLanes4 ramp (float first) noexcept { return _mm_add_ps (_mm_set1_ps (first), _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f)); }

    /** value (k) in lane k, built in the registers: values stored one by one and read back as
        one vector would stall. */
    template <typename Value>
    static FloatLanes4 fromEach (Value value) noexcept
    {
        return _mm_setr_ps (value (0), value (1), value (2), value (3));
    }

    /** The four floats from at (q) in quarter q, of which these lanes have one. */
    template <typename At>
    static FloatLanes4 fromQuarters (At at) noexcept { return _mm_loadu_ps (at (0)); }

    /** Quarter q of the lanes, four lanes in their order. */
    Quarter quarter (int) const noexcept { return *this; }

    /** The whole parts, rounded towards zero. */
    Int truncated() const noexcept { return _mm_cvttps_epi32 (v); }

    friend FloatLanes4 operator+ (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_add_ps (a.v, b.v); }
    friend FloatLanes4 operator- (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_sub_ps (a.v, b.v); }
    friend FloatLanes4 operator* (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_mul_ps (a.v, b.v); }
    friend FloatLanes4 operator/ (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_div_ps (a.v, b.v); }
    FloatLanes4& operator+= (FloatLanes4 b) noexcept { return *this = *this + b; }
    FloatLanes4& operator*= (FloatLanes4 b) noexcept { return *this = *this * b; }

    /** a * b + c, the product rounded and then the sum. */
    friend FloatLanes4 mulAdd (FloatLanes4 a, FloatLanes4 b, FloatLanes4 c) noexcept { return a * b + c; }

    /** a * b - c, the product rounded and then the difference. */
    friend FloatLanes4 mulSub (FloatLanes4 a, FloatLanes4 b, FloatLanes4 c) noexcept { return a * b - c; }

    /** The lanes where a < b, lane k in bit k. */
    friend int lanesBelow (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_movemask_ps (_mm_cmplt_ps (a.v, b.v)); }

    /** The shared flushTiny, lane by lane. */
    friend FloatLanes4 flushTiny (FloatLanes4 x) noexcept
    {
        const auto tiny = _mm_cmplt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v), _mm_set1_ps (tinyStateFloor));
        return _mm_andnot_ps (tiny, x.v);
    }

    /** Turns count rows of count into columns, in place: runs of samples of count voices into
        samples' values of the voices, and back. */
    friend void transpose (FloatLanes4* rows) noexcept
    {
        _MM_TRANSPOSE4_PS (rows[0].v, rows[1].v, rows[2].v, rows[3].v);
    }

    // Within each quarter: the low two lanes of a then of b; their high two; the even lanes of a
    // then of b; their odd lanes.
    friend FloatLanes4 lowPairs (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_movelh_ps (a.v, b.v); }
    friend FloatLanes4 highPairs (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_movehl_ps (b.v, a.v); }
    friend FloatLanes4 evenLanes (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0)); }
    friend FloatLanes4 oddLanes (FloatLanes4 a, FloatLanes4 b) noexcept { return _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1)); }
};

/** Four 32-bit integers, one in each SSE lane: phases, indices and random states, whose
    arithmetic wraps. */
template <typename Build>
struct IntLanes4
{
    static constexpr int count = 4;
    using Float = FloatLanes4<Build>;

    __m128i v;

    IntLanes4() noexcept = default;
    IntLanes4 (__m128i x) noexcept : v (x) {}
    IntLanes4 (uint32_t x) noexcept : v (_mm_set1_epi32 ((int) x)) {}

    static IntLanes4 loadAligned (const uint32_t* p) noexcept { return _mm_load_si128 ((const __m128i*) p); }
    static void storeAligned (uint32_t* p, IntLanes4 x) noexcept { _mm_store_si128 ((__m128i*) p, x.v); }

    /** first, first + step, first + 2 step, ... in successive lanes. */
    static IntLanes4 ramp (uint32_t first, uint32_t step = 1) noexcept
    {
        return _mm_add_epi32 (_mm_set1_epi32 ((int) first), _mm_setr_epi32 (0, (int) step, (int) (2 * step), (int) (3 * step)));
    }

    template <typename Value>
    static IntLanes4 fromEach (Value value) noexcept
    {
        return _mm_setr_epi32 ((int) value (0), (int) value (1), (int) value (2), (int) value (3));
    }

    /** The first lane's value. */
    uint32_t first() const noexcept { return (uint32_t) _mm_cvtsi128_si32 (v); }

    /** The lanes as signed numbers, in floats. */
    Float toFloat() const noexcept { return _mm_cvtepi32_ps (v); }

    friend IntLanes4 operator+ (IntLanes4 a, IntLanes4 b) noexcept { return _mm_add_epi32 (a.v, b.v); }
    friend IntLanes4 operator- (IntLanes4 a, IntLanes4 b) noexcept { return _mm_sub_epi32 (a.v, b.v); }
    friend IntLanes4 operator& (IntLanes4 a, IntLanes4 b) noexcept { return _mm_and_si128 (a.v, b.v); }
    friend IntLanes4 operator^ (IntLanes4 a, IntLanes4 b) noexcept { return _mm_xor_si128 (a.v, b.v); }
    friend IntLanes4 operator<< (IntLanes4 a, int bits) noexcept { return _mm_slli_epi32 (a.v, bits); }
    friend IntLanes4 operator>> (IntLanes4 a, int bits) noexcept { return _mm_srli_epi32 (a.v, bits); }

    /** Shifted right with the top bit shifted in, as a signed number is. */
    friend IntLanes4 shiftRightSigned (IntLanes4 a, int bits) noexcept { return _mm_srai_epi32 (a.v, bits); }

    friend bool allEqual (IntLanes4 a, IntLanes4 b) noexcept { return _mm_movemask_epi8 (_mm_cmpeq_epi32 (a.v, b.v)) == 0xffff; }
};

namespace
{
    /** The smaller of two counts, for the kernels: each file compiles its own, where the linker
        keeps one std::min for all (README.md). */
    constexpr int fewer (int a, int b) noexcept { return b < a ? b : a; }
}

} // namespace simd

/** The lanes of the code built for every processor. */
using FloatLanes = simd::FloatLanes4<simd::AnyProcessor>;

} // namespace halvane
