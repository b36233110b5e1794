#include "engine/master/ShimmerLine.h"

#include "engine/dsp/FastMath.h"
#include "engine/dsp/RepeatedSteps.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace halvane
{

void ShimmerLine::prepare (double sampleRate)
{
    window = (float) (sampleRate * 0.09);
    phaseStep = 1.0f / window;
    for (auto& line : lines)
        line.prepare ((int) std::floor (window) + 12);
    phase = 0.0f;
    quietSamples = lines[0].size();
}

namespace
{
    /** The phase runs down through the window and wraps from 0 back to just below 1. */
    float wrapPhase (float phase) noexcept
    {
        if (phase < 0.0f)
            phase += 1.0f;
        if (phase >= 1.0f) // rounding of a tiny negative phase
            phase = 0.0f;
        return phase;
    }
}

void ShimmerLine::clear() noexcept
{
    for (auto& line : lines)
        line.clear();
    quietSamples = lines[0].size();
}

void ShimmerLine::skipSilence (int64_t n) noexcept
{
    jassert (isSilent());
    phase = stepRepeatedly (phase, -phaseStep, n, 0.0f, 1.0f, wrapPhase);
    quietSamples += n;
}

void ShimmerLine::process (const float* const* inputs, float* const* outputs, int n) noexcept
{
    // The run of silent inputs that ends these n, counted sample by sample.
    auto first = n;
    while (first > 0 && inputs[0][first - 1] == 0.0f && inputs[1][first - 1] == 0.0f)
        --first;
    quietSamples = first == 0 ? quietSamples + n : n - first;

    constexpr auto pi = 3.14159265358979f;
    constexpr int run = 32;
    float phases[run], windows[run];

    for (int done = 0; done < n; done += run)
    {
        const auto length = std::min (run, n - done);

        for (int k = 0; k < length; ++k)
        {
            phase = wrapPhase (phase - phaseStep);
            phases[k] = phase;
        }

        // The raised-cosine window 0.5 - 0.5 cos (2 pi p) is sin^2 (pi p); half a cycle on, it
        // is cos^2 (pi p), so the two taps' windows always sum to 1 and one sine serves both.
        for (int k = 0; k < length; ++k)
        {
            const auto sine = fastSin (pi * phases[k]);
            windows[k] = sine * sine;
        }

        float firstTap[run], secondTap[run];

        for (int k = 0; k < length; ++k)
        {
            const auto opposite = phases[k] < 0.5f ? phases[k] + 0.5f : phases[k] - 0.5f;
            firstTap[k] = phases[k] * window + 1.0f;
            secondTap[k] = opposite * window + 1.0f;
        }

        // Each tap is silent where it jumps from one end of the window to the other.
        for (size_t channel = 0; channel < lines.size(); ++channel)
        {
            auto& line = lines[channel];
            const auto* input = inputs[channel] + done;
            auto* output = outputs[channel] + done;

            for (int k = 0; k < length; ++k)
            {
                line.write (input[k]);
                output[k] = line.readInterpolated (firstTap[k]) * windows[k]
                          + line.readInterpolated (secondTap[k]) * (1.0f - windows[k]);
            }
        }
    }
}

} // namespace halvane
