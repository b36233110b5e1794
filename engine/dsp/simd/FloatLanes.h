#pragma once

#include <emmintrin.h>

namespace halvane
{

/** Four independent values of one quantity, one in each SSE lane, for running up to four
    voices' serial chains side by side. The operators are the plain IEEE ones lane by lane, so
    each lane computes exactly what the same expression computes in floats. */
struct FloatLanes
{
    static constexpr int count = 4;

    __m128 v;

    FloatLanes() noexcept = default;
    FloatLanes (__m128 x) noexcept : v (x) {}
    FloatLanes (float x) noexcept : v (_mm_set1_ps (x)) {}

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return _mm_add_ps (a.v, b.v); }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return _mm_sub_ps (a.v, b.v); }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return _mm_mul_ps (a.v, b.v); }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return _mm_div_ps (a.v, b.v); }
    FloatLanes& operator+= (FloatLanes b) noexcept { return *this = *this + b; }
    FloatLanes& operator*= (FloatLanes b) noexcept { return *this = *this * b; }
};

/** a * b + c as a multiply and then an add, each rounded: exactly what the same expression gives
    in floats, which the wide lanes' fused step is not. */
inline FloatLanes mulAdd (FloatLanes a, FloatLanes b, FloatLanes c) noexcept { return a * b + c; }

/** Turns four rows of four into four columns: four voices' runs of four samples into four
    samples' values of the four voices, and back. */
inline void transpose (FloatLanes* rows) noexcept
{
    _MM_TRANSPOSE4_PS (rows[0].v, rows[1].v, rows[2].v, rows[3].v);
}

} // namespace halvane
