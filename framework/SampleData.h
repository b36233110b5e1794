#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

namespace ambient
{

/** Decoded (or rendered) audio on its way to becoming a playable source.
    Shared by shared pointer between the job that makes it and the source that
    is analysed from it; only read once it has left the loader thread. */
struct SampleData
{
    static constexpr int overviewBins = 2048;

    /** Always two channels: a mono source is copied to both by its creator. */
    juce::AudioBuffer<float> buffer { 2, 0 };
    double sampleRate = 44100.0;
    /** Full path of the source file; empty for a rendered source. */
    juce::String path;
    /** The file name without extension, or the rendered recipe's name. */
    juce::String name;
    /** (minimum, maximum) of the mid signal per bin; empty until buildOverview. */
    std::vector<std::pair<float, float>> overview;

    /** Fills the 2048-bin min/max overview from the buffer; the same cost for
        any length, so drawing the waveform never depends on the file. */
    void buildOverview();
};

} // namespace ambient
