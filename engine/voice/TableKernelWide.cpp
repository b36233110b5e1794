/*
 * Instantiates the same table-voice kernel template on simd::WideLanes, the eight-lane AVX2 form,
 * and exposes it as addTableVoicesWide.
 */
#include "engine/voice/TableKernel.h"

#include "engine/dsp/simd/WideLanes.h"

namespace halvane
{

void addTableVoicesWide (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                         float* left, float* right, int count) noexcept
{
    addTableVoices<simd::WideLanes> (voices, numVoices, phases, firstWrites, left, right, count);
}

} // namespace halvane
