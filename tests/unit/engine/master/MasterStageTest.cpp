#include "engine/master/MasterStage.h"

#include "engine/master/Reverb.h"
#include "engine/dsp/Xorshift.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/DecayTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using halvane::MasterSettings;
using halvane::MasterStage;

struct Stereo
{
    std::vector<float> left, right;
};

Stereo silence (int numSamples)
{
    return { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
}

Stereo noise (int numSamples, float level = 0.5f, uint32_t seed = 987654321u)
{
    auto out = silence (numSamples);
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        out.left[i] = level * halvane::signedDraw (seed);
        out.right[i] = level * halvane::signedDraw (seed);
    }
    return out;
}

Stereo impulse (int numSamples)
{
    auto out = silence (numSamples);
    out.left[0] = out.right[0] = 1.0f;
    return out;
}

/** The same signal on both channels. */
Stereo tone (int numSamples, double sampleRate, std::function<double (double)> signal)
{
    auto out = silence (numSamples);
    for (size_t i = 0; i < out.left.size(); ++i)
        out.left[i] = out.right[i] = (float) signal ((double) i / sampleRate);
    return out;
}

/** Runs a signal through the stage in blocks of blockSize. */
Stereo run (MasterStage& stage, const Stereo& input, const MasterSettings& settings, int blockSize = 512)
{
    auto out = input;
    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto total = (int) input.left.size();

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = std::min (blockSize, total - start);
        buffer.copyFrom (0, 0, input.left.data() + start, n);
        buffer.copyFrom (1, 0, input.right.data() + start, n);
        stage.process (buffer, n, settings);
        std::copy_n (buffer.getReadPointer (0), n, out.left.begin() + start);
        std::copy_n (buffer.getReadPointer (1), n, out.right.begin() + start);
    }

    return out;
}

/** Settings that leave the signal as it comes: every stage but the tone, at 0, off or unity. */
MasterSettings transparent()
{
    MasterSettings s;
    s.reverbMix = 0.0f;
    s.volume = 0.0f;
    return s;
}

MasterSettings everythingAtMaximum()
{
    MasterSettings s;
    s.saturation = s.crush = s.tone = 100.0f;
    s.highPass = 200.0f;
    s.lowPass = 2000.0f;
    s.reverbSize = s.reverbMix = s.shimmer = 100.0f;
    s.reverbDamping = 16000.0f;
    s.reverbDecay = 30.0f;
    s.volume = 6.0f;
    return s;
}

double rms (const std::vector<float>& samples, size_t from = 0)
{
    double sum = 0.0;
    for (auto i = from; i < samples.size(); ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / (double) std::max<size_t> (samples.size() - from, 1));
}

