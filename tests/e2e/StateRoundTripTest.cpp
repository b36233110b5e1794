/*
 * Saves and restores the plug-in's state through the host, as a DAW does with a project, and
 * checks what comes back: every parameter and root property in a fresh instance, a program index
 * past the list, parameters set after a program change or a restore, and the host's Program
 * parameter. The local helpers hand state back, read one stored value from the processor's tree,
 * and run blocks with no MIDI. In-process HalvaneProcessor objects serve only as the reference for
 * parameter ranges and ids.
 */
#include "engine/processor/HalvaneProcessor.h"
#include "tests/e2e/HostedBundle.h"
#include "tests/support/WaitUntil.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

// The state block saved and restored through the host, as a DAW does with a project.
namespace
{
using e2e::load;
using e2e::sampleRate;
using e2e::blockSize;

void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& hostState)
{
    // The block is the host's full state as built by hostStateWith or saved by
    // getStateInformation, handed back as a DAW does when it opens a project.
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

// A sound away from the defaults on every parameter, with every root property and VARY set.
juce::ValueTree distinctTree (juce::AudioPluginInstance& plugin)
{
    // Starts from the instance's own tree, so any child or property not set below keeps its
    // current value.
    auto tree = testhost::processorTreeOf (plugin);
    halvane::HalvaneProcessor reference;
    // The fixed seed gives the same sound on every run.
    juce::Random random (11);
    for (auto* parameter : reference.getParameters())
    {
        // Every parameter of the processor is treated as ranged, so a random normalised value
        // becomes the plain value that the tree stores.
        auto* ranged = static_cast<juce::RangedAudioParameter*> (parameter);
        const auto plainValue = ranged->convertFrom0to1 (random.nextFloat());
        tree.getChildWithProperty ("id", ranged->getParameterID()).setProperty ("value", plainValue, nullptr);
    }
    tree.setProperty ("randomAmount", 0.75, nullptr);
    tree.setProperty ("preset", 3, nullptr);
    tree.setProperty ("presetName", "Evening", nullptr);
    auto vary = tree.getChildWithName ("VARY");
    vary.setProperty ("cutoff", 0.25, nullptr).setProperty ("attack", 0.5, nullptr).setProperty ("tw_rate", 5, nullptr);
    return tree;
}

TEST (StateRoundTrip, AFreshInstanceGetsBackEveryParameterAndTheWholeState)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    // Applied to the first instance, after which the block the instance saves, not the hand-built
    // one, is what the fresh instance gets.
    const auto wanted = distinctTree (*first);
    restore (*first, testhost::hostStateWith (*first, wanted));

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    restore (*fresh, saved);

    const auto got = testhost::processorTreeOf (*fresh);
    ASSERT_TRUE (got.isValid());
    int parameters = 0;
    for (const auto& entry : wanted)
    {
        if (! entry.hasProperty ("id"))
            continue;
        const auto id = entry.getProperty ("id").toString();
        const auto want = (double) entry.getProperty ("value");
        const auto have = (double) got.getChildWithProperty ("id", id).getProperty ("value");
        halvane::HalvaneProcessor reference;
        auto* parameter = reference.getParameter (id.toRawUTF8());
        // Passes the wanted value through the normalised range and back, so a stepped parameter is
        // compared with the value it can hold; with an interval of 1, 3.4 comes back as 3.
        const auto snapped = (double) parameter->convertFrom0to1 (parameter->convertTo0to1 ((float) want));
        // The tolerance is 1e-4 absolute below a magnitude of 1 and relative above it.
        EXPECT_NEAR (have, snapped, 1e-4 * juce::jmax (1.0, std::abs (snapped))) << id;
        ++parameters;
    }
    // Counts the wanted entries that have an id; the tree must hold exactly the instrument's 52
    // parameters.
    EXPECT_EQ (parameters, 52);
    EXPECT_DOUBLE_EQ ((double) got.getProperty ("randomAmount"), 0.75);
    EXPECT_EQ ((int) got.getProperty ("preset"), 3);
    EXPECT_EQ (got.getProperty ("presetName").toString(), "Evening");
    // The restored preset property must also set the instance's current program.
    EXPECT_EQ (fresh->getCurrentProgram(), 3);
    const auto vary = got.getChildWithName ("VARY");
    EXPECT_DOUBLE_EQ ((double) vary.getProperty ("cutoff"), 0.25);
    EXPECT_DOUBLE_EQ ((double) vary.getProperty ("attack"), 0.5);
    EXPECT_EQ ((int) vary.getProperty ("tw_rate"), 5);
}

// An index past the program list must not make the host's program parameter load the last
// program over the restored sound.
TEST (StateRoundTrip, AProgramIndexPastTheListKeepsTheRestoredSound)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto tree = testhost::processorTreeOf (*plugin);
    tree.getChildWithProperty ("id", "cutoff").setProperty ("value", 450.0, nullptr);
    tree.getChildWithProperty ("id", "voices").setProperty ("value", 5.0, nullptr);
    // 40 lies past the program list, and after the restore preset must read back as 0.
    tree.setProperty ("preset", 40, nullptr);
    restore (*plugin, testhost::hostStateWith (*plugin, tree));

    const auto got = testhost::processorTreeOf (*plugin);
    EXPECT_NEAR ((double) got.getChildWithProperty ("id", "cutoff").getProperty ("value"), 450.0, 0.05);
    EXPECT_EQ ((int) got.getChildWithProperty ("id", "voices").getProperty ("value"), 5);
    EXPECT_EQ ((int) got.getProperty ("preset"), 0);
}

