/*
 * Keeps the voice loop the engine calls. It starts as the four-lane one and changes once
 * prepareVoiceKernels stores what simd::ofWidest picks. The four-lane loop itself is built from
 * the shared filterVoices template.
 */
#include "engine/voice/VoiceFilterKernel.h"

#include "engine/dsp/simd/Width.h"

#include <atomic>

namespace halvane
{

namespace
{
    std::atomic<VoiceFilter> chosenVoiceFilter { filterVoicesNarrow };
}

void prepareVoiceKernels()
{
    chosenVoiceFilter = simd::ofWidest (filterVoicesNarrow, filterVoicesWide);
}

VoiceFilter voiceFilter() noexcept
{
    return chosenVoiceFilter.load (std::memory_order_relaxed);
}

void filterVoicesNarrow (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                         int count) noexcept
{
    filterVoices<FloatLanes> (voices, numVoices, type, left, right, count);
}

} // namespace halvane