float maxStep (const std::vector<float>& samples, size_t from, size_t to)
{
    auto largest = 0.0f;
    for (auto i = std::max<size_t> (from, 1); i < to; ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}

bool allZero (const Stereo& s)
{
    auto zero = [] (float x) { return x == 0.0f; };
    return std::all_of (s.left.begin(), s.left.end(), zero) && std::all_of (s.right.begin(), s.right.end(), zero);
}

void expectNear (const Stereo& actual, const Stereo& expected, float tolerance, const char* what)
{
    for (size_t i = 0; i < expected.left.size(); ++i)
    {
        ASSERT_NEAR (actual.left[i], expected.left[i], tolerance) << what << ", left sample " << i;
        ASSERT_NEAR (actual.right[i], expected.right[i], tolerance) << what << ", right sample " << i;
    }
}

TEST (MasterStage, MixAndVolumeFollowTheGainLaw)
{
    constexpr double sampleRate = 48000.0;
    const auto input = noise (24000);

    // The reverb the defaults set up: size 60 % gives 2.3 x 0.6 + 0.4, an automatic decay of
    // 10 x 0.6 x sqrt (0.6) + 1.2 s and a pre-delay of 23 ms.
    halvane::Reverb reverb;
    reverb.prepare (sampleRate);
    const auto size = 60.0f / 100.0f;
    reverb.setParameters (2.3f * size + 0.4f, 10.0f * size * std::sqrt (size) + 1.2f, 6500.0f, 0.5f, 0.8f, 70.0f,
                          30.0f * size + 5.0f);
    auto wet = silence (24000);
    for (size_t i = 0; i < input.left.size(); ++i)
        reverb.process (input.left[i], input.right[i], wet.left[i], wet.right[i]);

    struct Case
    {
        const char* what;
        float mix, volumeDb, dryGain, wetGain;
    };

    const auto minus3dB = (float) std::pow (10.0, -3.0 / 20.0);

    for (const auto& c : { Case { "defaults", 35.0f, -3.0f, 0.825f * minus3dB, 0.35f * minus3dB },
                           Case { "dry at unity", 0.0f, 0.0f, 1.0f, 0.0f },
                           Case { "all wet, +6 dB", 100.0f, 6.0f, 0.5f * 1.9952623f, 1.9952623f },
                           Case { "volume at -60 dB", 35.0f, -60.0f, 0.0f, 0.0f } })
    {
        MasterSettings settings;
        settings.reverbMix = c.mix;
        settings.volume = c.volumeDb;

        MasterStage stage;
        stage.prepare (sampleRate, settings);
        const auto out = run (stage, input, settings);

        auto expected = silence (24000);
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            expected.left[i] = c.dryGain * input.left[i] + c.wetGain * wet.left[i];
            expected.right[i] = c.dryGain * input.right[i] + c.wetGain * wet.right[i];
        }

        if (c.volumeDb <= -60.0f)
            EXPECT_TRUE (allZero (out)) << c.what;
        else
            expectNear (out, expected, 2.0e-6f, c.what);
    }
}

TEST (MasterStage, FiltersAreBypassedAtTheEndsAndStartClearedJustInside)
{
    constexpr double sampleRate = 48000.0;
    auto settings = transparent();
    MasterStage stage;
    stage.prepare (sampleRate, settings);

    // Fill both filters' states with sound, then switch them off at the ends of their ranges.
    settings.highPass = settings.lowPass = 1000.0f;
    run (stage, noise (9600), settings);

    settings.highPass = 20.0f;
    settings.lowPass = 20000.0f;
    const auto input = noise (4800, 0.5f, 42u);
    expectNear (run (stage, input, settings), input, 1.0e-6f, "bypassed");

    // Just inside the ends each filter switches on at its target with empty states: silence
    // stays silent although the states were full when the filters went off.
    settings.highPass = 21.0f;
    settings.lowPass = 19899.0f;
    EXPECT_TRUE (allZero (run (stage, silence (4800), settings)));
    EXPECT_FLOAT_EQ (stage.highPassCutoff(), 21.0f);
    EXPECT_FLOAT_EQ (stage.lowPassCutoff(), 19899.0f);

    const auto filtered = run (stage, input, settings);
    auto difference = input.left;
    for (size_t i = 0; i < difference.size(); ++i)
        difference[i] -= filtered.left[i];
    EXPECT_GT (rms (difference), 0.01 * rms (input.left)) << "both filters are active";
}

TEST (MasterStage, CutoffsGlideInLogFrequencyWithA30msTimeConstant)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
    };

    for (const auto& c : { Case { 48000.0, 1 }, Case { 48000.0, 45 }, Case { 48000.0, 1440 },
                           Case { 44100.0, 27 }, Case { 44100.0, 441 }, Case { 192000.0, 4096 } })
    {
        auto settings = transparent();
        settings.lowPass = 5000.0f;
        settings.highPass = 40.0f;
        MasterStage stage;
        stage.prepare (c.sampleRate, settings);
        run (stage, silence (c.blockSize), settings, c.blockSize);

        settings.lowPass = 1000.0f;
        settings.highPass = 400.0f;
        const auto blocks = std::max (1, (int) std::lround (0.03 * c.sampleRate / c.blockSize));
        run (stage, silence (blocks * c.blockSize), settings, c.blockSize);

        // After t seconds the log distance to the target has shrunk by exp (-t / 30 ms).
        const auto shrink = std::exp (-blocks * c.blockSize / (0.03 * c.sampleRate));
        EXPECT_NEAR (stage.lowPassCutoff(), 1000.0 * std::pow (5.0, shrink), 1.0)
            << c.sampleRate << " Hz in blocks of " << c.blockSize;
        EXPECT_NEAR (stage.highPassCutoff(), 400.0 * std::pow (0.1, shrink), 0.4)
            << c.sampleRate << " Hz in blocks of " << c.blockSize;
    }
}

