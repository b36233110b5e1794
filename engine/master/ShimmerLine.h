#pragma once

#include "engine/dsp/DelayLine.h"

#include <array>
#include <cstdint>

namespace halvane
{

/** The shimmer's stereo pitch shifter. In each channel two read taps half a window apart
    sweep back through a delay line at twice the writing speed, each faded by a raised-cosine
    window, so their sum sounds an octave above what is written. Both channels' taps move as
    one: a single phase serves the two lines. */
struct ShimmerLine
{
    std::array<DelayLine, 2> lines;
    float phase = 0.0f;      // 0..1 through the window
    float window = 1000.0f;  // samples

    /** Sizes the lines for a 90 ms window at the sample rate. Allocates. */
    void prepare (double sampleRate);

    /** Zero-fills the lines. */
    void clear() noexcept;

    /** Writes n samples into each channel's line and returns, for each, the sum of its two
        windowed taps. */
    void process (const float* const* inputs, float* const* outputs, int n) noexcept;

    /** Both lines have been fed only silence for longer than they hold: their taps give silence. */
    bool isSilent() const noexcept { return quietSamples >= lines[0].size(); }

    /** What process() would do with n samples of silence in silent lines, at once: their taps
        give silence, so only the phase moves on. Only while isSilent(). */
    void skipSilence (int64_t n) noexcept;

private:
    float phaseStep = 0.001f; // 1 / window
    int64_t quietSamples = 0; // the latest run of silent inputs
};

} // namespace halvane
