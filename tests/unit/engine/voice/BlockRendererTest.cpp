#include "engine/voice/BlockRenderer.h"
#include "engine/sources/BuiltInWaves.h"
#include "engine/processor/FactoryPrograms.h"
#include "engine/sources/LoadedSource.h"
#include "engine/processor/ParameterLayout.h"
#include "engine/sources/Textures.h"
#include "engine/processor/HalvaneProcessor.h"
#include "engine/processor/ProcessorVaryRanges.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TemporaryLibrary.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace halvane;

constexpr double rate = 48000.0;

/** The instrument's parameters and framework around the block renderer alone: no master stage. */
class RendererHost : public ambient::BaseProcessor
{
public:
    RendererHost()
        : ambient::BaseProcessor (makeLayout(), "renderer test", 0xffb285f5, factoryPrograms(), 20.0)
    {
        pointers.resolve ([this] (const char* id) { return getParameterPointer (id); });
        waveBank();
        textureGain (0);
    }

    void prepareToPlay (double sampleRate, int) override { renderer.prepare (sampleRate); }
    void reset() override { renderer.reset(); }
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        renderer.render (buffer, midi, getPlayHead());
    }

    void set (const char* id, float value)
    {
        auto* parameter = getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    ParameterPointers pointers;
    std::array<SourceHandOver, 3> handOvers;
    ProcessorVaryRanges varyRanges { *this };
    BlockRenderer renderer { varyRanges, pointers, { &handOvers[0], &handOvers[1], &handOvers[2] }, syncDivisionBeats() };
};

std::unique_ptr<RendererHost> makeHost (double sampleRate = rate)
{
    auto host = std::make_unique<RendererHost>();
    host->setRateAndBufferSizeDetails (sampleRate, 256);
    host->prepareToPlay (sampleRate, 256);
    return host;
}

struct Event
{
    int sample;
    juce::MidiMessage message;
};

/** Renders the events over total samples in host blocks of blockSize; returns left then right. */
std::vector<float> play (RendererHost& host, const std::vector<Event>& events, int total, int blockSize)
{
    std::vector<float> out;
    out.reserve ((size_t) total * 2);
    std::vector<float> right;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        midi.clear();
        for (const auto& e : events)
            if (e.sample >= start && e.sample < start + blockSize)
                midi.addEvent (e.message, e.sample - start);

        host.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    }

    out.insert (out.end(), right.begin(), right.end());
    return out;
}

void processSilence (RendererHost& host, int blocks, int blockSize = 256)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
        host.processBlock (buffer, midi);
}

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage controller (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

bool cleanSignal (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) {
        return std::isfinite (x) && (x == 0.0f || std::abs (x) >= FLT_MIN);
    });
}

TEST (BlockRenderer, ANoteStartsExactlyAtItsSample)
{
    auto host = makeHost();
    host->set ("attack", 0.001f);
    const auto out = play (*host, { { 100, on (60) } }, 256, 256);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_NE (out[100], 0.0f);
    EXPECT_EQ (host->renderer.heldVoices.load(), 1);
}

TEST (BlockRenderer, TheHostBlockSizeDoesNotChangeTheSound)
{
    const std::vector<Event> events {
        { 100, on (60) }, { 130, on (67, 80) }, { 200, controller (64, 127) }, { 333, off (60) },
        { 400, juce::MidiMessage::pitchWheel (1, 12000) }, { 700, controller (64, 0) }, { 900, on (72, 30) },
    };

    // Any host block made of whole 32-sample sub-blocks, whatever the events' positions.
    std::vector<float> reference;
    for (const auto blockSize : { 256, 128, 64, 32 })
    {
        auto host = makeHost();
        host->set ("attack", 0.01f);
        host->set ("release", 0.05f);
        host->set ("glide", 0.3f);
        const auto out = play (*host, events, 2048 - 2048 % blockSize, blockSize);
        const std::vector<float> left (out.begin(), out.begin() + 1400);

        if (reference.empty())
            reference = left;
        const auto differs = std::mismatch (left.begin(), left.end(), reference.begin());
        EXPECT_EQ (differs.first, left.end()) << "blocks of " << blockSize << " differ from sample "
                                              << (differs.first - left.begin());
        EXPECT_TRUE (cleanSignal (out));
    }
}

