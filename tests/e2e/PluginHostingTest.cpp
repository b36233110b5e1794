/*
 * Loads the built VST 3 bundle through the test host and checks what a host sees of it: the
 * factory's description, the buses and MIDI, the parameter list and its order, rendered audio,
 * parameter texts, and a host edit reaching the saved state. HostedPlugin loads a new instance
 * before each of its tests and also holds an in-process HalvaneProcessor, whose parameter list is
 * the reference for ids, names and order; hosted parameters are matched to it by name. Other tests
 * cover the test host's own note-list parser and WAV writer, and one plays a parsed pedal through
 * the bundle.
 */
#include "engine/processor/HalvaneProcessor.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/testhost/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

// The built bundle, loaded through JUCE's VST 3 hosting exactly as a DAW loads it.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        // gtest builds a new fixture and runs SetUp before each TEST_F, so every test starts from
        // a freshly loaded instance; a fatal failure here skips the test body, so no test runs
        // with a null plugin.
        plugin = testhost::loadPlugin (SELVINT_VST3_BUNDLE, sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    // VST 3 hosts see numeric parameter ids; the names are what identify a parameter to them.
    juce::AudioProcessorParameter* parameterWithId (const juce::String& id) const
    {
        // Resolves the id on the in-process processor first, then returns the first hosted
        // parameter whose name, cut to 64 characters, matches; an unknown id or an unmatched name
        // gives null.
        auto* ours = instrument.getParameter (id.toRawUTF8());
        if (ours == nullptr)
            return nullptr;
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName (64) == ours->getName (64))
                return parameter;
        return nullptr;
    }

    // Never processes audio here; only its parameters are read, as the reference for ids, names
    // and layout order.
    halvane::HalvaneProcessor instrument;

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST (PluginBundle, FactoryDescribesTheInstrument)
{
    const auto types = testhost::describeBundle (SELVINT_VST3_BUNDLE);
    // The factory must hold exactly one class, and the checks below read that single description.
    ASSERT_EQ (types.size(), 1);
    const auto& description = *types[0];
    EXPECT_EQ (description.name, "Quorvane Selvint");
    EXPECT_EQ (description.manufacturerName, "Quorvane Audio");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.category.startsWith ("Instrument")) << description.category;
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    // JUCE forms the VST 3 class id from the manufacturer and plug-in codes.
    EXPECT_TRUE (description.createIdentifierString().containsIgnoreCase ("Quorvane Selvint"));
    EXPECT_NE (description.uniqueId, 0);
}

TEST_F (HostedPlugin, BusesAndMidi)
{
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (HostedPlugin, ParametersInLayoutOrderThenBypassAndMidiControllers)
{
    juce::StringArray expected;
    for (auto* parameter : instrument.getParameters())
        expected.add (parameter->getName (64));
    // The instrument's own parameters; the hosted list adds Bypass, maybe Program, and the MIDI
    // controller entries after them.
    ASSERT_EQ (expected.size(), 52);

    juce::StringArray instrumentNames;
    int midiControllers = 0, bypass = 0, program = 0;
    for (auto* parameter : plugin->getParameters())
    {
        const auto name = parameter->getName (64);
        if (name.startsWith ("MIDI CC "))
            ++midiControllers;
        else if (name == "Bypass")
            ++bypass;
        else if (name == "Program")
            ++program;
        else
            instrumentNames.add (name);
    }

    // StringArray equality compares element by element in order, so this checks the layout order
    // as well as the names.
    EXPECT_EQ (instrumentNames, expected);
    EXPECT_EQ (bypass, 1);
    // 16 × 130 = 2080 entries are expected whose names start with "MIDI CC ".
    EXPECT_EQ (midiControllers, 16 * 130);
    // A Program parameter is expected only when the processor has more than one program.
    EXPECT_EQ (program, instrument.getNumPrograms() > 1 ? 1 : 0);
    // Every hosted parameter falls into exactly one of the four counts, so nothing else may appear
    // in the list.
    EXPECT_EQ ((int) plugin->getParameters().size(), 52 + bypass + program + midiControllers);
}

TEST_F (HostedPlugin, RendersFiniteAudio)
{
    std::vector<testhost::Note> notes { { 0.0, 0.5, 60, 100, 1 } };
    const auto audio = testhost::render (*plugin, testhost::toMidi (notes, sampleRate), { sampleRate, blockSize, 1.0 });
    // A render length of 1.0 must give exactly sampleRate samples, 48000 here.
    ASSERT_EQ (audio.getNumSamples(), (int) sampleRate);
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (channel, i)));
}

