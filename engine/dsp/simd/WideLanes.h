#pragma once

#include <juce_core/juce_core.h>

#include <immintrin.h>

namespace halvane
{

/** Eight independent values of one quantity, one in each AVX lane, for the files built for AVX2
    (and only those: the intrinsics need the instructions). The operators are the plain IEEE ones
    lane by lane, so each lane computes exactly what the same expression computes in floats. */
struct WideFloatLanes
{
    static constexpr int count = 8;

    __m256 v;

    WideFloatLanes() noexcept = default;
    WideFloatLanes (__m256 x) noexcept : v (x) {}
    WideFloatLanes (float x) noexcept : v (_mm256_set1_ps (x)) {}

    friend WideFloatLanes operator+ (WideFloatLanes a, WideFloatLanes b) noexcept { return _mm256_add_ps (a.v, b.v); }
    friend WideFloatLanes operator- (WideFloatLanes a, WideFloatLanes b) noexcept { return _mm256_sub_ps (a.v, b.v); }
    friend WideFloatLanes operator* (WideFloatLanes a, WideFloatLanes b) noexcept { return _mm256_mul_ps (a.v, b.v); }
    WideFloatLanes& operator+= (WideFloatLanes b) noexcept { return *this = *this + b; }
    WideFloatLanes& operator*= (WideFloatLanes b) noexcept { return *this = *this * b; }
};

/** a * b + c in one fused step, rounded once: a step shorter and at least as close as the multiply
    and add, so it does not give the floats the narrow lanes' mulAdd gives. */
inline WideFloatLanes mulAdd (WideFloatLanes a, WideFloatLanes b, WideFloatLanes c) noexcept
{
    return _mm256_fmadd_ps (a.v, b.v, c.v);
}

/** Turns eight rows of eight into eight columns: eight voices' runs of eight samples into eight
    samples' values of the eight voices, and back. Always inlined: a call passes the eight rows
    through memory, which costs more than the 24 shuffles. */
forcedinline void transpose (WideFloatLanes* rows) noexcept
{
    auto* r = rows;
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

} // namespace halvane