TEST (MasterStage, FilterResponseIsTheSameAtEverySampleRate)
{
    auto settings = transparent();
    settings.highPass = 200.0f;
    settings.lowPass = 2000.0f;

    struct Probe
    {
        double frequency, butterworthGain, toleranceDb;
    };

    // A fourth-order Butterworth high-pass at 200 Hz times a low-pass at 2 kHz. Away from the
    // cutoffs the digital filters' frequency warping steepens the stop bands a little.
    auto butterworth = [] (double ratio) { return 1.0 / std::sqrt (1.0 + std::pow (ratio, 8.0)); };
    const Probe probes[] { { 100.0, butterworth (2.0) * butterworth (0.05), 0.3 },
                           { 632.0, butterworth (200.0 / 632.0) * butterworth (632.0 / 2000.0), 0.1 },
                           { 4000.0, butterworth (0.05) * butterworth (2.0), 1.0 } };

    for (const auto sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const auto& probe : probes)
        {
            MasterStage stage;
            stage.prepare (sampleRate, settings);
            const auto length = (int) (sampleRate * 0.5);
            const auto out = run (stage, tone (length, sampleRate, [&] (double t) { return 0.5 * std::sin (juce::MathConstants<double>::twoPi * probe.frequency * t); }),
                                  settings);
            const auto gain = rms (out.left, (size_t) length / 2) / (0.5 / std::sqrt (2.0));
            EXPECT_NEAR (20.0 * std::log10 (gain), 20.0 * std::log10 (probe.butterworthGain), probe.toleranceDb)
                << probe.frequency << " Hz at " << sampleRate;
        }
}

TEST (MasterStage, SilenceInGivesSilenceOutAfterReset)
{
    for (const auto& settings : { MasterSettings {}, everythingAtMaximum() })
    {
        MasterStage stage;
        stage.prepare (48000.0, settings);
        const auto sounding = run (stage, noise (48000), settings);
        ASSERT_GT (rms (sounding.left), 0.01);

        stage.reset();
        EXPECT_TRUE (allZero (run (stage, silence (96000), settings)));
    }
}

TEST (MasterStage, TheReverbDecaysOverItsSetTime)
{
    struct Case
    {
        double sampleRate;
        float size, decay, expectedSeconds;
    };

    // "Auto" (decay below 0.5 s) follows the size: 11.2 s at 100 %, 1.2 s at 0 %.
    for (const auto& c : { Case { 48000.0, 100.0f, 0.0f, 11.2f }, Case { 48000.0, 0.0f, 0.4f, 1.2f },
                           Case { 44100.0, 60.0f, 5.0f, 5.0f }, Case { 96000.0, 60.0f, 5.0f, 5.0f },
                           Case { 192000.0, 60.0f, 5.0f, 5.0f } })
    {
        MasterSettings settings;
        settings.reverbSize = c.size;
        settings.reverbDecay = c.decay;
        settings.reverbDamping = 16000.0f;
        settings.reverbMix = 100.0f;
        settings.volume = 0.0f;

        MasterStage stage;
        stage.prepare (c.sampleRate, settings);
        const auto out = run (stage, impulse ((int) (c.sampleRate * c.expectedSeconds * 1.2)), settings, 4096);

        // The dry impulse is left out; see the reverb's own test for why the fall is a bit quick.
        const auto measured = testsupport::reverberationTime (out.left, out.right, c.sampleRate, 1);
        EXPECT_GT (measured, 0.85 * c.expectedSeconds) << c.sampleRate << " Hz, size " << c.size;
        EXPECT_LT (measured, 1.02 * c.expectedSeconds) << c.sampleRate << " Hz, size " << c.size;
    }
}

