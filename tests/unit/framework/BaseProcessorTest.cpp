/*
 * Exercises the shared processor base through TestProcessor, whose onRender hook, renderCount,
 * vary state and raw value cells expose what one processBlock call does. Each test builds audio
 * and MIDI buffers, sets offsets, ranges or the random state directly, runs a single block, and
 * checks what the hook saw, how many random draws occurred and what the varied cells hold. The bus
 * layout, program and identity checks need no block.
 */
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

namespace
{
using testsupport::TestProcessor;

// Pre-incrementing position places the events at samples 10, 20, 30 and so on, so three events
// still fit inside a 32-sample block.
juce::MidiBuffer midiOf (std::initializer_list<std::vector<juce::uint8>> events)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& bytes : events)
        midi.addEvent (bytes.data(), (int) bytes.size(), position += 10);
    return midi;
}

// Both channels start at 1.0, so a peak of exactly zero inside the hook shows the block was
// cleared before rendering.
TEST (BlockProcessing, ClearsOutputsBeforeTheRenderHook)
{
    TestProcessor processor;
    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 64);

    float seenPeak = -1.0f;
    processor.onRender = [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer&) { seenPeak = b.getMagnitude (0, 64); };
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (seenPeak, 0.0f);
}

// A mono buffer is skipped entirely, even with a note-on and a non-zero range: the hook never runs
// and the preset offset of 0.25 survives.
TEST (BlockProcessing, OneChannelBufferIsNeitherRenderedNorVaried)
{
    TestProcessor processor;
    processor.setVaryRange (0, 0.3f);
    processor.vary.offsets[0] = 0.25f;

    juce::AudioBuffer<float> buffer (1, 32);
    buffer.clear();
    auto midi = midiOf ({ { 0x90, 60, 100 } });
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.renderCount, 0);
    EXPECT_EQ (processor.vary.offsets[0].load(), 0.25f);
}

// Velocity-0 note-ons, note-offs and a two-byte note-on draw nothing, while any number of real
// note-ons, on any channel, draw exactly once.
TEST (BlockProcessing, DrawsOffsetsOnceAtTheFirstRealNoteOn)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::vector<juce::uint8>> events;
        int draws;
    };
    const Case cases[] = {
        { "velocity 0 then 64", { { 0x90, 60, 0 }, { 0x91, 62, 64 } }, 1 },
        { "two note-ons", { { 0x90, 60, 100 }, { 0x90, 64, 100 } }, 1 },
        { "note-offs only", { { 0x80, 60, 0 }, { 0x80, 64, 0 } }, 0 },
        { "truncated note-on", { { 0x90, 60 } }, 0 },
        { "controller, then note-on on channel 16", { { 0xb0, 64, 127 }, { 0x9f, 40, 1 } }, 1 },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        processor.setVaryRange (0, 0.3f);
        processor.vary.offsets[0] = 0.5f;
        // Copying the state before the block lets xorshiftStepsBetween count the draws the block
        // made.
        const auto seedBefore = processor.vary.rngState;

        juce::AudioBuffer<float> buffer (2, 256);
        auto midi = midiOf (c.events);
        processor.processBlock (buffer, midi);

        EXPECT_EQ (testsupport::xorshiftStepsBetween (seedBefore, processor.vary.rngState), c.draws) << c.what;
        // After a draw, the live offset must match what the processor reports as shown; without a
        // draw it keeps the 0.5 set above.
        const auto expectedOffset = c.draws == 0 ? 0.5f : processor.getShownOffset (0);
        EXPECT_EQ (processor.vary.offsets[0].load(), expectedOffset) << c.what;
        EXPECT_EQ (processor.renderCount, 1) << c.what;
    }
}

// With no range, a note-on zeroes the live offset but leaves the shown 0.5, and the freq cell
// holds its raw value unchanged.
TEST (BlockProcessing, WithoutRangesOffsetsAreZeroedButShownOffsetsKept)
{
    TestProcessor processor;
    processor.vary.offsets[0] = 0.5f;
    processor.vary.shown[0] = 0.5f;

    juce::AudioBuffer<float> buffer (2, 16);
    auto midi = midiOf ({ { 0x90, 60, 100 } });
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.vary.offsets[0].load(), 0.0f);
    EXPECT_EQ (processor.getShownOffset (0), 0.5f);
    EXPECT_EQ (*processor.getParameterPointer ("freq"), processor.rawValues[0]->load());
}

