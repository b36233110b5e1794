#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace testsupport
{
/** Makes a WAV ("RIFF") or AIFF ("FORM") file's header claim samples of bits, leaving its sample
    words as they are: the way old samplers stored 12-bit sound in 16-bit words, and 20-bit sound
    in 24-bit ones. */
void claimSampleSize (juce::MemoryBlock& file, std::uint16_t bits);
} // namespace testsupport