TEST (MasterStage, CrushHoldsAndQuantises)
{
    struct Case
    {
        double sampleRate;
        int hold;
    };

    // At 100 % every sample is held for 32 samples at 44.1 kHz and quantised to eighths.
    for (const auto& c : { Case { 44100.0, 32 }, Case { 88200.0, 64 }, Case { 176400.0, 128 } })
    {
        auto settings = transparent();
        settings.crush = 100.0f;
        MasterStage stage;
        stage.prepare (c.sampleRate, settings);

        const auto input = tone (1024, c.sampleRate, [] (double t) { return 0.9 * std::sin (juce::MathConstants<double>::twoPi * 50.0 * t); });
        const auto out = run (stage, input, settings, 100);

        for (size_t i = 0; i < out.left.size(); ++i)
        {
            // The sample taken last, on the counter's wrap, or nothing yet.
            const auto taken = (int) ((i + 1) / (size_t) c.hold) * c.hold - 1;
            const auto expected = taken < 0 ? 0.0f : std::round (8.0f * input.left[(size_t) taken]) / 8.0f;
            ASSERT_NEAR (out.left[i], expected, 1.0e-6f) << "sample " << i << " at " << c.sampleRate;
        }
    }
}

TEST (MasterStage, ToneTiltsSixDecibelsAroundTheSplit)
{
    for (const auto tonePercent : { -100.0f, 50.0f, 100.0f })
    {
        auto settings = transparent();
        settings.tone = tonePercent;
        MasterStage stage;
        stage.prepare (48000.0, settings);

        const auto out = run (stage, tone (4800, 48000.0, [] (double) { return 0.5; }), settings);
        EXPECT_NEAR (out.left.back() / 0.5f, std::pow (10.0f, -6.0f * tonePercent / 100.0f / 20.0f), 1.0e-4f) << tonePercent;
    }
}

TEST (MasterStage, SaturationShapesWithDriveBiasAndWet)
{
    auto settings = transparent();
    settings.saturation = 100.0f;
    MasterStage stage;
    stage.prepare (48000.0, settings);

    // At 100 %: drive 25, bias 0.12, fully wet; the offset remover has seen one sample.
    const auto y = 0.3f;
    const auto shaped = (std::tanh ((y + 0.12f) * 25.0f) - std::tanh (0.12f * 25.0f)) / 5.0f;
    const auto remover = 1.0f - std::exp (-2.0f * 3.14159265f * 8.0f / 48000.0f);
    auto input = silence (1);
    input.left[0] = input.right[0] = y;
    EXPECT_NEAR (run (stage, input, settings).left[0], y + (shaped - y) * (1.0f - remover), 1.0e-6f);
}

TEST (MasterStage, SaturationAddsNoOffset)
{
    auto settings = transparent();
    settings.saturation = 100.0f;
    MasterStage stage;
    stage.prepare (48000.0, settings);

    // The bias makes the shape lopsided; the offset remover takes the resulting offset away.
    const auto out = run (stage, tone (96000, 48000.0, [] (double t) { return 0.6 * std::sin (juce::MathConstants<double>::twoPi * 200.0 * t); }),
                          settings);
    double mean = 0.0;
    for (size_t i = 48000; i < out.left.size(); ++i)
        mean += out.left[i];
    EXPECT_NEAR (mean / 48000.0, 0.0, 1.0e-3);
}

