#include "engine/sources/Textures.h"

#include "engine/sources/BuiltInWaves.h"
#include "engine/dsp/FloatLanes.h"
#include "engine/dsp/Xorshift.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace halvane
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;

enum Kind { air, pinkMist, deepRumble, vinylDust, nightWind, softRain };

float onePole (float hz, float sampleRate) noexcept
{
    return 1.0f - std::exp (-twoPi * hz / sampleRate);
}

using Lanes = FloatLanes;
constexpr int maxLanes = FloatLanes::count;

/** The random states of numGenerators generators, stepped as nextRandom steps one, each in its
    own integer register: their chains run side by side, and each step is shorter there than in
    the vector lanes. A draw fills the lanes past the last generator with its value. */
template <int numGenerators>
struct Draws
{
    uint32_t state[numGenerators];

    /** As unitDraw: the top 24 bits, which convert exactly as a signed number. */
    Lanes unit() noexcept
    {
        for (auto& s : state)
            nextRandom (s);
        const auto at = [this] (int g) { return (int) state[std::min (g, numGenerators - 1)]; };
        const auto states = _mm_setr_epi32 (at (0), at (1), at (2), at (3));
        return Lanes (_mm_cvtepi32_ps (_mm_srli_epi32 (states, 8))) * (1.0f / 16777216.0f);
    }

    Lanes signedUnit() noexcept
    {
        return 2.0f * unit() - 1.0f;
    }
};

/** Paul Kellet's refined pink filter over one channel's seven states. */
inline Lanes pinkNoise (Lanes* b, Lanes w) noexcept
{
    b[0] = 0.99886f * b[0] + 0.0555179f * w;
    b[1] = 0.99332f * b[1] + 0.0750759f * w;
    b[2] = 0.969f * b[2] + 0.153852f * w;
    b[3] = 0.8665f * b[3] + 0.3104856f * w;
    b[4] = 0.55f * b[4] + 0.5329522f * w;
    b[5] = -0.7616f * b[5] - 0.016898f * w;
    const auto pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * w;
    b[6] = 0.115926f * w;
    return pink;
}

/** A random impulse of amplitude floor..1 and random sign, drawn from the next
    two steps (the sign first: the order of the draws is part of the sound). */
float impulse (uint32_t& rng, float floor) noexcept
{
    const auto sign = signedDraw (rng);
    const auto size = floor + (1.0f - floor) * unitDraw (rng);
    return size * sign;
}

/** In the lanes whose next draw falls below chance, a random impulse; elsewhere current. Events
    are rare, so the impulses are drawn one generator at a time. */
template <typename Draws>
Lanes impulseBelow (Lanes chance, Draws& rng, float floor, Lanes current) noexcept
{
    const auto fires = _mm_movemask_ps (_mm_cmplt_ps (rng.unit().v, chance.v));
    if (fires == 0)
        return current;

    alignas (16) float values[maxLanes];
    _mm_store_ps (values, current.v);
    for (size_t g = 0; g < std::size (rng.state); ++g)
        if ((fires >> g) & 1)
            values[g] = impulse (rng.state[g], floor);
    return _mm_load_ps (values);
}

/** What one render call reads but does not change: the one-pole factors, the event chances
    and the band-pass coefficients of "Night Wind". */
struct Coefficients
{
    TextureGenerator::Poles poles;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
};

/** Four values of a float, one per generator; lanes past the last generator repeat it. Built
    in the registers: four scalar stores read back as one vector would stall. */
template <typename Field>
Lanes gather (int numGenerators, Field field) noexcept
{
    const auto last = numGenerators - 1;
    return _mm_setr_ps (field (0), field (std::min (1, last)), field (std::min (2, last)), field (std::min (3, last)));
}

/** The same for each generator's coefficients. */
struct LaneCoefficients
{
    Lanes c200, c1500, c3000, c4000, c6000, c9000, crackleChance, dropChance, a1, a2, a3;

