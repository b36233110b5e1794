#pragma once

#include "engine/dsp/StereoSvf.h"

namespace halvane
{

// The loop that takes a group of voices through the end of a sub-block side by side: mixing each
// voice's layers and running the mix through its filter, one voice in each lane. A vector kernel
// (VoiceFilterKernel.h, with the mixing in LayerMixKernel.h) built in both widths, which differ by
// rounding alone (engine/dsp/simd/README.md); prepareVoiceKernels picks the widest the processor
// runs.

/** One layer's part of a voice's sub-block: its samples, the gains it ramps from (last) and
    to (new), and whether it sounds at all. */
struct LayerMixInput
{
    const float* left = nullptr;
    const float* right = nullptr;
    float lastLeft = 0.0f, lastRight = 0.0f;
    float newLeft = 0.0f, newRight = 0.0f;
    bool sounding = false;
};

constexpr int maxMixedLayers = 3;

/** One voice's part of the grouped filter: its layers (maxMixedLayers of them), the sums of their
    squares it adds to (null where no one reads them, which spares the sums; a call's voices all
    have them or none do), the gains that shape its filtered mix sample by sample, and its filter,
    whose states it leaves where they end. */
struct FilteredVoice
{
    const LayerMixInput* layers = nullptr;
    float* energies = nullptr;
    const float* gains = nullptr;
    StereoSvf* filter = nullptr;
};

enum class VoiceFilterType { lowPass, bandPass, highPass };

/** For each of numVoices voices, over count (<= 32) samples: sums its sounding layers in their
    order, each layer's samples times its gains, which run linearly from the last to the new and
    reach the new at the last sample; adds to energies[j], where given, the sum of the squares of
    both channels of layer j's part; filters the sum with the voice's filter and adds it, times the voice's
    gains, to left and right, voice after voice in the order given. */
using VoiceFilter = void (*) (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left,
                              float* right, int count);

/** Four lanes in SSE2, which every processor the instrument runs on has. */
void filterVoicesNarrow (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                         int count) noexcept;

/** Eight lanes in AVX2: call it only where the processor has it. */
void filterVoicesWide (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                       int count) noexcept;

/** Picks the widest voice loop the processor runs. Any thread; call it before the first note:
    finding out reads the system's processor description, which no audio thread may wait for. */
void prepareVoiceKernels();

/** The loop prepareVoiceKernels picked (the narrow one before it has run). */
VoiceFilter voiceFilter() noexcept;

} // namespace halvane