TEST_F (HostedPlugin, ParameterTextsRoundTripThroughTheHost)
{
    struct Case { const char* id; const char* text; const char* shown; };
    // Each case sets a value from text and reads the shown text back; the rev_decay entry shows
    // that the typed text and the shown text may differ in case.
    const Case cases[] = {
        { "t1_oct", "+1 oct", "+1 oct" }, { "t1_oct", "-2 oct", "-2 oct" }, { "cutoff", "1.50 kHz", "1.50 kHz" },
        { "t1_vol", "-inf dB", "-inf dB" }, { "rev_decay", "AUTO", "Auto" }, { "voices", "8", "8" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = parameterWithId (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        // getValueForText turns the text into a normalised value, and setValueNotifyingHost
        // applies it as a host edit would.
        parameter->setValueNotifyingHost (parameter->getValueForText (c.text));
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (c.shown)) << c.id;
    }
}

TEST_F (HostedPlugin, ParameterSetByHostReachesTheProcessor)
{
    auto* cutoff = parameterWithId ("cutoff");
    ASSERT_NE (cutoff, nullptr);
    // A normalised value from 0 to 1; the state is read straight after, with no block processed in
    // between.
    cutoff->setValueNotifyingHost (0.25f);

    const auto state = testhost::processorStateOf (*plugin);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    const auto tree = juce::ValueTree::fromXml (*xml);
    const auto param = tree.getChildWithProperty ("id", "cutoff");
    ASSERT_TRUE (param.isValid());

    // 0.25 of a 20 Hz .. 20 kHz range centred on 1 kHz.
    const auto skew = std::log (0.5) / std::log ((1000.0 - 20.0) / (20000.0 - 20.0));
    // Inverts the skewed mapping: the centre of 1 kHz gives a skew of ln 0.5 / ln (980 / 19980) ≈
    // 0.23, so 0.25 maps to 20 + 19980 × 0.25^(1 / 0.23) ≈ 68 Hz, checked to within 1e-4 of that
    // value.
    const auto expected = 20.0 + (20000.0 - 20.0) * std::exp (std::log (0.25) / skew);
    EXPECT_NEAR ((double) param.getProperty ("value"), expected, expected * 1e-4);
}
// What a person checking the sound writes in the test host's note list besides notes.
TEST (TestHostNoteList, CarriesThePedalPitchBendAndControllers)
{
    std::vector<testhost::Note> notes;
    std::vector<testhost::TimedMessage> messages;
    // Reading the expectations below: a note is pitch, start, length and velocity; sustain is a
    // start and a length; bend is a time and a value; cc is a controller, a time and a value.
    ASSERT_TRUE (testhost::parseNoteList ("60:0:1:90, sustain:0.5:2, bend:1:-8192, bend:1.5:8191, cc:1:0.25:64", notes, messages));
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].velocity, 90);

    // At a rate of 1000, each second is 1000 samples, so the times in the list read straight off
    // as sample positions; bends from -8192 to 8191 come out offset by 8192, as 0 and 16383.
    const auto midi = testhost::toMidi (notes, 1000.0, messages);
    std::vector<std::pair<int, juce::MidiMessage>> events;
    // A MidiBuffer is iterated in sample-position order, so the indices below follow time.
    for (const auto event : midi)
        events.push_back ({ event.samplePosition, event.getMessage() });
    // The note's on and off, the pedal's press and release, two bends and one controller make
    // seven events.
    ASSERT_EQ (events.size(), 7u);
    // Compares the raw bytes, so the status, channel and data must all match, not just the kind of
    // message.
    const auto is = [&] (size_t i, int sample, const juce::MidiMessage& wanted) {
        EXPECT_EQ (events[i].first, sample) << i;
        EXPECT_TRUE (events[i].second.getRawDataSize() == wanted.getRawDataSize()
                     && std::memcmp (events[i].second.getRawData(), wanted.getRawData(), (size_t) wanted.getRawDataSize()) == 0)
            << i << ": " << events[i].second.getDescription() << " instead of " << wanted.getDescription();
    };
    is (0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    is (1, 250, juce::MidiMessage::controllerEvent (1, 1, 64));
    is (2, 500, juce::MidiMessage::controllerEvent (1, 64, 127));
    is (3, 1000, juce::MidiMessage::pitchWheel (1, 0));
    is (4, 1000, juce::MidiMessage::noteOff (1, 60));
    is (5, 1500, juce::MidiMessage::pitchWheel (1, 16383));
    is (6, 2500, juce::MidiMessage::controllerEvent (1, 64, 0));

    // Each must be rejected: a pedal with no length, a bend past 8191, controller 128, value 200,
    // an unknown keyword, a time that is not a number, a note with two fields, and an empty list.
    for (const auto* bad : { "sustain:1", "bend:1:9000", "cc:128:0:1", "cc:1:0:200", "pedal:0:1", "cc:1:x:3", "60:0", "" })
    {
        std::vector<testhost::Note> n;
        std::vector<testhost::TimedMessage> m;
        EXPECT_FALSE (testhost::parseNoteList (bad, n, m)) << bad;
    }
}