    LaneCoefficients (const Coefficients* k, int n) noexcept
        : c200 (gather (n, [k] (int g) { return k[g].poles.c200; })),
          c1500 (gather (n, [k] (int g) { return k[g].poles.c1500; })),
          c3000 (gather (n, [k] (int g) { return k[g].poles.c3000; })),
          c4000 (gather (n, [k] (int g) { return k[g].poles.c4000; })),
          c6000 (gather (n, [k] (int g) { return k[g].poles.c6000; })),
          c9000 (gather (n, [k] (int g) { return k[g].poles.c9000; })),
          crackleChance (gather (n, [k] (int g) { return k[g].poles.crackleChance; })),
          dropChance (gather (n, [k] (int g) { return k[g].poles.dropChance; })),
          a1 (gather (n, [k] (int g) { return k[g].a1; })),
          a2 (gather (n, [k] (int g) { return k[g].a2; })),
          a3 (gather (n, [k] (int g) { return k[g].a3; }))
    {
    }
};

/** One channel's states of the four generators as plain locals, so that a sample loop keeps
    them in registers. */
struct Channel
{
    Lanes pink[7];
    Lanes rumble, lowpass, hissLow, rainLow, crackle, drop, ic1, ic2;

    Channel (TextureGenerator* const* gs, int n, int c) noexcept
        : rumble (gather (n, [=] (int g) { return gs[g]->rumble[c]; })),
          lowpass (gather (n, [=] (int g) { return gs[g]->lowpass[c]; })),
          hissLow (gather (n, [=] (int g) { return gs[g]->hissLow[c]; })),
          rainLow (gather (n, [=] (int g) { return gs[g]->rainLow[c]; })),
          crackle (gather (n, [=] (int g) { return gs[g]->crackle[c]; })),
          drop (gather (n, [=] (int g) { return gs[g]->drop[c]; })),
          ic1 (gather (n, [=] (int g) { return gs[g]->windBand[c][0]; })),
          ic2 (gather (n, [=] (int g) { return gs[g]->windBand[c][1]; }))
    {
        for (int i = 0; i < 7; ++i)
            pink[i] = gather (n, [=] (int g) { return gs[g]->pink[c][i]; });
    }

    void saveTo (TextureGenerator* const* gs, int n, int c) const noexcept
    {
        for (int i = 0; i < 7; ++i)
            scatter (pink[i], gs, n, [=] (TextureGenerator& g) -> float& { return g.pink[c][i]; });
        scatter (rumble, gs, n, [=] (TextureGenerator& g) -> float& { return g.rumble[c]; });
        scatter (lowpass, gs, n, [=] (TextureGenerator& g) -> float& { return g.lowpass[c]; });
        scatter (hissLow, gs, n, [=] (TextureGenerator& g) -> float& { return g.hissLow[c]; });
        scatter (rainLow, gs, n, [=] (TextureGenerator& g) -> float& { return g.rainLow[c]; });
        scatter (crackle, gs, n, [=] (TextureGenerator& g) -> float& { return g.crackle[c]; });
        scatter (drop, gs, n, [=] (TextureGenerator& g) -> float& { return g.drop[c]; });
        scatter (ic1, gs, n, [=] (TextureGenerator& g) -> float& { return g.windBand[c][0]; });
        scatter (ic2, gs, n, [=] (TextureGenerator& g) -> float& { return g.windBand[c][1]; });
    }

    template <typename Field>
    static void scatter (Lanes value, TextureGenerator* const* gs, int n, Field field) noexcept
    {
        alignas (16) float values[maxLanes];
        _mm_store_ps (values, value.v);
        for (int g = 0; g < n; ++g)
            field (*gs[g]) = values[g];
    }
};

/** One texture kind's sample of a channel from the white draw w; the random events draw
    further values from rng. */
template <int numGenerators>
using KindStep = Lanes (*) (Channel&, Lanes w, Draws<numGenerators>& rng, const LaneCoefficients&);

template <typename Draws>
Lanes airStep (Channel& s, Lanes w, Draws&, const LaneCoefficients& k)
{
    s.lowpass += (w - s.lowpass) * k.c4000;
    return w - s.lowpass;
}

template <typename Draws>
Lanes pinkStep (Channel& s, Lanes w, Draws&, const LaneCoefficients&)
{
    return pinkNoise (s.pink, w) * 0.11f;
}

template <typename Draws>
Lanes rumbleStep (Channel& s, Lanes w, Draws&, const LaneCoefficients& k)
{
    s.rumble = 0.03f * w + 0.997f * s.rumble;
    s.lowpass += (s.rumble - s.lowpass) * k.c200;
    return s.lowpass;
}