TEST (BlockRenderer, IdleBlocksMoveOnAsRenderedOnesWould)
{
    const std::vector<Event> events { { 100, on (60) }, { 130, on (67, 80) }, { 5000, off (60) }, { 5000, off (67) },
                                      { 96000 + 77, on (64) }, { 96000 + 900, on (72) }, { 120000, off (64) } };

    // Blocks of whole sub-blocks and blocks that end inside one.
    for (const auto blockSize : { 256, 100 })
    {
        // A controller the instrument ignores makes every block of the reference one with
        // events, which is rendered in full; without it, blocks with no voice sounding are idle.
        auto rendered = events;
        for (int start = 0; start < 130000; start += blockSize)
            rendered.push_back ({ start, controller (3, 0) });

        auto idle = makeHost();
        auto reference = makeHost();
        for (auto* host : { idle.get(), reference.get() })
        {
            host->set ("release", 0.2f);
            host->set ("flutter", 60.0f);
            host->set ("glide", 0.5f);
        }

        const auto total = 130000 - 130000 % blockSize;
        const auto out = play (*idle, events, total, blockSize);
        EXPECT_EQ (out, play (*reference, rendered, total, blockSize)) << "blocks of " << blockSize;
        EXPECT_NE (out[96000 + 100], 0.0f);
    }
}

TEST (BlockRenderer, TwoFreshInstancesSoundAlike)
{
    const std::vector<Event> events { { 0, on (48) }, { 10, on (55) }, { 3000, off (48) } };
    auto a = makeHost();
    auto b = makeHost();
    for (auto* host : { a.get(), b.get() })
    {
        host->set ("drift_depth", 80.0f);
        host->set ("fdrift_depth", 50.0f);
        host->set ("t1_uni", 3.0f);
    }
    EXPECT_EQ (play (*a, events, 8192, 256), play (*b, events, 8192, 256));
}

TEST (BlockRenderer, PolyphonyCutsTheOldestHeldVoiceAndAVoiceTakenWhenAllAreBusyFadesBesideThem)
{
    auto host = makeHost();
    host->set ("voices", 1.0f);
    play (*host, { { 0, on (60) }, { 64, on (62) } }, 128, 128);

    const auto& renderer = host->renderer;
    EXPECT_TRUE (renderer.voice (0).cutting);
    EXPECT_FALSE (renderer.voice (0).isIdle()) << "the cut fades over 8 ms";
    EXPECT_TRUE (renderer.voice (1).isHeld());
    EXPECT_EQ (renderer.voice (1).note, 62);
    processSilence (*host, 2); // 8 ms = 384 samples at 48 kHz
    EXPECT_TRUE (renderer.voice (0).isIdle());

    // Twenty-one notes at once with 16 voices: notes 17 to 21 each cut the oldest held voice,
    // and the 21st then finds all twenty busy and takes the smallest serial, still fading.
    auto many = makeHost();
    std::vector<Event> chord;
    for (int n = 0; n < 21; ++n)
        chord.push_back ({ 0, on (40 + n) });
    play (*many, chord, 32, 32);

    const auto& r = many->renderer;
    EXPECT_EQ (r.voice (0).note, 60) << "voice 0, the oldest, was taken by the 21st note";
    EXPECT_TRUE (r.voice (0).isHeld());
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE (r.voice (i).cutting) << i;
    for (int i = 5; i < 20; ++i)
        EXPECT_TRUE (r.voice (i).isHeld()) << i;
    EXPECT_EQ (r.heldVoices.load(), 16);
    EXPECT_EQ (r.serial (0), 21u);

    // What voice 0 played fades out beside the twenty, as it would have where it was.
    const auto& fading = r.voice (BlockRenderer::numVoices);
    EXPECT_EQ (fading.note, 40);
    EXPECT_TRUE (fading.cutting);
    EXPECT_FALSE (fading.isIdle());
    processSilence (*many, 2); // 8 ms = 384 samples at 48 kHz
    for (int i = BlockRenderer::numVoices; i < BlockRenderer::numSlots; ++i)
        EXPECT_TRUE (r.voice (i).isIdle()) << i;
}

