#pragma once

#include <immintrin.h>

/** a * b + c rounded once, as the processor's fused multiply-add instruction gives it, for tests
    that hold the wide kernels to their sums written out sample by sample. std::fma is not that
    everywhere: the C library the Windows build runs on under Wine rounds its product first.
    Call it only where the processor has FMA. */
__attribute__ ((target ("fma"))) inline float fusedMultiplyAdd (float a, float b, float c) noexcept
{
    return _mm_cvtss_f32 (_mm_fmadd_ss (_mm_set_ss (a), _mm_set_ss (b), _mm_set_ss (c)));
}