template <typename Draws>
Lanes dustStep (Channel& s, Lanes w, Draws& rng, const LaneCoefficients& k)
{
    s.lowpass += (w - s.lowpass) * k.c6000;
    s.crackle = impulseBelow (k.crackleChance, rng, 0.4f, s.crackle);
    s.crackle *= 0.82f;
    return 0.12f * s.lowpass + s.crackle;
}

template <typename Draws>
Lanes windStep (Channel& s, Lanes w, Draws&, const LaneCoefficients& k)
{
    const auto bp = k.a1 * s.ic1 + k.a2 * (w - s.ic2);
    const auto lp = s.ic2 + k.a2 * s.ic1 + k.a3 * (w - s.ic2);
    s.ic1 = 2.0f * bp - s.ic1;
    s.ic2 = 2.0f * lp - s.ic2;
    return bp;
}

template <typename Draws>
Lanes rainStep (Channel& s, Lanes w, Draws& rng, const LaneCoefficients& k)
{
    s.drop = impulseBelow (k.dropChance, rng, 0.3f, s.drop);
    s.drop *= 0.93f;
    s.rainLow += (s.drop - s.rainLow) * k.c3000;
    return pinkNoise (s.pink, w) * 0.11f * 0.35f + (s.drop - s.rainLow) * 1.6f;
}

template <typename Draws>
Lanes hissStep (Channel& s, Lanes w, Draws&, const LaneCoefficients& k)
{
    s.lowpass += (w - s.lowpass) * k.c9000;
    s.hissLow += (s.lowpass - s.hissLow) * k.c1500;
    return s.lowpass - s.hissLow;
}

/** The sample loop of one kind, chosen once per call, over numGenerators generators in the
    lanes of one set of registers; each one's left and right draw in turn. */
template <int numGenerators, KindStep<numGenerators> step>
void renderKind (TextureGenerator* const* generators, const Coefficients* k, float gain,
                 float* const* lefts, float* const* rights, int count) noexcept
{
    constexpr int n = numGenerators;
    constexpr int chunk = 32;
    const LaneCoefficients lanes (k, n);
    Channel l (generators, n, 0), r (generators, n, 1);
    Draws<n> rng;
    for (int g = 0; g < n; ++g)
        rng.state[g] = generators[g]->rng;

    for (int done = 0; done < count; done += chunk)
    {
        const auto length = std::min (count - done, chunk);
        alignas (16) float outLeft[chunk][maxLanes], outRight[chunk][maxLanes];

        for (int i = 0; i < length; ++i)
        {
            const auto wl = rng.signedUnit();
            _mm_store_ps (outLeft[i], (step (l, wl, rng, lanes) * gain).v);
            const auto wr = rng.signedUnit();
            _mm_store_ps (outRight[i], (step (r, wr, rng, lanes) * gain).v);
        }

        for (int g = 0; g < n; ++g)
            for (int i = 0; i < length; ++i)
            {
                lefts[g][done + i] = outLeft[i][g];
                rights[g][done + i] = outRight[i][g];
            }
    }

    for (int g = 0; g < n; ++g)
        generators[g]->rng = rng.state[g];
    l.saveTo (generators, n, 0);
    r.saveTo (generators, n, 1);
}

template <int n>
void renderKindOf (int kind, TextureGenerator* const* generators, const Coefficients* k, float gain,
                   float* const* lefts, float* const* rights, int count) noexcept
{
    switch (kind)
    {
        case air:        return renderKind<n, airStep<Draws<n>>> (generators, k, gain, lefts, rights, count);
        case pinkMist:   return renderKind<n, pinkStep<Draws<n>>> (generators, k, gain, lefts, rights, count);
        case deepRumble: return renderKind<n, rumbleStep<Draws<n>>> (generators, k, gain, lefts, rights, count);
        case vinylDust:  return renderKind<n, dustStep<Draws<n>>> (generators, k, gain, lefts, rights, count);
        case nightWind:  return renderKind<n, windStep<Draws<n>>> (generators, k, gain, lefts, rights, count);
        case softRain:   return renderKind<n, rainStep<Draws<n>>> (generators, k, gain, lefts, rights, count);
        default:         return renderKind<n, hissStep<Draws<n>>> (generators, k, gain, lefts, rights, count); // "Tape Hiss"
    }
}

/** What one render call of a kind reads, made once per call: it moves "Night Wind"'s slow
    modulator on by the call's length. */
