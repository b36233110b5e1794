#pragma once

#include "engine/sources/MipSet.h"
#include "engine/sources/SineTable.h"

#include <vector>

namespace halvane
{

/** How one built-in wave is shaped from a sine. */
struct WaveRecipe
{
    const char* name;
    float saw;
    float pulse;
    float fold;
    /** Detune in cents of the oscillator's three phases; not used in rendering. */
    float spread;
    float drawbar;
    float fm;
    /** Level of a sub-octave sine; above 0 the table holds two cycles of the wave. */
    float sub;
};

/** The eight built-in waves of the tonal layers; the row index is the built-in number. */
const std::vector<WaveRecipe>& waveRecipes();

/** One band-limited mip set per recipe, in row order. Built on first use: touch
    it before the first note so the audio thread only ever reads it. */
const std::vector<MipSet>& waveBank();

/** Polynomial band-limited step residual at phase t for width w. */
float polyBlep (float t, float w);

/** One sample of the shaped wave of a recipe at phase 0..1. */
float renderWaveCycle (const WaveRecipe& recipe, float phase, float blepWidth);

} // namespace halvane
