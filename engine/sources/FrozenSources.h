#pragma once

#include "framework/SampleData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvane
{

/** The numbers behind one frozen pad: four noise-excited resonant partials drifting in pitch,
    crossfaded with a soft drone and passed through the reverb. */
struct FrozenRecipe
{
    juce::String name;
    float partialMix = 0.0f;
    float resonance = 1.0f;
    float brightness = 0.0f;
    float wobble = 0.0f;
    std::array<float, 4> ratios {};
    float reverbMix = 0.0f;
    int32_t seed = 0;
};

constexpr int frozenCount = 6;

/** The six recipes; the row index is the frozen source's number. */
const std::vector<FrozenRecipe>& frozenRecipes();

/** The name of the recipe at index, clamped to the table. */
juce::String frozenName (int index);

/** Renders a recipe: 9 s of stereo at 44100 Hz after a 2 s pre-roll, levelled to an RMS of
    0.158 with peaks at most 0.89, named after the recipe, with an empty path and its overview
    built. The same recipe always gives the same samples, on any thread (denormals are flushed
    inside). Returns null when shouldStop, asked now and then, answers true. Slow: loader thread. */
std::shared_ptr<ambient::SampleData> renderFrozen (const FrozenRecipe& recipe,
                                                   const std::function<bool()>& shouldStop = {});

using FrozenBank = std::vector<std::shared_ptr<ambient::SampleData>>;

/** One render per recipe, in row order, shared by every instance of the module and read-only.
    The first call renders them all (a second caller waits for it), asking shouldStop, when
    given, now and then; once it answers true, gives up and returns null, leaving the bank to be
    rendered by the next call. */
const FrozenBank* frozenBank (const std::function<bool()>& shouldStop = {});

} // namespace halvane
