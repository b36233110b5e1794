#include "engine/voice/LayerOscillators.h"

#include "engine/sources/BuiltInWaves.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/simd/FloatLanes.h"
#include "engine/sources/LoadedSource.h"
#include "engine/sources/MipSet.h"
#include "engine/dsp/simd/Width.h"
#include "engine/voice/SamplePlayer.h"
#include "engine/voice/TableKernel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

namespace halvane
{

namespace
{
    constexpr int mipTableSize = MipSet::tableSize;
    constexpr float maxIncrement = 0.45f;

    /** The mip levels for the highest phases of up to four voices, whose table periods per
        sample are periods. */
    forcedinline FloatLanes mipLevelsOfPeriods (FloatLanes periods) noexcept
    {
        const auto level = fastLog2 (_mm_max_ps ((periods * (float) mipTableSize).v, _mm_set1_ps (0.000001f))) + 1.0f;
        return _mm_min_ps (_mm_max_ps (level.v, _mm_setzero_ps()), _mm_set1_ps (9.999f));
    }

    constexpr float fixedPeriod = 4294967296.0f;
    static_assert (1 << (32 - tableFractionBits) == mipTableSize, "the index takes the top bits of a phase");

    /** Any phase, also one outside 0..1, lands on the same point of the period. */
    uint32_t toFixed (float phase) noexcept
    {
        return (uint32_t) (int64_t) (phase * fixedPeriod);
    }

    float fromFixed (uint32_t phase) noexcept
    {
        const auto p = (float) phase * (1.0f / fixedPeriod);
        return p < 1.0f ? p : 0.0f; // rounding up to a whole period is the period's start
    }

    /** Points voice at the pair of the two levels that level lies between, and their mix. */
    void readLevel (TableVoice& voice, const float* levelPairs, float level) noexcept
    {
        const auto low = (int) level; // below the last level, which only pairs with the one before it
        voice.rows = levelPairs + (size_t) low * MipSet::pairSize;
        voice.mix = level - (float) low;
    }

    void clear (float* left, float* right, int count) noexcept
    {
        std::fill (left, left + count, 0.0f);
        std::fill (right, right + count, 0.0f);
    }

    /** What a built-in wave's spread makes of the centre phase: the factors of the two detuned
        phases and of the highest one's pitch, which picks the mip level. */
    struct SpreadFactors
    {
        float lower, upper, highest;
    };

    constexpr size_t maxWaves = 16;
    constexpr int maxChunk = 32;
    constexpr int maxBatch = FloatLanes::count;

    /** The level pairs, cycle factor and spread of the wave a layer plays from tables, or none
        when it plays a file. */
    struct TableSource
    {
        const float* levelPairs = nullptr;
        float cycleFactor = 1.0f;
        SpreadFactors spread { 1.0f, 1.0f, 1.0f };
        int phases = maxTablePhases;
    };

    /** What each built-in wave plays from, found once for all of them, so that a sub-block looks
        its wave up in one step. */
    struct BuiltInSources
    {
        std::array<TableSource, maxWaves> waves;
        int count = 0;
    };

    const BuiltInSources& builtInSources()
    {
        static const auto sources = []
        {
            BuiltInSources result;
            const auto& recipes = waveRecipes();
            result.count = (int) std::min (recipes.size(), maxWaves);
            for (size_t w = 0; w < (size_t) result.count; ++w)
            {
                const auto d = recipes[w].spread / 1200.0f;
                const auto& mips = waveBank()[w];
                result.waves[w] = { mips.levelPairs.data(), mips.cycleFactor,
                                    { std::exp2 (-d), std::exp2 (1.03f * d), std::exp2 (d) }, maxTablePhases };
            }
            return result;
        }();
        return sources;
    }

    TableSource tableSourceOf (const LayerBlock& layer) noexcept
    {
        if (layer.source == nullptr)
        {
            const auto& builtIn = builtInSources();
            return builtIn.waves[(size_t) std::clamp (layer.builtInIndex, 0, builtIn.count - 1)];
        }

        const auto& source = *layer.source;
        if (! source.singleCycle)
            return {};

        return { source.levelPairs.data(), source.cycleFactor, { 1.0f, 1.0f, 1.0f }, 1 };
    }

    /** Sets up the phases of a voice, whose centre phase moves periods table periods per sample;
        its level and gains are set apart. */
    void setUpPhases (TableVoice& set, const TableSource& source, const OscillatorPhases& phases, float periods) noexcept
    {
        const auto centre = std::min (periods, maxIncrement);
        set.start[0] = toFixed (phases.x);
        set.step[0] = toFixed (centre);
        if (source.phases < maxTablePhases)
            return;
        set.start[1] = toFixed (phases.y);
        set.step[1] = toFixed (centre * source.spread.lower);
        set.start[2] = toFixed (phases.z);
        set.step[2] = toFixed (centre * source.spread.upper);
    }

