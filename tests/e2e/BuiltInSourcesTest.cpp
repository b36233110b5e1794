/*
 * Each case loads the instrument as a VST3 through the test host, rewrites the EXTRA child of its
 * state so that one layer holds "builtin:N" and the other two "none", and plays one note into it.
 * It then checks that nothing sounds before the note, that every sample is finite and the peak is
 * in range, and that sound comes within 32 samples of the note. everyBuiltIn lists the cases, and
 * INSTANTIATE_TEST_SUITE_P turns each one into a test named by nameOf.
 */
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

// Every built-in wave and texture sounds through the real host, and a note starts exactly
// where the host puts it inside a block.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// 100 is not a multiple of blockSize 256, so the note falls inside the first block rather than on
// its edge.
constexpr int noteStart = 100;

struct Case
{
    int layer;
    int builtIn;
};

// Fifteen cases: builtin:0 to 7 on layer 0 and builtin:0 to 6 on layer 2; layer 1 never gets a
// built-in here.
std::vector<Case> everyBuiltIn()
{
    std::vector<Case> cases;
    for (int wave = 0; wave < 8; ++wave)
        cases.push_back ({ 0, wave });
    for (int texture = 0; texture < 7; ++texture)
        cases.push_back ({ 2, texture });
    return cases;
}

class BuiltInSource : public ::testing::TestWithParam<Case>
{
};

TEST_P (BuiltInSource, SoundsFromTheSampleTheHostGivesAndNotBefore)
{
    juce::String error;
    auto plugin = testhost::loadPlugin (SELVINT_VST3_BUNDLE, sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    // Only the layer under test plays.
    auto tree = testhost::processorTreeOf (*plugin);
    auto extra = tree.getChildWithName ("EXTRA");
    ASSERT_TRUE (extra.isValid());
    // All three layer properties are written, so a source the saved state already held cannot play
    // along.
    for (int layer = 0; layer < 3; ++layer)
        extra.setProperty ("layer" + juce::String (layer),
                           layer == GetParam().layer ? "builtin:" + juce::String (GetParam().builtIn) : juce::String ("none"),
                           nullptr);
    // The edited tree goes back through the host's own state format, the way a host restores a
    // project.
    const auto project = testhost::hostStateWith (*plugin, tree);
    plugin->setStateInformation (project.getData(), (int) project.getSize());

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), noteStart);
    // The note-off falls at sample 24000, half a second in at 48 kHz.
    midi.addEvent (juce::MidiMessage::noteOff (1, 57), (int) sampleRate / 2);
    const auto audio = testhost::render (*plugin, midi, { sampleRate, blockSize, 1.0 });

    // Exact zero on both channels: any output before sample 100 fails.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noteStart; ++i)
            ASSERT_EQ (audio.getSample (channel, i), 0.0f) << "sample " << i;

    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto sample = audio.getSample (channel, i);
            ASSERT_TRUE (std::isfinite (sample));
            peak = std::max (peak, std::abs (sample));
        }
    // Audible, yet below 4.0 on both channels.
    EXPECT_GT (peak, 0.001f);
    EXPECT_LT (peak, 4.0f);

    // The attack starts at the note, not a sub-block later.
    float firstSamples = 0.0f;
    // Sums both channels over samples 100 to 131.
    for (int i = noteStart; i < noteStart + 32; ++i)
        firstSamples += std::abs (audio.getSample (0, i)) + std::abs (audio.getSample (1, i));
    EXPECT_GT (firstSamples, 0.0f);
}

std::string nameOf (const ::testing::TestParamInfo<Case>& info)
{
    // For example {2, 3} gives "texture3" and {0, 5} gives "wave5"; layer 0 is the only other
    // layer the cases use.
    return (info.param.layer == 2 ? "texture" : "wave") + std::to_string (info.param.builtIn);
}

INSTANTIATE_TEST_SUITE_P (EveryWaveAndTexture, BuiltInSource, ::testing::ValuesIn (everyBuiltIn()), nameOf);
} // namespace
