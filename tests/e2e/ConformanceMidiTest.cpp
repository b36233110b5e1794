/*
 * Hand-built MIDI streams go through the instrument in three ways. Each stream plays twice on one
 * reused Session. Pairs of streams play on fresh sessions that must sound alike. A held pedal
 * meets all-sound-off and all-notes-off. The helpers on, off and controller make channel-1
 * messages unless told otherwise. renderFresh slices a stream into blocks of 512 and gathers the
 * output so that two renders can be compared.
 */
#include "tests/e2e/ConformancePhrases.h"
#include "tests/e2e/ConformanceSession.h"

#include <gtest/gtest.h>

#include <cmath>

// MIDI streams as busy projects and careless controllers send them.
namespace
{
using conformance::CaseScope;
using conformance::Session;

constexpr const char* area = "Midi";
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::MidiMessage on (int note, int velocity = 100, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

juce::MidiMessage off (int note, int channel = 1)
{
    return juce::MidiMessage::noteOff (channel, note);
}

juce::MidiMessage controller (int number, int value)
{
    return juce::MidiMessage::controllerEvent (1, number, value);
}

// 1,000 events in one block: notes struck and released, controllers, bends and pressure, and a
// last chord that must still sound.
juce::MidiBuffer thousandEvents()
{
    juce::MidiBuffer midi;
    juce::Random random (7);
    for (int i = 0; i < 996; ++i)
    {
        // Positions i * 512 / 1000 spread 996 events over samples 0 to 509; i = 995 gives 509.
        const auto position = i * blockSize / 1000;
        // Notes 24 to 103.
        const auto note = 24 + random.nextInt (80);
        switch (i % 5)
        {
            // Velocity 1 to 127, never the 0 that reads as a note-off.
            case 0: midi.addEvent (on (note, 1 + random.nextInt (127)), position); break;
            case 1: midi.addEvent (off (note), position); break;
            case 2: midi.addEvent (controller (1 + random.nextInt (60), random.nextInt (128)), position); break;
            case 3: midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), position); break;
            default: midi.addEvent (juce::MidiMessage::channelPressureChange (1, random.nextInt (128)), position); break;
        }
    }
    for (const int note : { 60, 64, 67, 71 })
        midi.addEvent (on (note), blockSize - 1);
    return midi;
}

juce::MidiBuffer allSixteenChannels()
{
    juce::MidiBuffer midi;
    for (int channel = 1; channel <= 16; ++channel)
        midi.addEvent (on (40 + 3 * channel, 100, channel), channel * 7);
    return midi;
}

juce::MidiBuffer noteOffsWithoutNoteOns()
{
    juce::MidiBuffer midi;
    for (int note = 0; note < 128; ++note)
        midi.addEvent (off (note, 1 + note % 16), note % blockSize);
    return midi;
}

juce::MidiBuffer pitchBendAtBothExtremes()
{
    juce::MidiBuffer midi;
    midi.addEvent (on (60), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 10);
    // 0, 16383 and 8192 are the wheel's bottom, top and centre, set at samples 10, 2048, 4096 and
    // 6144, all inside the 16 blocks played.
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), blockSize * 4);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), blockSize * 8);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), blockSize * 12);
    return midi;
}

// Every case plays for the same length; the streams that carry notes must sound.
struct StreamCase
{
    const char* name;
    // Called again for each pass, so each pass gets a new buffer.
    juce::MidiBuffer (*stream)();
    bool sounds;
};

TEST (ConformanceMidi, EveryStreamPlaysCleanly)
{
    const StreamCase cases[] = {
        { "1,000 events in one block", thousandEvents, true },
        { "notes on all 16 channels", allSixteenChannels, true },
        { "note-offs without note-ons", noteOffsWithoutNoteOns, false },
        { "pitch bend at both extremes", pitchBendAtBothExtremes, true },
    };

    Session session (sampleRate, blockSize);
    ASSERT_TRUE (session.isLoaded());
    for (const auto& c : cases)
    {
        CaseScope scope (area, c.name);
        // Reset between cases, so that notes from one stream do not ring into the next.
        session.instance().reset();
        // Twice: the first time JUCE's wrapper may grow its MIDI buffer for a crowded block; the
        // second time nothing at all may allocate.
        for (int pass = 0; pass < 2; ++pass)
        {
            // Throws away whatever was recorded before this pass.
            session.takeRecord();
            session.play (c.stream(), blockSize * 16, blockSize);
            const auto record = session.takeRecord();
            Session::expectClean (record, c.name + std::string (pass == 0 ? ", first time" : ", again"),
                                  pass == 0 ? Session::wrapperAllocationsForMidiBufferGrowth : 0);
            if (c.sounds)
                EXPECT_GT (record.peak, 0.001f) << c.name << ": silent";
            else
                EXPECT_EQ (record.peak, 0.0f) << c.name << ": sounded";
        }
    }
}

// A case sends its stream and a reference stream to two fresh instances: both must sound alike.
struct SameAsCase
{
    const char* name;
    std::vector<std::pair<juce::MidiMessage, int>> stream, reference;
};

juce::MidiBuffer bufferOf (const std::vector<std::pair<juce::MidiMessage, int>>& events)
{
    juce::MidiBuffer midi;
    for (const auto& [message, position] : events)
        midi.addEvent (message, position);
    return midi;
}

