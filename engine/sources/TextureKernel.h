#pragma once

#include "engine/sources/Textures.h"
#include "engine/dsp/simd/FloatLanes.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <type_traits>

// The sample loops of the built-in textures, one generator in each lane, so that several voices'
// textures run side by side: a vector kernel written once on the lanes of engine/dsp/simd and
// built in Textures.cpp and TextureKernelWide.cpp (see its README).
namespace halvane::textureKernel
{

enum Kind { air, pinkMist, deepRumble, vinylDust, nightWind, softRain };

/** The white draws reach the sample loops in steps of this size, as whole numbers from -2^23 to
    2^23 - 1: each is signedDraw's value times 2^23, exactly. Every use of a draw is a product
    with a factor, and a factor times drawStep is exact, so that each product is the very float
    the draw in [-1, 1) would give, for two operations less per draw. */
constexpr float drawStep = 1.0f / 8388608.0f;

/** What one render call reads but does not change: the one-pole factors, the event chances
    and the band-pass coefficients of "Night Wind". */
struct Coefficients
{
    const TextureGenerator::Poles* poles = nullptr; // the generator's own, read where they lie
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
};

/** A random impulse of amplitude floor..1 and random sign, drawn from the next two steps (the
    sign first: the order of the draws is part of the sound). Events are rare: both widths call
    the one copy, built for every processor, in Textures.cpp. */
float randomImpulse (uint32_t& rng, float floor) noexcept;

/** Values of up to Lanes::count generators; the lanes past the last repeat it. */
template <typename Lanes, typename Field>
forcedinline Lanes gatherGenerators (int numGenerators, Field field) noexcept
{
    return Lanes::fromEach ([&] (int g) { return field (simd::fewer (g, numGenerators - 1)); });
}

/** Runs of eight values of up to Lanes::count generators, one Lanes for each of the eight, a
    block of Lanes::count values at a time. */
template <typename Lanes, typename Run>
forcedinline void gatherRuns (int numGenerators, Run runOf, Lanes* out) noexcept
{
    for (int first = 0; first < 8; first += Lanes::count)
    {
        auto* block = out + first;
        for (int g = 0; g < Lanes::count; ++g)
            block[g] = Lanes::load (runOf (simd::fewer (g, numGenerators - 1)) + first);
        transpose (block);
    }
}

/** And back, turning in the Lanes in place: a copy of them, which the compiler would make in
    halves, would keep the transpose's whole-register reads waiting for both halves to land. */
template <typename Lanes, typename Run>
forcedinline void scatterRuns (int numGenerators, Run runOf, Lanes* in) noexcept
{
    for (int first = 0; first < 8; first += Lanes::count)
    {
        auto* block = in + first;
        transpose (block);
        for (int g = 0; g < numGenerators; ++g)
            Lanes::store (runOf (g) + first, block[g]);
    }
}

/** Rows of samples, one lane per generator, into each of n generators' outputs: Lanes::count rows
    at a time turn into as many samples of each generator. */
template <typename Lanes, int n>
forcedinline void storeColumns (const float (*rows)[Lanes::count], float* const* outs, int offset, int length) noexcept
{
    constexpr int count = Lanes::count;
    int i = 0;
    for (; i + count <= length; i += count)
    {
        Lanes r[count];
        for (int k = 0; k < count; ++k)
            r[k] = Lanes::loadAligned (rows[i + k]);
        transpose (r);
        for (int g = 0; g < n; ++g)
            Lanes::store (outs[g] + offset + i, r[g]);
    }

    for (int g = 0; g < n; ++g)
        for (int k = i; k < length; ++k)
            outs[g][offset + k] = rows[k][g];
}

/** As unitDraw, of each lane's state: the top 24 bits, which convert exactly as a signed number. */
template <typename Lanes>
forcedinline Lanes unitDraws (typename Lanes::Int states) noexcept
{
    return (states >> 8).toFloat() * Lanes (1.0f / 16777216.0f);
}

/** As signedDraw, in steps of drawStep: the top 24 bits less 2^23, which the top bit flipped and
    shifted in as the sign gives. */
template <typename Lanes>
forcedinline Lanes signedStepDraws (typename Lanes::Int states) noexcept
{
    using Int = typename Lanes::Int;
    return shiftRightSigned (states ^ Int ((uint32_t) INT32_MIN), 8).toFloat();
}

/** The random states of n generators in the lanes, stepped together as nextRandom steps each:
    unit draws as unitDraw draws, signed ones as signedDraw draws in steps of drawStep. Lanes past
    the last generator repeat it. */
template <typename Lanes, int n>
struct Draws
{
    using Int = typename Lanes::Int;
    Int states;

