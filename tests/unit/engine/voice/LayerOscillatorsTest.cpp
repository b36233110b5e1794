#include "engine/sources/BuiltInWaves.h"
#include "engine/voice/LayerOscillators.h"
#include "engine/voice/SamplePlayer.h"
#include "engine/sources/LoadedSource.h"
#include "engine/sources/MipSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace halvane;

/** A single-cycle source whose every level holds one value: the reading shows which
    levels were mixed, and in what proportion. */
std::shared_ptr<LoadedSource> levelMarkedCycle()
{
    auto source = std::make_shared<LoadedSource>();
    source->singleCycle = true;
    source->mipTable.resize ((size_t) (MipSet::levels * MipSet::levelSize));
    for (int j = 0; j < MipSet::levels; ++j)
        std::fill_n (source->mipTable.begin() + j * MipSet::levelSize, MipSet::levelSize, (float) j);
    source->levelPairs = arrangeLevelPairs (source->mipTable);
    return source;
}

/** A single-cycle source whose every level is a ramp 0..1 over the period: the reading is the phase. */
std::shared_ptr<LoadedSource> phaseRampCycle()
{
    auto source = std::make_shared<LoadedSource>();
    source->singleCycle = true;
    source->mipTable.resize ((size_t) (MipSet::levels * MipSet::levelSize));
    for (int j = 0; j < MipSet::levels; ++j)
        for (int i = 0; i <= MipSet::tableSize; ++i)
            source->mipTable[(size_t) (j * MipSet::levelSize + i)] = (float) i / MipSet::tableSize;
    source->levelPairs = arrangeLevelPairs (source->mipTable);
    return source;
}

/** A long stereo file whose left sample is its own frame number and right its negation. */
std::shared_ptr<LoadedSource> frameNumberFile (int frames, double sampleRate = 44100.0)
{
    auto source = std::make_shared<LoadedSource>();
    source->frames = frames;
    source->sampleRate = sampleRate;
    source->buffer.setSize (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        source->buffer.setSample (0, i, (float) i);
        source->buffer.setSample (1, i, (float) -i);
    }
    return source;
}

LayerBlock layerFor (const LoadedSource* source, int builtIn = 0)
{
    LayerBlock layer;
    layer.source = source;
    layer.builtInIndex = builtIn;
    return layer;
}

TEST (LayerOscillators, MipLevelFollowsThePlayedPitch)
{
    struct Case { float frequency, cycleFactor, spreadOctaves, sampleRate, level; };
    const Case cases[] = {
        { 440.0f, 1.0f, 0.0f, 48000.0f, std::log2 (440.0f * 2048.0f / 48000.0f) + 1.0f }, // 5.23
        { 440.0f, 2.0f, 0.0f, 48000.0f, std::log2 (440.0f * 2048.0f / 48000.0f) },        // a sub-octave table
        { 440.0f, 1.0f, 1.0f, 48000.0f, std::log2 (440.0f * 2048.0f / 48000.0f) + 2.0f }, // spread up one octave
        { 440.0f, 1.0f, 0.0f, 96000.0f, std::log2 (440.0f * 2048.0f / 96000.0f) + 1.0f },
        { 5.0f, 1.0f, 0.0f, 48000.0f, 0.0f },     // lowest notes read the full band
        { 0.0f, 1.0f, 0.0f, 48000.0f, 0.0f },
        { 30000.0f, 1.0f, 0.0f, 48000.0f, 9.999f } // never beyond the last pair of levels
    };

    for (const auto& c : cases)
        EXPECT_NEAR (mipLevel (c.frequency, c.cycleFactor, c.spreadOctaves, c.sampleRate), c.level, 1e-4f)
            << c.frequency << " Hz, c " << c.cycleFactor << ", d " << c.spreadOctaves;

    EXPECT_NEAR (mipLevel (440.0f, 1.0f, 0.0f, 48000.0f), 5.23f, 0.005f);
}