TEST (MasterStage, TurningSaturationOffIsClickFree)
{
    constexpr double sampleRate = 48000.0;
    auto settings = transparent();
    settings.saturation = 100.0f;
    MasterStage stage;
    stage.prepare (sampleRate, settings);

    // A low tone over an offset: the worst case for an offset remover that stops abruptly.
    const auto input = tone (48000, sampleRate, [] (double t) { return 0.4 + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 40.0 * t); });
    const auto before = run (stage, input, settings);

    settings.saturation = 0.0f;
    const auto after = run (stage, input, settings);

    auto joined = before.left;
    joined.insert (joined.end(), after.left.begin(), after.left.end());
    const auto inputStep = maxStep (input.left, 0, input.left.size());
    EXPECT_LT (maxStep (joined, 24000, joined.size()), 4.0f * inputStep + 0.002f);

    // Once the amount has faded out, the dry signal passes untouched.
    for (size_t i = 4800; i < after.left.size(); ++i)
        ASSERT_NEAR (after.left[i], input.left[i], 1.0e-5f) << "sample " << i;
}

TEST (MasterStage, ALevelToneLeavesTheSignalAndMovingItIsClickFree)
{
    constexpr double sampleRate = 48000.0;
    auto settings = transparent();
    MasterStage stage;
    stage.prepare (sampleRate, settings);

    // A level tilt is skipped, so its split falls behind a low tone over an offset.
    const auto input = tone (24000, sampleRate, [] (double t) { return 0.4 + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 40.0 * t); });
    const auto level = run (stage, input, settings);
    expectNear (level, input, 0.0f, "level");

    settings.tone = 100.0f;
    const auto tilted = run (stage, input, settings);

    auto joined = level.left;
    joined.insert (joined.end(), tilted.left.begin(), tilted.left.end());
    const auto inputStep = maxStep (input.left, 0, input.left.size());
    EXPECT_LT (maxStep (joined, 23000, 26000), 4.0f * inputStep + 0.002f);
}

/** The reverb with its shimmer, sample by sample, as the master stage's equations put it; each
    fault flag swaps one of them for a plausible slip, so that a test can show that the stage
    would be told apart from each. */
struct ShimmerModel
{
    bool sameSideFeed = false;  // a channel's own shimmer feeds its own reverb input
    bool feedNow = false;       // the lines hear the reverb's output of this sample, not the last
    bool linearAmount = false;  // the amount scales the shimmer after the tanh, not inside it
    bool keepLines = false;     // the lines keep what they held when the shimmer comes back on

    struct Line
    {
        std::vector<float> buffer;
        int writeIndex = 0;
        float phase = 0.0f;
        float lowPass = 0.0f;

        float read (float back) const
        {
            const auto mask = (int) buffer.size() - 1;
            const auto position = (float) (writeIndex - 1) - back;
            const auto whole = (int) std::floor (position);
            const auto fraction = position - (float) whole;
            return buffer[(size_t) (whole & mask)] * (1.0f - fraction) + buffer[(size_t) ((whole + 1) & mask)] * fraction;
        }
    };