    explicit Draws (TextureGenerator* const* generators) noexcept
        : states (Int::fromEach ([generators] (int g) { return generators[simd::fewer (g, n - 1)]->rng; }))
    {
    }

    void saveTo (TextureGenerator* const* generators) const noexcept
    {
        alignas (32) uint32_t values[Lanes::count];
        Int::storeAligned (values, states);
        for (int g = 0; g < n; ++g)
            generators[g]->rng = values[g];
    }

    template <typename Function>
    void forEachState (Function&& function) noexcept
    {
        alignas (32) uint32_t values[Lanes::count];
        Int::storeAligned (values, states);
        for (int g = 0; g < n; ++g)
            function (g, values[g]);
        for (int g = n; g < Lanes::count; ++g)
            values[g] = values[n - 1];
        states = Int::loadAligned (values);
    }

    Lanes unit() noexcept
    {
        advance();
        return unitDraws<Lanes> (states);
    }

    Lanes signedSteps() noexcept
    {
        advance();
        return signedStepDraws<Lanes> (states);
    }

private:
    void advance() noexcept
    {
        states = states ^ (states << 13);
        states = states ^ (states >> 17);
        states = states ^ (states << 5);
    }
};

/** In the lanes whose next draw falls below chance, a random impulse; elsewhere current. Events
    are rare, so the impulses are drawn one generator at a time. */
template <typename Lanes, typename Random>
Lanes impulseBelow (Lanes chance, Random& rng, float floor, Lanes current) noexcept
{
    const auto fires = lanesBelow (rng.unit(), chance);
    if (fires == 0)
        return current;

    alignas (32) float values[Lanes::count];
    Lanes::storeAligned (values, current);
    rng.forEachState ([&] (int g, uint32_t& state)
    {
        if ((fires >> g) & 1)
            values[g] = randomImpulse (state, floor);
    });
    return Lanes::loadAligned (values);
}

/** The coefficients a texture kind reads; the others are not gathered. */
enum Needs : unsigned
{
    needs200 = 1u << 0,
    needs1500 = 1u << 1,
    needs3000 = 1u << 2,
    needs4000 = 1u << 3,
    needs6000 = 1u << 4,
    needs9000 = 1u << 5,
    needsCrackles = 1u << 6,
    needsDrops = 1u << 7,
    needsBand = 1u << 8,
    needsNoiseScale = 1u << 9,
    needsRumble = 1u << 10,
};

/** The coefficients of each generator, one per lane: those a kind needs. */
template <typename Lanes, unsigned needs>
struct LaneCoefficients
{
    using F = Lanes;
    F c200 {}, c1500 {}, c3000 {}, c4000 {}, c6000 {}, c9000 {}, crackleChance {}, dropChance {}, a1 {}, a2 {}, a3 {};
    F noiseScale {}, rumbleKeep {}, rumbleFeed {}, crackleKeep {}, dropKeep {}, airScale {}, hissScale {}, rainScale {}, windKeep {};