TEST (BlockRenderer, ThePedalHoldsReleasedNotesAndAllNotesOffOverridesIt)
{
    auto host = makeHost();
    const auto& voice = host->renderer.voice (0);

    play (*host, { { 0, on (60) }, { 10, controller (64, 100) }, { 20, off (60) } }, 64, 64);
    EXPECT_FALSE (voice.keyDown);
    EXPECT_TRUE (voice.isHeld());
    EXPECT_FALSE (voice.envelope.isReleasing());

    play (*host, { { 0, controller (64, 10) } }, 32, 32);
    EXPECT_TRUE (voice.envelope.isReleasing());

    for (const auto number : { 120, 123 })
    {
        auto pedalled = makeHost();
        const auto& v = pedalled->renderer.voice (0);
        play (*pedalled, { { 0, controller (64, 127) }, { 1, on (64) }, { 40, controller (number, 0) } }, 64, 64);
        EXPECT_TRUE (pedalled->renderer.pedalDown());
        EXPECT_FALSE (v.keyDown) << number;
        EXPECT_TRUE (v.envelope.isReleasing()) << number;
    }

    // A reset silences the voices but leaves the pedal down: a note played after it still
    // sounds past its note-off until the pedal goes up.
    auto afterReset = makeHost();
    const auto& next = afterReset->renderer.voice (0);
    play (*afterReset, { { 0, controller (64, 127) }, { 1, on (60) } }, 64, 64);
    afterReset->reset();
    EXPECT_TRUE (next.isIdle());
    EXPECT_TRUE (afterReset->renderer.pedalDown());
    play (*afterReset, { { 0, on (62) }, { 20, off (62) } }, 64, 64);
    EXPECT_TRUE (next.isHeld());
    EXPECT_FALSE (next.envelope.isReleasing());
    play (*afterReset, { { 0, controller (64, 0) } }, 32, 32);
    EXPECT_TRUE (next.envelope.isReleasing());

    // A note-on of velocity 0 ends the note.
    auto zero = makeHost();
    play (*zero, { { 0, on (50) }, { 32, juce::MidiMessage::noteOn (1, 50, (juce::uint8) 0) } }, 64, 64);
    EXPECT_TRUE (zero->renderer.voice (0).envelope.isReleasing());
}

TEST (BlockRenderer, PitchBendSpansTwoSemitones)
{
    struct Case { int value; float semitones; };
    const Case cases[] = { { 8192, 0.0f }, { 16383, 2.0f * 8191.0f / 8192.0f }, { 0, -2.0f }, { 12288, 1.0f } };
    for (const auto& c : cases)
    {
        auto host = makeHost();
        play (*host, { { 5, juce::MidiMessage::pitchWheel (1, c.value) } }, 32, 32);
        EXPECT_FLOAT_EQ (host->renderer.blockParams().pitchBend, c.semitones) << c.value;
    }
}