    /** Where a voice's phases stand after count samples. */
    void advance (const TableSource& source, const TableVoice& set, OscillatorPhases& phases, int count) noexcept
    {
        const auto samples = (uint32_t) count;
        phases.x = fromFixed (set.start[0] + samples * set.step[0]);
        if (source.phases < maxTablePhases)
            return;
        phases.y = fromFixed (set.start[1] + samples * set.step[1]);
        phases.z = fromFixed (set.start[2] + samples * set.step[2]);
    }

    /** The widest loop this processor runs, chosen before playing. */
    std::atomic<TableVoiceAdder> tableVoiceAdder { addTableVoicesNarrow };

    /** The most layers renderUnisonGroup takes, and so the most unison voices set up at once. */
    constexpr int maxGroupLayers = 8;
    constexpr int maxUnisonPerLayer = 4;

    /** Up to 32 samples of several layers' unison voices from the same tables, each layer into
        its own outputs, written in place when they come in whole groups of lanes. Every voice is
        set up before any of them renders, their mip levels in chains of vector steps four at a
        time, so that the processor works through the set-ups side by side instead of waiting on
        each one in turn. */
    void renderTableChunks (const TableSource& source, const UnisonVoice* const* voices, const int* numVoices, int numLayers,
                            float periodsPerHz, float* const* lefts, float* const* rights, int count) noexcept
    {
        // Every set-up is written below before it is read: clearing them all first would cost more
        // than setting them up.
        union SetUps
        {
            SetUps() noexcept {}
            TableVoice at[maxGroupLayers * maxUnisonPerLayer];
        } setUps;
        auto* sets = setUps.at;
        constexpr int maxSets = maxGroupLayers * maxUnisonPerLayer;
        static_assert (maxSets % maxBatch == 0, "the last batch of mip levels fits beside the voices");
        OscillatorPhases* phases[maxSets];
        alignas (16) float periods[maxSets];
        alignas (16) float levels[maxSets];
        int total = 0;
        for (int l = 0; l < numLayers; ++l)
        {
            const auto* layerVoices = voices[l];
            for (int v = 0, n = numVoices[l]; v < n; ++v, ++total)
            {
                const auto& voice = layerVoices[v];
                periods[total] = voice.frequency * periodsPerHz;
                phases[total] = voice.phases;
                sets[total].gainLeft = voice.gainLeft;
                sets[total].gainRight = voice.gainRight;
            }
        }
        if (total == 0)
            return;

        for (int v = total; v % maxBatch != 0; ++v)
            periods[v] = periods[total - 1];
        for (int first = 0; first < total; first += maxBatch)
            _mm_store_ps (levels + first, mipLevelsOfPeriods (FloatLanes (_mm_load_ps (periods + first)) * source.spread.highest).v);

        for (int v = 0; v < total; ++v)
        {
            readLevel (sets[v], source.levelPairs, levels[v]);
            setUpPhases (sets[v], source, *phases[v], periods[v]);
        }

        const auto addVoices = tableVoiceAdder.load (std::memory_order_relaxed);
        const auto whole = count % widestTableGroup == 0;

        for (int l = 0, set = 0; l < numLayers; set += numVoices[l++])
        {
            float partLeft[maxChunk];
            float partRight[maxChunk];
            auto* sumLeft = whole ? lefts[l] : partLeft;
            auto* sumRight = whole ? rights[l] : partRight;

            addVoices (sets + set, numVoices[l], source.phases, true, sumLeft, sumRight, count);

            if (! whole)
            {
                std::copy (partLeft, partLeft + count, lefts[l]);
                std::copy (partRight, partRight + count, rights[l]);
            }
        }

        for (int v = 0; v < total; ++v)
            advance (source, sets[v], *phases[v], count);
    }

    /** What renderUnison does for a layer that plays a file: one voice at a time through the
        scratch buffers. */
    void renderSampleVoices (const LayerBlock& layer, const UnisonVoice* voices, int numVoices, float sampleRate,
                             float* left, float* right, float* scratchLeft, float* scratchRight, int count) noexcept;