Coefficients coefficientsFor (TextureGenerator& g, int kind, int count) noexcept
{
    g.poles.update (g.sampleRate);
    Coefficients k { g.poles };

    if (kind != nightWind)
        return k;

    const auto sr = g.sampleRate;
    g.windPhase += (float) count * 0.12f / sr;
    // A call longer than one modulator period must not leave the phase above 1.
    while (g.windPhase >= 1.0f)
    {
        g.windPhase -= 1.0f;
        g.windFrom = g.windTo;
        g.windTo = unitDraw (g.rng);
    }

    const auto x = g.windPhase;
    const auto s = g.windFrom + (g.windTo - g.windFrom) * x * x * (3.0f - 2.0f * x);
    const auto f = std::min (280.0f * std::pow (2.0f, 2.6f * s), 0.45f * sr);
    const auto t = std::tan (3.14159265358979f * f / sr);
    k.a1 = 1.0f / (1.0f + t * (t + 0.45454544f));
    k.a2 = t * k.a1;
    k.a3 = t * k.a2;
    return k;
}
} // namespace

const std::vector<juce::String>& textureNames()
{
    static const std::vector<juce::String> names {
        "Air", "Pink Mist", "Deep Rumble", "Vinyl Dust", "Night Wind", "Soft Rain", "Tape Hiss"
    };
    return names;
}

void TextureGenerator::init (uint32_t seed, float rate)
{
    *this = TextureGenerator {};
    sampleRate = rate;

    rng = seed == 0 ? 1u : seed;
    windFrom = unitDraw (rng);
    windTo = unitDraw (rng);
}

void TextureGenerator::Poles::update (float sr) noexcept
{
    if (sr == rate)
        return;

    rate = sr;
    c200 = onePole (200.0f, sr);
    c1500 = onePole (1500.0f, sr);
    c3000 = onePole (3000.0f, sr);
    c4000 = onePole (4000.0f, sr);
    c6000 = onePole (6000.0f, sr);
    c9000 = onePole (9000.0f, sr);
    crackleChance = 60.0f / sr;
    dropChance = 180.0f / sr;
}

void TextureGenerator::render (int kind, float gain, float* left, float* right, int count) noexcept
{
    auto* self = this;
    renderTogether (&self, 1, kind, gain, &left, &right, count);
}

void TextureGenerator::renderTogether (TextureGenerator* const* generators, int numGenerators, int kind, float gain,
                                       float* const* lefts, float* const* rights, int count) noexcept
{
    numGenerators = std::clamp (numGenerators, 1, maxLanes);
    Coefficients k[maxLanes];
    for (int g = 0; g < numGenerators; ++g)
        k[g] = coefficientsFor (*generators[g], kind, count);

    switch (numGenerators)
    {
        case 1:  return renderKindOf<1> (kind, generators, k, gain, lefts, rights, count);
        case 2:  return renderKindOf<2> (kind, generators, k, gain, lefts, rights, count);
        case 3:  return renderKindOf<3> (kind, generators, k, gain, lefts, rights, count);
        default: return renderKindOf<4> (kind, generators, k, gain, lefts, rights, count);
    }
}

std::array<float, textureCount> measureTextureGains()
{
    constexpr int block = 32, blocks = 3000, skipped = 200;
    std::array<float, textureCount> gains {};
    float left[block], right[block];

    for (int i = 0; i < textureCount; ++i)
    {
        TextureGenerator generator;
        generator.init (99, 48000.0f);
        double squares = 0.0;

        for (int b = 0; b < blocks; ++b)
        {
            generator.render (i, 1.0f, left, right, block);
            if (b < skipped)
                continue;
            for (int n = 0; n < block; ++n)
                squares += (double) left[n] * left[n] + (double) right[n] * right[n];
        }

        const auto meanSquare = squares / ((blocks - skipped) * block * 2);
        gains[(size_t) i] = (float) (0.128 / std::sqrt (std::max (meanSquare, 1.0e-9)));
    }
    return gains;
}

float textureGain (int index)
{
    static const auto gains = measureTextureGains();
    return gains[(size_t) std::clamp (index, 0, textureCount - 1)];
}

int builtInCount (bool isTexture)
{
    return isTexture ? textureCount : (int) waveRecipes().size();
}

juce::String builtInName (bool isTexture, int index)
{
    const auto i = (size_t) std::clamp (index, 0, builtInCount (isTexture) - 1);
    return isTexture ? textureNames()[i] : juce::String (waveRecipes()[i].name);
}

} // namespace halvane
