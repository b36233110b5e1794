#pragma once

#include "engine/Reverb.h"

namespace halvane
{

/** One channel of the shimmer's pitch shifter: two read taps half a window apart sweep back
    through a delay line at twice the writing speed, each faded by a raised-cosine window, so
    their sum sounds an octave above what is written. */
struct ShimmerLine
{
    DelayLine line;
    float phase = 0.0f;      // 0..1 through the window
    float window = 1000.0f;  // samples

    /** Sizes the line for a 90 ms window at the sample rate. Allocates. */
    void prepare (double sampleRate);

    /** Zero-fills the line. */
    void clear() noexcept;

    /** Writes one sample and returns the sum of both windowed taps. */
    float process (float input) noexcept;

private:
    float phaseStep = 0.001f; // 1 / window
};

} // namespace halvane