    /** Runs input through the reverb and shimmer at mix 100 % and 0 dB, in blocks of blockSize
        with the shimmer setting of each block. */
    Stereo run (const Stereo& input, double sampleRate, const MasterSettings& settings,
                const std::vector<float>& shimmerPerBlock, int blockSize) const
    {
        const auto size = settings.reverbSize / 100.0f;
        halvane::Reverb reverb;
        reverb.prepare (sampleRate);
        reverb.setParameters (2.3f * size + 0.4f, settings.reverbDecay, settings.reverbDamping, 0.5f, 0.8f, 70.0f,
                              30.0f * size + 5.0f);

        const auto window = (float) (sampleRate * 0.09);
        auto length = 1;
        while (length < (int) std::floor (window) + 12)
            length *= 2;
        Line lines[2];
        for (auto& line : lines)
            line.buffer.assign ((size_t) length, 0.0f);
        const auto lowPassCoefficient = 1.0f - std::exp (-juce::MathConstants<float>::twoPi * 7000.0f / (float) sampleRate);

        juce::SmoothedValue<float> amount;
        amount.reset (sampleRate, 0.05);
        amount.setCurrentAndTargetValue (shimmerPerBlock.front() / 100.0f);
        float previous[2] {};
        auto active = false;
        auto out = input;

        for (size_t i = 0; i < input.left.size(); ++i)
        {
            if (i % (size_t) blockSize == 0)
                amount.setTargetValue (shimmerPerBlock[i / (size_t) blockSize] / 100.0f);

            const auto c = amount.getNextValue() * 0.5f;
            float shimmer[2] {};
            if (c > 0.0001f)
            {
                if (! active && ! keepLines)
                    for (auto& line : lines)
                        std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
                active = true;
            }
            else
            {
                active = false;
            }

            const auto feed = [&] (int channel) { return shimmer[sameSideFeed ? channel : 1 - channel]; };
            float wet[2];
            reverb.renderSpan (&wet[0], &wet[1], 1); // this sample's output, which needs none of its input
            const float* heard = feedNow ? wet : previous;
            for (int channel = 0; channel < 2 && active; ++channel)
            {
                auto& line = lines[channel];
                line.buffer[(size_t) line.writeIndex] = heard[channel];
                line.writeIndex = (line.writeIndex + 1) & (length - 1);
                line.phase -= 1.0f / window;
                line.phase -= std::floor (line.phase);
                const auto other = line.phase + 0.5f - std::floor (line.phase + 0.5f);
                float taps = 0.0f;
                for (const auto p : { line.phase, other })
                    taps += line.read (p * window + 1.0f) * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * p));
                line.lowPass += (taps - line.lowPass) * lowPassCoefficient;
                shimmer[channel] = linearAmount ? std::tanh (line.lowPass) * c : std::tanh (line.lowPass * c);
            }

            const float in[2] { input.left[i] + feed (0), input.right[i] + feed (1) };
            reverb.feedSpan (&in[0], &in[1], 1);
            previous[0] = wet[0];
            previous[1] = wet[1];
            out.left[i] = 0.5f * input.left[i] + wet[0];
            out.right[i] = 0.5f * input.right[i] + wet[1];
        }
        return out;
    }
};

double rmsDifference (const Stereo& a, const Stereo& b, size_t from, size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += std::pow ((double) a.left[i] - b.left[i], 2.0) + std::pow ((double) a.right[i] - b.right[i], 2.0);
    return std::sqrt (sum / (double) (2 * (to - from)));
}