/** A play head that reports one tempo, or none. */
struct FixedTempo : juce::AudioPlayHead
{
    juce::Optional<double> bpm;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

TEST (BlockRenderer, TheHostTempoDrivesSyncedRatesOnlyAndIsKeptInRange)
{
    struct Case { bool synced; juce::Optional<double> hostBpm; double tempo; };
    const Case cases[] = {
        { false, 90.0, 120.0 },
        { true, 90.0, 90.0 },
        { true, 5.0, 20.0 },
        { true, 5000.0, 999.0 },
        { true, std::numeric_limits<double>::quiet_NaN(), 120.0 },
        { true, std::numeric_limits<double>::infinity(), 120.0 },
        { true, {}, 120.0 },
    };

    for (const auto& c : cases)
    {
        auto host = makeHost();
        FixedTempo playHead;
        playHead.bpm = c.hostBpm;
        host->setPlayHead (&playHead);
        host->set ("fdrift_sync", c.synced ? 11.0f : 0.0f); // row 10: "1/4", one beat
        processSilence (*host, 1);
        EXPECT_EQ (host->renderer.tempo(), c.tempo);
        if (c.synced)
        {
            EXPECT_NEAR (host->renderer.blockParams().filterDriftRate, c.tempo / 60.0, 1e-4);
        }
        host->setPlayHead (nullptr);
    }

    // Every sync choice, the shortest and the longest too, plays the division its name says.
    struct Division { float choice; const char* name; double beats; };
    const Division divisions[] = { { 1.0f, "1/64", 0.0625 }, { 2.0f, "1/32 T", 1.0 / 12.0 }, { 17.0f, "8 bar", 32.0 } };
    for (const auto& d : divisions)
    {
        auto host = makeHost();
        host->set ("drift_sync", d.choice);
        processSilence (*host, 1);
        EXPECT_EQ (host->getParameter ("drift_sync")->getCurrentValueAsText(), d.name);
        EXPECT_FLOAT_EQ (host->renderer.blockParams().driftRate, (float) (120.0 / 60.0 / d.beats)) << d.name;
    }
}

TEST (BlockRenderer, SourceChangesFadeOutSwitchAndFadeIn)
{
    auto host = makeHost();
    auto& slot = host->handOvers[0];
    const auto& feed = host->renderer.feed (0);
    const auto step = 32.0f / (float) (rate * 0.012);

    processSilence (*host, 1, 32);
    EXPECT_EQ (feed.index, 0);
    EXPECT_EQ (feed.changeCounter, 1);
    EXPECT_NEAR (feed.crossfadeGain, step, 1e-6f) << "the first source only fades in";

    processSilence (*host, 20, 32);
    EXPECT_EQ (feed.crossfadeGain, 1.0f);

    auto source = std::make_shared<LoadedSource>();
    source->frames = 1000;
    source->buffer.setSize (2, 1000);
    slot.audioSource.store (source.get());
    slot.requestedIndex.store (SourceHandOver::loadedSource);

    int subBlocks = 0;
    while (feed.changeCounter == 1 && subBlocks < 100)
    {
        processSilence (*host, 1, 32);
        ++subBlocks;
    }
    EXPECT_EQ (subBlocks, 19) << "12 ms of fade-out in 32-sample steps, then the switch";
    EXPECT_EQ (feed.source, source.get());
    EXPECT_EQ (feed.index, -1);
    EXPECT_EQ (slot.sourceInUse.load(), source.get());
    EXPECT_EQ (host->renderer.blockParams().layers[0].source, source.get());

    // None: fade out and fall silent, still naming the last source as in use.
    slot.requestedIndex.store (SourceHandOver::emptySource);
    slot.audioSource.store (nullptr);
    processSilence (*host, 40, 32);
    EXPECT_TRUE (feed.none);
    EXPECT_EQ (feed.changeCounter, 3);
    EXPECT_EQ (host->renderer.blockParams().layers[0].crossfadeGain, 0.0f);
    EXPECT_EQ (host->renderer.blockParams().layers[0].source, source.get());
    EXPECT_EQ (slot.sourceInUse.load(), source.get());
}

TEST (BlockRenderer, MetersShowTheNewestHeldVoice)
{
    auto host = makeHost();
    host->renderer.levelReaders = 1;
    const auto& r = host->renderer;
    EXPECT_EQ (r.meters[0].level.load(), 0.0f);
    EXPECT_EQ (r.meters[0].levelWobble.load(), 1.0f);
    EXPECT_EQ (r.heldVoices.load(), 0);

    host->set ("drift_depth", 100.0f);
    host->set ("attack", 0.001f);
    play (*host, { { 0, on (60) }, { 100, on (64) } }, 2048, 256);
    EXPECT_EQ (r.heldVoices.load(), 2);
    EXPECT_GT (r.meters[0].level.load(), 0.0f);
    EXPECT_EQ (r.meters[0].levelWobble.load(), r.voice (1).layers[0].levelWobble);
    EXPECT_EQ (r.filterDrift.load(), r.voice (1).filterDriftValue);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    host->processBlock (empty, midi);
    EXPECT_EQ (r.meters[0].level.load(), 0.0f);
}

TEST (BlockRenderer, LayerLevelsAreMeasuredOnlyWhileReadAndTheSoundIsTheSameEitherWay)
{
    // VARY voices sum their energies in their own parameters, so both kinds of voice are heard.
    const std::vector<Event> events { { 0, on (48) }, { 300, on (55) }, { 700, on (64) } };
    auto read = makeHost();
    auto unread = makeHost();
    for (auto* host : { read.get(), unread.get() })
    {
        host->set ("attack", 0.001f);
        host->setVaryRange (host->vary.indexOf ("cutoff"), 0.3f);
        host->vary.rngState = 0x1357u;
    }
    read->renderer.levelReaders = 1;

    EXPECT_EQ (play (*read, events, 4096, 256), play (*unread, events, 4096, 256));
    for (int j = 0; j < BlockRenderer::numLayers; ++j)
    {
        EXPECT_GT (read->renderer.meters[(size_t) j].level.load(), 0.0f) << j;
        EXPECT_EQ (unread->renderer.meters[(size_t) j].level.load(), 0.0f) << j;
    }

    // A reader that comes sees the level of the very next block.
    unread->renderer.levelReaders = 1;
    read->renderer.levelReaders = 0;
    EXPECT_EQ (play (*read, {}, 256, 256), play (*unread, {}, 256, 256));
    EXPECT_GT (unread->renderer.meters[0].level.load(), 0.0f);
    EXPECT_EQ (read->renderer.meters[0].level.load(), 0.0f);
}

/** The VARY offsets that xorshift32 draws from a state, one per range in VARY index order:
    (x >> 8) x 2^-23 - 1 after each step. */
std::vector<float> varyDraws (uint32_t& state, int count)
{
    std::vector<float> draws;
    for (int i = 0; i < count; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        draws.push_back ((float) (state >> 8) * (1.0f / 8388608.0f) - 1.0f);
    }
    return draws;
}

TEST (BlockRenderer, EachNoteOfABlockDrawsItsOwnVaryOffsetsAndPlaysWithThem)
{
    auto host = makeHost();
    host->set ("cutoff", 1000.0f);
    host->set ("attack", 1.0f);
    host->set ("key_track", 0.0f);
    host->set ("fdrift_depth", 0.0f);
    auto* cutoff = host->getParameter ("cutoff");
    auto* attack = host->getParameter ("attack");
    const auto cutoffIndex = host->vary.indexOf ("cutoff");
    const auto attackIndex = host->vary.indexOf ("attack");
    ASSERT_LT (cutoffIndex, attackIndex) << "the draws below go in VARY index order";
    host->setVaryRange (cutoffIndex, 0.3f);
    host->setVaryRange (attackIndex, 0.25f);

    constexpr uint32_t seed = 0x2468ace1u;
    host->vary.rngState = seed;
    play (*host, { { 0, on (60) }, { 10, on (67) } }, 256, 256);

    // The block draws first, at its first note-on; then each note draws its own, in order: one
    // value for the cutoff, then one for the attack.
    auto state = seed;
    const auto block = varyDraws (state, 2);
    const std::vector<float> notes[] { varyDraws (state, 2), varyDraws (state, 2) };
    const auto varied = [] (juce::RangedAudioParameter* p, float plain, float offset, float range) {
        return p->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p->convertTo0to1 (plain) + offset * range));
    };

    const auto& renderer = host->renderer;
    EXPECT_NEAR (renderer.blockParams().cutoff, varied (cutoff, 1000.0f, block[0], 0.3f), 0.01f);
    for (int v = 0; v < 2; ++v)
    {
        const auto& voice = renderer.voice (v);
        const auto& own = notes[v];
        ASSERT_TRUE (voice.carriesVaryOffsets);
        EXPECT_EQ (voice.varyOffsets[(size_t) cutoffIndex], own[0]) << v;
        EXPECT_EQ (voice.varyOffsets[(size_t) attackIndex], own[1]) << v;

        // The voice's filter runs at its own cutoff (no key tracking, no filter drift) ...
        const auto wantCutoff = varied (cutoff, 1000.0f, own[0], 0.3f);
        EXPECT_NEAR (voice.filter.g, std::tan (juce::MathConstants<float>::pi * wantCutoff / (float) rate), 2e-6f) << v;

        // ... and its envelope rises at its own attack, from the sample its note started at.
        const auto wantAttack = varied (attack, 1.0f, own[1], 0.25f);
        EXPECT_FLOAT_EQ (voice.envelope.getParameters().attack, wantAttack) << v;
        const auto started = v == 0 ? 0 : 10;
        EXPECT_NEAR (voice.envelope.getLevel(), (float) (256 - started) / (wantAttack * (float) rate), 1e-5f) << v;
    }
    EXPECT_NE (notes[0][0], notes[1][0]);

    // The knobs show the later note's offsets.
    EXPECT_EQ (host->vary.shown[(size_t) cutoffIndex].load(), notes[1][0]);
    EXPECT_EQ (host->vary.shown[(size_t) attackIndex].load(), notes[1][1]);

    // Each voice keeps its own parameters in the blocks after.
    processSilence (*host, 4);
    for (int v = 0; v < 2; ++v)
    {
        EXPECT_FLOAT_EQ (renderer.voice (v).envelope.getParameters().attack, varied (attack, 1.0f, notes[v][1], 0.25f)) << v;
        EXPECT_NEAR (renderer.voice (v).filter.g,
                     std::tan (juce::MathConstants<float>::pi * varied (cutoff, 1000.0f, notes[v][0], 0.3f) / (float) rate), 2e-6f) << v;
    }
}

