#include "engine/processor/HalvaneProcessor.h"
#include "tools/testhost/PluginHost.h"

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
        plugin = testhost::loadPlugin (SELVINT_VST3_BUNDLE, sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    // VST 3 hosts see numeric parameter ids; the names are what identify a parameter to them.
    juce::AudioProcessorParameter* parameterWithId (const juce::String& id) const
    {
        auto* ours = instrument.getParameter (id.toRawUTF8());
        if (ours == nullptr)
            return nullptr;
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName (64) == ours->getName (64))
                return parameter;
        return nullptr;
    }

    halvane::HalvaneProcessor instrument;

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST (PluginBundle, FactoryDescribesTheInstrument)
{
    const auto types = testhost::describeBundle (SELVINT_VST3_BUNDLE);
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

    EXPECT_EQ (instrumentNames, expected);
    EXPECT_EQ (bypass, 1);
    EXPECT_EQ (midiControllers, 16 * 130);
    EXPECT_EQ (program, instrument.getNumPrograms() > 1 ? 1 : 0);
    EXPECT_EQ ((int) plugin->getParameters().size(), 52 + bypass + program + midiControllers);
}

TEST_F (HostedPlugin, RendersFiniteAudio)
{
    std::vector<testhost::Note> notes { { 0.0, 0.5, 60, 100, 1 } };
    const auto audio = testhost::render (*plugin, testhost::toMidi (notes, sampleRate), { sampleRate, blockSize, 1.0 });
    ASSERT_EQ (audio.getNumSamples(), (int) sampleRate);
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (channel, i)));
}

TEST_F (HostedPlugin, ParameterTextsRoundTripThroughTheHost)
{
    struct Case { const char* id; const char* text; const char* shown; };
    const Case cases[] = {
        { "t1_oct", "+1 oct", "+1 oct" }, { "t1_oct", "-2 oct", "-2 oct" }, { "cutoff", "1.50 kHz", "1.50 kHz" },
        { "t1_vol", "-inf dB", "-inf dB" }, { "rev_decay", "AUTO", "Auto" }, { "voices", "8", "8" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = parameterWithId (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        parameter->setValueNotifyingHost (parameter->getValueForText (c.text));
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (c.shown)) << c.id;
    }
}

TEST_F (HostedPlugin, ParameterSetByHostReachesTheProcessor)
{
    auto* cutoff = parameterWithId ("cutoff");
    ASSERT_NE (cutoff, nullptr);
    cutoff->setValueNotifyingHost (0.25f);

    const auto state = testhost::processorStateOf (*plugin);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    const auto tree = juce::ValueTree::fromXml (*xml);
    const auto param = tree.getChildWithProperty ("id", "cutoff");
    ASSERT_TRUE (param.isValid());

    // 0.25 of a 20 Hz .. 20 kHz range centred on 1 kHz.
    const auto skew = std::log (0.5) / std::log ((1000.0 - 20.0) / (20000.0 - 20.0));
    const auto expected = 20.0 + (20000.0 - 20.0) * std::exp (std::log (0.25) / skew);
    EXPECT_NEAR ((double) param.getProperty ("value"), expected, expected * 1e-4);
}
} // namespace