TEST (MasterStage, ShimmerCrossFeedsTheReverbOneSampleLateThroughASaturatingAmount)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    MasterSettings settings;
    settings.reverbSize = 80.0f;
    settings.reverbDecay = 4.0f;
    settings.reverbDamping = 9000.0f;
    settings.reverbMix = 100.0f;
    settings.volume = 0.0f;

    // A loud burst on the left and a quieter tone on the right, so that the channels differ and
    // the shimmer saturates; the shimmer on for a second, off for half of one (its lines go
    // quiet but keep what they held), and on again.
    const auto total = (int) sampleRate * 2;
    auto input = silence (total);
    uint32_t seed = 5u;
    for (int i = 0; i < total; ++i)
    {
        const auto burst = i < (int) sampleRate / 5 || (i > (int) (sampleRate * 1.5) && i < (int) (sampleRate * 1.55));
        input.left[(size_t) i] = burst ? 3.0f * halvane::signedDraw (seed) : 0.0f;
        input.right[(size_t) i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * i / sampleRate);
    }
    std::vector<float> shimmerPerBlock;
    for (int start = 0; start < total; start += blockSize)
        shimmerPerBlock.push_back (start < (int) sampleRate || start >= (int) (sampleRate * 1.5) ? 100.0f : 0.0f);

    settings.shimmer = shimmerPerBlock.front();
    MasterStage stage;
    stage.prepare (sampleRate, settings);
    auto out = input;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int start = 0; start < total; start += blockSize)
    {
        settings.shimmer = shimmerPerBlock[(size_t) (start / blockSize)];
        buffer.copyFrom (0, 0, input.left.data() + start, blockSize);
        buffer.copyFrom (1, 0, input.right.data() + start, blockSize);
        stage.process (buffer, blockSize, settings);
        std::copy_n (buffer.getReadPointer (0), blockSize, out.left.begin() + start);
        std::copy_n (buffer.getReadPointer (1), blockSize, out.right.begin() + start);
    }

    const ShimmerModel model;
    const auto expected = model.run (input, sampleRate, settings, shimmerPerBlock, blockSize);

    auto unshimmered = shimmerPerBlock;
    std::fill (unshimmered.begin(), unshimmered.end(), 0.0f);
    const auto plain = model.run (input, sampleRate, settings, unshimmered, blockSize);

    // Against what the shimmer adds, the stage is within a hair of its equations, and each slip
    // would take it far away: over the whole run, and in the moments after the shimmer comes back
    // on (what its lines then hold first reaches the output through the pre-delay and the lines).
    struct Span { const char* what; size_t from, to; };
    const auto backOn = (size_t) (sampleRate * 1.5);
    for (const auto& span : { Span { "the whole run", 0, (size_t) total }, Span { "after it comes back on", backOn, backOn + (size_t) (sampleRate * 0.3) } })
    {
        const auto shimmerSize = rmsDifference (expected, plain, span.from, span.to);
        const auto error = rmsDifference (out, expected, span.from, span.to);
        ASSERT_GT (shimmerSize, 0.01) << span.what;
        EXPECT_LT (error, 0.01 * shimmerSize) << span.what;

        struct Slip { const char* what; ShimmerModel model; };
        ShimmerModel sameSide, now, linear, kept;
        sameSide.sameSideFeed = true;
        now.feedNow = true;
        linear.linearAmount = true;
        kept.keepLines = true;
        for (const auto& slip : { Slip { "a same-side feed", sameSide }, Slip { "no delay", now },
                                  Slip { "the amount outside the tanh", linear }, Slip { "lines kept", kept } })
        {
            if (slip.model.keepLines && span.from == 0)
                continue; // its effect is confined to the moments after the shimmer comes back
            const auto wrong = slip.model.run (input, sampleRate, settings, shimmerPerBlock, blockSize);
            EXPECT_GT (rmsDifference (out, wrong, span.from, span.to), 10.0 * error) << slip.what << ", " << span.what;
        }
    }
}

TEST (MasterStage, ProcessingAllocatesNothing)
{
    auto settings = everythingAtMaximum();
    MasterStage stage;
    stage.prepare (96000.0, MasterSettings {});
    juce::AudioBuffer<float> buffer (2, 512);
    const auto input = noise (512);

    const testsupport::AllocationCounter counter;

    // Every stage switches on, changes its settings and switches off again.
    for (int block = 0; block < 64; ++block)
    {
        buffer.copyFrom (0, 0, input.left.data(), 512);
        buffer.copyFrom (1, 0, input.right.data(), 512);
        settings.reverbSize = (float) (block % 3) * 50.0f;
        settings.highPass = block % 16 < 8 ? 20.0f : 500.0f;
        settings.lowPass = block % 16 < 8 ? 20000.0f : 3000.0f;
        settings.saturation = settings.shimmer = settings.crush = block % 32 < 16 ? 100.0f : 0.0f;
        stage.process (buffer, 512, settings);
    }

    EXPECT_EQ (counter.allocations(), 0u);
    EXPECT_EQ (counter.locks(), 0u);
}