/** The amplitude and phase (radians) of the sine at hz in a signal sampled at times t, over a
    whole number of its cycles: a sin (2 pi hz t + phase). */
std::pair<double, double> sineIn (const std::vector<double>& signal, const std::vector<double>& t, double hz)
{
    double s = 0.0, c = 0.0;
    for (size_t k = 0; k < signal.size(); ++k)
    {
        s += signal[k] * std::sin (juce::MathConstants<double>::twoPi * hz * t[k]);
        c += signal[k] * std::cos (juce::MathConstants<double>::twoPi * hz * t[k]);
    }
    s *= 2.0 / (double) signal.size();
    c *= 2.0 / (double) signal.size();
    return { std::hypot (s, c), std::atan2 (c, s) };
}

/** Turns of direction per second in a signal, ignoring moves smaller than threshold. */
double reversalsPerSecond (const std::vector<double>& signal, double threshold, double seconds)
{
    int reversals = 0, direction = 0;
    auto extreme = signal.front();
    for (const auto x : signal)
    {
        const auto move = x - extreme;
        if (direction >= 0 ? x > extreme : x < extreme)
            extreme = x;
        else if (std::abs (move) > threshold)
        {
            reversals += direction != 0 ? 1 : 0;
            direction = move > 0.0 ? 1 : -1;
            extreme = x;
        }
    }
    return reversals / seconds;
}

