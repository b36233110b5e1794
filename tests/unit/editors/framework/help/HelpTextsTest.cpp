/*
 * Checks ambient::helpText, which maps a product name and a parameter id to a sentence. The first
 * test shows exact ids, ids matched through an ending, and inputs that get an empty string: ids
 * and product names in the wrong letter case, an empty id and unknown products. The second test
 * walks every parameter the instrument's layout declares and expects exactly one without a
 * sentence.
 */
#include "editors/framework/help/HelpTexts.h"
#include "engine/processor/ParameterLayout.h"
#include "tests/support/ParameterHost.h"

#include <gtest/gtest.h>

namespace
{
TEST (HelpTexts, FindsTheIdOrItsLongestEnding)
{
    // "t2_uni_detune" must find the detune sentence and not the one for "uni" copies that "t1_uni"
    // gets. Lookups are case-sensitive: "T1_VOL" and "halvane" both give empty strings.
    const struct { const char* product; const char* id; const char* sentence; } cases[] = {
        { "Halvane", "t2_fine", "Fine tuning in cents" },
        { "Halvane", "tx_pan", "Stereo position of this layer" },
        { "Halvane", "t1_start", "Start of the loop region in the sample; drag it on the waveform" },
        { "Halvane", "t1_vol", "Volume of this layer" },
        { "Halvane", "rev_decay", "Reverb decay time; Auto follows Size" },
        { "Halvane", "decay", "Time to fall from the peak to the sustain level" },
        { "Halvane", "fdrift_rate", "Speed of the cutoff movement" },
        { "Halvane", "t2_uni_detune", "Detune spread of the unison copies, in cents" },
        { "Halvane", "t1_uni", "Detuned copies of this layer (1 = off)" },
        { "Halvane", "fdrift_sync", "Free: Drift Rate in Hz. A note length: the cutoff movement follows the host tempo" },
        { "Halvane", "hp", "24 dB high-pass on the whole sound, before the reverb; 20 Hz = off" },
        { "Halvane", "volume", "" },
        { "Halvane", "", "" },
        { "Halvane", "T1_VOL", "" },
        { "Other", "cutoff", "" },
        { "", "cutoff", "" },
        { "halvane", "cutoff", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ambient::helpText (c.product, c.id), juce::String (c.sentence)) << c.product << " / " << c.id;
}

TEST (HelpTexts, EveryInstrumentParameterButTheOutputVolumeHasASentence)
{
    testsupport::ParameterHost holder;
    // Building the tree registers the layout's parameters with the holder, so the holder's
    // getParameters lists them all.
    juce::AudioProcessorValueTreeState tree (holder, nullptr, "PARAMS", halvane::makeLayout());

    juce::StringArray without;
    for (auto* parameter : holder.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (ambient::helpText ("Halvane", withId->paramID).isEmpty())
                without.add (withId->paramID);

    // The count pins the layout, so a parameter added without a help sentence makes this test
    // fail.
    EXPECT_EQ (holder.getParameters().size(), 52);
    EXPECT_EQ (without, juce::StringArray ("volume"));
}
} // namespace
