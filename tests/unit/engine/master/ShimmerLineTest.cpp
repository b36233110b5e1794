/*
 * Checks that ShimmerLine shifts its input up an octave. A 300 Hz sine goes into the left input
 * and silence into the right. The right output must stay exactly zero, and in the second half of
 * the left output most of the power must lie near 600 Hz with almost none near 300 Hz. meanSquare
 * gives the total power, and bandPower sums the DFT power of the bins within 50 Hz of a centre
 * frequency.
 */
#include "engine/master/ShimmerLine.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
double meanSquare (const std::vector<float>& signal)
{
    double sum = 0.0;
    for (const auto x : signal)
        sum += (double) x * x;
    return sum / (double) signal.size();
}

/** The power of a signal within centre +- 50 Hz, summed over the bins of its length. */
double bandPower (const std::vector<float>& signal, double centre, double sampleRate)
{
    // The analysed half is sampleRate / 2 samples long, so bins are 2 Hz wide at either rate, and
    // a band of 550 to 650 Hz spans 51 bins.
    const auto binWidth = sampleRate / (double) signal.size();
    double power = 0.0;

    // The start is rounded to a multiple of the bin width, so every probe lands exactly on a bin
    // of the signal's length and leaks nothing into its neighbours.
    for (auto frequency = std::round ((centre - 50.0) / binWidth) * binWidth; frequency <= centre + 50.0; frequency += binWidth)
    {
        double sine = 0.0, cosine = 0.0;
        for (size_t i = 0; i < signal.size(); ++i)
        {
            const auto angle = juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate;
            sine += signal[i] * std::sin (angle);
            cosine += signal[i] * std::cos (angle);
        }
        // Scaling by 2 / N² turns a bin's magnitude into mean-square power: a unit sine on a bin
        // gives 2 · (N/2)² / N² = 0.5, the sine's own mean square.
        power += 2.0 * (sine * sine + cosine * cosine) / ((double) signal.size() * (double) signal.size());
    }

    return power;
}

TEST (ShimmerLine, SoundsAnOctaveAboveItsInputAtEverySampleRate)
{
    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        halvane::ShimmerLine line;
        line.prepare (sampleRate);
        // The window is expected to be 0.09 s: 3969 samples at 44100 Hz, 8640 at 96000 Hz.
        EXPECT_FLOAT_EQ (line.window, (float) (0.09 * sampleRate));

        // The left channel hears the tone, the right channel silence.
        const auto length = (int) sampleRate;
        std::vector<float> in ((size_t) length), silence ((size_t) length), left ((size_t) length), right ((size_t) length);
        for (int i = 0; i < length; ++i)
            in[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * 300.0 * i / sampleRate);
        const float* const inputs[] { in.data(), silence.data() };
        float* const outputs[] { left.data(), right.data() };
        line.process (inputs, outputs, length);
        // The right channel was fed silence, so its output must be exact zeros.
        EXPECT_TRUE (std::all_of (right.begin(), right.end(), [] (float x) { return x == 0.0f; })) << sampleRate;
        const std::vector<float> out (left.begin() + length / 2, left.end());

        // The 11 Hz window cycle puts sidebands beside the octave, but nothing is left of the input.
        const auto total = meanSquare (out);
        // The level of a unit sine is 0.5, so more than 0.1 rules out an output that is nearly
        // mute.
        EXPECT_GT (total, 0.1) << sampleRate;
        EXPECT_GT (bandPower (out, 600.0, sampleRate), 0.9 * total) << sampleRate;
        EXPECT_LT (bandPower (out, 300.0, sampleRate), 0.01 * total) << sampleRate;
    }
}
} // namespace
