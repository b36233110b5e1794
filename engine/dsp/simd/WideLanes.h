#pragma once

#if ! defined(__AVX2__) || ! defined(__FMA__)
 #error "Only the wide files, built for AVX2 and FMA, include the wide lanes"
#endif

#include "engine/dsp/simd/FloatLanes.h"

#include <juce_core/juce_core.h>

#include <cstdint>

#include <immintrin.h>

// The eight-lane types the vector kernels are written on, in AVX2 with fused multiply-adds, for
// the wide files alone: the members of FloatLanes.h's four-lane types, for eight lanes. Each
// file that includes this header takes its lanes, WideLanes, from its own unnamed namespace (at
// the end), so that every function they bring in is the file's alone (README.md).
namespace halvane
{
namespace simd
{

template <typename Build>
struct IntLanes8;

/** Eight independent values of one quantity, one in each AVX lane. The operators are the plain
    IEEE ones lane by lane, so each lane computes exactly what the same expression computes in
    floats; mulAdd and mulSub fuse the product and the sum into one rounding, a step shorter
    and at least as close as the narrow lanes' two. */
template <typename Build>
struct FloatLanes8
{
    static constexpr int count = 8;
    using Int = IntLanes8<Build>;
    using Quarter = FloatLanes4<Build>;

    __m256 v;

    FloatLanes8() noexcept = default;
    FloatLanes8 (__m256 x) noexcept : v (x) {}
    FloatLanes8 (float x) noexcept : v (_mm256_set1_ps (x)) {}

    static FloatLanes8 load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static FloatLanes8 loadAligned (const float* p) noexcept { return _mm256_load_ps (p); }
    static void store (float* p, FloatLanes8 x) noexcept { _mm256_storeu_ps (p, x.v); }
    static void storeAligned (float* p, FloatLanes8 x) noexcept { _mm256_store_ps (p, x.v); }

    static FloatLanes8 ramp (float first) noexcept
    {
        return _mm256_add_ps (_mm256_set1_ps (first), _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
    }

    template <typename Value>
    static FloatLanes8 fromEach (Value value) noexcept
    {
        return _mm256_setr_ps (value (0), value (1), value (2), value (3), value (4), value (5), value (6), value (7));
    }

    template <typename At>
    static FloatLanes8 fromQuarters (At at) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (at (0))), _mm_loadu_ps (at (1)), 1);
    }

    Quarter quarter (int q) const noexcept { return q == 0 ? _mm256_castps256_ps128 (v) : _mm256_extractf128_ps (v, 1); }

    Int truncated() const noexcept { return _mm256_cvttps_epi32 (v); }

    friend FloatLanes8 operator+ (FloatLanes8 a, FloatLanes8 b) noexcept { return _mm256_add_ps (a.v, b.v); }
    friend FloatLanes8 operator- (FloatLanes8 a, FloatLanes8 b) noexcept { return _mm256_sub_ps (a.v, b.v); }
    friend FloatLanes8 operator* (FloatLanes8 a, FloatLanes8 b) noexcept { return _mm256_mul_ps (a.v, b.v); }
    friend FloatLanes8 operator/ (FloatLanes8 a, FloatLanes8 b) noexcept { return _mm256_div_ps (a.v, b.v); }
    FloatLanes8& operator+= (FloatLanes8 b) noexcept { return *this = *this + b; }
    FloatLanes8& operator*= (FloatLanes8 b) noexcept { return *this = *this * b; }

    /** a * b + c, rounded once. */
    friend FloatLanes8 mulAdd (FloatLanes8 a, FloatLanes8 b, FloatLanes8 c) noexcept { return _mm256_fmadd_ps (a.v, b.v, c.v); }

    /** a * b - c, rounded once. */
    friend FloatLanes8 mulSub (FloatLanes8 a, FloatLanes8 b, FloatLanes8 c) noexcept { return _mm256_fmsub_ps (a.v, b.v, c.v); }

    friend int lanesBelow (FloatLanes8 a, FloatLanes8 b) noexcept { return _mm256_movemask_ps (_mm256_cmp_ps (a.v, b.v, _CMP_LT_OQ)); }

    friend FloatLanes8 flushTiny (FloatLanes8 x) noexcept
    {
        const auto magnitude = _mm256_andnot_ps (_mm256_set1_ps (-0.0f), x.v);
        return _mm256_andnot_ps (_mm256_cmp_ps (magnitude, _mm256_set1_ps (tinyStateFloor), _CMP_LT_OQ), x.v);
    }