TEST (BlockRenderer, FlutterIsTwoSinesAndASixteenHertzWanderScaledToSixteenCents)
{
    constexpr double seconds = 60.0; // whole cycles of 6.3 Hz and 11.7 Hz
    constexpr int subBlock = 32;
    const auto subBlocks = (int) (seconds * rate / subBlock);

    for (const auto percent : { 100.0f, 40.0f })
    {
        auto host = makeHost();
        host->set ("flutter", percent);
        std::vector<double> flutter, t;
        // A held note keeps the renderer from its idle path, which moves the flutter on without
        // publishing each sub-block's value.
        for (int k = 0; k < subBlocks; ++k)
        {
            if (k == 0)
                play (*host, { { 0, on (60) } }, subBlock, subBlock);
            else
                processSilence (*host, 1, subBlock);
            flutter.push_back (host->renderer.blockParams().flutter);
            t.push_back ((k + 1) * subBlock / rate); // each sub-block's value is its end's
        }

        // 0.55 of a sine at 6.3 Hz from phase 0 and 0.25 of one at 11.7 Hz from 0.3 of a cycle, in
        // units of the amount times 16 cents.
        const auto scale = percent / 100.0 * 16.0;
        const auto [slowAmplitude, slowPhase] = sineIn (flutter, t, 6.3);
        const auto [fastAmplitude, fastPhase] = sineIn (flutter, t, 11.7);
        EXPECT_NEAR (slowAmplitude / scale, 0.55, 0.55 * 0.04) << percent;
        EXPECT_NEAR (slowPhase, 0.0, 0.05) << percent;
        EXPECT_NEAR (fastAmplitude / scale, 0.25, 0.25 * 0.04) << percent;
        EXPECT_NEAR (fastPhase, 0.3 * juce::MathConstants<double>::twoPi, 0.05) << percent;

        // Without those sines what is left is the random wander: up to 0.35 of the scale, turning
        // at two thirds of its 16 targets a second (a target is a turn unless it goes on the way
        // before), times the modulator's own speed of 0.75 to 1.25.
        std::vector<double> wander;
        double largest = 0.0;
        for (size_t k = 0; k < flutter.size(); ++k)
        {
            const auto sines = 0.55 * std::sin (juce::MathConstants<double>::twoPi * 6.3 * t[k])
                             + 0.25 * std::sin (juce::MathConstants<double>::twoPi * (11.7 * t[k] + 0.3));
            wander.push_back (flutter[k] / scale - sines);
            largest = std::max (largest, std::abs (wander.back()));
        }
        EXPECT_LT (largest, 0.35 * 1.001) << percent;
        EXPECT_GT (largest, 0.35 * 0.9) << percent;
        const auto turns = reversalsPerSecond (wander, 0.35 * 0.05, seconds);
        EXPECT_GT (turns, 2.0 / 3.0 * 16.0 * 0.75 * 0.9) << percent;
        EXPECT_LT (turns, 2.0 / 3.0 * 16.0 * 1.25 * 1.1) << percent;
    }

    // A tonal layer's pitch drift is its own wander times "pitch_drift" plus the flutter.
    auto host = makeHost();
    host->set ("flutter", 100.0f);
    host->set ("pitch_drift", 0.0f);
    play (*host, { { 0, on (60) } }, 64, 32);
    EXPECT_EQ (host->renderer.voice (0).layers[0].pitchDrift, host->renderer.blockParams().flutter);
    EXPECT_NE (host->renderer.blockParams().flutter, 0.0f);
}