    forcedinline LaneCoefficients (const Coefficients* k, int n) noexcept
    {
        const auto load = [=] (unsigned need, F& to, auto field)
        {
            if (needs & need)
                to = gatherGenerators<Lanes> (n, [=] (int g) { return field (k[g]); });
        };
        load (needs200, c200, [] (const Coefficients& c) { return c.poles->c200; });
        load (needs1500, c1500, [] (const Coefficients& c) { return c.poles->c1500; });
        load (needs3000, c3000, [] (const Coefficients& c) { return c.poles->c3000; });
        load (needs4000, c4000, [] (const Coefficients& c) { return c.poles->c4000; });
        load (needs6000, c6000, [] (const Coefficients& c) { return c.poles->c6000; });
        load (needs9000, c9000, [] (const Coefficients& c) { return c.poles->c9000; });
        load (needsCrackles, crackleChance, [] (const Coefficients& c) { return c.poles->crackleChance; });
        load (needsDrops, dropChance, [] (const Coefficients& c) { return c.poles->dropChance; });
        load (needsBand, a1, [] (const Coefficients& c) { return c.a1; });
        load (needsBand, a2, [] (const Coefficients& c) { return c.a2; });
        load (needsBand, a3, [] (const Coefficients& c) { return c.a3; });
        load (needsNoiseScale, noiseScale, [] (const Coefficients& c) { return c.poles->noiseScale * drawStep; });
        load (needsRumble, rumbleKeep, [] (const Coefficients& c) { return c.poles->rumbleKeep; });
        load (needsRumble, rumbleFeed, [] (const Coefficients& c) { return c.poles->rumbleFeed; });
        load (needsCrackles, crackleKeep, [] (const Coefficients& c) { return c.poles->crackleKeep; });
        load (needsDrops, dropKeep, [] (const Coefficients& c) { return c.poles->dropKeep; });
        load (needs4000, airScale, [] (const Coefficients& c) { return c.poles->airScale; });
        load (needs1500, hissScale, [] (const Coefficients& c) { return c.poles->hissScale; });
        load (needs3000, rainScale, [] (const Coefficients& c) { return c.poles->rainScale; });
        load (needsBand, windKeep, [] (const Coefficients& c) { return c.poles->windKeep; });
    }
};

/** The states a texture kind runs on; the others are neither read nor written. */
enum States : unsigned
{
    pinkStates = 1u << 0,
    rumbleState = 1u << 1,
    lowpassState = 1u << 2,
    hissLowState = 1u << 3,
    rainLowState = 1u << 4,
    crackleState = 1u << 5,
    dropState = 1u << 6,
    bandStates = 1u << 7,
};

/** One channel's states of the generators as plain locals, so that a sample loop keeps them in
    registers: those of the states given. */
template <typename Lanes, unsigned states>
struct Channel
{
    using F = Lanes;
    F pink[8] {}; // the eighth is the spare, moved along unchanged
    F rumble {}, lowpass {}, hissLow {}, rainLow {}, crackle {}, drop {}, ic1 {}, ic2 {}, windTop {};

    forcedinline Channel (TextureGenerator* const* gs, int n, int c) noexcept
    {
        const auto load = [=] (unsigned state, F& to, auto field)
        {
            if (states & state)
                to = gatherGenerators<Lanes> (n, [=] (int g) { return field (*gs[g]); });
        };

        if (states & pinkStates)
            gatherRuns (n, [=] (int g) { return gs[g]->pink[c]; }, pink);
        load (rumbleState, rumble, [=] (const TextureGenerator& g) { return g.rumble[c]; });
        load (lowpassState, lowpass, [=] (const TextureGenerator& g) { return g.lowpass[c]; });
        load (hissLowState, hissLow, [=] (const TextureGenerator& g) { return g.hissLow[c]; });
        load (rainLowState, rainLow, [=] (const TextureGenerator& g) { return g.rainLow[c]; });
        load (crackleState, crackle, [=] (const TextureGenerator& g) { return g.crackle[c]; });
        load (dropState, drop, [=] (const TextureGenerator& g) { return g.drop[c]; });
        load (bandStates, ic1, [=] (const TextureGenerator& g) { return g.windBand[c][0]; });
        load (bandStates, ic2, [=] (const TextureGenerator& g) { return g.windBand[c][1]; });
        load (bandStates, windTop, [=] (const TextureGenerator& g) { return g.windTop[c]; });
    }

