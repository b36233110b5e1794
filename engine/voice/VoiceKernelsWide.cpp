#include "engine/voice/VoiceFilterKernel.h"

#include "engine/dsp/simd/WideLanes.h"

namespace halvane
{

void filterVoicesWide (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                       int count) noexcept
{
    filterVoices<simd::WideLanes> (voices, numVoices, type, left, right, count);

    // The callers are SSE2 code, which would otherwise stall on the wide registers' upper halves.
    _mm256_zeroupper();
}

} // namespace halvane
