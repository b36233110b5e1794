#pragma once

#include "engine/voice/LayerMixKernel.h"
#include "engine/voice/VoiceFilterKernel.h"

namespace halvane
{

/** Picks the widest layer mixing and filter loops the processor runs. Any thread; call it before
    the first note: finding out reads the system's processor description, which no audio thread
    may wait for. */
void prepareVoiceKernels();

/** The loops prepareVoiceKernels picked (the narrow ones before it has run). */
LayerMixer layerMixer() noexcept;
VoiceFilter voiceFilter() noexcept;

} // namespace halvane