    /** The last use of the channel: its pink states may be left turned. */
    forcedinline void saveTo (TextureGenerator* const* gs, int n, int c) noexcept
    {
        const auto save = [=] (unsigned state, F from, auto field)
        {
            if (! (states & state))
                return;
            alignas (32) float values[Lanes::count];
            Lanes::storeAligned (values, from);
            for (int g = 0; g < n; ++g)
                field (*gs[g]) = values[g];
        };

        if (states & pinkStates)
            scatterRuns (n, [=] (int g) { return gs[g]->pink[c]; }, pink);
        save (rumbleState, rumble, [=] (TextureGenerator& g) -> float& { return g.rumble[c]; });
        save (lowpassState, lowpass, [=] (TextureGenerator& g) -> float& { return g.lowpass[c]; });
        save (hissLowState, hissLow, [=] (TextureGenerator& g) -> float& { return g.hissLow[c]; });
        save (rainLowState, rainLow, [=] (TextureGenerator& g) -> float& { return g.rainLow[c]; });
        save (crackleState, crackle, [=] (TextureGenerator& g) -> float& { return g.crackle[c]; });
        save (dropState, drop, [=] (TextureGenerator& g) -> float& { return g.drop[c]; });
        save (bandStates, ic1, [=] (TextureGenerator& g) -> float& { return g.windBand[c][0]; });
        save (bandStates, ic2, [=] (TextureGenerator& g) -> float& { return g.windBand[c][1]; });
        save (bandStates, windTop, [=] (TextureGenerator& g) -> float& { return g.windTop[c]; });
    }
};

/** Paul Kellet's refined pink filter over one channel's seven states, from a white draw in steps.
    Its poles are set per sample, so that at another rate its slope moves along the octaves; but a
    pink slope has the same power in every octave, and white noise of the same power in every
    sample, so in the band a listener hears it keeps its level and colour. */
template <typename F>
forcedinline F pinkNoise (F* b, F w) noexcept
{
    // The fused step is the one on each state's chain from sample to sample; the draw's product
    // is ready beside it. The sixth takes the draw's product with its factor negated, which is
    // the same float as the product negated.
    b[0] = mulAdd (F (0.99886f), b[0], F (0.0555179f * drawStep) * w);
    b[1] = mulAdd (F (0.99332f), b[1], F (0.0750759f * drawStep) * w);
    b[2] = mulAdd (F (0.969f), b[2], F (0.153852f * drawStep) * w);
    b[3] = mulAdd (F (0.8665f), b[3], F (0.3104856f * drawStep) * w);
    b[4] = mulAdd (F (0.55f), b[4], F (0.5329522f * drawStep) * w);
    b[5] = mulAdd (F (-0.7616f), b[5], F (-0.016898f * drawStep) * w);
    const auto pink = mulAdd (F (0.5362f * drawStep), w, b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6]);
    b[6] = F (0.115926f * drawStep) * w;
    return pink;
}

// One texture kind's sample of a channel from the white draw w (in steps), with the states it
// runs on; the random events draw further values from rng. The noises of fixed bands take the
// white draw at the scale that gives them the same power per hertz at any rate (the pink one keeps
// its octaves without it); those made by taking a low-pass away keep, above it, the level they
// have at 48 kHz.
template <typename Lanes, typename Random>
struct Steps
{
    using F = Lanes;
    template <unsigned states>
    using State = Channel<Lanes, states>;
    template <unsigned needs>
    using K = LaneCoefficients<Lanes, needs>;

    static constexpr unsigned airStates = lowpassState, airNeeds = needs4000 | needsNoiseScale;
    static forcedinline F air (State<airStates>& s, F w, Random&, const K<airNeeds>& k) noexcept
    {
        w = w * k.noiseScale;
        s.lowpass = mulAdd (w - s.lowpass, k.c4000, s.lowpass);
        return (w - s.lowpass) * k.airScale;
    }

    static constexpr unsigned pinkMistStates = pinkStates, pinkMistNeeds = 0;
    static forcedinline F pink (State<pinkMistStates>& s, F w, Random&, const K<pinkMistNeeds>&) noexcept
    {
        return pinkNoise (s.pink, w) * 0.11f;
    }

    static constexpr unsigned rumbleStates = rumbleState | lowpassState, rumbleNeeds = needs200 | needsNoiseScale | needsRumble;
    static forcedinline F rumble (State<rumbleStates>& s, F w, Random&, const K<rumbleNeeds>& k) noexcept
    {
        s.rumble = mulAdd (k.rumbleKeep, s.rumble, k.rumbleFeed * (w * k.noiseScale));
        s.lowpass = mulAdd (s.rumble - s.lowpass, k.c200, s.lowpass);
        return s.lowpass;
    }

    static constexpr unsigned dustStates = lowpassState | crackleState, dustNeeds = needs6000 | needsCrackles | needsNoiseScale;
    static forcedinline F dust (State<dustStates>& s, F w, Random& rng, const K<dustNeeds>& k) noexcept
    {
        s.lowpass = mulAdd (w * k.noiseScale - s.lowpass, k.c6000, s.lowpass);
        s.crackle = impulseBelow<Lanes> (k.crackleChance, rng, 0.4f, s.crackle);
        s.crackle *= k.crackleKeep;
        return mulAdd (F (0.12f), s.lowpass, s.crackle);
    }