    bool sameTables (const TableSource& a, const TableSource& b) noexcept
    {
        return a.levelPairs == b.levelPairs && a.cycleFactor == b.cycleFactor && a.phases == b.phases
               && a.spread.lower == b.spread.lower && a.spread.upper == b.spread.upper && a.spread.highest == b.spread.highest;
    }
}

void prepareOscillatorTables()
{
    tableVoiceAdder = simd::ofWidest (addTableVoicesNarrow, addTableVoicesWide);
    builtInSources();
}

float mipLevel (float frequency, float cycleFactor, float spreadOctaves, float sampleRate) noexcept
{
    return _mm_cvtss_f32 (mipLevelsOfPeriods (std::exp2 (spreadOctaves) * frequency / (cycleFactor * sampleRate)).v);
}

void renderWavetable (const LayerBlock& layer, OscillatorPhases& phases, double& position,
                      float frequency, float sampleRate,
                      float* left, float* right, int count) noexcept
{
    const UnisonVoice voice { &phases, &position, frequency, 1.0f, 1.0f };
    renderUnison (layer, &voice, 1, sampleRate, left, right, left, right, count);
}

void renderUnison (const LayerBlock& layer, const UnisonVoice* voices, int numVoices, float sampleRate,
                   float* left, float* right, float* scratchLeft, float* scratchRight, int count) noexcept
{
    const auto* layers = &layer;
    for (int done = 0; done < count; done += maxChunk)
    {
        float* chunkLefts[] { left + done };
        float* chunkRights[] { right + done };
        float* scratchLefts[] { scratchLeft + done };
        float* scratchRights[] { scratchRight + done };
        renderUnisonGroup (&layers, &voices, &numVoices, 1, sampleRate, chunkLefts, chunkRights, scratchLefts,
                           scratchRights, std::min (count - done, maxChunk));
    }
}

void renderUnisonGroup (const LayerBlock* const* layers, const UnisonVoice* const* voices, const int* numVoices,
                        int numLayers, float sampleRate, float* const* lefts, float* const* rights,
                        float* const* scratchLefts, float* const* scratchRights, int count) noexcept
{
    jassert (count <= maxChunk && numLayers <= maxGroupLayers);
    count = std::min (count, maxChunk);
    numLayers = std::min (numLayers, maxGroupLayers);
    if (count <= 0)
        return;

    // The layers that play the same tables as the first of them go through the set-ups together;
    // a file plays on its own, and so, alone, does a layer of other tables.
    TableSource shared;
    const UnisonVoice* together[maxGroupLayers];
    int togetherVoices[maxGroupLayers];
    float* togetherLefts[maxGroupLayers];
    float* togetherRights[maxGroupLayers];
    int numTogether = 0;
    const LayerBlock* sharedLayer = nullptr; // the layer whose tables shared holds
    const auto join = [&] (int l)
    {
        together[numTogether] = voices[l];
        togetherVoices[numTogether] = std::min (numVoices[l], maxUnisonPerLayer);
        togetherLefts[numTogether] = lefts[l];
        togetherRights[numTogether] = rights[l];
        ++numTogether;
    };

    for (int l = 0; l < numLayers; ++l)
    {
        const auto& layer = *layers[l];
        if (numVoices[l] <= 0)
            continue;

        // Voices without VARY offsets all play the block's own layer, whose tables are the ones
        // already found.
        if (&layer == sharedLayer)
        {
            join (l);
            continue;
        }

        if (layer.source != nullptr && layer.source->singleCycle && layer.source->levelPairs.size() != MipSet::levelPairsSize)
        {
            clear (lefts[l], rights[l], count);
            continue;
        }

        const auto tables = tableSourceOf (layer);
        if (tables.levelPairs == nullptr)
        {
            renderSampleVoices (layer, voices[l], numVoices[l], sampleRate, lefts[l], rights[l], scratchLefts[l],
                                scratchRights[l], count);
            continue;
        }

        const auto voicesHere = std::min (numVoices[l], maxUnisonPerLayer);
        if (numTogether > 0 && ! sameTables (tables, shared))
        {
            renderTableChunks (tables, &voices[l], &voicesHere, 1, 1.0f / (tables.cycleFactor * sampleRate),
                               &lefts[l], &rights[l], count);
            continue;
        }

        shared = tables;
        sharedLayer = &layer;
        join (l);
    }

    if (numTogether > 0)
        renderTableChunks (shared, together, togetherVoices, numTogether, 1.0f / (shared.cycleFactor * sampleRate),
                           togetherLefts, togetherRights, count);
}

namespace
{
    void renderSampleVoices (const LayerBlock& layer, const UnisonVoice* voices, int numVoices, float sampleRate,
                             float* left, float* right, float* scratchLeft, float* scratchRight, int count) noexcept
    {
        const auto& source = *layer.source;

        for (int v = 0; v < numVoices; ++v)
        {
            const auto& voice = voices[v];
            auto* outLeft = v == 0 ? left : scratchLeft;
            auto* outRight = v == 0 ? right : scratchRight;
            const auto increment = (double) voice.frequency / (double) source.rootFrequency * source.sampleRate / (double) sampleRate;
            renderSample (source, *voice.position, increment, count, outLeft, outRight,
                          layer.regionStart, layer.regionLength, false);

            for (int i = 0; i < count; ++i)
            {
                left[i] = v == 0 ? outLeft[i] * voice.gainLeft : left[i] + outLeft[i] * voice.gainLeft;
                right[i] = v == 0 ? outRight[i] * voice.gainRight : right[i] + outRight[i] * voice.gainRight;
            }
        }
    }
}

} // namespace halvane
