#include "engine/voice/VoiceKernels.h"
#include "engine/dsp/TinyStates.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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
        const auto stepLeft = (layer.newLeft - layer.lastLeft) / (float) count;
        const auto stepRight = (layer.newRight - layer.lastRight) / (float) count;
        for (int i = 0; i < count; ++i)
        {
            left[i] += layer.left[i] * (layer.lastLeft + stepLeft * (float) (i + 1));
            right[i] += layer.right[i] * (layer.lastRight + stepRight * (float) (i + 1));
        }
    }
}

/** The plain loops: each voice's sounding layers added in turn to a cleared buffer, sample by
    sample, through the voice's filter a sample at a time, then times its gains into the outputs,
    voice after voice. */
void shapeOneByOne (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                    int count)
{
    for (int v = 0; v < numVoices; ++v)
    {
        const auto& voice = voices[v];
        std::array<float, 32> mixLeft, mixRight;
        mixOneByOne (voice.layers, maxMixedLayers, mixLeft.data(), mixRight.data(), count);

        auto& f = *voice.filter;
        const auto filtered = [&] (int channel, float in)
        {
            const auto taps = f.tick (channel, in);
            switch (type)
            {
                case VoiceFilterType::bandPass: return f.k * 1.4f * taps.band;
                case VoiceFilterType::highPass: return in - f.k * taps.band - taps.low;
                case VoiceFilterType::lowPass: break;
            }
            return taps.low;
        };

        for (int i = 0; i < count; ++i)
        {
            left[i] += filtered (0, mixLeft[(size_t) i]) * voice.gains[i];
            right[i] += filtered (1, mixRight[(size_t) i]) * voice.gains[i];
        }

        for (int c = 0; c < 2; ++c)
        {
            f.ic1[c] = flushTiny (f.ic1[c]);
            f.ic2[c] = flushTiny (f.ic2[c]);
        }
    }
}

/** The squares of a layer's ramped part, in doubles. */
double squaresOf (const LayerMixInput& layer, int count)
{
    double squares = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto l = (double) layer.left[i] * (layer.lastLeft + (layer.newLeft - layer.lastLeft) / (float) count * (float) (i + 1));
        const auto r = (double) layer.right[i] * (layer.lastRight + (layer.newRight - layer.lastRight) / (float) count * (float) (i + 1));
        squares += l * l + r * r;
    }
    return squares;
}

