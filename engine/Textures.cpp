/*
 * Generates seven stereo noise textures from each generator's own random stream. A render call
 * computes its coefficients, picks one kind's step function once, runs it per sample over state
 * copied into locals, and saves the state back at the end. Draws always come in the same order:
 * per sample, the left white draw and its events, then the right. A seed and the sequence of call
 * lengths therefore fix the output. textureGain() measures each kind once by rendering it and
 * scales all kinds to a common level.
 */
#include "engine/Textures.h"

#include "engine/BuiltInWaves.h"
#include "engine/Xorshift.h"

#include <algorithm>
#include <cmath>

namespace halvane
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;

// Indices follow textureNames(). Index 6, "Tape Hiss", has no enumerator and reaches the switch's
// default, as does any index out of range.
enum Kind { air, pinkMist, deepRumble, vinylDust, nightWind, softRain };

// Unlike OnePole::coefficientFor, this does not cap hz below the Nyquist limit; the result stays
// between 0 and 1 for any positive hz and rate.
float onePole (float hz, float sampleRate) noexcept
{
    return 1.0f - std::exp (-twoPi * hz / sampleRate);
}

/** Paul Kellet's refined pink filter over one channel's seven states. */
inline float pinkNoise (float* b, float w) noexcept
{
    b[0] = 0.99886f * b[0] + 0.0555179f * w;
    b[1] = 0.99332f * b[1] + 0.0750759f * w;
    b[2] = 0.969f * b[2] + 0.153852f * w;
    b[3] = 0.8665f * b[3] + 0.3104856f * w;
    b[4] = 0.55f * b[4] + 0.5329522f * w;
    b[5] = -0.7616f * b[5] - 0.016898f * w;
    // b[6] enters the sum before it is updated, so it adds the previous sample's white draw.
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

/** What one render call reads but does not change: the one-pole factors, the event chances
    and the band-pass coefficients of "Night Wind". */
struct Coefficients
{
    TextureGenerator::Poles poles;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
};

/** One channel's states as plain locals, so that a sample loop keeps them in registers. */
struct Channel
{
    // The default constructor leaves these uninitialised; renderKind assigns every one before the
    // loop reads it.
    float pink[7];
    float rumble, lowpass, hissLow, rainLow, crackle, drop, ic1, ic2;

    Channel() noexcept = default;

    // c is 0 for the left channel and 1 for the right; ic1 and ic2 carry the band-pass's two
    // integrator states.
    Channel (const TextureGenerator& g, int c) noexcept
        : rumble (g.rumble[c]), lowpass (g.lowpass[c]), hissLow (g.hissLow[c]), rainLow (g.rainLow[c]),
          crackle (g.crackle[c]), drop (g.drop[c]), ic1 (g.windBand[c][0]), ic2 (g.windBand[c][1])
    {
        std::copy (g.pink[c], g.pink[c] + 7, pink);
    }

    void saveTo (TextureGenerator& g, int c) const noexcept
    {
        std::copy (pink, pink + 7, g.pink[c]);
        g.rumble[c] = rumble;
        g.lowpass[c] = lowpass;
        g.hissLow[c] = hissLow;
        g.rainLow[c] = rainLow;
        g.crackle[c] = crackle;
        g.drop[c] = drop;
        g.windBand[c][0] = ic1;
        g.windBand[c][1] = ic2;
    }
};

/** One texture kind's sample of a channel from the white draw w; the random events draw
    further values from rng. */
using KindStep = float (*) (Channel&, float w, uint32_t& rng, const Coefficients&);

// White noise minus its 4 kHz low-pass leaves the top of the spectrum. Air, rumble, dust and hiss
// share lowpass, so a change of kind starts from whatever the last kind left there.
float airStep (Channel& s, float w, uint32_t&, const Coefficients& k)
{
    s.lowpass += (w - s.lowpass) * k.poles.c4000;
    return w - s.lowpass;
}

float pinkStep (Channel& s, float w, uint32_t&, const Coefficients&)
{
    return pinkNoise (s.pink, w) * 0.11f;
}

float rumbleStep (Channel& s, float w, uint32_t&, const Coefficients& k)
{
    // A leaky sum of white draws, held from growing by the 0.997 factor, then low-passed at 200
    // Hz.
    s.rumble = 0.03f * w + 0.997f * s.rumble;
    s.lowpass += (s.rumble - s.lowpass) * k.poles.c200;
    return s.lowpass;
}

float dustStep (Channel& s, float w, uint32_t& rng, const Coefficients& k)
{
    s.lowpass += (w - s.lowpass) * k.poles.c6000;
    // crackleChance is 60 / rate, so at any rate a channel starts about 60 crackles a second, each
    // falling by 0.82 per sample. The impulse's draws happen only when one fires, which shifts the
    // rest of the stream.
    if (unitDraw (rng) < k.poles.crackleChance)
        s.crackle = impulse (rng, 0.4f);
    s.crackle *= 0.82f;
    return 0.12f * s.lowpass + s.crackle;
}

float windStep (Channel& s, float w, uint32_t&, const Coefficients& k)
{
    // A state-variable filter step: bp and lp come from the two integrator states, which are then
    // updated by the trapezoidal rule. Only the band-pass is returned.
    const auto bp = k.a1 * s.ic1 + k.a2 * (w - s.ic2);
    const auto lp = s.ic2 + k.a2 * s.ic1 + k.a3 * (w - s.ic2);
    s.ic1 = 2.0f * bp - s.ic1;
    s.ic2 = 2.0f * lp - s.ic2;
    return bp;
}

float rainStep (Channel& s, float w, uint32_t& rng, const Coefficients& k)
{
    // About 180 drops a second per channel. Subtracting the drop's 3 kHz low-pass leaves each one
    // as a short bright click over a quieter pink bed.
    if (unitDraw (rng) < k.poles.dropChance)
        s.drop = impulse (rng, 0.3f);
    s.drop *= 0.93f;
    s.rainLow += (s.drop - s.rainLow) * k.poles.c3000;
    return pinkNoise (s.pink, w) * 0.11f * 0.35f + (s.drop - s.rainLow) * 1.6f;
}

float hissStep (Channel& s, float w, uint32_t&, const Coefficients& k)
{
    // Low-passes at 9 kHz and 1.5 kHz; their difference keeps the band between them.
    s.lowpass += (w - s.lowpass) * k.poles.c9000;
    s.hissLow += (s.lowpass - s.hissLow) * k.poles.c1500;
    return s.lowpass - s.hissLow;
}

/** The sample loop of one kind, chosen once per call, over one or two generators; each one's
    left and right draw in turn. Two generators interleave, so that neither waits on its own
    chain of random steps. */
template <KindStep step, int numGenerators>
void renderKind (TextureGenerator* const* generators, const Coefficients* k, float gain,
                 float* const* lefts, float* const* rights, int count) noexcept
{
    // The loop works only on these locals; the generators' members are written back once, after
    // it.
    Channel l[numGenerators], r[numGenerators];
    uint32_t rng[numGenerators];

    for (int g = 0; g < numGenerators; ++g)
    {
        l[g] = Channel (*generators[g], 0);
        r[g] = Channel (*generators[g], 1);
        rng[g] = generators[g]->rng;
    }

    for (int n = 0; n < count; ++n)
    {
        // Each generator draws only from its own rng, so two rendered together give the same
        // samples as each rendered alone.
        for (int g = 0; g < numGenerators; ++g)
        {
            lefts[g][n] = step (l[g], signedDraw (rng[g]), rng[g], k[g]) * gain;
            rights[g][n] = step (r[g], signedDraw (rng[g]), rng[g], k[g]) * gain;
        }
    }

    for (int g = 0; g < numGenerators; ++g)
    {
        generators[g]->rng = rng[g];
        l[g].saveTo (*generators[g], 0);
        r[g].saveTo (*generators[g], 1);
    }
}

template <KindStep step>
void renderKind (TextureGenerator* const* generators, int numGenerators, const Coefficients* k, float gain,
                 float* const* lefts, float* const* rights, int count) noexcept
{
    // Any count other than 2 runs the one-generator loop; renderTogether has already clamped it to
    // 1..2.
    if (numGenerators == 2)
        renderKind<step, 2> (generators, k, gain, lefts, rights, count);
    else
        renderKind<step, 1> (generators, k, gain, lefts, rights, count);
}

/** What one render call of a kind reads, made once per call: it moves "Night Wind"'s slow
    modulator on by the call's length. */
Coefficients coefficientsFor (TextureGenerator& g, int kind, int count) noexcept
{
    // update() recomputes only when the rate has changed, so this costs little per call.
    g.poles.update (g.sampleRate);
    Coefficients k { g.poles };

    if (kind != nightWind)
        return k;

    const auto sr = g.sampleRate;
    // The modulator moves 0.12 cycles a second: a 32-sample call at 48 kHz adds 0.00008, and one
    // sweep lasts about 8.3 s. Each wrap draws the next target from the same rng the samples use.
    g.windPhase += (float) count * 0.12f / sr;
    // A call longer than one modulator period must not leave the phase above 1.
    while (g.windPhase >= 1.0f)
    {
        g.windPhase -= 1.0f;
        g.windFrom = g.windTo;
        g.windTo = unitDraw (g.rng);
    }

    const auto x = g.windPhase;
    // The smoothstep x^2 (3 - 2x) eases from windFrom to windTo with zero slope at both ends.
    const auto s = g.windFrom + (g.windTo - g.windFrom) * x * x * (3.0f - 2.0f * x);
    // The centre rises 2.6 octaves per unit of s: s = 0.5 gives 280 x 2^1.3, about 689 Hz. It is
    // capped at 0.45 of the rate, so the tangent below stays finite.
    const auto f = std::min (280.0f * std::pow (2.0f, 2.6f * s), 0.45f * sr);
    // The tangent prewarps the centre for the filter's discrete integrators; the constant added to
    // t sets the damping, and with it the band's width.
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

    // The reset above returns every member to its default. A zero seed is taken as 1, so seeds 0
    // and 1 give the same stream. The two draws set the wind's first sweep.
    rng = seed == 0 ? 1u : seed;
    windFrom = unitDraw (rng);
    windTo = unitDraw (rng);
}

void TextureGenerator::Poles::update (float sr) noexcept
{
    // At a steady rate, this skips six exponentials and two divisions per call.
    if (sr == rate)
        return;

    rate = sr;
    c200 = onePole (200.0f, sr);
    c1500 = onePole (1500.0f, sr);
    c3000 = onePole (3000.0f, sr);
    c4000 = onePole (4000.0f, sr);
    c6000 = onePole (6000.0f, sr);
    c9000 = onePole (9000.0f, sr);
    // Chances are per sample: at 48 kHz, 60 / 48000 = 0.00125, about 60 events a second.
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
    // Counts outside 1..2 are clamped, so only the first one or two entries of generators, lefts
    // and rights are used.
    numGenerators = std::clamp (numGenerators, 1, 2);
    Coefficients k[2];
    for (int g = 0; g < numGenerators; ++g)
        k[g] = coefficientsFor (*generators[g], kind, count);

    const auto n = numGenerators;
    switch (kind)
    {
        case air:        return renderKind<airStep> (generators, n, k, gain, lefts, rights, count);
        case pinkMist:   return renderKind<pinkStep> (generators, n, k, gain, lefts, rights, count);
        case deepRumble: return renderKind<rumbleStep> (generators, n, k, gain, lefts, rights, count);
        case vinylDust:  return renderKind<dustStep> (generators, n, k, gain, lefts, rights, count);
        case nightWind:  return renderKind<windStep> (generators, n, k, gain, lefts, rights, count);
        case softRain:   return renderKind<rainStep> (generators, n, k, gain, lefts, rights, count);
        default:         return renderKind<hissStep> (generators, n, k, gain, lefts, rights, count); // "Tape Hiss"
    }
}

std::array<float, textureCount> measureTextureGains()
{
    // Each kind runs 3000 blocks of 32 at 48 kHz from seed 99, about 2 s. The first 200 blocks let
    // the filters and the rumble's slow sum settle, and they are left out of the measurement.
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

        // 2800 blocks x 32 samples x 2 channels = 179200 squares.
        const auto meanSquare = squares / ((blocks - skipped) * block * 2);
        // Each kind is scaled to an RMS of 0.128. The 1e-9 floor keeps a silent kind at a finite
        // gain: 0.128 / 3.16e-5, about 4048.
        gains[(size_t) i] = (float) (0.128 / std::sqrt (std::max (meanSquare, 1.0e-9)));
    }
    return gains;
}

float textureGain (int index)
{
    // The table is built on the first call, which renders every kind in full; later calls only
    // index it, with out-of-range indices taking the nearest end.
    static const auto gains = measureTextureGains();
    return gains[(size_t) std::clamp (index, 0, textureCount - 1)];
}

int builtInCount (bool isTexture)
{
    // Textures and waves are separate lists; this count sets the clamp in builtInName.
    return isTexture ? textureCount : (int) waveRecipes().size();
}

juce::String builtInName (bool isTexture, int index)
{
    // The index is clamped into the chosen list, so any int names an entry.
    const auto i = (size_t) std::clamp (index, 0, builtInCount (isTexture) - 1);
    return isTexture ? textureNames()[i] : juce::String (waveRecipes()[i].name);
}

} // namespace halvane
