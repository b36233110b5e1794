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

enum Kind { air, pinkMist, deepRumble, vinylDust, nightWind, softRain };

float onePole (float hz, float sampleRate) noexcept
{
    return 1.0f - std::exp (-twoPi * hz / sampleRate);
}

/** Paul Kellet's refined pink filter over one channel's seven states. */
float pinkNoise (float* b, float w) noexcept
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

/** The band-pass coefficients of "Night Wind" for one render call. */
struct WindBand
{
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
};

/** One texture kind's sample for channel c from the white draw w, advancing the generator's
    state (and, for the random events, its random state). */
using KindStep = float (*) (TextureGenerator&, int c, float w, const WindBand&);

float airStep (TextureGenerator& g, int c, float w, const WindBand&)
{
    auto& low = g.lowpass[c];
    low += (w - low) * g.poles.c4000;
    return w - low;
}

float pinkStep (TextureGenerator& g, int c, float w, const WindBand&)
{
    return pinkNoise (g.pink[c], w) * 0.11f;
}

float rumbleStep (TextureGenerator& g, int c, float w, const WindBand&)
{
    g.rumble[c] = 0.03f * w + 0.997f * g.rumble[c];
    auto& low = g.lowpass[c];
    low += (g.rumble[c] - low) * g.poles.c200;
    return low;
}

float dustStep (TextureGenerator& g, int c, float w, const WindBand&)
{
    auto& low = g.lowpass[c];
    low += (w - low) * g.poles.c6000;
    if (unitDraw (g.rng) < g.poles.crackleChance)
        g.crackle[c] = impulse (g.rng, 0.4f);
    g.crackle[c] *= 0.82f;
    return 0.12f * low + g.crackle[c];
}

float windStep (TextureGenerator& g, int c, float w, const WindBand& k)
{
    auto& ic1 = g.windBand[c][0];
    auto& ic2 = g.windBand[c][1];
    const auto bp = k.a1 * ic1 + k.a2 * (w - ic2);
    const auto lp = ic2 + k.a2 * ic1 + k.a3 * (w - ic2);
    ic1 = 2.0f * bp - ic1;
    ic2 = 2.0f * lp - ic2;
    return bp;
}

float rainStep (TextureGenerator& g, int c, float w, const WindBand&)
{
    if (unitDraw (g.rng) < g.poles.dropChance)
        g.drop[c] = impulse (g.rng, 0.3f);
    g.drop[c] *= 0.93f;
    g.rainLow[c] += (g.drop[c] - g.rainLow[c]) * g.poles.c3000;
    return pinkNoise (g.pink[c], w) * 0.11f * 0.35f + (g.drop[c] - g.rainLow[c]) * 1.6f;
}

float hissStep (TextureGenerator& g, int c, float w, const WindBand&)
{
    auto& low = g.lowpass[c];
    low += (w - low) * g.poles.c9000;
    g.hissLow[c] += (low - g.hissLow[c]) * g.poles.c1500;
    return low - g.hissLow[c];
}

/** The sample loop of one kind, chosen once per call. The generator is copied into a local so
    that its states stay in registers across the loop; left and right draw in turn. */
template <KindStep step>
void renderKind (TextureGenerator& generator, const WindBand& band, float gain, float* left, float* right, int count) noexcept
{
    auto g = generator;
    for (int n = 0; n < count; ++n)
    {
        left[n] = step (g, 0, signedDraw (g.rng), band) * gain;
        right[n] = step (g, 1, signedDraw (g.rng), band) * gain;
    }
    generator = g;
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
    poles.update (sampleRate);
    WindBand band;

    if (kind == nightWind)
    {
        const auto sr = sampleRate;
        windPhase += (float) count * 0.12f / sr;
        // A call longer than one modulator period must not leave the phase above 1.
        while (windPhase >= 1.0f)
        {
            windPhase -= 1.0f;
            windFrom = windTo;
            windTo = unitDraw (rng);
        }

        const auto x = windPhase;
        const auto s = windFrom + (windTo - windFrom) * x * x * (3.0f - 2.0f * x);
        const auto f = std::min (280.0f * std::pow (2.0f, 2.6f * s), 0.45f * sr);
        const auto g = std::tan (3.14159265358979f * f / sr);
        band.a1 = 1.0f / (1.0f + g * (g + 0.45454544f));
        band.a2 = g * band.a1;
        band.a3 = g * band.a2;
    }

    switch (kind)
    {
        case air:        return renderKind<airStep> (*this, band, gain, left, right, count);
        case pinkMist:   return renderKind<pinkStep> (*this, band, gain, left, right, count);
        case deepRumble: return renderKind<rumbleStep> (*this, band, gain, left, right, count);
        case vinylDust:  return renderKind<dustStep> (*this, band, gain, left, right, count);
        case nightWind:  return renderKind<windStep> (*this, band, gain, left, right, count);
        case softRain:   return renderKind<rainStep> (*this, band, gain, left, right, count);
        default:         return renderKind<hissStep> (*this, band, gain, left, right, count); // "Tape Hiss"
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