    /** Always inlined: a call passes the eight rows through memory, which costs more than the
        24 shuffles. */
    friend forcedinline void transpose (FloatLanes8* r) noexcept
    {
        const auto t0 = _mm256_unpacklo_ps (r[0].v, r[1].v), t1 = _mm256_unpackhi_ps (r[0].v, r[1].v);
        const auto t2 = _mm256_unpacklo_ps (r[2].v, r[3].v), t3 = _mm256_unpackhi_ps (r[2].v, r[3].v);
        const auto t4 = _mm256_unpacklo_ps (r[4].v, r[5].v), t5 = _mm256_unpackhi_ps (r[4].v, r[5].v);
        const auto t6 = _mm256_unpacklo_ps (r[6].v, r[7].v), t7 = _mm256_unpackhi_ps (r[6].v, r[7].v);
        const auto s0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), s1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), s3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), s5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), s7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
        r[0] = _mm256_permute2f128_ps (s0, s4, 0x20);
        r[1] = _mm256_permute2f128_ps (s1, s5, 0x20);
        r[2] = _mm256_permute2f128_ps (s2, s6, 0x20);
        r[3] = _mm256_permute2f128_ps (s3, s7, 0x20);
        r[4] = _mm256_permute2f128_ps (s0, s4, 0x31);
        r[5] = _mm256_permute2f128_ps (s1, s5, 0x31);
        r[6] = _mm256_permute2f128_ps (s2, s6, 0x31);
        r[7] = _mm256_permute2f128_ps (s3, s7, 0x31);
    }

    friend FloatLanes8 lowPairs (FloatLanes8 a, FloatLanes8 b) noexcept
    {
        return _mm256_castpd_ps (_mm256_unpacklo_pd (_mm256_castps_pd (a.v), _mm256_castps_pd (b.v)));
    }
    friend FloatLanes8 highPairs (FloatLanes8 a, FloatLanes8 b) noexcept
    {
        return _mm256_castpd_ps (_mm256_unpackhi_pd (_mm256_castps_pd (a.v), _mm256_castps_pd (b.v)));
    }
    friend FloatLanes8 evenLanes (FloatLanes8 a, FloatLanes8 b) noexcept { return _mm256_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0)); }
    friend FloatLanes8 oddLanes (FloatLanes8 a, FloatLanes8 b) noexcept { return _mm256_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1)); }
};

/** Eight 32-bit integers, one in each AVX lane. */
template <typename Build>
struct IntLanes8
{
    static constexpr int count = 8;
    using Float = FloatLanes8<Build>;

    __m256i v;

    IntLanes8() noexcept = default;
    IntLanes8 (__m256i x) noexcept : v (x) {}
    IntLanes8 (uint32_t x) noexcept : v (_mm256_set1_epi32 ((int) x)) {}

    static IntLanes8 loadAligned (const uint32_t* p) noexcept { return _mm256_load_si256 ((const __m256i*) p); }
    static void storeAligned (uint32_t* p, IntLanes8 x) noexcept { _mm256_store_si256 ((__m256i*) p, x.v); }

    static IntLanes8 ramp (uint32_t first, uint32_t step = 1) noexcept
    {
        return _mm256_add_epi32 (_mm256_set1_epi32 ((int) first),
                                 _mm256_mullo_epi32 (_mm256_set1_epi32 ((int) step), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7)));
    }

    template <typename Value>
    static IntLanes8 fromEach (Value value) noexcept
    {
        return _mm256_setr_epi32 ((int) value (0), (int) value (1), (int) value (2), (int) value (3),
                                  (int) value (4), (int) value (5), (int) value (6), (int) value (7));
    }

    uint32_t first() const noexcept { return (uint32_t) _mm_cvtsi128_si32 (_mm256_castsi256_si128 (v)); }

    Float toFloat() const noexcept { return _mm256_cvtepi32_ps (v); }

    friend IntLanes8 operator+ (IntLanes8 a, IntLanes8 b) noexcept { return _mm256_add_epi32 (a.v, b.v); }
    friend IntLanes8 operator- (IntLanes8 a, IntLanes8 b) noexcept { return _mm256_sub_epi32 (a.v, b.v); }
    friend IntLanes8 operator& (IntLanes8 a, IntLanes8 b) noexcept { return _mm256_and_si256 (a.v, b.v); }
    friend IntLanes8 operator^ (IntLanes8 a, IntLanes8 b) noexcept { return _mm256_xor_si256 (a.v, b.v); }
    friend IntLanes8 operator<< (IntLanes8 a, int bits) noexcept { return _mm256_slli_epi32 (a.v, bits); }
    friend IntLanes8 operator>> (IntLanes8 a, int bits) noexcept { return _mm256_srli_epi32 (a.v, bits); }
    friend IntLanes8 shiftRightSigned (IntLanes8 a, int bits) noexcept { return _mm256_srai_epi32 (a.v, bits); }
    friend bool allEqual (IntLanes8 a, IntLanes8 b) noexcept { return _mm256_movemask_epi8 (_mm256_cmpeq_epi32 (a.v, b.v)) == -1; }
};

namespace
{
    /** The build of the file that includes this, its own. */
    struct ThisWideFile
    {
    };

    using WideLanes = FloatLanes8<ThisWideFile>;
}

} // namespace simd
} // namespace halvane
