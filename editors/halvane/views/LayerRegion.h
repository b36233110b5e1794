#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

/** A layer's play region as its two parameters hold it: the start in percent (0..100) and the
    length in percent (1..100) of the source. The layer box draws and drags the region as
    fractions 0..1 of the source; these turn one into the other. */
namespace halvane::layerRegion
{
/** The region's start and end, 0..1, for a start and a length in percent; the end stops at 1. */
std::pair<float, float> fromPercent (float start, float length) noexcept;

/** Writes a dragged region (fractions 0..1) into the two parameters, the start first, each
    snapped to its range and the length at least 1 %, notifying the host. */
void write (juce::RangedAudioParameter& start, juce::RangedAudioParameter& length, float s, float e);
} // namespace halvane::layerRegion
