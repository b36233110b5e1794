#pragma once

#include "engine/sources/LoadedSource.h"
#include "framework/SampleData.h"

#include <functional>
#include <memory>

namespace halvane
{

/** Turns decoded audio into a playable source: a short tonal buffer becomes a
    single cycle, anything else an equal-power crossfaded loop levelled in
    loudness, with the root note read from name. Takes over data and releases
    it before returning. Fewer than 32 frames: error := "File too short" and
    null; null data: null with error untouched. Asks shouldStop, when given,
    between its passes over the audio and returns null, error untouched, once
    it answers true. Allocates: loader thread only. */
std::shared_ptr<LoadedSource> analyseSource (std::shared_ptr<ambient::SampleData> data,
                                             const juce::String& name,
                                             const juce::String& path,
                                             bool isTexture,
                                             juce::String& error,
                                             int32_t frozenIndex,
                                             const std::function<bool()>& shouldStop = {});

/** MIDI note of the last note name in text ("C4" is 60, "F#2", "Bb1", "C-1"),
    clamped to 0..127, or -1 when there is none. */
int rootNoteFromName (const juce::String& text);

} // namespace halvane
