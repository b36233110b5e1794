/*
 * Builds the processor's parameter layout in a fixed order, every ID at version 1, with per-layer
 * parameters named from a prefix pair. dB, integer and reverb-decay parameters carry their own
 * text conversions, so values print and parse with their units. Other floats go through
 * ambient::addFloat, whose centre skews the range around that value, while the NaN centre keeps it
 * linear. The sync choices are "Free" followed by each rate division, and syncDivisionBeats lists
 * the same divisions' beats in the same order, so choice i matches beats entry i-1.
 */
#include "engine/processor/ParameterLayout.h"

#include "framework/ParameterHelpers.h"
#include "framework/RateDivisions.h"

#include <limits>

namespace halvane
{
namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// An ID prefix and a display-name prefix; e.g. tonal1 with "vol" and "Volume" gives ID "t1_vol"
// and name "Tonal 1 Volume".
struct LayerNames
{
    const char* idPrefix;
    const char* namePrefix;
};

constexpr LayerNames tonal1 { "t1_", "Tonal 1 " };
constexpr LayerNames tonal2 { "t2_", "Tonal 2 " };
constexpr LayerNames texture { "tx_", "Texture " };

juce::String idOf (const LayerNames& layer, const char* suffix)
{
    return juce::String (layer.idPrefix) + suffix;
}

juce::String nameOf (const LayerNames& layer, const char* name)
{
    return juce::String (layer.namePrefix) + name;
}

// No centre: the range stays linear. (A centre of -1 would skew ranges that reach below zero, such
// as the pans, so that -1 sat at their middle.)
constexpr float linear = std::numeric_limits<float>::quiet_NaN();

// The raw UTF-8 pointers live only as long as id and name, which outlast this call.
void addFloat (Layout& layout, const juce::String& id, const juce::String& name, float minimum, float maximum,
               float defaultValue, const char* unit, float centre)
{
    ambient::addFloat (layout, id.toRawUTF8(), name.toRawUTF8(), minimum, maximum, defaultValue, unit, centre);
}

// Index 0 is every choice's default: "LP" for the filter type and "Free" for the drift syncs.
void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, 0));
}

void addToggle (Layout& layout, const juce::String& id, const juce::String& name)
{
    // Defaults to on.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, true));
}

const juce::StringArray& syncChoices()
{
    // Built once, on first use, and shared by both drift-sync choices.
    static const juce::StringArray choices = [] {
        juce::StringArray list { "Free" };
        for (const auto& division : ambient::rateDivisions())
            list.add (division.name);
        return list;
    }();
    return choices;
}

// Each tonal layer gets volume, pan, octave, fine tune and random start, with only volume and pan
// defaults differing between layers.
void addTonalLayer (Layout& layout, const LayerNames& layer, float volume, float pan)
{
    addDb (layout, idOf (layer, "vol").toRawUTF8(), nameOf (layer, "Volume"), -60.0f, 0.0f, volume);
    addFloat (layout, idOf (layer, "pan"), nameOf (layer, "Pan"), -100.0f, 100.0f, pan, "%", linear);
    addInt (layout, idOf (layer, "oct").toRawUTF8(), nameOf (layer, "Octave"), -2, 2, 0, "oct");
    addFloat (layout, idOf (layer, "fine"), nameOf (layer, "Fine"), -100.0f, 100.0f, 0.0f, "ct", linear);
    addToggle (layout, idOf (layer, "rnd"), nameOf (layer, "Random Start"));
}

void addRegion (Layout& layout, const LayerNames& layer)
{
    addFloat (layout, idOf (layer, "start"), nameOf (layer, "Region Start"), 0.0f, 100.0f, 0.0f, "%", linear);
    // The length starts at 1%, so a region can never be empty.
    addFloat (layout, idOf (layer, "len"), nameOf (layer, "Region Length"), 1.0f, 100.0f, 100.0f, "%", linear);
}