double storedValue (juce::AudioPluginInstance& plugin, const char* id)
{
    // Reads a new copy of the processor's tree on each call, so it gives what the instance holds
    // at that moment.
    return (double) testhost::processorTreeOf (plugin).getChildWithProperty ("id", id).getProperty ("value");
}

void processBlocks (juce::AudioPluginInstance& plugin, int count)
{
    // Two channels, no MIDI; these blocks exist only to let the audio side run between the host's
    // calls.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
        plugin.processBlock (buffer, midi);
}

// A host that selects a program, or restores a project, and then sets parameters keeps its
// parameters, whether or not a block comes in between; what it did not set keeps the program's
// or the project's value.
TEST (StateRoundTrip, ParametersSetAfterAProgramOrARestoreKeepTheirValues)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    // The project moves attack, reverb mix and cutoff; each case then sets only attack and mix, so
    // cutoff shows which sound is in force.
    auto project = testhost::processorTreeOf (*source);
    project.getChildWithProperty ("id", "attack").setProperty ("value", 3.0, nullptr);
    project.getChildWithProperty ("id", "rev_mix").setProperty ("value", 80.0, nullptr);
    project.getChildWithProperty ("id", "cutoff").setProperty ("value", 900.0, nullptr);
    const auto projectState = testhost::hostStateWith (*source, project);

    struct Case { const char* what; bool restore; bool blockBetween; double cutoff; };
    // 5200 is the cutoff the selected program must leave, and 900 is the project's.
    for (const auto& c : { Case { "program, then parameters", false, false, 5200.0 },
                           Case { "program, a block, then parameters", false, true, 5200.0 },
                           Case { "restore, then parameters", true, false, 900.0 } })
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        // Prepared and one block played first, so the instance is already running when the program
        // or restore arrives.
        plugin->prepareToPlay (sampleRate, blockSize);
        processBlocks (*plugin, 1);

        if (c.restore)
            restore (*plugin, projectState);
        else
            plugin->setCurrentProgram (testhost::findProgram (*plugin, "Amber Horizon"));
        if (c.blockBetween)
            processBlocks (*plugin, 1);

        auto* attack = testhost::findParameter (*plugin, "Attack");
        auto* mix = testhost::findParameter (*plugin, "reverb mix");
        ASSERT_TRUE (attack != nullptr && mix != nullptr);
        testhost::setParameterFromText (*attack, "0.01");
        testhost::setParameterFromText (*mix, "0");

        // The blocks after, with the host's message loop turning in between as a DAW's does: long
        // enough each time for the host's 60 Hz timer to hand the changes on to the controller.
        processBlocks (*plugin, 4);
        // 1000 / 60 is 16 ms in integer division, about one period of a 60 Hz timer.
        ASSERT_TRUE (testsupport::letTimersFire (1000 / 60));
        processBlocks (*plugin, 4);
        ASSERT_TRUE (testsupport::letTimersFire (1000 / 60));

        // Checks the processor's stored values and then the hosted parameters' texts, so both
        // sides must agree.
        EXPECT_NEAR (storedValue (*plugin, "attack"), 0.01, 1e-4) << c.what;
        EXPECT_NEAR (storedValue (*plugin, "rev_mix"), 0.0, 1e-4) << c.what;
        EXPECT_NEAR (storedValue (*plugin, "cutoff"), c.cutoff, 0.05) << c.what;
        EXPECT_EQ (attack->getCurrentValueAsText(), "0.01 s") << c.what;
        EXPECT_EQ (mix->getCurrentValueAsText(), "0.00 %") << c.what;
        plugin->releaseResources();
    }
}

TEST (StateRoundTrip, TheHostsProgramParameterLoadsAFactoryProgram)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    juce::AudioProcessorParameter* program = nullptr;
    // Hosted parameters carry no string ids, so Program is found by name; if several matched, the
    // last would be used.
    for (auto* parameter : plugin->getParameters())
        if (parameter->getName (64) == "Program")
            program = parameter;
    ASSERT_NE (program, nullptr);

    // A normalised 19/21 must select program 19, as the preset check below confirms, so programs
    // lie in steps of 1/21.
    program->setValueNotifyingHost (19.0f / 21.0f); // "Tempo Tide"
    const auto got = testhost::processorTreeOf (*plugin);
    EXPECT_EQ (got.getProperty ("presetName").toString(), "Tempo Tide");
    EXPECT_EQ ((int) got.getProperty ("preset"), 19);
    // The program's own hp value must arrive, not just its name and index.
    EXPECT_NEAR ((double) got.getChildWithProperty ("id", "hp").getProperty ("value"), 120.0, 0.01);
}
} // namespace
