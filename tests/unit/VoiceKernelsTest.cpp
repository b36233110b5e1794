/*
 * Checks the layer mixers against a plain reference. mixOneByOne sums each sounding layer with a
 * gain ramped linearly from its last value to its new one. The narrow mixer, and on AVX2 machines
 * the wide one, must match that sum bit for bit, and must add the same per-layer energy to the
 * running totals. The narrow and wide voice filter kernels must also give the same output and
 * leave every filter in the same state.
 */
#include "engine/voice/VoiceKernels.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace
{
using namespace halvane;

/** The plain sum: each sounding layer added in turn to a cleared buffer, sample by sample. */
void mixOneByOne (const LayerMixInput* layers, int numLayers, float* left, float* right, int count)
{
    std::fill_n (left, count, 0.0f);
    std::fill_n (right, count, 0.0f);
    for (int j = 0; j < numLayers; ++j)
    {
        const auto& layer = layers[j];
        if (! layer.sounding)
            continue;
        // The ramp reaches the new gain on the last sample. With count 4, last 0 and new 1, sample
        // i gets (i + 1) / 4, that is 0.25, 0.5, 0.75 and 1.
        const auto stepLeft = (layer.newLeft - layer.lastLeft) / (float) count;
        const auto stepRight = (layer.newRight - layer.lastRight) / (float) count;
        for (int i = 0; i < count; ++i)
        {
            left[i] += layer.left[i] * (layer.lastLeft + stepLeft * (float) (i + 1));
            right[i] += layer.right[i] * (layer.lastRight + stepRight * (float) (i + 1));
        }
    }
}

TEST (LayerMix, EveryWidthAddsTheLayersInTurnWithRampedGainsAndSumsTheSameEnergies)
{
    juce::Random random (2024);
    // The narrow mixer always runs, so without AVX2 it is still checked against the reference.
    std::vector<LayerMixer> mixers { mixLayersNarrow };
    if (platform::hasAVX2())
        mixers.push_back (mixLayersWide);

    for (int trial = 0; trial < 500; ++trial)
    {
        std::array<std::array<float, 32>, 6> samples;
        for (auto& channel : samples)
            for (auto& x : channel)
                x = random.nextFloat() * 2.0f - 1.0f;

        // Each layer gets its own two channels from samples, and about two in three of them are
        // sounding, because nextInt(3) > 0.
        std::array<LayerMixInput, maxMixedLayers> layers;
        for (int j = 0; j < maxMixedLayers; ++j)
            layers[(size_t) j] = { samples[(size_t) (2 * j)].data(), samples[(size_t) (2 * j + 1)].data(),
                                   random.nextFloat(), random.nextFloat(), random.nextFloat(), random.nextFloat(),
                                   random.nextInt (3) > 0 };

        const auto count = 1 + random.nextInt (32);
        std::array<float, 32> expectedLeft, expectedRight;
        mixOneByOne (layers.data(), maxMixedLayers, expectedLeft.data(), expectedRight.data(), count);

        std::array<float, maxMixedLayers> firstEnergies {};
        for (size_t m = 0; m < mixers.size(); ++m)
        {
            std::array<float, 32> left, right;
            // The energies start at nonzero values, so the mixers must add to them rather than
            // overwrite them.
            std::array<float, maxMixedLayers> energies { 0.5f, 0.25f, 0.125f };
            mixers[m] (layers.data(), maxMixedLayers, left.data(), right.data(), energies.data(), count);

            // std::equal demands bit-identical samples, so every width must round exactly as the
            // sample-by-sample reference does.
            ASSERT_TRUE (std::equal (left.begin(), left.begin() + count, expectedLeft.begin())) << trial << ", width " << m;
            ASSERT_TRUE (std::equal (right.begin(), right.begin() + count, expectedRight.begin())) << trial << ", width " << m;
            if (m == 0)
                firstEnergies = energies;
            ASSERT_EQ (energies, firstEnergies) << trial;

            for (int j = 0; j < maxMixedLayers; ++j)
            {
                double squares = 0.0;
                for (int i = 0; i < count; ++i)
                {
                    const auto& layer = layers[(size_t) j];
                    // A layer's energy is the sum of squares of its gained samples over both
                    // channels, recomputed here in double; a layer that is not sounding adds
                    // nothing.
                    const auto l = (double) layer.left[i] * (layer.lastLeft + (layer.newLeft - layer.lastLeft) / (float) count * (float) (i + 1));
                    const auto r = (double) layer.right[i] * (layer.lastRight + (layer.newRight - layer.lastRight) / (float) count * (float) (i + 1));
                    squares += l * l + r * r;
                }
                const auto expected = (std::array<double, 3> { 0.5, 0.25, 0.125 })[(size_t) j] + (layers[(size_t) j].sounding ? squares : 0.0);
                // The bound is relative, 1e-4 of the expected value, with a floor of 1e-4, since
                // this double reference and the mixers' sums round differently.
                ASSERT_NEAR (energies[(size_t) j], expected, 1.0e-4 * (1.0 + expected)) << trial << ", layer " << j;
            }
        }
    }
}

TEST (VoiceFilters, EveryWidthFiltersEachVoiceInItsLaneAndAddsThemInTurn)
{
    if (! platform::hasAVX2())
        GTEST_SKIP() << "no AVX2 on this processor";

    juce::Random random (77);
    for (int trial = 0; trial < 300; ++trial)
    {
        const auto numVoices = 1 + random.nextInt (8);
        const auto count = 1 + random.nextInt (32);
        const auto type = (VoiceFilterType) random.nextInt (3);

        // Three signals per voice for up to 8 voices, which makes 24.
        std::array<std::array<float, 32>, 24> signals;
        for (auto& signal : signals)
            for (auto& x : signal)
                x = random.nextFloat() * 2.0f - 1.0f;

        std::array<StereoSvf, 8> narrowFilters, wideFilters;
        for (auto& f : narrowFilters)
        {
            // Each filter gets a random cutoff from 100 to 8100 Hz and a second parameter from 0.5
            // to 5.5 at 48 kHz. One entry of each state pair is set, so the kernels start from
            // existing state.
            svfCoefficients (f, 100.0f + 8000.0f * random.nextFloat(), 0.5f + 5.0f * random.nextFloat(), 48000.0f);
            f.ic1[0] = random.nextFloat() - 0.5f;
            f.ic2[1] = random.nextFloat() - 0.5f;
        }
        // The wide kernel gets its own copies of the same filters, because filtering changes their
        // state.
        wideFilters = narrowFilters;

        std::array<float, 32> narrowLeft, narrowRight, wideLeft, wideRight;
        for (auto* out : { &narrowLeft, &narrowRight })
            for (auto& x : *out)
                x = random.nextFloat();
        wideLeft = narrowLeft;
        wideRight = narrowRight;

        std::array<FilteredVoice, 8> narrowVoices, wideVoices;
        for (int v = 0; v < numVoices; ++v)
        {
            narrowVoices[(size_t) v] = { signals[(size_t) (3 * v)].data(), signals[(size_t) (3 * v + 1)].data(),
                                         signals[(size_t) (3 * v + 2)].data(), &narrowFilters[(size_t) v] };
            wideVoices[(size_t) v] = narrowVoices[(size_t) v];
            // The wide voices share the same signals but point at the wide filter copies.
            wideVoices[(size_t) v].filter = &wideFilters[(size_t) v];
        }

        filterVoicesNarrow (narrowVoices.data(), numVoices, type, narrowLeft.data(), narrowRight.data(), count);
        filterVoicesWide (wideVoices.data(), numVoices, type, wideLeft.data(), wideRight.data(), count);

        // The whole arrays are compared, so the samples past count must come out the same too.
        ASSERT_EQ (narrowLeft, wideLeft) << trial;
        ASSERT_EQ (narrowRight, wideRight) << trial;
        // All 8 filters are compared, including those of unused voices.
        for (int v = 0; v < 8; ++v)
            for (int c = 0; c < 2; ++c)
            {
                ASSERT_EQ (narrowFilters[(size_t) v].ic1[c], wideFilters[(size_t) v].ic1[c]) << trial;
                ASSERT_EQ (narrowFilters[(size_t) v].ic2[c], wideFilters[(size_t) v].ic2[c]) << trial;
            }
    }
}

} // namespace
