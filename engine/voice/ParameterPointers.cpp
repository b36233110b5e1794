/*
 * Resolves the engine's parameter pointers by id. forEachPointer walks every pointer with its id
 * in one fixed order, resolve stores what cellOf returns for each id, and countResolved counts the
 * non-null results so a caller can tell whether every id was found.
 */
#include "engine/voice/ParameterPointers.h"

#include <juce_core/juce_core.h>

namespace halvane
{
namespace
{
constexpr const char* layerPrefixes[] = { "t1_", "t2_", "tx_" };

// Pointers may be const or not: resolve's visitor takes a reference so it can assign, while
// countResolved's takes the pointer by value.
template <typename Pointers, typename Visit>
void forEachPointer (Pointers& p, Visit&& visit)
{
    for (size_t layer = 0; layer < 3; ++layer)
    {
        auto& l = p.layers[layer];
        const juce::String prefix (layerPrefixes[layer]);
        visit (l.vol, prefix + "vol");
        visit (l.pan, prefix + "pan");
        // Only the first two layers have pitch and unison ids; the third visits just vol, pan,
        // start and len, so 8 + 8 + 4 layer pointers and 32 shared ones make 52.
        if (layer < 2)
        {
            visit (l.oct, prefix + "oct");
            visit (l.fine, prefix + "fine");
            visit (l.rnd, prefix + "rnd");
            visit (l.uni, prefix + "uni");
        }
        visit (l.start, prefix + "start");
        visit (l.len, prefix + "len");
    }

    visit (p.driftDepth, "drift_depth");
    visit (p.driftRate, "drift_rate");
    visit (p.pitchDrift, "pitch_drift");
    visit (p.flutter, "flutter");
    visit (p.filterType, "ftype");
    visit (p.cutoff, "cutoff");
    visit (p.resonance, "reso");
    visit (p.filterDriftDepth, "fdrift_depth");
    visit (p.filterDriftRate, "fdrift_rate");
    visit (p.attack, "attack");
    visit (p.decay, "decay");
    visit (p.sustain, "sustain");
    visit (p.release, "release");
    visit (p.crush, "crush");
    visit (p.tone, "tone");
    visit (p.reverbSize, "rev_size");
    visit (p.reverbMix, "rev_mix");
    visit (p.voices, "voices");
    visit (p.volume, "volume");
    visit (p.velocitySensitivity, "vel_sens");
    visit (p.keyTrack, "key_track");
    visit (p.reverbDamping, "rev_damp");
    visit (p.saturation, "sat");
    visit (p.shimmer, "shimmer");
    visit (p.unisonDetune, "uni_detune");
    visit (p.unisonWidth, "uni_width");
    visit (p.glide, "glide");
    visit (p.driftSync, "drift_sync");
    visit (p.filterDriftSync, "fdrift_sync");
    visit (p.highPass, "hp");
    visit (p.lowPass, "lp");
    visit (p.reverbDecay, "rev_decay");
}
} // namespace

void ParameterPointers::resolve (const std::function<const float* (const char* id)>& cellOf)
{
    forEachPointer (*this, [&cellOf] (const float*& pointer, const juce::String& id) {
        // The id is a temporary built for this visit, so its text is valid only during the call.
        pointer = cellOf (id.toRawUTF8());
    });
}

int ParameterPointers::countResolved() const noexcept
{
    int count = 0;
    forEachPointer (*this, [&count] (const float* pointer, const juce::String&) {
        count += pointer != nullptr ? 1 : 0;
    });
    return count;
}
} // namespace halvane
