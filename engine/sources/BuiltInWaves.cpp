/*
 * Builds the eight built-in tonal waves. Each recipe starts from a sine and pulls it toward a saw,
 * a pulse, drawbar harmonics, FM and folding in turn, with an optional sub-octave sine on top.
 * waveBank renders each recipe once into a cycle table, makes band-limited mip sets from it, and
 * keeps them in a static for later reads.
 */
#include "engine/sources/BuiltInWaves.h"

#include <cmath>

namespace halvane
{
namespace
{
// Always in [0, 1), negatives included: -0.25 gives 0.75.
float fraction (float x)
{
    return x - std::floor (x);
}

MipSet buildWave (const WaveRecipe& recipe)
{
    const auto hasSub = recipe.sub > 0.0f;
    // With a sub the table spans two wave cycles, so the sine at x sits an octave below: at x =
    // 0.25 the wave is at phase 0.5 and the sub at 0.25.
    const auto cycles = hasSub ? 2.0f : 1.0f;

    std::vector<float> cycle ((size_t) MipSet::tableSize);
    for (size_t i = 0; i < cycle.size(); ++i)
    {
        const auto x = (float) i / (float) MipSet::tableSize;
        auto v = renderWaveCycle (recipe, fraction (x * cycles), 1.0e-6f);
        if (hasSub)
            v += sineAt (x) * recipe.sub * 0.7f;
        cycle[i] = v;
    }

    return buildMipmaps (cycle, cycles, 0.11594202f);
}
} // namespace

const std::vector<WaveRecipe>& waveRecipes()
{
    static const std::vector<WaveRecipe> recipes {
        //  name            saw    pulse  fold   spread  drawbar  fm    sub
        { "Pure Sine",      0.0f,  0.0f,  0.0f,  4.0f,   0.0f,    0.0f, 0.0f },
        { "Warm Saw",       1.0f,  0.0f,  0.0f,  12.0f,  0.0f,    0.0f, 0.0f },
        { "Glass Fold",     0.35f, 0.0f,  0.65f, 7.0f,   0.0f,    0.0f, 0.0f },
        { "Hollow Pulse",   0.0f,  1.0f,  0.0f,  9.0f,   0.0f,    0.0f, 0.0f },
        { "Choir Stack",    0.8f,  0.0f,  0.1f,  28.0f,  0.0f,    0.0f, 0.0f },
        { "FM Glass",       0.0f,  0.0f,  0.0f,  5.0f,   0.0f,    0.9f, 0.0f },
        { "Drawbar",        0.0f,  0.0f,  0.0f,  3.0f,   1.0f,    0.0f, 0.3f },
        { "Sub Drone",      0.2f,  0.0f,  0.15f, 6.0f,   0.0f,    0.0f, 1.0f },
    };
    return recipes;
}

const std::vector<MipSet>& waveBank()
{
    static const auto bank = []
    {
        std::vector<MipSet> sets;
        for (const auto& recipe : waveRecipes())
            sets.push_back (buildWave (recipe));
        return sets;
    }();
    return bank;
}

float polyBlep (float t, float w)
{
    // The residual meets the saw's jump from both sides: at t = 0 it gives -1, so 2t - 1 - (-1) =
    // 0, and near t = 1 it gives 1, so 1 - 1 = 0.
    if (t < w)
    {
        const auto x = t / w;
        return 2.0f * x - x * x - 1.0f;
    }
    if (t > 1.0f - w)
    {
        const auto x = (t - 1.0f) / w;
        return x * x + 2.0f * x + 1.0f;
    }
    return 0.0f;
}

float renderWaveCycle (const WaveRecipe& r, float a, float w)
{
    auto c = sineAt (a);

    // Each stage blends c toward its own shape by its amount, except drawbar, which adds. Because
    // fold comes last, it bends the mix of all the stages before it.
    if (r.saw > 0.0f)
    {
        const auto s = 2.0f * a - 1.0f - polyBlep (a, w);
        c += (s - c) * r.saw;
    }
    if (r.pulse > 0.0f)
    {
        // A square of +1 then -1 with edges at 0 and 0.5, each edge smoothed by its own residual,
        // then scaled by 0.8.
        const auto q = (polyBlep (a, w) - polyBlep (fraction (a + 0.5f), w) + (a < 0.5f ? 1.0f : -1.0f)) * 0.8f;
        c += (q - c) * r.pulse;
    }
    if (r.drawbar > 0.0f)
        c += (0.5f * sineAt (2.0f * a) + 0.33f * sineAt (3.0f * a) + 0.2f * sineAt (4.0f * a)) * r.drawbar;
    if (r.fm > 0.0f)
    {
        const auto m = sineAt (a + sineAt (3.0f * a) * r.fm * 0.35f);
        c += (m - c) * r.fm;
    }
    if (r.fold > 0.0f)
    {
        const auto f = sineAt ((r.fold * 5.0f + 1.0f) * c * 0.25f);
        c += (f - c) * r.fold;
    }
    return c;
}

} // namespace halvane