TEST (BlockRenderer, VariedSettingsDoNotStretchOrCutAReleasingNote)
{
    for (const auto sustain : { 25.0f, 0.0f })
    {
        auto host = makeHost();
        host->set ("attack", 1.0f);
        host->set ("sustain", sustain);
        host->set ("release", 1.0f);
        host->setVaryRange (host->vary.indexOf ("cutoff"), 0.3f);
        ASSERT_GE (host->vary.activeCount.load(), 1);

        play (*host, { { 0, on (60) }, { 24000, off (60) } }, 24064, 256); // released halfway up the attack
        int blocks = 0;
        while (! host->renderer.voice (0).isIdle() && blocks < 1000)
        {
            processSilence (*host, 1);
            ++blocks;
        }
        EXPECT_NEAR (blocks * 256, 48000, 512) << "sustain " << sustain;
    }
}

TEST (BlockRenderer, TheFirstSettingsAfterPreparePlayAtTheNewRate)
{
    // These equal a fresh envelope's own settings, so only an explicit push gives them the new rate.
    auto host = makeHost (96000.0);
    host->set ("attack", 0.1f);
    host->set ("decay", 0.1f);
    host->set ("sustain", 100.0f);
    host->set ("release", 0.1f);
    processSilence (*host, 1);
    host->prepareToPlay (44100.0, 256);
    play (*host, { { 0, on (60) } }, 2205, 2205);
    EXPECT_NEAR (host->renderer.voice (0).envelope.getLevel(), 0.5f, 0.01f);
}

TEST (BlockRenderer, ARunThatMovesEverythingAllocatesNothingAndStaysClean)
{
    auto host = makeHost();
    host->setVaryRange (host->vary.indexOf ("cutoff"), 0.2f);
    host->setVaryRange (host->vary.indexOf ("attack"), 0.2f);
    auto source = std::make_shared<LoadedSource>();
    source->frames = 20000;
    source->buffer.setSize (2, 20000);
    for (int i = 0; i < 20000; ++i)
        source->buffer.setSample (0, i, std::sin (i * 0.05f));
    source->buffer.copyFrom (1, 0, source->buffer, 0, 0, 20000);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    size_t allocations = 0;
    auto clean = true;
    const auto& all = host->getParameters();

    for (int block = 0; block < 400; ++block)
    {
        // Every parameter swept between its ends, sources switched, notes played.
        for (int p = 0; p < all.size(); ++p)
            all[p]->setValueNotifyingHost ((float) ((block / 50 + p) % 2));
        if (block % 40 == 0)
        {
            host->handOvers[(size_t) (block / 40) % 3].audioSource.store (source.get());
            host->handOvers[(size_t) (block / 40) % 3].requestedIndex.store (block % 80 == 0 ? -1 : block % 7);
        }
        midi.clear();
        midi.addEvent (on (30 + block % 60), block % 256);
        if (block % 3 == 0)
            midi.addEvent (off (30 + (block + 50) % 60), 17);
        if (block % 97 == 0)
            midi.addEvent (controller (block % 2 ? 64 : 123, 127), 3);

        {
            testsupport::AllocationCounter counter;
            host->processBlock (buffer, midi);
            allocations += counter.allocations();
        }
        for (int ch = 0; ch < 2; ++ch)
            clean = clean && cleanSignal (std::vector<float> (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 256));
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (clean);
}

/** The loudest burst above 6 kHz from 2 ms before a moment to 30 ms after it, in dB: the most
    energy of both channels in one millisecond, through a fourth-order Butterworth high-pass run
    from the start so that it has settled. A step leaves its click there, where a pad's own sound
    has little. */
double clickEnergy (const juce::AudioBuffer<float>& audio, double sampleRate, double seconds)
{
    const auto from = (int) ((seconds - 0.002) * sampleRate), to = (int) ((seconds + 0.03) * sampleRate);
    const auto frame = (int) (0.001 * sampleRate);
    std::vector<double> energy ((size_t) (to - from) / (size_t) frame + 1);
    for (int channel = 0; channel < 2; ++channel)
    {
        juce::IIRFilter stages[2];
        const double q[] { 0.54119610, 1.3065630 };
        for (int k = 0; k < 2; ++k)
            stages[k].setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 6000.0, q[k]));
        const auto* x = audio.getReadPointer (channel);
        for (int i = 0; i < to; ++i)
        {
            const auto y = stages[1].processSingleSampleRaw (stages[0].processSingleSampleRaw (x[i]));
            if (i >= from)
                energy[(size_t) ((i - from) / frame)] += (double) y * y;
        }
    }
    return 10.0 * std::log10 (*std::max_element (energy.begin(), energy.end()) + 1e-30);
}