    static constexpr unsigned windStates = bandStates, windNeeds = needsBand | needsNoiseScale;
    static forcedinline F wind (State<windStates>& s, F w, Random&, const K<windNeeds>& k) noexcept
    {
        w = w * k.noiseScale;
        const auto bp = mulAdd (k.a1, s.ic1, k.a2 * (w - s.ic2));
        const auto lp = mulAdd (k.a3, w - s.ic2, mulAdd (k.a2, s.ic1, s.ic2));
        s.ic1 = 2.0f * bp - s.ic1;
        s.ic2 = 2.0f * lp - s.ic2;
        // Kept as the band-pass plus what it keeps of the difference, so that keeping none (at
        // 48 kHz) passes the band-pass exactly.
        s.windTop = mulAdd (s.windTop - bp, k.windKeep, bp);
        return s.windTop;
    }

    static constexpr unsigned rainStates = dropState | rainLowState | pinkStates, rainNeeds = needsDrops | needs3000;
    static forcedinline F rain (State<rainStates>& s, F w, Random& rng, const K<rainNeeds>& k) noexcept
    {
        s.drop = impulseBelow<Lanes> (k.dropChance, rng, 0.3f, s.drop);
        s.drop *= k.dropKeep;
        s.rainLow = mulAdd (s.drop - s.rainLow, k.c3000, s.rainLow);
        return mulAdd (s.drop - s.rainLow, 1.6f * k.rainScale, pinkNoise (s.pink, w) * 0.11f * 0.35f);
    }

    static constexpr unsigned hissStates = lowpassState | hissLowState, hissNeeds = needs9000 | needs1500 | needsNoiseScale;
    static forcedinline F hiss (State<hissStates>& s, F w, Random&, const K<hissNeeds>& k) noexcept
    {
        s.lowpass = mulAdd (w * k.noiseScale - s.lowpass, k.c9000, s.lowpass);
        s.hissLow = mulAdd (s.lowpass - s.hissLow, k.c1500, s.hissLow);
        return (s.lowpass - s.hissLow) * k.hissScale;
    }
};

/** The sample loop of one kind, chosen once per call, over n generators in the lanes of one set
    of registers; each one's left and right draw in turn. */
template <typename Lanes, int n, unsigned states, unsigned needs, typename Step>
void renderKind (Step step, TextureGenerator* const* generators, const Coefficients* k, float gain,
                 float* const* lefts, float* const* rights, int count) noexcept
{
    constexpr int chunk = 32;
    const LaneCoefficients<Lanes, needs> lanes (k, n);
    Channel<Lanes, states> l (generators, n, 0), r (generators, n, 1);
    Draws<Lanes, n> rng (generators);
    const Lanes gains (gain);

    for (int done = 0; done < count; done += chunk)
    {
        const auto length = simd::fewer (count - done, chunk);
        alignas (32) float outLeft[chunk][Lanes::count], outRight[chunk][Lanes::count];

        for (int i = 0; i < length; ++i)
        {
            const auto wl = rng.signedSteps();
            Lanes::storeAligned (outLeft[i], step (l, wl, rng, lanes) * gains);
            const auto wr = rng.signedSteps();
            Lanes::storeAligned (outRight[i], step (r, wr, rng, lanes) * gains);
        }

        storeColumns<Lanes, n> (outLeft, lefts, done, length);
        storeColumns<Lanes, n> (outRight, rights, done, length);
    }

    rng.saveTo (generators);
    l.saveTo (generators, n, 0);
    r.saveTo (generators, n, 1);
}

