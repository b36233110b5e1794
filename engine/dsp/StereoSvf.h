#pragma once

#include "engine/dsp/simd/FloatLanes.h"

namespace halvane
{

/** A two-channel state-variable filter in topology-preserving form. One coefficient set
    serves both channels; each channel keeps its own two integrator states. The voice filter
    and the master stage's high- and low-pass stages are built from it. */
struct StereoSvf
{
    float g = 0.0f;
    float k = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1[2] {};
    float ic2[2] {};

    /** The band-pass and low-pass signals of one step. */
    struct Taps
    {
        float band;
        float low;
    };

    /** Sets the coefficients from the warped gain g and the damping k (1 / Q). */
    void setCoefficients (float gain, float damping) noexcept;

    /** Zeroes both channels' integrator states; the coefficients stay. */
    void clearState() noexcept;

    Taps tick (int channel, float input) noexcept
    {
        const auto d = input - ic2[channel];
        const auto band = a1 * ic1[channel] + a2 * d;
        const auto low = ic2[channel] + a2 * ic1[channel] + a3 * d;
        ic1[channel] = 2.0f * band - ic1[channel];
        ic2[channel] = 2.0f * low - ic2[channel];
        return { band, low };
    }

    float lowPass (int channel, float input) noexcept
    {
        return tick (channel, input).low;
    }

    /** Normalised to unity gain at the centre frequency. */
    float bandPass (int channel, float input) noexcept
    {
        return k * tick (channel, input).band;
    }

    float highPass (int channel, float input) noexcept
    {
        const auto taps = tick (channel, input);
        return input - k * taps.band - taps.low;
    }
};

/** The warped gain tan(pi fc / sr), with the cutoff held to 16 Hz .. 0.45 sr so that the
    filter stays stable and audible at every sample rate. */
float svfGain (float cutoffHz, float sampleRate) noexcept;

/** svfGain of four cutoffs and rates side by side, each lane the float svfGain gives. */
FloatLanes svfGainLanes (FloatLanes cutoffHz, FloatLanes sampleRate) noexcept;

/** Sets a filter for a cutoff and a resonance (Q, at least 0.3). */
void svfCoefficients (StereoSvf& filter, float cutoffHz, float resonance, float sampleRate) noexcept;

} // namespace halvane