TEST (VoiceFilters, EveryWidthMixesEachVoicesLayersFiltersThemInItsLaneAndAddsThemInTurn)
{
    std::vector<VoiceFilter> widths { filterVoicesNarrow };
    if (platform::hasAVX2AndFMA())
        widths.push_back (filterVoicesWide);

    constexpr int maxVoices = 8;
    constexpr double startEnergies[] { 0.5, 0.25, 0.125 };
    juce::Random random (77);
    for (int trial = 0; trial < 500; ++trial)
    {
        const auto numVoices = 1 + random.nextInt (maxVoices);
        const auto count = 1 + random.nextInt (32);
        const auto type = (VoiceFilterType) random.nextInt (3);

        std::array<std::array<float, 32>, maxVoices * (2 * maxMixedLayers + 1)> signals;
        for (auto& signal : signals)
            for (auto& x : signal)
                x = random.nextFloat() * 2.0f - 1.0f;

        std::array<std::array<LayerMixInput, maxMixedLayers>, maxVoices> layers;
        std::array<StereoSvf, maxVoices> filters;
        for (int v = 0; v < maxVoices; ++v)
        {
            for (int j = 0; j < maxMixedLayers; ++j)
                layers[(size_t) v][(size_t) j] = { signals[(size_t) (7 * v + 2 * j)].data(), signals[(size_t) (7 * v + 2 * j + 1)].data(),
                                                   random.nextFloat(), random.nextFloat(), random.nextFloat(), random.nextFloat(),
                                                   random.nextInt (3) > 0 };
            auto& f = filters[(size_t) v];
            svfCoefficients (f, 100.0f + 8000.0f * random.nextFloat(), 0.5f + 5.0f * random.nextFloat(), 48000.0f);
            f.ic1[0] = random.nextFloat() - 0.5f;
            f.ic2[1] = random.nextFloat() - 0.5f;

            // A silent voice whose states decay about the floor, where some are cleared and some kept.
            if (random.nextInt (4) == 0)
            {
                for (auto& layer : layers[(size_t) v])
                    layer.sounding = false;
                for (auto* state : { &f.ic1[0], &f.ic1[1], &f.ic2[0], &f.ic2[1] })
                    *state = (random.nextFloat() * 2.0f - 1.0f) * 4.0f * tinyStateFloor;
            }
        }

        std::array<float, 32> startLeft, startRight;
        for (auto* out : { &startLeft, &startRight })
            for (auto& x : *out)
                x = random.nextFloat();

        // Runs one of the loops (or the plain ones) on fresh copies of the filters and outputs,
        // metered or (without energies to add to) not.
        struct Result
        {
            std::array<StereoSvf, maxVoices> filters;
            std::array<float, 32> left, right;
            std::array<std::array<float, maxMixedLayers>, maxVoices> energies;
        };
        const auto run = [&] (auto shape, bool metered)
        {
            Result result { filters, startLeft, startRight, {} };
            std::array<FilteredVoice, maxVoices> voices;
            for (int v = 0; v < numVoices; ++v)
            {
                result.energies[(size_t) v] = { 0.5f, 0.25f, 0.125f };
                voices[(size_t) v] = { layers[(size_t) v].data(), metered ? result.energies[(size_t) v].data() : nullptr,
                                       signals[(size_t) (7 * v + 6)].data(), &result.filters[(size_t) v] };
            }
            shape (voices.data(), numVoices, type, result.left.data(), result.right.data(), count);
            return result;
        };

        const auto expected = run (shapeOneByOne, true);

        // The narrow width rounds every multiply and every add on its own, as the plain loops do,
        // and gives their floats exactly. The wide one fuses a multiply and an add into one
        // rounding wherever its loop says so, so it differs from them by rounding alone: a few
        // float steps of the signal's size, carried through 32 steps of the filter, where a wrong
        // gain, sample, voice or state would be off by far more.
        auto signalSize = 1.0f;
        for (int i = 0; i < count; ++i)
            signalSize = std::max ({ signalSize, std::abs (expected.left[(size_t) i]), std::abs (expected.right[(size_t) i]) });
        for (const auto& f : expected.filters)
            for (int c = 0; c < 2; ++c)
                signalSize = std::max ({ signalSize, std::abs (f.ic1[c]), std::abs (f.ic2[c]) });
        const auto roundingBound = 16.0f * std::numeric_limits<float>::epsilon() * signalSize;

        Result first;
        for (size_t w = 0; w < widths.size(); ++w)
        {
            const auto exact = widths[w] == filterVoicesNarrow;
            const auto same = [&] (float actual, float wanted) { return exact ? actual == wanted : std::abs (actual - wanted) <= roundingBound; };
            const auto unmetered = run (widths[w], false);
            const auto result = run (widths[w], true);
            for (const auto* r : { &result, &unmetered })
            {
                const auto what = ::testing::Message() << trial << ", width " << w << (r == &result ? "" : ", unmetered");
                ASSERT_TRUE (std::equal (r->left.begin(), r->left.begin() + count, expected.left.begin(), same)) << what;
                ASSERT_TRUE (std::equal (r->right.begin(), r->right.begin() + count, expected.right.begin(), same)) << what;
                for (int v = 0; v < maxVoices; ++v)
                    for (int c = 0; c < 2; ++c)
                    {
                        const auto& got = r->filters[(size_t) v];
                        const auto& wanted = expected.filters[(size_t) v];
                        ASSERT_TRUE (same (got.ic1[c], wanted.ic1[c])) << what << ": " << got.ic1[c] << " for " << wanted.ic1[c];
                        ASSERT_TRUE (same (got.ic2[c], wanted.ic2[c])) << what << ": " << got.ic2[c] << " for " << wanted.ic2[c];
                    }
            }

            // Metering never changes the sound: the unmetered loop gives the metered one's floats.
            ASSERT_EQ (result.left, unmetered.left) << trial;
            ASSERT_EQ (result.right, unmetered.right) << trial;

            if (w == 0)
                first = result;
            for (int v = 0; v < numVoices; ++v)
                for (int j = 0; j < maxMixedLayers; ++j)
                {
                    const auto energy = result.energies[(size_t) v][(size_t) j], wanted = first.energies[(size_t) v][(size_t) j];
                    if (exact)
                        ASSERT_EQ (energy, wanted) << trial;
                    else
                        ASSERT_NEAR (energy, wanted, 16.0f * std::numeric_limits<float>::epsilon() * wanted) << trial;
                }

            for (int v = 0; v < numVoices; ++v)
                for (int j = 0; j < maxMixedLayers; ++j)
                {
                    const auto& layer = layers[(size_t) v][(size_t) j];
                    const auto energy = startEnergies[j] + (layer.sounding ? squaresOf (layer, count) : 0.0);
                    ASSERT_NEAR (result.energies[(size_t) v][(size_t) j], energy, 1.0e-4 * (1.0 + energy))
                        << trial << ", voice " << v << ", layer " << j;
                }
        }
    }
}

} // namespace