TEST (LayerOscillators, SingleCycleMixesTheTwoLevelsAroundThePitch)
{
    const auto source = levelMarkedCycle();
    const auto layer = layerFor (source.get());

    for (const auto frequency : { 55.0f, 440.0f, 1234.0f, 7000.0f })
    {
        OscillatorPhases phases;
        double position = 0.0;
        float left[32], right[32];
        renderWavetable (layer, phases, position, frequency, 48000.0f, left, right, 32);

        const auto expected = mipLevel (frequency, 1.0f, 0.0f, 48000.0f);
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_NEAR (left[i], expected, 1e-4f) << frequency;
            ASSERT_EQ (left[i], right[i]);
        }
    }
}

TEST (LayerOscillators, PhaseAdvancesByPitchAndIsHeldBelowNyquist)
{
    const auto source = phaseRampCycle();
    const auto layer = layerFor (source.get());
    struct Case { float frequency, increment; };
    const Case cases[] = {
        { 480.0f, 0.01f },      // f / sr periods per sample
        { 30000.0f, 0.45f },    // held at 0.45
    };

    for (const auto& c : cases)
    {
        OscillatorPhases phases;
        double position = 0.0;
        float left[8], right[8];
        renderWavetable (layer, phases, position, c.frequency, 48000.0f, left, right, 8);

        auto expected = 0.0f;
        for (int i = 0; i < 8; ++i)
        {
            expected += c.increment;
            if (expected >= 1.0f)
                expected -= 1.0f;
            EXPECT_NEAR (left[i], expected, 1e-4f) << c.frequency << " Hz, sample " << i;
        }
    }
}

TEST (LayerOscillators, EveryBuiltInWaveIsFiniteAndBoundedOverTheKeyboard)
{
    for (int wave = -1; wave <= (int) waveRecipes().size(); ++wave) // out-of-range indices are clamped
    {
        for (const auto note : { 0, 36, 60, 96, 127 })
        {
            const auto frequency = 440.0f * std::exp2 ((float) (note - 69) / 12.0f);
            OscillatorPhases phases { 0.0f, 0.31f, 0.62f };
            double position = 0.0;
            float left[32], right[32];
            float peak = 0.0f;

            for (int block = 0; block < 64; ++block)
            {
                renderWavetable (layerFor (nullptr, wave), phases, position, frequency, 48000.0f, left, right, 32);
                for (int i = 0; i < 32; ++i)
                {
                    ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << wave << " " << note;
                    peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
                }
            }

            EXPECT_GT (peak, 0.01f) << "wave " << wave << " note " << note;
            EXPECT_LT (peak, 4.0f) << "wave " << wave << " note " << note;
            EXPECT_TRUE (phases.x >= 0.0f && phases.x < 1.0f);
        }
    }
}

TEST (LayerOscillators, ALongFileIsPlayedThroughTheSamplePlayerAtItsRootPitch)
{
    const auto source = frameNumberFile (10000, 24000.0);
    source->rootFrequency = 220.0f;
    const auto layer = layerFor (source.get());
    OscillatorPhases phases;
    double position = 100.0;
    float left[4], right[4];

    // 440 Hz from a 220 Hz root recorded at half the output rate: one frame per sample.
    renderWavetable (layer, phases, position, 440.0f, 48000.0f, left, right, 4);
    EXPECT_DOUBLE_EQ (position, 104.0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (left[i], 101.0f + i);
        EXPECT_FLOAT_EQ (right[i], -101.0f - i);
    }
}