void addReverbDecay (Layout& layout)
{
    // Values under 0.5 s print as "Auto", and any text containing "auto" parses back to 0.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([] (float v, int) {
                              return v < 0.5f ? juce::String ("Auto") : ambient::valueToText (v, "s");
                          })
                          .withValueFromStringFunction ([] (const juce::String& text) {
                              return text.containsIgnoreCase ("auto") ? 0.0f : ambient::textToValue (text);
                          });
    // A skew of 0.5 favours short decays: half-way along the control gives 30 × 0.5² = 7.5 s.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "rev_decay", 1 }, "Reverb Decay",
                                                             juce::NormalisableRange<float> (0.0f, 30.0f, 0.0f, 0.5f),
                                                             0.0f, attributes));
}

// JUCE 7's integer parsing stops at a leading "+", so "+1 oct" would read back as 0.
int intFromText (const juce::String& text)
{
    auto trimmed = text.trim();
    if (trimmed.startsWithChar ('+'))
        trimmed = trimmed.substring (1);
    // getIntValue ignores the unit after the number, so "1 oct" reads as 1.
    return trimmed.getIntValue();
}
} // namespace

void addDb (Layout& layout, const char* id, const juce::String& name, float minimum, float maximum, float defaultValue)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([minimum] (float v, int) {
                              // Anything within 0.05 dB of the minimum prints as "-inf dB", e.g.
                              // -59.96 on a -60 range; text containing "inf" parses back to the
                              // minimum.
                              return v <= minimum + 0.05f ? juce::String ("-inf dB") : ambient::valueToText (v, "dB");
                          })
                          .withValueFromStringFunction ([minimum] (const juce::String& text) {
                              return text.containsIgnoreCase ("inf") ? minimum : ambient::textToValue (text);
                          });
    // A skew of 1.6 favours the top of the range: on -60..0 dB the middle of the control is about
    // -21 dB.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                             juce::NormalisableRange<float> (minimum, maximum, 0.0f, 1.6f),
                                                             defaultValue, attributes));
}

void addInt (Layout& layout, const char* id, const juce::String& name, int minimum, int maximum, int defaultValue,
             const juce::String& suffix)
{
    auto attributes = juce::AudioParameterIntAttributes()
                          .withStringFromValueFunction ([minimum, suffix] (int v, int) {
                              // A "+" appears only on ranges that reach below zero: octave 1
                              // prints "+1 oct", while 16 voices print "16".
                              const juce::String sign = minimum < 0 && v > 0 ? "+" : "";
                              return sign + juce::String (v) + (suffix.isEmpty() ? juce::String() : " " + suffix);
                          })
                          .withValueFromStringFunction ([] (const juce::String& text) { return intFromText (text); });
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, name, minimum, maximum,
                                                           defaultValue, attributes));
}