// Each call makes a new session. The output is cleared, so a session that failed to load gives
// silence; every block is a full 512, and length is a multiple of it.
juce::AudioBuffer<float> renderFresh (const juce::MidiBuffer& midi, int length, const std::string& what,
                                      std::size_t wrapperAllocations)
{
    Session session (sampleRate, blockSize);
    juce::AudioBuffer<float> out (2, length);
    out.clear();
    if (! session.isLoaded())
        return out;
    for (int start = 0; start < length; start += blockSize)
    {
        juce::MidiBuffer slice;
        // The events are shifted to positions within the block.
        slice.addEvents (midi, start, blockSize, -start);
        session.process (blockSize, slice);
        for (int channel = 0; channel < 2; ++channel)
            out.copyFrom (channel, start, session.lastBlock(), channel, 0, blockSize);
    }
    Session::expectClean (session.takeRecord(), what, wrapperAllocations);
    return out;
}

TEST (ConformanceMidi, MessagesTheInstrumentIgnoresOrReadsAsNoteOffChangeNothingElse)
{
    const auto sysex = [] {
        const juce::uint8 bytes[] = { 0x7e, 0x7f, 0x09, 0x01 };
        return juce::MidiMessage::createSysExMessage (bytes, (int) sizeof (bytes));
    }();

    // In the first case, a velocity-0 note-on at 1536 is set against a note-off there. In the
    // second, sysex, a program change and controllers 3, 102 and 119 surround a note from 3 to
    // 1536, and the reference holds only the note.
    const SameAsCase cases[] = {
        { "note-on with velocity 0 ends the note",
          { { on (60), 0 }, { on (60, 0), blockSize * 3 } },
          { { on (60), 0 }, { off (60), blockSize * 3 } } },
        { "sysex, program change and unknown controllers pass by",
          { { sysex, 0 }, { juce::MidiMessage::programChange (1, 5), 1 }, { controller (3, 90), 2 }, { on (60), 3 },
            { controller (102, 10), 100 }, { controller (119, 127), 700 }, { sysex, 900 }, { off (60), blockSize * 3 } },
          { { on (60), 3 }, { off (60), blockSize * 3 } } },
    };

    // Events split the block where they fall, so a stream with more of them renders in other
    // sub-blocks: alike to rounding, far below anything audible.
    const auto length = blockSize * 12;
    for (const auto& c : cases)
    {
        CaseScope scope (area, c.name);
        std::size_t sysexEvents = 0;
        for (const auto& [message, position] : c.stream)
            sysexEvents += message.isSysEx() ? 1 : 0;
        const auto got = renderFresh (bufferOf (c.stream), length, c.name, sysexEvents * Session::wrapperAllocationsPerSysex);
        const auto want = renderFresh (bufferOf (c.reference), length, c.name, 0);
        EXPECT_GT (want.getMagnitude (0, length), 0.001f) << c.name;
        float difference = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                difference = std::max (difference, std::abs (got.getSample (channel, i) - want.getSample (channel, i)));
        // The largest absolute difference over both channels and all 6144 samples.
        EXPECT_LT (difference, 1.0e-5f) << c.name;
    }
}

// Controllers 120 and 123 release every voice even with the pedal down; the pedal alone keeps
// released notes sounding.
TEST (ConformanceMidi, AllSoundOffAndAllNotesOffReleaseThroughThePedal)
{
    struct Case
    {
        const char* name;
        int controllerNumber; // 0: none, only the pedal
        bool silentAfter;
    };
    const Case cases[] = {
        { "pedal down holds released notes", 0, false },
        { "controller 120 with the pedal down", 120, true },
        { "controller 123 with the pedal down", 123, true },
    };

    for (const auto& c : cases)
    {
        CaseScope scope (area, c.name);
        Session session (sampleRate, blockSize);
        ASSERT_TRUE (session.isLoaded());
        // A short release and no reverb, so that a released voice falls silent within a few blocks.
        session.automate (*session.parameter ("release"), 0.0f);
        session.automate (*session.parameter ("rev_mix"), 0.0f);
        session.automate (*session.parameter ("attack"), 0.0f);

        juce::MidiBuffer midi;
        // The pedal goes down at 0, the notes start at 1 and end at 512 under it, and the
        // controller comes at 1024.
        midi.addEvent (controller (64, 127), 0);
        for (const int note : { 52, 59, 64 })
        {
            midi.addEvent (on (note), 1);
            midi.addEvent (off (note), blockSize);
        }
        if (c.controllerNumber != 0)
            midi.addEvent (controller (c.controllerNumber, 0), blockSize * 2);
        // Twelve blocks; the tail is the last one, samples 5632 to 6143.
        session.play (midi, blockSize * 12, blockSize);

        // Taken from lastBlock before takeRecord, on channel 0 only.
        const auto tail = session.lastBlock().getMagnitude (0, blockSize);
        Session::expectClean (session.takeRecord(), c.name);
        if (c.silentAfter)
            EXPECT_LT (tail, 1.0e-4f) << c.name;
        else
            EXPECT_GT (tail, 1.0e-3f) << c.name;
    }
}
} // namespace