TEST (LayerOscillators, WholeFileLoopsAndInterpolatesExactlyAtFrames)
{
    const auto source = frameNumberFile (1000);
    double position = 995.0;
    float left[10], right[10];
    renderSample (*source, position, 1.0, 10, left, right, 0.0f, 1.0f, false);

    const float expected[] = { 996, 997, 998, 999, 0, 1, 2, 3, 4, 5 };
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (left[i], expected[i]) << i;
    EXPECT_DOUBLE_EQ (position, 5.0);

    // Between frames on a straight line the four-point curve stays on the line.
    position = 10.0;
    renderSample (*source, position, 0.25, 4, left, right, 0.0f, 1.0f, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (left[i], 10.25f + 0.25f * (float) i, 1e-4f);
}

TEST (LayerOscillators, IncrementIsHeldAtSixteenFrames)
{
    const auto source = frameNumberFile (100000);
    for (const auto region : { false, true })
    {
        double position = 1000.0;
        float left[4], right[4];
        renderSample (*source, position, 100.0, 4, left, right, region ? 0.001f : 0.0f, 1.0f, false);
        EXPECT_DOUBLE_EQ (position, 1064.0) << region;
        EXPECT_FLOAT_EQ (left[0], 1016.0f);
    }
}

/** Plays a region one frame per sample and records where it was read. */
std::vector<float> playRegion (const LoadedSource& source, double start, float regionStart, float regionLength, int samples)
{
    std::vector<float> left ((size_t) samples), right ((size_t) samples);
    double position = start;
    for (int done = 0; done < samples; done += 32)
    {
        const auto count = std::min (32, samples - done);
        renderSample (source, position, 1.0, count, left.data() + done, right.data() + done,
                      regionStart, regionLength, false);
    }
    return left;
}

TEST (LayerOscillators, ARegionPastTheEndWrapsToTheStartAndFadesBack)
{
    // Start 0.9, length 0.5 of 100 000 frames: 90 000 up through the end, on from 0 to 40 000,
    // then an equal-power fade of 0.08 s back into 90 000.
    const auto source = frameNumberFile (100000, 44100.0);
    const int fade = 3528; // 0.08 s at 44.1 kHz
    const auto left = playRegion (*source, 90000.0, 0.9f, 0.5f, 60000);

    EXPECT_FLOAT_EQ (left[0], 90001.0f);
    EXPECT_FLOAT_EQ (left[5000], 95001.0f);
    EXPECT_FLOAT_EQ (left[20000], 10001.0f);                  // wrapped past the end of the file
    EXPECT_FLOAT_EQ (left[(size_t) (49999 - fade - 10)], (float) (40000 - fade - 10)); // before the fade

    // Halfway through the fade both readings weigh cos(pi/4): the region's end and the frames
    // just before its start.
    const auto u = 50000.0 - fade / 2;
    const auto at = (size_t) (u - 1.0);
    const auto mixed = (float) ((90000.0 + u - 50000.0) + std::fmod (90000.0 + u, 100000.0)) * std::sqrt (0.5f);
    EXPECT_NEAR (left[at], mixed, 2.0f);

    // After one region length the play position is back at the region's start.
    EXPECT_FLOAT_EQ (left[49999], 90000.0f);
    EXPECT_FLOAT_EQ (left[50000], 90001.0f);
}

TEST (LayerOscillators, ARegionShorterThanSixtyFourFramesPlaysSixtyFour)
{
    const auto source = frameNumberFile (100000, 44100.0);
    const auto left = playRegion (*source, 1000.0, 0.01f, 0.0001f, 200); // 10 frames asked for

    // The fade is a third of the 64 frames; outside it the reading is the frame itself.
    EXPECT_FLOAT_EQ (left[0], 1001.0f);
    EXPECT_FLOAT_EQ (left[40], 1041.0f);
    EXPECT_FLOAT_EQ (left[63], 1000.0f);  // back at the start after 64 frames
    EXPECT_FLOAT_EQ (left[64 + 40], 1041.0f);
}

TEST (LayerOscillators, TheLoopSeamOfAWholeNumberOfCyclesIsSmooth)
{
    auto source = std::make_shared<LoadedSource>();
    const int frames = 4800;
    source->frames = frames;
    source->buffer.setSize (2, frames);
    const auto step = 2.0 * 3.14159265358979 * 10.0 / frames;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < 2; ++ch)
            source->buffer.setSample (ch, i, (float) std::sin (step * i));

    double position = frames - 5.3;
    float left[12], right[12];
    renderSample (*source, position, 0.7, 12, left, right, 0.0f, 1.0f, false);
    for (int i = 1; i < 12; ++i)
        EXPECT_LE (std::abs (left[i] - left[i - 1]), 1.1 * 0.7 * step) << i;
}

TEST (LayerOscillators, AnEmptySourceRendersSilence)
{
    LoadedSource empty;
    double position = 0.0;
    float left[8] { 1, 1, 1, 1, 1, 1, 1, 1 }, right[8] { 1, 1, 1, 1, 1, 1, 1, 1 };
    renderSample (empty, position, 1.0, 8, left, right, 0.0f, 1.0f, true);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (left[i] == 0.0f && right[i] == 0.0f);
}

} // namespace
