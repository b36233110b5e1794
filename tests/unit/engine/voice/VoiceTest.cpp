/*
 * Exercises the Voice by starting it with BlockParams from paramsWith and rendering 32-sample
 * blocks, either through render or through the group path of beginMixes or beginMix,
 * mixTonalLayers, renderTextures, endMix per voice and shapeOutputs, always called in that order.
 * The source builders fill a LoadedSource by hand, either as a long stereo file or as a single
 * cycle turned into mip levels by buildMipmaps. With metering on, each render adds every layer's
 * energy into params.layerEnergy, which the tests read back to see which layers sounded. The
 * checks cover finite and denormal-free output, allocation-free rendering, cut timing, drift and
 * pan bounds, unison spread, key tracking, filter coefficients and responses, source restarts,
 * seeding, glide and velocity.
 */
#include "engine/sources/BuiltInWaves.h"
#include "engine/sources/LoadedSource.h"
#include "engine/sources/MipSet.h"
#include "engine/sources/Textures.h"
#include "engine/dsp/LibraryFloats.h"
#include "engine/voice/Voice.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace
{
using namespace halvane;

// The one rate used to prepare voices and fill BlockParams, so the filter and pitch expectations
// below can be computed from it directly.
constexpr float voiceRate = 48000.0f;

// Layers 0 and 1 are the tonal layers and 2 the texture layer, as the texture test below shows.
// Metering is on so that render writes layerEnergy. Random start is off on every layer, because
// the tests that read positions and phases after a block rely on fixed starting points.
BlockParams paramsWith (float t1Gain, float t2Gain, float txGain)
{
    BlockParams params;
    params.sampleRate = voiceRate;
    params.metered = true;
    params.layers[0].gain = t1Gain;
    params.layers[1].gain = t2Gain;
    params.layers[2].gain = txGain;
    for (auto& layer : params.layers)
        layer.randomStart = false;
    return params;
}

/** Every drift and modulation at its extreme, both tonal layers at unison 4. */
void pushToExtremes (BlockParams& params)
{
    // Turns every drift and modulation up together, so a single run stresses all of them at once.
    params.driftDepth = 1.0f;
    params.driftRate = 20.0f;
    params.pitchDrift = 100.0f;
    params.flutter = 16.0f;
    params.filterDriftDepth = 1.0f;
    params.filterDriftRate = 20.0f;
    params.keyTracking = 1.0f;
    params.resonance = 10.0f;
    params.unisonDetune = 100.0f;
    params.unisonWidth = 1.0f;
    // Random starts come back on here, so the extreme runs also cover playback that does not begin
    // at the start.
    for (auto& layer : params.layers)
        layer.randomStart = true;
    // Only the two tonal layers get four unison voices; the texture layer keeps its count.
    params.layers[0].unisonCount = params.layers[1].unisonCount = 4;
}

// prepare must come before start, and the envelope is set before start so that the note begins
// with these times. The default is a 5 ms attack, 50 ms decay, 0.7 sustain and 50 ms release at
// full velocity. The glide test passes a real previous frequency in the third argument, where this
// helper passes -1.
void startVoice (Voice& voice, const BlockParams& params, int note = 60, Envelope::Parameters envelope = { 0.005f, 0.05f, 0.7f, 0.05f })
{
    voice.prepare (voiceRate);
    voice.envelope.setParameters (envelope);
    voice.start (note, 1.0f, -1.0f, params);
}

// A denormal is a nonzero value below FLT_MIN, the smallest normal float. Exact zero is excluded
// because flushing a decaying value to zero is the wanted result.
bool isDenormal (float x)
{
    return x != 0.0f && std::abs (x) < FLT_MIN;
}

// A summary over every sample of both channels for a whole run, plus the number of blocks the run
// took.
struct Run
{
    float peak = 0.0f;
    bool finite = true;
    bool denormalFree = true;
    int blocks = 0;
};

/** Holds the note for a while, releases it and renders until the voice is idle. */
Run holdAndRelease (Voice& voice, BlockParams& params, int heldBlocks)
{
    Run run;
    float left[32], right[32];

    // The cap of heldBlocks plus 10000 blocks ends the loop even if the voice never goes idle, so
    // the test can still fail on isIdle instead of hanging.
    while (run.blocks < heldBlocks + 10000 && ! voice.isIdle())
    {
        // blocks rises once per pass, so the release is sent exactly once, at the first block
        // after the hold.
        if (run.blocks == heldBlocks)
            voice.release();

        // The buffers are cleared before each block so the reading holds only this block's output.
        std::fill_n (left, 32, 0.0f);
        std::fill_n (right, 32, 0.0f);
        voice.render (left, right, 32, params);

        for (int i = 0; i < 32; ++i)
        {
            for (const auto x : { left[i], right[i] })
            {
                run.finite = run.finite && std::isfinite (x);
                run.denormalFree = run.denormalFree && ! isDenormal (x);
                run.peak = std::max (run.peak, std::abs (x));
            }
        }
        ++run.blocks;
    }
    return run;
}

/** A long stereo file of a 220 Hz saw-like ramp. */
std::shared_ptr<LoadedSource> longFile (bool texture)
{
    auto source = std::make_shared<LoadedSource>();
    source->isTexture = texture;
    // 48000 frames read at 44.1 kHz with a 220 Hz root, so the playback rate depends on both the
    // note and the file's rate.
    source->frames = 48000;
    source->sampleRate = 44100.0;
    source->rootFrequency = 220.0f;
    source->buffer.setSize (2, source->frames);
    // Each channel is a sine of amplitude 0.3 stepping 0.031 radians per frame, with the right
    // channel one radian ahead.
    for (int i = 0; i < source->frames; ++i)
        for (int ch = 0; ch < 2; ++ch)
            source->buffer.setSample (ch, i, 0.3f * (float) std::sin (i * 0.031 + ch));
    return source;
}

/** A file whose every frame is the same value. */
std::shared_ptr<LoadedSource> constantFile (float value)
{
    // The file runs at the voice rate with a root near middle C, so note 60 reads close to one
    // frame per sample. Its length of 1000 frames is what the unison spread test scales its
    // offsets by.
    auto source = std::make_shared<LoadedSource>();
    source->frames = 1000;
    source->sampleRate = voiceRate;
    source->rootFrequency = 261.63f;
    source->buffer.setSize (2, source->frames);
    for (int ch = 0; ch < 2; ++ch)
        std::fill_n (source->buffer.getWritePointer (ch), source->frames, value);
    return source;
}

std::shared_ptr<LoadedSource> singleCycleFile()
{
    auto source = std::make_shared<LoadedSource>();
    source->singleCycle = true;
    // A rising ramp of 600 samples from -0.5 to just under 0.5, handed to buildMipmaps to fill the
    // table and level pairs that single-cycle playback reads.
    std::vector<float> cycle (600);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = (float) i / 600.0f - 0.5f;
    auto mips = buildMipmaps (cycle, 1.0f, 0.16f);
    source->mipTable = std::move (mips.mipTable);
    source->levelPairs = std::move (mips.levelPairs);
    return source;
}

// Each built-in wave plays on both tonal layers at once, layer 1 an octave up, from note 48. The
// texture gain is zero, so its energy must stay exactly zero while layer 0 must gather some.
TEST (Voice, EveryBuiltInWaveSoundsFiniteAndFreeOfDenormals)
{
    for (const auto extremes : { false, true })
    {
        for (int wave = 0; wave < (int) waveRecipes().size(); ++wave)
        {
            auto params = paramsWith (1.0f, 1.0f, 0.0f);
            params.layers[0].builtInIndex = params.layers[1].builtInIndex = wave;
            params.layers[1].pitchOffset = 12.0f;
            if (extremes)
                pushToExtremes (params);

            Voice voice;
            startVoice (voice, params, 48);
            const auto run = holdAndRelease (voice, params, 40);

            EXPECT_TRUE (run.finite) << "wave " << wave << " extremes " << extremes;
            EXPECT_TRUE (run.denormalFree) << "wave " << wave << " extremes " << extremes;
            EXPECT_GT (run.peak, 0.01f) << "wave " << wave << " extremes " << extremes;
            EXPECT_TRUE (voice.isIdle());
            EXPECT_GT (params.layerEnergy[0], 0.0f);
            EXPECT_EQ (params.layerEnergy[2], 0.0f);
        }
    }
}

// Only the texture layer sounds here. The lower peak threshold of 0.001 allows for quieter
// textures, and layer 0's energy must stay exactly zero.
TEST (Voice, EveryBuiltInTextureSoundsFiniteAndFreeOfDenormals)
{
    for (const auto extremes : { false, true })
    {
        for (int texture = 0; texture < textureCount; ++texture)
        {
            auto params = paramsWith (0.0f, 0.0f, 1.0f);
            params.layers[2].builtInIndex = texture;
            if (extremes)
                pushToExtremes (params);

            Voice voice;
            startVoice (voice, params);
            const auto run = holdAndRelease (voice, params, 40);

            EXPECT_TRUE (run.finite) << "texture " << texture;
            EXPECT_TRUE (run.denormalFree) << "texture " << texture;
            EXPECT_GT (run.peak, 0.001f) << "texture " << texture;
            EXPECT_EQ (params.layerEnergy[0], 0.0f);
            EXPECT_GT (params.layerEnergy[2], 0.0f);
        }
    }
}

TEST (Voice, LoadedSourcesSoundOnEveryLayer)
{
    const auto tonal = longFile (false);
    const auto texture = longFile (true);
    const auto cycle = singleCycleFile();

    // txSounds says whether the texture layer is expected to gather energy. The single-cycle case
    // expects none there, even though the same source is set on it.
    struct Case { const char* name; const LoadedSource* t1; const LoadedSource* tx; float regionStart, regionLength; bool txSounds; };
    const Case cases[] = {
        { "whole files", tonal.get(), texture.get(), 0.0f, 1.0f, true },
        { "regions", tonal.get(), texture.get(), 0.7f, 0.5f, true },
        { "a single cycle; none on the texture layer", cycle.get(), cycle.get(), 0.0f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        for (const auto extremes : { false, true })
        {
            auto params = paramsWith (1.0f, 0.0f, 1.0f);
            params.layers[0].source = c.t1;
            params.layers[2].source = c.tx;
            for (auto& layer : params.layers)
            {
                // A region starting at 0.7 with a length of 0.5 runs past the end of the file, so
                // the second case also plays across the wrap.
                layer.regionStart = c.regionStart;
                layer.regionLength = c.regionLength;
            }
            if (extremes)
                pushToExtremes (params);

            Voice voice;
            startVoice (voice, params);
            // The hold of 200 blocks, about 0.13 s, is longer than the other tests use, so region
            // and whole-file playback run for a good while before release.
            const auto run = holdAndRelease (voice, params, 200);

            EXPECT_TRUE (run.finite && run.denormalFree) << c.name;
            EXPECT_GT (run.peak, 0.01f) << c.name;
            EXPECT_GT (params.layerEnergy[0], 0.0f) << c.name;
            EXPECT_EQ (params.layerEnergy[2] > 0.0f, c.txSounds) << c.name;
        }
    }
}

TEST (Voice, RenderingAllocatesNothing)
{
    const auto file = longFile (false);
    auto params = paramsWith (1.0f, 1.0f, 1.0f);
    pushToExtremes (params);
    params.layers[1].source = file.get();
    params.layers[1].regionStart = 0.3f;
    params.layers[1].regionLength = 0.2f;

    Voice voices[2];
    float left[32], right[32];
    // These calls build the shared tables ahead of time, so the allocation counter created after
    // them sees only what starting and rendering do.
    waveBank(); // the processor builds the shared tables before the first block
    textureGain (0);
    testsupport::AllocationCounter counter;

    startVoice (voices[0], params, 60);
    startVoice (voices[1], params, 67);
    // The 400 blocks cover a release at block 100, a cut at block 150 and a source change on layer
    // 0 at block 200. Voices still render after going idle, and every one of those paths must
    // allocate nothing.
    for (int block = 0; block < 400; ++block)
    {
        if (block == 100)
            voices[0].release();
        if (block == 150)
            voices[1].cut (voiceRate);
        if (block == 200)
            params.layers[0].changeCounter++;
        for (auto& voice : voices)
            voice.render (left, right, 32, params);
    }

    EXPECT_EQ (counter.allocations(), 0u);
}

// Each rate should take ceil(0.008 × rate) single-sample renders to go idle: 353 at 44.1 kHz, 384
// at 48 kHz and 768 at 96 kHz.
TEST (Voice, ACutVoiceFallsSilentAndIdleAfterEightMilliseconds)
{
    for (const auto sampleRate : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto params = paramsWith (1.0f, 0.0f, 0.0f);
        params.sampleRate = sampleRate;
        Voice voice;
        voice.prepare (sampleRate);
        voice.start (60, 1.0f, -1.0f, params);

        float left[32], right[32];
        voice.render (left, right, 32, params);
        // A cut clears the held state and keyDown at once, before any sample of the fade is
        // rendered.
        voice.cut (sampleRate);
        EXPECT_FALSE (voice.isHeld());
        EXPECT_FALSE (voice.keyDown);

        int samples = 0;
        // Rendering one sample at a time counts the fade to the exact sample. The cap of 100000
        // keeps a voice that never goes idle from hanging the test.
        while (! voice.isIdle() && samples < 100000)
        {
            // Only the first sample is cleared, since only it is rendered. After the loop it holds
            // the fade's last sample, which must be exactly zero.
            std::fill_n (left, 1, 0.0f);
            voice.render (left, right, 1, params);
            ++samples;
        }

        EXPECT_EQ (samples, (int) std::ceil (0.008 * sampleRate)) << sampleRate;
        EXPECT_EQ (left[0], 0.0f) << "the last sample of the fade is silent";
        EXPECT_FALSE (voice.cutting);
    }
}

// With depth 0 the wobble must stay exactly 1 and the live pan must equal each layer's set pan.
// With depth 1, over 3000 blocks (2 s), the wobble must dip below 0.3 but never below 0.2, and
// rise above 0.9.
TEST (Voice, DriftDepthScalesTheLevelWobbleAndLivePan)
{
    for (const auto depth : { 0.0f, 1.0f })
    {
        auto params = paramsWith (1.0f, 1.0f, 1.0f);
        params.driftDepth = depth;
        params.driftRate = 5.0f;
        params.pitchDrift = 30.0f;
        params.layers[0].pan = -0.4f;
        params.layers[1].pan = 0.25f;
        params.layers[2].pan = 0.9f;

        Voice voice;
        startVoice (voice, params);
        float left[32], right[32];
        float lowestWobble = 1.0f, highestWobble = 0.0f;

        for (int block = 0; block < 3000; ++block)
        {
            voice.render (left, right, 32, params);
            for (int j = 0; j < 3; ++j)
            {
                const auto& layer = voice.layers[(size_t) j];
                lowestWobble = std::min (lowestWobble, layer.levelWobble);
                highestWobble = std::max (highestWobble, layer.levelWobble);
                ASSERT_GE (layer.livePan, -1.0f);
                ASSERT_LE (layer.livePan, 1.0f);
                if (depth == 0.0f)
                {
                    ASSERT_EQ (layer.levelWobble, 1.0f);
                    ASSERT_EQ (layer.livePan, params.layers[(size_t) j].pan);
                }
                // Pitch drift is checked only on the two tonal layers, which must stay within the
                // 30 set in pitchDrift.
                if (j < 2)
                {
                    ASSERT_LE (std::abs (layer.pitchDrift), 30.0f);
                }
            }
        }

        if (depth > 0.0f)
        {
            EXPECT_GE (lowestWobble, 0.2f);
            EXPECT_LT (lowestWobble, 0.3f);
            EXPECT_GT (highestWobble, 0.9f);
        }
    }
}

TEST (Voice, ASilentLayerRendersNothingAndAddsNoEnergy)
{
    // Only layer 1 has gain, so the zero-gain tonal and texture layers must add exactly nothing to
    // their energies.
    auto params = paramsWith (0.0f, 1.0f, 0.0f);
    Voice voice;
    startVoice (voice, params);
    float left[32] {}, right[32] {};
    for (int block = 0; block < 50; ++block)
        voice.render (left, right, 32, params);

    EXPECT_EQ (params.layerEnergy[0], 0.0f);
    EXPECT_GT (params.layerEnergy[1], 0.0f);
    EXPECT_EQ (params.layerEnergy[2], 0.0f);
}

TEST (Voice, UnisonVoicesShareTheLevelAndSpreadAcrossTheWidth)
{
    // A constant file makes each unison voice's contribution its pan gain alone.
    const auto file = constantFile (0.5f);
    // Each unison voice gets a level of 1 / sqrt(n) and pans spread evenly from -width to +width.
    // A voice's gain is 1 on its own side and 1 - |pan| on the other. For four voices at 0.6 the
    // pans are -0.6, -0.2, 0.2 and 0.6, so the left gains are 1 + 1 + 0.8 + 0.4 = 3.2, times 1/2.
    // At width 1 with two voices the sum is 1 + 0.
    struct Case { int voices; float width; float channelSum; };
    const Case cases[] = {
        { 1, 0.6f, 1.0f },
        { 2, 0.6f, 1.4f / std::sqrt (2.0f) },
        { 3, 0.6f, 2.4f / std::sqrt (3.0f) }, // -0.6, 0, +0.6, each at 1 / sqrt 3
        { 4, 0.6f, 3.2f / 2.0f },
        { 2, 1.0f, 1.0f / std::sqrt (2.0f) },
    };

    for (const auto& c : cases)
    {
        auto params = paramsWith (1.0f, 0.0f, 0.0f);
        params.layers[0].source = file.get();
        params.layers[0].unisonCount = c.voices;
        params.unisonWidth = c.width;

        Voice voice;
        startVoice (voice, params);
        float left[32], right[32];
        voice.render (left, right, 32, params); // the gains ramp up from 0 in the first block
        // Energy is cleared after the first block, so the reading covers only the second block,
        // when the gains have settled.
        params.layerEnergy = {};
        voice.render (left, right, 32, params);

        const auto sample = 0.5f * c.channelSum;
        // Energy over 32 samples on two equal channels is 32 × 2 × sample², since a constant
        // source makes every sample the same.
        EXPECT_NEAR (params.layerEnergy[0], 32.0f * 2.0f * sample * sample, 1e-3f) << c.voices << " voices";
    }
}

TEST (Voice, UnisonVoicesStartSpreadOverTheFile)
{
    const auto file = constantFile (0.5f);
    auto params = paramsWith (1.0f, 0.0f, 0.0f);
    params.layers[0].source = file.get();
    params.layers[0].unisonCount = 4;
    // With no detune every unison voice advances by the same amount, so their offsets stay exactly
    // as they started.
    params.unisonDetune = 0.0f;

    Voice voice;
    startVoice (voice, params, 60);
    float left[32], right[32];
    voice.render (left, right, 32, params);

    const auto& layer = voice.layers[0];
    // The file runs at the voice rate, so a block reads 32 × frequency / root frames with no rate
    // ratio.
    const auto played = 32.0 * voice.frequency / (double) file->rootFrequency;
    EXPECT_NEAR (layer.position, played, 1e-6);
    // Voices 2 to 4 start at k × 0.173 of the 1000 frames (173, 346 and 519) plus the block just
    // played.
    for (int k = 1; k < 4; ++k)
        EXPECT_NEAR (layer.unisonPositions[(size_t) k - 1], k * 0.173 * 1000.0 + played, 1e-3) << k;
    EXPECT_EQ (layer.unisonStarted, 4);
}

TEST (Voice, KeyTrackingMovesTheCutoffWithTheNote)
{
    struct Case { int note; float tracking; float factor; };
    // The cutoff factor is 2^((note − 60) × tracking / 12). Note 72 at a tracking of 0.5 gives
    // 2^0.5, and at a tracking of 0 any note leaves the factor at 1.
    const Case cases[] = { { 60, 1.0f, 1.0f }, { 72, 1.0f, 2.0f }, { 48, 1.0f, 0.5f }, { 72, 0.5f, std::sqrt (2.0f) }, { 84, 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        auto params = paramsWith (1.0f, 0.0f, 0.0f);
        params.keyTracking = c.tracking;
        params.cutoff = 1000.0f;
        Voice voice;
        startVoice (voice, params, c.note);
        float left[32], right[32];
        voice.render (left, right, 32, params);
        EXPECT_NEAR (voice.filter.g, svfGain (1000.0f * c.factor, voiceRate), 1e-5f) << c.note;
    }
}

TEST (Voice, AGroupSetsEachFilterAsTheCoefficientsForItsCutoffAndResonance)
{
    // Five voices, a whole row of lanes and one more, each with its own note (moving its cutoff)
    // and a resonance on either side of the damping's floor of 0.3.
    const float resonances[] { 0.1f, 0.3f, 0.7f, 2.0f, 5.0f };
    constexpr int count = (int) std::size (resonances);
    Voice voices[count];
    BlockParams params[count];
    Voice* group[count];
    BlockParams* paramsOf[count];
    for (int v = 0; v < count; ++v)
    {
        params[v] = paramsWith (1.0f, 0.0f, 0.0f);
        params[v].keyTracking = 0.5f;
        params[v].cutoff = 300.0f * (float) (v + 1);
        params[v].resonance = resonances[v];
        startVoice (voices[v], params[v], 41 + 7 * v);
        group[v] = &voices[v];
        paramsOf[v] = &params[v];
    }

    float left[32] {}, right[32] {};
    // The group path in its order: begin every mix, mix the tonal layers across the group, render
    // the textures, end each voice's mix, then shape and write the outputs.
    Voice::beginMixes (group, paramsOf, count, 32);
    Voice::mixTonalLayers (group, paramsOf, count, 32);
    Voice::renderTextures (group, count, 32);
    for (int v = 0; v < count; ++v)
        voices[v].endMix (32, params[v]);
    Voice::shapeOutputs (group, paramsOf, count, left, right, 32, 0);

    for (int v = 0; v < count; ++v)
    {
        const auto octaves = (float) (voices[v].note - 60) * params[v].keyTracking / 12.0f;
        StereoSvf expected;
        // The expected coefficients use exp2Float, the same call the voice is compared against, so
        // the test can demand bit-exact equality rather than a tolerance.
        svfCoefficients (expected, params[v].cutoff * exp2Float (octaves), params[v].resonance, voiceRate);
        EXPECT_EQ (voices[v].filter.g, expected.g) << v;
        EXPECT_EQ (voices[v].filter.k, expected.k) << v;
        EXPECT_EQ (voices[v].filter.a1, expected.a1) << v;
    }
}

/** A single cycle of a sine: the oscillator plays it as a pure tone at the note's pitch. */
std::shared_ptr<LoadedSource> sineCycle()
{
    auto source = std::make_shared<LoadedSource>();
    source->singleCycle = true;
    std::vector<float> cycle (600);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = (float) std::sin (juce::MathConstants<double>::twoPi * (double) i / 600.0);
    auto mips = buildMipmaps (cycle, 1.0f, 0.16f);
    source->mipTable = std::move (mips.mipTable);
    source->levelPairs = std::move (mips.levelPairs);
    return source;
}

/** The amplitude of the tone at hz in a signal, through a Hann window. */
double toneAmplitude (const std::vector<float>& signal, double hz, double sampleRate)
{
    // A single-bin Fourier sum through a Hann window. Dividing by the window's sum and doubling
    // gives the amplitude of a real sine, since half its energy sits at the negative frequency. A
    // sine of amplitude A at hz reads about A.
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto n = signal.size();
    for (size_t i = 0; i < n; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) n);
        sum += (double) signal[i] * w * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) i / sampleRate);
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

TEST (Voice, EachFilterTypeShapesItsToneAsTheStateVariableFilterDoes)
{
    const auto source = sineCycle();
    // The peak of the first mip level is the tone's amplitude before the filter, which each
    // expected response is scaled from.
    const auto input = (double) *std::max_element (source->mipTable.begin(), source->mipTable.begin() + MipSet::tableSize);

    // Eight notes, each voice with its own cutoff and resonance, so that every lane of the filter
    // loop carries other coefficients and another tone; groups of eight, four and three fill the
    // wide and narrow loops whole and in part.
    struct Lane { int note; float cutoffRatio, resonance; };
    const Lane lanes[] { { 48, 1.0f, 0.7f }, { 57, 2.0f, 2.0f }, { 64, 0.5f, 1.0f }, { 72, 1.5f, 4.0f },
                         { 50, 0.7f, 1.5f }, { 60, 1.2f, 0.8f }, { 67, 3.0f, 3.0f }, { 76, 0.8f, 2.5f } };
    // maxGroup voices make one full group of lanes, and the runs with 4 and 3 voices leave lanes
    // unfilled.
    static_assert (std::size (lanes) >= (size_t) Voice::maxGroup);

    for (const auto type : { 0, 1, 2 })
    {
        for (const auto voicesInGroup : { Voice::maxGroup, 4, 3 })
        {
            Voice voices[Voice::maxGroup];
            BlockParams params[Voice::maxGroup];
            BlockParams* paramsOf[Voice::maxGroup];
            Voice* group[Voice::maxGroup];
            for (int v = 0; v < voicesInGroup; ++v)
            {
                params[v] = paramsWith (1.0f, 0.0f, 0.0f);
                params[v].layers[0].source = source.get();
                params[v].filterType = type;
                const auto hz = 440.0f * std::exp2 ((float) (lanes[v].note - 69) / 12.0f);
                params[v].cutoff = hz * lanes[v].cutoffRatio;
                params[v].resonance = lanes[v].resonance;
                // No attack or decay and full sustain, so the level is steady well before the
                // settling time ends.
                startVoice (voices[v], params[v], lanes[v].note, { 0.0f, 0.0f, 1.0f, 0.05f });
                group[v] = &voices[v];
                paramsOf[v] = &params[v];
            }

            // The first half second is discarded so the filter and tone settle, and one second is
            // measured after it.
            const auto settle = (int) voiceRate / 2, length = (int) voiceRate;
            std::vector<float> left ((size_t) (settle + length)), right (left.size());
            for (size_t done = 0; done < left.size(); done += 32)
            {
                // These voices begin their mixes one by one, where the other group tests call
                // beginMixes. This covers both ways of starting a block.
                for (int v = 0; v < voicesInGroup; ++v)
                    voices[v].beginMix (32, params[v]);
                Voice::mixTonalLayers (group, paramsOf, voicesInGroup, 32);
                Voice::renderTextures (group, voicesInGroup, 32);
                for (int v = 0; v < voicesInGroup; ++v)
                    voices[v].endMix (32, params[v]);
                // The filter type is set both in each voice's params and in the argument here, and
                // the group is shaped with that one type.
                Voice::shapeOutputs (group, paramsOf, voicesInGroup, left.data() + done, right.data() + done, 32, type);
            }
            const std::vector<float> heardLeft (left.begin() + settle, left.end()), heardRight (right.begin() + settle, right.end());

            for (int v = 0; v < voicesInGroup; ++v)
            {
                // The analogue filter that the topology-preserving form matches under the bilinear
                // transform: w = tan (pi f / sr) / tan (pi fc / sr), damping k = 1 / resonance.
                const auto hz = (double) voices[v].frequency;
                const auto w = std::tan (juce::MathConstants<double>::pi * hz / voiceRate)
                             / std::tan (juce::MathConstants<double>::pi * (double) params[v].cutoff / voiceRate);
                // Indexing gains by type treats 0 as low pass, 1 as band pass scaled by 1.4, and 2
                // as high pass. At the cutoff, w = 1 and the denominator is k, so with a resonance
                // of 0.7 the low and high gains are 0.7 and the band gain is 1.4.
                const auto k = 1.0 / (double) lanes[v].resonance;
                const auto denominator = std::abs (std::complex<double> (1.0 - w * w, k * w));
                const double gains[] { 1.0 / denominator, 1.4 * k * w / denominator, w * w / denominator };
                const auto expected = input * gains[type];

                for (const auto* heard : { &heardLeft, &heardRight })
                    EXPECT_NEAR (toneAmplitude (*heard, hz, voiceRate), expected, 0.005 * expected + 1e-5)
                        << "type " << type << ", note " << lanes[v].note << " in a group of " << voicesInGroup;
            }
        }
    }
}

TEST (Voice, ASourceChangeRestartsTheLayerButNotItsDrift)
{
    const auto file = longFile (false);
    auto params = paramsWith (1.0f, 1.0f, 0.0f);
    params.driftDepth = 0.5f;
    params.layers[0].source = file.get();
    Voice steady, changed;
    startVoice (steady, params);
    startVoice (changed, params);

    float left[32], right[32];
    for (int block = 0; block < 20; ++block)
    {
        steady.render (left, right, 32, params);
        changed.render (left, right, 32, params);
    }

    // Only the copy's change counters move, so the two voices differ in that one respect from here
    // on.
    auto switched = params;
    switched.layers[0].changeCounter++;
    switched.layers[1].changeCounter++;
    steady.render (left, right, 32, params);
    changed.render (left, right, 32, switched);

    // One block reads 32 × frequency / 220 frames, scaled by 44100 / 48000 for the file's rate.
    // The restarted layer has played one block from frame 0, while the steady one has played 21.
    const auto increment = 32.0 * steady.frequency / 220.0f * 44100.0 / voiceRate;
    EXPECT_NEAR (changed.layers[0].position, increment, 1e-3);
    EXPECT_NEAR (steady.layers[0].position, 21.0 * increment, 1e-2);
    // The built-in layer's phase, started again from 0, has gone 32 × frequency / rate periods in
    // one block.
    EXPECT_NEAR (changed.layers[1].phases.x, 32.0f * changed.frequency / voiceRate, 1e-4f); // restarted from 0
    EXPECT_GT (std::abs (steady.layers[1].phases.x - changed.layers[1].phases.x), 1e-3f);
    for (int j = 0; j < 2; ++j)
    {
        // The level modulator and wobble must match exactly, so a source change does not disturb
        // the drift.
        EXPECT_EQ (changed.layers[(size_t) j].levelModulator.value, steady.layers[(size_t) j].levelModulator.value);
        EXPECT_EQ (changed.layers[(size_t) j].levelWobble, steady.layers[(size_t) j].levelWobble);
    }
}

TEST (Voice, TheSameSeedGivesTheSameSound)
{
    auto params = paramsWith (1.0f, 1.0f, 1.0f);
    pushToExtremes (params);
    Voice a, b;
    // The seed is set before start, which uses it for the random starts that pushToExtremes turns
    // on.
    a.seed = b.seed = 12345u;
    startVoice (a, params);
    startVoice (b, params);

    // Both outputs start at 0.25 and share one right buffer that is never checked, so only the
    // left channels are compared.
    std::vector<float> outA (64 * 32, 0.25f), outB (64 * 32, 0.25f), right (64 * 32);
    for (int block = 0; block < 64; ++block)
    {
        a.render (outA.data() + block * 32, right.data(), 32, params);
        b.render (outB.data() + block * 32, right.data(), 32, params);
    }
    EXPECT_EQ (outA, outB);

    Voice other;
    other.seed = 54321u;
    startVoice (other, params);
    std::vector<float> outOther (32, 0.25f);
    other.render (outOther.data(), right.data(), 32, params);
    // A different seed must change even the first block.
    EXPECT_NE (std::vector<float> (outA.begin(), outA.begin() + 32), outOther);
}

TEST (Voice, AGroupDriftsAsItsVoicesDoOneByOne)
{
    // Seven voices, so that both the whole and a part-filled group of lanes run: fast drift, so
    // that targets are drawn now and then inside the group; one voice gliding, one with parameters of its own,
    // one that starts a unison voice part-way and one whose source switches part-way, which draw
    // random values and go through on their own.
    constexpr int count = 7;
    Voice alone[count], together[count];
    BlockParams params[count];
    Voice* group[count];
    BlockParams* paramsOf[count];
    for (int v = 0; v < count; ++v)
    {
        params[v] = paramsWith (0.8f, 0.5f, 0.3f);
        pushToExtremes (params[v]);
        params[v].layers[0].unisonCount = params[v].layers[1].unisonCount = 1;
        params[v].layers[1].pan = -0.4f;
        if (v == 2)
        {
            params[v].driftRate = 7.0f;
            params[v].driftDepth = 0.6f;
            params[v].layers[2].pan = 0.5f;
        }
        // Distinct seeds per voice, one copy for each path, so both draw the same random sequence.
        alone[v].seed = together[v].seed = 1000u + 7919u * (uint32_t) v;
        startVoice (alone[v], params[v], 48 + 5 * v);
        startVoice (together[v], params[v], 48 + 5 * v);
        if (v == 3)
        {
            // Glide is set after start, so the offset of −5 is planted by hand on both copies
            // instead of coming from a previous pitch.
            params[v].glide = 0.3f;
            alone[v].glideOffset = together[v].glideOffset = -5.0f;
        }
        group[v] = &together[v];
        paramsOf[v] = &params[v];
    }

    std::vector<float> leftAlone (200 * 32), rightAlone (leftAlone.size()), leftTogether (leftAlone.size()),
        rightTogether (leftAlone.size());
    for (int block = 0; block < 200; ++block)
    {
        // A unison voice added part-way on voice 4 and a source change on voice 5 make those
        // voices draw random values mid-run on both paths.
        if (block == 60)
            params[4].layers[1].unisonCount = 3;
        if (block == 90)
            ++params[5].layers[0].changeCounter;

        const auto at = (size_t) block * 32;
        for (int v = 0; v < count; ++v)
            alone[v].render (leftAlone.data() + at, rightAlone.data() + at, 32, params[v]);

        Voice::beginMixes (group, paramsOf, count, 32);
        Voice::mixTonalLayers (group, paramsOf, count, 32);
        Voice::renderTextures (group, count, 32);
        for (int v = 0; v < count; ++v)
            together[v].endMix (32, params[v]);
        Voice::shapeOutputs (group, paramsOf, count, leftTogether.data() + at, rightTogether.data() + at, 32, 0);
    }

    // Outputs and drift state must be identical, not merely close, between rendering alone and as
    // a group.
    EXPECT_EQ (leftAlone, leftTogether);
    EXPECT_EQ (rightAlone, rightTogether);
    for (int v = 0; v < count; ++v)
    {
        EXPECT_EQ (alone[v].seed, together[v].seed); // the same targets were drawn
        EXPECT_EQ (alone[v].filterDrift.phase, together[v].filterDrift.phase);
        EXPECT_EQ (alone[v].filterDriftValue, together[v].filterDriftValue);
        for (int j = 0; j < Voice::numLayers; ++j)
        {
            const auto& a = alone[v].layers[(size_t) j];
            const auto& b = together[v].layers[(size_t) j];
            EXPECT_EQ (a.levelWobble, b.levelWobble);
            EXPECT_EQ (a.livePan, b.livePan);
            EXPECT_EQ (a.pitchDrift, b.pitchDrift);
            EXPECT_EQ (a.panModulator.phase, b.panModulator.phase);
        }
    }
}

TEST (Voice, GlideStartsAtThePreviousPitchAndSettles)
{
    auto params = paramsWith (1.0f, 0.0f, 0.0f);
    params.glide = 0.6f;
    Voice voice;
    voice.prepare (voiceRate);
    // The previous frequency, 440 × 2^(−9/12), is note 60's pitch, an octave below note 72, so the
    // offset starts at −12 semitones.
    voice.start (72, 1.0f, 440.0f * std::exp2 (-9.0f / 12.0f), params);
    EXPECT_NEAR (voice.glideOffset, -12.0f, 1e-4f);

    float left[32], right[32];
    voice.render (left, right, 32, params);
    // The offset decays by exp(−4 × samples / rate / glide), which after one block at a glide of
    // 0.6 is about 0.99557, leaving about −11.947.
    EXPECT_NEAR (voice.glideOffset, -12.0f * std::exp (-4.0f * 32.0f / voiceRate / 0.6f), 1e-4f);

    // The loop stops only when the offset is exactly zero, so passing requires the glide to reach
    // zero within 3000 blocks.
    for (int block = 0; block < 3000 && voice.glideOffset != 0.0f; ++block)
        voice.render (left, right, 32, params);
    EXPECT_EQ (voice.glideOffset, 0.0f);

    params.glide = 0.0f;
    // With glide at 0 a previous pitch is given, yet the offset must stay at zero.
    voice.start (60, 1.0f, 880.0f, params);
    EXPECT_EQ (voice.glideOffset, 0.0f);
}

TEST (Voice, VelocitySensitivityScalesTheVoice)
{
    auto params = paramsWith (1.0f, 0.0f, 0.0f);
    params.velocitySensitivity = 0.5f;
    Voice voice;
    startVoice (voice, params);
    EXPECT_FLOAT_EQ (voice.velocityGain, 1.0f);
    // Both readings fit 1 − 0.5 × (1 − velocity): velocity 1 gives 1 and velocity 0.2 gives 0.6.
    voice.start (60, 0.2f, -1.0f, params);
    EXPECT_FLOAT_EQ (voice.velocityGain, 0.6f);
}

} // namespace