Layout makeLayout()
{
    Layout layout;
    addTonalLayer (layout, tonal1, -2.0f, -15.0f);
    addTonalLayer (layout, tonal2, -6.0f, 15.0f);
    addDb (layout, "tx_vol", "Texture Volume", -60.0f, 0.0f, -14.0f);
    addFloat (layout, "tx_pan", "Texture Pan", -100.0f, 100.0f, 0.0f, "%", linear);

    addFloat (layout, "drift_depth", "Drift Depth", 0.0f, 100.0f, 35.0f, "%", linear);
    // With its centre at 0.5 Hz, half the control covers 0.01 to 0.5 Hz.
    addFloat (layout, "drift_rate", "Drift Rate", 0.01f, 10.0f, 0.2f, "Hz", 0.5f);
    addFloat (layout, "pitch_drift", "Pitch Drift", 0.0f, 100.0f, 8.0f, "ct", 25.0f);
    addFloat (layout, "flutter", "Flutter", 0.0f, 100.0f, 10.0f, "%", linear);
    addChoice (layout, "ftype", "Filter Type", { "LP", "BP", "HP" });
    addFloat (layout, "cutoff", "Cutoff", 20.0f, 20000.0f, 7000.0f, "Hz", 1000.0f);
    addFloat (layout, "reso", "Resonance", 0.5f, 10.0f, 0.8f, "", 2.0f);
    addFloat (layout, "fdrift_depth", "Filter Drift", 0.0f, 100.0f, 20.0f, "%", linear);
    addFloat (layout, "fdrift_rate", "Filter Drift Rate", 0.01f, 10.0f, 0.1f, "Hz", 0.5f);
    addFloat (layout, "attack", "Attack", 0.001f, 20.0f, 1.2f, "s", 1.0f);
    addFloat (layout, "decay", "Decay", 0.001f, 20.0f, 2.0f, "s", 1.0f);
    addFloat (layout, "sustain", "Sustain", 0.0f, 100.0f, 80.0f, "%", linear);
    addFloat (layout, "release", "Release", 0.01f, 30.0f, 4.0f, "s", 3.0f);
    addFloat (layout, "crush", "Crush", 0.0f, 100.0f, 0.0f, "%", linear);
    addFloat (layout, "tone", "Tone", -100.0f, 100.0f, 0.0f, "%", linear);
    addFloat (layout, "rev_size", "Reverb Size", 0.0f, 100.0f, 60.0f, "%", linear);
    addFloat (layout, "rev_mix", "Reverb Mix", 0.0f, 100.0f, 35.0f, "%", linear);
    // From one to sixteen voices, defaulting to all sixteen.
    addInt (layout, "voices", "Voices", 1, 16, 16, {});
    addDb (layout, "volume", "Volume", -60.0f, 6.0f, -3.0f);
    addFloat (layout, "vel_sens", "Velocity", 0.0f, 100.0f, 50.0f, "%", linear);
    addFloat (layout, "key_track", "Key Track", 0.0f, 100.0f, 30.0f, "%", linear);
    addFloat (layout, "rev_damp", "Reverb Damping", 1000.0f, 16000.0f, 6500.0f, "Hz", 5000.0f);
    addFloat (layout, "sat", "Saturation", 0.0f, 100.0f, 0.0f, "%", linear);
    addFloat (layout, "shimmer", "Shimmer", 0.0f, 100.0f, 0.0f, "%", linear);

    // Adds "start" and "len" for each layer, e.g. "t1_start" and "tx_len".
    for (const auto& layer : { tonal1, tonal2, texture })
        addRegion (layout, layer);

    addFloat (layout, "glide", "Glide", 0.0f, 5.0f, 0.0f, "s", 0.5f);
    addInt (layout, "t1_uni", "Tonal 1 Unison", 1, 4, 1, {});
    addInt (layout, "t2_uni", "Tonal 2 Unison", 1, 4, 1, {});
    addFloat (layout, "uni_detune", "Unison Detune", 0.0f, 50.0f, 12.0f, "ct", linear);
    addFloat (layout, "uni_width", "Unison Width", 0.0f, 100.0f, 60.0f, "%", linear);
    addChoice (layout, "drift_sync", "Drift Sync", syncChoices());
    addChoice (layout, "fdrift_sync", "Filter Drift Sync", syncChoices());
    // The defaults sit at the range ends: the high-pass at its lowest and the low-pass at its
    // highest.
    addFloat (layout, "hp", "High-pass", 20.0f, 20000.0f, 20.0f, "Hz", 1000.0f);
    addFloat (layout, "lp", "Low-pass", 20.0f, 20000.0f, 20000.0f, "Hz", 1000.0f);
    addReverbDecay (layout);
    return layout;
}

// One entry per rate division, in the order syncChoices lists them after "Free".
std::vector<double> syncDivisionBeats()
{
    std::vector<double> beats;
    for (const auto& division : ambient::rateDivisions())
        beats.push_back (division.beats);
    return beats;
}
} // namespace halvane