template <typename Lanes, int n>
void renderKindOf (int kind, TextureGenerator* const* generators, const Coefficients* k, float gain,
                   float* const* lefts, float* const* rights, int count) noexcept
{
    using S = Steps<Lanes, Draws<Lanes, n>>;
    const auto render = [&] (auto states, auto needs, auto step)
    {
        renderKind<Lanes, n, decltype (states)::value, decltype (needs)::value> (step, generators, k, gain, lefts, rights, count);
    };

    // Each step in a lambda of its own type, so that the sample loop is compiled around it.
    switch (kind)
    {
        case air:        return render (std::integral_constant<unsigned, S::airStates>(), std::integral_constant<unsigned, S::airNeeds>(), [] (auto& s, auto w, auto& rng, const auto& c) { return S::air (s, w, rng, c); });
        case pinkMist:   return render (std::integral_constant<unsigned, S::pinkMistStates>(), std::integral_constant<unsigned, S::pinkMistNeeds>(), [] (auto& s, auto w, auto& rng, const auto& c) { return S::pink (s, w, rng, c); });
        case deepRumble: return render (std::integral_constant<unsigned, S::rumbleStates>(), std::integral_constant<unsigned, S::rumbleNeeds>(), [] (auto& s, auto w, auto& rng, const auto& c) { return S::rumble (s, w, rng, c); });
        case vinylDust:  return render (std::integral_constant<unsigned, S::dustStates>(), std::integral_constant<unsigned, S::dustNeeds>(), [] (auto& s, auto w, auto& rng, const auto& c) { return S::dust (s, w, rng, c); });
        case nightWind:  return render (std::integral_constant<unsigned, S::windStates>(), std::integral_constant<unsigned, S::windNeeds>(), [] (auto& s, auto w, auto& rng, const auto& c) { return S::wind (s, w, rng, c); });
        case softRain:   return render (std::integral_constant<unsigned, S::rainStates>(), std::integral_constant<unsigned, S::rainNeeds>(), [] (auto& s, auto w, auto& rng, const auto& c) { return S::rain (s, w, rng, c); });
        default:         return render (std::integral_constant<unsigned, S::hissStates>(), std::integral_constant<unsigned, S::hissNeeds>(), [] (auto& s, auto w, auto& rng, const auto& c) { return S::hiss (s, w, rng, c); }); // "Tape Hiss"
    }
}

/** Renders kind for 1 .. Lanes::count generators at once. */
template <typename Lanes>
void renderGenerators (int kind, TextureGenerator* const* generators, int numGenerators, const Coefficients* k,
                       float gain, float* const* lefts, float* const* rights, int count) noexcept
{
    const auto render = [&] (auto n) { renderKindOf<Lanes, decltype (n)::value> (kind, generators, k, gain, lefts, rights, count); };

    if constexpr (Lanes::count > 4)
    {
        switch (numGenerators)
        {
            case 5:  return render (std::integral_constant<int, 5>());
            case 6:  return render (std::integral_constant<int, 6>());
            case 7:  return render (std::integral_constant<int, 7>());
            case 8:  return render (std::integral_constant<int, 8>());
            default: break;
        }
    }

    switch (numGenerators)
    {
        case 1:  return render (std::integral_constant<int, 1>());
        case 2:  return render (std::integral_constant<int, 2>());
        case 3:  return render (std::integral_constant<int, 3>());
        default: return render (std::integral_constant<int, 4>());
    }
}

/** Moves "Night Wind"'s slow modulator on by a call of count samples and sets in k the band-pass
    it sweeps. */
void moveWind (TextureGenerator& generator, int count, Coefficients& k) noexcept;

/** Makes in k what one render call of a kind reads, once per call: it moves "Night Wind"'s slow
    modulator on by the call's length. In place, so that the loop reads no copy just written.
    Inline, and the wind apart: every voice's texture asks it every sub-block, and a call of the
    whole would cost them more than the few steps of the other kinds. */
inline void makeCoefficients (TextureGenerator& generator, int kind, int count, Coefficients& k) noexcept
{
    generator.poles.update (generator.sampleRate);
    k.poles = &generator.poles;

    if (kind == nightWind)
        moveWind (generator, count, k);
}

/** The loop of one width: renders kind for numGenerators (up to its lanes) generators. */
using GeneratorRenderer = void (*) (int kind, TextureGenerator* const* generators, int numGenerators,
                                    const Coefficients* k, float gain, float* const* lefts, float* const* rights,
                                    int count) noexcept;

/** Four lanes in SSE2, which every processor the instrument runs on has. */
void renderGeneratorsNarrow (int kind, TextureGenerator* const* generators, int numGenerators, const Coefficients* k,
                             float gain, float* const* lefts, float* const* rights, int count) noexcept;

/** Eight lanes in AVX2: call it only where the processor has it. */
void renderGeneratorsWide (int kind, TextureGenerator* const* generators, int numGenerators, const Coefficients* k,
                           float gain, float* const* lefts, float* const* rights, int count) noexcept;

} // namespace halvane::textureKernel
