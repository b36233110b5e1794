/*
 * Keeps a table of parameter help sentences per product and looks up a parameter's sentence. A
 * lookup first tries the id exactly. Failing that, it takes the sentence of the longest key the id
 * ends with. An unknown product or an unmatched id gives an empty string.
 */
#include "editors/framework/help/HelpTexts.h"

#include <map>

namespace ambient
{

namespace
{
using Sentences = std::map<juce::String, juce::String>;

// The keys are bare names, so layer-prefixed ids such as "t2_cutoff" or "tx_pan" reach them
// through the ending match.
Sentences halvaneSentences()
{
    return {
        { "vol", "Volume of this layer" },
        { "pan", "Stereo position of this layer" },
        { "oct", "Octave shift of this layer" },
        { "fine", "Fine tuning in cents" },
        { "rnd", "Start each note at a random point of the source" },
        { "drift_depth", "Amount of slow stereo and level drift" },
        { "drift_rate", "Speed of the drift" },
        { "pitch_drift", "Slow random pitch drift in cents" },
        { "flutter", "Fast tape-like pitch wobble" },
        { "ftype", "Filter type: low-pass, band-pass or high-pass" },
        { "cutoff", "Filter cutoff frequency" },
        { "reso", "Filter resonance" },
        { "fdrift_depth", "Amount of slow cutoff movement" },
        { "fdrift_rate", "Speed of the cutoff movement" },
        { "attack", "Time to fade in after a note starts" },
        { "decay", "Time to fall from the peak to the sustain level" },
        { "sustain", "Level held while the note is down" },
        { "release", "Time to fade out after the note ends" },
        { "crush", "Bit and rate reduction" },
        { "tone", "Darker to the left, brighter to the right" },
        { "rev_size", "Size of the reverb space" },
        { "rev_mix", "Amount of reverb" },
        { "voices", "Maximum number of notes at once" },
        { "vel_sens", "How much velocity changes the level" },
        { "key_track", "How much the filter follows the played note" },
        { "rev_damp", "High-frequency damping of the reverb" },
        { "sat", "Warm saturation before Crush; 0 = off" },
        { "shimmer", "The reverb an octave up, fed back into itself; 0 = off" },
        { "start", "Start of the loop region in the sample; drag it on the waveform" },
        { "len", "Length of the loop region; drag its end on the waveform" },
        { "uni", "Detuned copies of this layer (1 = off)" },
        { "glide", "Time to slide from the previous note to the new one; 0 = off" },
        { "uni_detune", "Detune spread of the unison copies, in cents" },
        { "uni_width", "Stereo spread of the unison copies" },
        { "drift_sync", "Free: Drift Rate in Hz. A note length: the drift follows the host tempo" },
        { "fdrift_sync", "Free: Drift Rate in Hz. A note length: the cutoff movement follows the host tempo" },
        { "hp", "24 dB high-pass on the whole sound, before the reverb; 20 Hz = off" },
        { "lp", "24 dB low-pass on the whole sound, before the reverb; 20 kHz = off" },
        { "rev_decay", "Reverb decay time; Auto follows Size" },
    };
}

const std::map<juce::String, Sentences>& table()
{
    // This is a function-local static, so the table is built once, on the first call.
    static const std::map<juce::String, Sentences> products { { "Halvane", halvaneSentences() } };
    return products;
}
} // namespace

juce::String helpText (const juce::String& product, const juce::String& parameterId)
{
    const auto found = table().find (product);
    // An unknown product returns an empty string without looking at the id.
    if (found == table().end())
        return {};

    const auto& sentences = found->second;
    // The exact id is checked first. So "fdrift_rate" gets its own sentence, even though it also
    // ends with "drift_rate".
    if (const auto exact = sentences.find (parameterId); exact != sentences.end())
        return exact->second;

    // Keys are walked in ascending order and only a strictly longer ending
    // replaces the kept one, so ties go to the first key in that order.
    const juce::String* best = nullptr;
    int bestLength = 0;
    for (const auto& [key, sentence] : sentences)
    {
        // Keys of one character never match. The match is a plain string suffix with no separator
        // check. For "t1_fdrift_rate", both "drift_rate" (10 characters) and "fdrift_rate" (11)
        // match, and the longer one, fdrift_rate, wins.
        if (key.length() > 1 && key.length() > bestLength && parameterId.endsWith (key))
        {
            best = &sentence;
            bestLength = key.length();
        }
    }

    // The chosen sentence is returned as a copy, or an empty string when no key matched.
    return best != nullptr ? *best : juce::String();
}

} // namespace ambient