// The 0x8040 bits are cleared first, so finding them set inside the hook and clear afterwards
// shows processBlock sets and then restores them.
TEST (BlockProcessing, RendersWithFlushToZeroAndRestoresTheMode)
{
    TestProcessor processor;
    const auto before = _mm_getcsr();
    _mm_setcsr (before & ~0x8040u);
    unsigned int inside = 0;
    processor.onRender = [&] (juce::AudioBuffer<float>&, juce::MidiBuffer&) { inside = _mm_getcsr(); };

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_EQ (inside & 0x8040u, 0x8040u);
    EXPECT_EQ (_mm_getcsr() & 0x8040u, 0u);
    // Restores the whole register so later tests start in their original mode.
    _mm_setcsr (before);
}

TEST (VariedCells, FollowRawValuesAndOffsets)
{
    TestProcessor processor;
    auto* freqCell = processor.getParameterPointer ("freq");
    auto* countCell = processor.getParameterPointer ("count");
    ASSERT_NE (freqCell, nullptr);
    ASSERT_NE (countCell, nullptr);
    EXPECT_EQ (processor.getParameterPointer ("missing"), nullptr);

    // Choice and on/off parameters take no range: the engine reads the tree's own value.
    EXPECT_EQ (processor.getParameterPointer ("mode"),
               reinterpret_cast<float*> (processor.parameters.getRawParameterValue ("mode")));
    EXPECT_EQ (processor.getParameterPointer ("on"),
               reinterpret_cast<float*> (processor.parameters.getRawParameterValue ("on")));
    EXPECT_NE (freqCell, reinterpret_cast<float*> (processor.parameters.getRawParameterValue ("freq")));

    processor.setVaryRange (0, 0.5f);
    processor.setVaryRange (1, 0.5f);
    processor.vary.offsets[0] = 0.5f;
    processor.vary.offsets[1] = 0.37f;

    // A host move between blocks lands in the cell with the block's offsets applied.
    auto* freq = processor.getParameter ("freq");
    freq->setValueNotifyingHost (0.25f);
    // The host's 0.25 plus the offset 0.5 scaled by the range 0.5 gives the expected normalised
    // 0.5.
    EXPECT_NEAR (*freqCell, freq->convertFrom0to1 (0.5f), 1e-2f);

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (*countCell, std::round (*countCell)) << "integer cells hold whole numbers";

    ambient::BaseProcessor::Offsets voiceOffsets {};
    // With zero voice offsets the result is the host's 0.25, not the cell's 0.5, so getVariedValue
    // starts from the raw value.
    EXPECT_NEAR (processor.getVariedValue (freqCell, voiceOffsets), freq->convertFrom0to1 (0.25f), 1e-2f);
    voiceOffsets[0] = -1.0f;
    EXPECT_NEAR (processor.getVariedValue (freqCell, voiceOffsets), 20.0f, 1e-3f);

    const float loose = 3.0f;
    // A pointer that is not one of the processor's cells comes back as its own value.
    EXPECT_EQ (processor.getVariedValue (&loose, voiceOffsets), 3.0f);
}

TEST (BusLayouts, StereoOutputWithAnyPlainInput)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set input, output; bool supported; };
    const Case cases[] = {
        { Set::disabled(), Set::stereo(), true },   { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },     { Set::disabled(), Set::mono(), false },
        { Set::create5point1(), Set::stereo(), false }, { Set::stereo(), Set::create5point1(), false },
    };

    TestProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (BaseProcessorIdentity, BusesProgramsAndExclusions)
{
    TestProcessor processor;
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Init");
    EXPECT_EQ (processor.getPresetName(), "Init");
    // Compared against 0.3f widened to double, because the property holds the float's value rather
    // than the decimal 0.3.
    EXPECT_DOUBLE_EQ ((double) processor.parameters.state.getProperty ("randomAmount"), (double) 0.3f);
    EXPECT_EQ (processor.getTailLengthSeconds(), 1.5);
    // A zero xorshift state never changes, so a fresh processor must start seeded.
    EXPECT_NE (processor.vary.rngState, 0u);
}
} // namespace
