#pragma once

#include <array>
#include <functional>

namespace halvane
{
/** A layer's own parameters; texture-layer fields that only tonal layers have stay null. */
struct LayerParameterPointers
{
    const float* vol = nullptr;
    const float* pan = nullptr;
    const float* oct = nullptr;
    const float* fine = nullptr;
    const float* rnd = nullptr;
    const float* start = nullptr;
    const float* len = nullptr;
    const float* uni = nullptr;
};

/** The value cells the engine reads on the audio thread, resolved once by id at construction:
    the VARY-carrying cell where the parameter takes a range, the raw value otherwise. */
struct ParameterPointers
{
    std::array<LayerParameterPointers, 3> layers; // T1, T2, TX

    const float* driftDepth = nullptr;
    const float* driftRate = nullptr;
    const float* pitchDrift = nullptr;
    const float* flutter = nullptr;
    const float* filterType = nullptr;
    const float* cutoff = nullptr;
    const float* resonance = nullptr;
    const float* filterDriftDepth = nullptr;
    const float* filterDriftRate = nullptr;
    const float* attack = nullptr;
    const float* decay = nullptr;
    const float* sustain = nullptr;
    const float* release = nullptr;
    const float* crush = nullptr;
    const float* tone = nullptr;
    const float* reverbSize = nullptr;
    const float* reverbMix = nullptr;
    const float* voices = nullptr;
    const float* volume = nullptr;
    const float* velocitySensitivity = nullptr;
    const float* keyTrack = nullptr;
    const float* reverbDamping = nullptr;
    const float* saturation = nullptr;
    const float* shimmer = nullptr;
    const float* unisonDetune = nullptr;
    const float* unisonWidth = nullptr;
    const float* glide = nullptr;
    const float* driftSync = nullptr;
    const float* filterDriftSync = nullptr;
    const float* highPass = nullptr;
    const float* lowPass = nullptr;
    const float* reverbDecay = nullptr;

    /** Looks every id up through cellOf, which the processor hands in: the value cell of a
        parameter id, or null for an id it lacks, whose pointer then stays null. */
    void resolve (const std::function<const float* (const char* id)>& cellOf);

    /** How many of the 52 pointers resolved; the engine needs all of them. */
    int countResolved() const noexcept;
};
} // namespace halvane