/** Renders notes (all in blocks of 256) into one buffer of total samples. */
template <typename Processor>
juce::AudioBuffer<float> renderNotes (Processor& host, const std::vector<Event>& events, int total)
{
    juce::AudioBuffer<float> out (2, total), buffer (2, 256);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += 256)
    {
        midi.clear();
        for (const auto& e : events)
            if (e.sample >= start && e.sample < start + 256)
                midi.addEvent (e.message, e.sample - start);
        host.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, buffer, ch, 0, juce::jmin (256, total - start));
    }
    return out;
}

// Eight notes at once over sixteen held sines: eight old voices must make room. Twelve held, with
// twelve voices, leaves eight idle for the new notes: the same eight oldest fade, and nothing is
// ever cut short. With sixteen the last four new notes find every voice busy; the voice they
// take must fade as well, not click.
TEST (BlockRenderer, ANoteThatFindsEveryVoiceBusyLeavesNoClick)
{
    const auto render = [] (int held) {
        auto host = makeHost();
        for (const auto* id : { "t2_vol", "tx_vol" })
            host->set (id, -60.0f);
        for (const auto* id : { "drift_depth", "pitch_drift", "flutter", "fdrift_depth" })
            host->set (id, 0.0f);
        host->set ("voices", (float) held);
        std::vector<Event> events;
        for (int n = 0; n < held; ++n)
            events.push_back ({ 0, on (40 + 2 * n) });
        for (int n = 0; n < 8; ++n)
            events.push_back ({ (int) (1.5 * rate), on (73 + n) });
        return renderNotes (*host, events, (int) (1.6 * rate));
    };
    EXPECT_LT (clickEnergy (render (16), rate, 1.5), clickEnergy (render (12), rate, 1.5) + 6.0);
}

// "Polar Night" with eight-note chords every two seconds: from the third chord on, its ten-second
// release tails fill the voices, and the chord must take them over without a click. Against the
// same chords on instruments that never run out of voices (the first two chords on one, the third
// on another, summed: everything after the voices is linear in this program).
TEST (BlockRenderer, ChordsOverLongReleaseTailsStealWithoutClicks)
{
    testsupport::TemporaryLibrary library;
    const auto render = [] (std::initializer_list<int> chords, int total) {
        HalvaneProcessor processor;
        processor.setCurrentProgram (12);
        for (int layer : { 0, 1 })
            EXPECT_TRUE (testsupport::waitUntil ([&] { return ! processor.getSourceStatus (layer).isLoading; }));
        EXPECT_EQ (processor.getSourceStatus (0).name, "Permafrost");
        processor.setRateAndBufferSizeDetails (rate, 256);
        processor.prepareToPlay (rate, 256);

        std::vector<Event> events;
        const int chordNotes[] { 48, 52, 55, 59, 62, 64, 67, 71 };
        for (const auto chord : chords)
        {
            const auto at = (int) (2.0 * chord * rate);
            for (const auto note : chordNotes)
            {
                events.push_back ({ at, on (note + chord % 2 * 2) }); // neighbouring chords share no note
                events.push_back ({ at + (int) (2.0 * rate), off (note + chord % 2 * 2) });
            }
        }
        std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.sample < b.sample; });
        return renderNotes (processor, events, total);
    };

    const auto total = (int) (4.2 * rate);
    const auto played = render ({ 0, 1, 2 }, total);
    auto unlimited = render ({ 0, 1 }, total);
    const auto third = render ({ 2 }, total);
    for (int ch = 0; ch < 2; ++ch)
        unlimited.addFrom (ch, 0, third, ch, 0, total);
    EXPECT_LT (clickEnergy (played, rate, 4.0), clickEnergy (unlimited, rate, 4.0) + 6.0);
}

TEST (BlockRenderer, AReleasedNoteLeavesNothingRunningInTheSilenceAfter)
{
    auto host = makeHost();
    host->set ("release", 0.5f);
    host->set ("drift_depth", 100.0f);
    const auto out = play (*host, { { 0, on (60) }, { 4800, off (60) } }, 48000, 256);
    EXPECT_TRUE (cleanSignal (out));

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 60 * 48000 / 256; ++block)
    {
        host->processBlock (buffer, midi);
        ASSERT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    }
    EXPECT_EQ (host->renderer.heldVoices.load(), 0);
    for (int i = 0; i < BlockRenderer::numVoices; ++i)
        EXPECT_TRUE (host->renderer.voice (i).isIdle());
}

} // namespace