// A pedal held in the note list keeps a short note sounding, through the real bundle.
TEST_F (HostedPlugin, ThePedalFromTheNoteListHoldsTheNote)
{
    // Each name=value pair is split at the "=", found by parameter name and set from text: a 50 ms
    // release, no reverb and a short attack, so the unheld note is silent well before the measured
    // window.
    for (const auto* setting : { "Release=0.05", "Reverb Mix=0", "Attack=0.01" })
    {
        auto* parameter = testhost::findParameter (*plugin, juce::String (setting).upToFirstOccurrenceOf ("=", false, false));
        ASSERT_NE (parameter, nullptr) << setting;
        testhost::setParameterFromText (*parameter, juce::String (setting).fromFirstOccurrenceOf ("=", false, false));
    }

    float levels[2] {};
    // The same instance renders twice; the pedal goes down at 0.1 s, before the note ends at 0.2
    // s, and is held for 1 s, past the end of the 0.8 s render.
    for (const auto pedal : { false, true })
    {
        std::vector<testhost::Note> notes;
        std::vector<testhost::TimedMessage> messages;
        ASSERT_TRUE (testhost::parseNoteList (pedal ? "60:0:0.2,sustain:0.1:1" : "60:0:0.2", notes, messages));
        const auto audio = testhost::render (*plugin, testhost::toMidi (notes, sampleRate, messages), { sampleRate, blockSize, 0.8 });
        // RMS over 0.6 to 0.7 s, which is 4800 samples starting at sample 28800.
        levels[pedal ? 1 : 0] = audio.getRMSLevel (0, (int) (0.6 * sampleRate), (int) (0.1 * sampleRate));
    }
    EXPECT_LT (levels[0], 1e-4f) << "released at 0.2 s with a 50 ms release";
    EXPECT_GT (levels[1], 0.01f) << "still held by the pedal";
}

// Peaks above full scale stay in a floating-point file; a 24-bit file clips them.
TEST (TestHostWav, FloatingPointKeepsPeaksAboveFullScale)
{
    const auto folder = testsupport::uniqueTemporaryFolder ("testhost-wav");
    juce::AudioBuffer<float> audio (2, 100);
    audio.clear();
    // Both peaks lie past full scale, one positive and one negative.
    audio.setSample (0, 10, 1.12f);
    audio.setSample (1, 20, -1.5f);

    for (const auto floatingPoint : { true, false })
    {
        const auto file = folder.getChildFile (floatingPoint ? "float.wav" : "fixed.wav");
        // floatingPoint picks 32-bit float or 24-bit integer samples, which bitsPerSample then
        // confirms.
        ASSERT_TRUE (testhost::writeWav (file, audio, 48000.0, floatingPoint));

        juce::WavAudioFormat wav;
        // On success the reader owns the stream; the true argument also has the stream deleted if
        // opening fails.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->bitsPerSample, floatingPoint ? 32u : 24u);
        juce::AudioBuffer<float> back (2, 100);
        // A 24-bit file cannot go past ±1, so its peaks come back clipped to 1.0 and -1.0, while
        // the float file keeps them.
        reader->read (&back, 0, 100, 0, true, true);
        EXPECT_NEAR (back.getSample (0, 10), floatingPoint ? 1.12f : 1.0f, 1e-4f) << floatingPoint;
        EXPECT_NEAR (back.getSample (1, 20), floatingPoint ? -1.5f : -1.0f, 1e-4f) << floatingPoint;
    }
    folder.deleteRecursively();
}
} // namespace
