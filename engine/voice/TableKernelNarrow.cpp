/*
 * Instantiates the shared table-voice kernel template on FloatLanes, the four-lane SSE2 form, and
 * exposes it as addTableVoicesNarrow.
 */
#include "engine/voice/TableKernel.h"

#include "engine/dsp/simd/FloatLanes.h"

namespace halvane
{

void addTableVoicesNarrow (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                           float* left, float* right, int count) noexcept
{
    addTableVoices<FloatLanes> (voices, numVoices, phases, firstWrites, left, right, count);
}

} // namespace halvane
