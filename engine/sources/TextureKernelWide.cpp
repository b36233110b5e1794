#include "engine/sources/TextureKernel.h"

#include "engine/dsp/simd/WideLanes.h"

namespace halvane::textureKernel
{

void renderGeneratorsWide (int kind, TextureGenerator* const* generators, int numGenerators, const Coefficients* k,
                           float gain, float* const* lefts, float* const* rights, int count) noexcept
{
    renderGenerators<simd::WideLanes> (kind, generators, numGenerators, k, gain, lefts, rights, count);

    // The callers are SSE2 code, which would otherwise stall on the wide registers' upper halves.
    _mm256_zeroupper();
}

} // namespace halvane::textureKernel