TEST (MasterStage, AMinuteAtExtremesStaysFiniteBoundedAndFreeOfDenormals)
{
    constexpr double sampleRate = 44100.0;
    auto shimmering = everythingAtMaximum();
    shimmering.saturation = shimmering.crush = shimmering.tone = 0.0f;
    shimmering.highPass = 20.0f;
    shimmering.lowPass = 20000.0f;

    auto shortTail = everythingAtMaximum();
    shortTail.reverbSize = 0.0f;
    shortTail.reverbDecay = 0.0f;
    shortTail.tone = -100.0f;
    shortTail.highPass = 20000.0f;
    shortTail.lowPass = 20.0f;

    for (const auto& settings : { shimmering, everythingAtMaximum(), shortTail })
    {
        MasterStage stage;
        stage.prepare (sampleRate, settings);

        // Half a minute of loud noise, then half a minute of its tail.
        for (const auto& input : { noise ((int) sampleRate * 30, 1.0f), silence ((int) sampleRate * 30) })
        {
            const auto out = run (stage, input, settings, 1024);
            for (const auto* channel : { &out.left, &out.right })
                for (const auto x : *channel)
                {
                    ASSERT_TRUE (std::isfinite (x));
                    ASSERT_LT (std::abs (x), 50.0f);
                    ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL);
                }
        }
    }
}

TEST (MasterStage, OnceSilentItSkipsSilenceAndSoundsAsTheWholeChainWould)
{
    // Every stage that keeps a state or keeps time, on; a one-second decay keeps the tail short.
    auto everyStage = everythingAtMaximum();
    everyStage.reverbDecay = 1.0f;
    everyStage.reverbSize = 30.0f;
    everyStage.crush = 40.0f;
    everyStage.saturation = 60.0f;
    everyStage.tone = -50.0f;
    auto defaults = MasterSettings {};
    defaults.reverbDecay = 1.0f;

    // A burst, six seconds of silence, a second burst starting inside a block, and silence.
    const auto length = 7 * 48000, secondBurst = 6 * 48000 + 1000;
    auto input = noise (length, 0.5f);
    for (int i = 12000; i < length; ++i)
        if (i < secondBurst || i >= secondBurst + 4800)
            input.left[(size_t) i] = input.right[(size_t) i] = 0.0f;

    for (const auto* settings : { &defaults, &everyStage })
        for (const auto blockSize : { 256, 100 })
        {
            MasterStage whole, skipping;
            whole.skipsSilence = false;
            for (auto* stage : { &whole, &skipping })
                stage->prepare (48000.0, *settings);

            const auto expected = run (whole, input, *settings, 256);

            auto out = input;
            juce::AudioBuffer<float> buffer (2, blockSize);
            int skippedBlocks = 0, firstSkipped = -1;
            for (int start = 0; start < length; start += blockSize)
            {
                const auto n = std::min (blockSize, length - start);
                buffer.copyFrom (0, 0, input.left.data() + start, n);
                buffer.copyFrom (1, 0, input.right.data() + start, n);
                skipping.process (buffer, n, *settings);
                std::copy_n (buffer.getReadPointer (0), n, out.left.begin() + start);
                std::copy_n (buffer.getReadPointer (1), n, out.right.begin() + start);
                if (skipping.skippedLastBlock() && skippedBlocks++ == 0)
                    firstSkipped = start;
            }

            const auto which = (settings == &defaults ? "defaults" : "every stage") + std::string (", blocks of ")
                               + std::to_string (blockSize);
            EXPECT_GT (firstSkipped, 12000) << which;
            EXPECT_LT (firstSkipped, secondBurst - 48000) << which;
            EXPECT_GT (skippedBlocks, 48000 / blockSize) << which;
            EXPECT_EQ (out.left, expected.left) << which;
            EXPECT_EQ (out.right, expected.right) << which;
        }
}

TEST (MasterStage, BlockSizeDoesNotChangeTheSound)
{
    auto settings = everythingAtMaximum();
    settings.crush = 40.0f;
    settings.saturation = 60.0f;
    const auto input = noise (48000);

    MasterStage reference;
    reference.prepare (48000.0, settings);
    const auto expected = run (reference, input, settings, 512);

    for (const auto blockSize : { 1, 7, 32, 257, 4096 })
    {
        MasterStage stage;
        stage.prepare (48000.0, settings);
        const auto out = run (stage, input, settings, blockSize);
        EXPECT_EQ (out.left, expected.left) << "blocks of " << blockSize;
        EXPECT_EQ (out.right, expected.right) << "blocks of " << blockSize;
    }
}

} // namespace
