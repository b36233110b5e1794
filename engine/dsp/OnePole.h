#pragma once

#include <algorithm>
#include <cmath>

namespace halvane
{

/** A one-pole low-pass, state += (input - state) x coefficient: the engine's smoothing,
    splitting and offset-removing filter. */
struct OnePole
{
    float state = 0.0f;
    float coefficient = 1.0f;

    /** The coefficient for a corner frequency, held below 0.49 x the sample rate. */
    static float coefficientFor (float frequencyHz, float sampleRate) noexcept
    {
        constexpr auto twoPi = 6.28318530717959f;
        return 1.0f - std::exp (-twoPi * std::min (frequencyHz, 0.49f * sampleRate) / sampleRate);
    }

    float process (float input) noexcept
    {
        state += (input - state) * coefficient;
        return state;
    }

    /** Replaces two channels' n samples by their low-passes, each channel through its own
        filter. */
    static void lowPass (OnePole& left, OnePole& right, float* leftSamples, float* rightSamples, int n) noexcept
    {
        runPair<true> (left, right, leftSamples, rightSamples, n);
    }

    /** Replaces two channels' n samples by what is left of them above the corner: the input
        less its low-pass. */
    static void highPass (OnePole& left, OnePole& right, float* leftSamples, float* rightSamples, int n) noexcept
    {
        runPair<false> (left, right, leftSamples, rightSamples, n);
    }

private:
    // Both channels run in one loop, so that the two filters' dependency chains overlap, with
    // states and coefficients in registers: the stores could alias the members.
    template <bool keepLow>
    static void runPair (OnePole& left, OnePole& right, float* leftSamples, float* rightSamples, int n) noexcept
    {
        auto leftState = left.state, rightState = right.state;
        const auto leftCoefficient = left.coefficient, rightCoefficient = right.coefficient;

        for (int k = 0; k < n; ++k)
        {
            leftState += (leftSamples[k] - leftState) * leftCoefficient;
            rightState += (rightSamples[k] - rightState) * rightCoefficient;

            if constexpr (keepLow)
            {
                leftSamples[k] = leftState;
                rightSamples[k] = rightState;
            }
            else
            {
                leftSamples[k] -= leftState;
                rightSamples[k] -= rightState;
            }
        }

        left.state = leftState;
        right.state = rightState;
    }
};

} // namespace halvane
