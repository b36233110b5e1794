#include "engine/sources/Textures.h"

#include "engine/sources/BuiltInWaves.h"
#include "engine/sources/TextureKernel.h"
#include "engine/dsp/simd/FloatLanes.h"
#include "engine/dsp/Xorshift.h"
#include "engine/dsp/simd/Width.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace halvane
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;

float onePole (float hz, float sampleRate) noexcept
{
    return 1.0f - std::exp (-twoPi * hz / sampleRate);
}

// The textures were voiced at 48 kHz, where some of their constants are set per sample.
constexpr float voicedRate = 48000.0f;

/** A factor applied once per sample at 48 kHz, for a sample at another rate: the same change per
    second. Exactly the factor at 48 kHz. */
float perSampleAt (float factor, float sampleRate) noexcept
{
    return std::pow (factor, voicedRate / sampleRate);
}

/** The one-pole factor at a rate whose low-pass has the power gain `gain` at f and passes 0 Hz
    whole. A gain above 1 gives a factor above 1: a pole on the negative side, which lifts the top. */
float onePoleWithGainAt (double gain, float f, float sampleRate) noexcept
{
    // gain = c^2 / (c^2 + 4 q s^2) with q = 1 - c and s = sin (pi f / sr): k (1 - q)^2 = q for
    // k = (1 / gain - 1) / (4 s^2), whose root below 1 is the pole.
    const auto s = std::sin (0.5 * (double) twoPi * f / sampleRate);
    // A lift of more than a pole at -0.4 gives is not asked for; it would also leave no root.
    const auto k = std::max ((1.0 / gain - 1.0) / (4.0 * s * s), -0.2);
    if (std::abs (k) < 1.0e-12)
        return 1.0f;
    return (float) (1.0 - ((2.0 * k + 1.0) - std::sqrt (4.0 * k + 1.0)) / (2.0 * k));
}

/** Where the low-passes at other rates are matched to those of 48 kHz: in the top octave of the
    audible band, where they leave the noise its colour, or lower at rates that do not reach it. */
float matchingFrequency (float sampleRate) noexcept
{
    return std::min (15000.0f, 0.3f * sampleRate);
}

/** The one-pole factor at a rate whose low-pass matches the 48 kHz one of the same corner at the
    matching frequency: at 48 kHz a one-pole keeps more of the top of the band than a plain
    one-pole at a higher rate would. Exactly onePole (hz, 48000) at 48 kHz. */
float matchedOnePole (float hz, float sampleRate) noexcept
{
    if (sampleRate == voicedRate)
        return onePole (hz, sampleRate);

    const auto f = matchingFrequency (sampleRate);
    const auto c = (double) onePole (hz, voicedRate);
    const auto s = std::sin (0.5 * (double) twoPi * f / voicedRate);
    return onePoleWithGainAt (c * c / (c * c + 4.0 * (1.0 - c) * s * s), f, sampleRate);
}

/** The one-pole factor that gives "Night Wind" at a rate the top of its band-pass's upper skirt at
    48 kHz: there a band-pass of this form falls away more steeply towards the top of the band, by
    (pi f / 48000) / tan (pi f / 48000) against (pi f / sr) / tan (pi f / sr). 1 at 48 kHz. */
float windTopPole (float sampleRate) noexcept
{
    if (sampleRate == voicedRate)
        return 1.0f;

    const auto f = matchingFrequency (sampleRate);
    const auto fall = [f] (double rate) {
        const auto x = 0.5 * (double) twoPi * f / rate;
        return x / std::tan (x);
    };
    const auto ratio = fall (voicedRate) / fall (sampleRate);
    return onePoleWithGainAt (ratio * ratio, f, sampleRate);
}

/** The level at which noise less its one-pole low-pass at hz keeps, well above hz, the share of
    the noise it keeps at 48 kHz: sqrt (1 - c) of it, c being the factor per sample, which is
    less at a lower rate. Exactly 1 at 48 kHz. */
float plateauScale (float hz, float sampleRate) noexcept
{
    return std::sqrt ((1.0f - onePole (hz, voicedRate)) / (1.0f - onePole (hz, sampleRate)));
}

/** The widest loop this processor runs, chosen before playing. */
std::atomic<textureKernel::GeneratorRenderer> generatorRenderer { textureKernel::renderGeneratorsNarrow };
std::atomic<int> generatorLanes { FloatLanes::count };

} // namespace

namespace textureKernel
{

float randomImpulse (uint32_t& rng, float floor) noexcept
{
    const auto sign = signedDraw (rng);
    const auto amplitude = floor + (1.0f - floor) * unitDraw (rng);
    return amplitude * sign;
}

void moveWind (TextureGenerator& g, int count, Coefficients& k) noexcept
{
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
}

void renderGeneratorsNarrow (int kind, TextureGenerator* const* generators, int numGenerators,
                             const Coefficients* k, float gain, float* const* lefts,
                             float* const* rights, int count) noexcept
{
    renderGenerators<FloatLanes> (kind, generators, numGenerators, k, gain, lefts, rights, count);
}

} // namespace textureKernel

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
    c6000 = matchedOnePole (6000.0f, sr);
    c9000 = matchedOnePole (9000.0f, sr);
    crackleChance = 60.0f / sr;
    dropChance = 180.0f / sr;

    noiseScale = std::sqrt (sr / voicedRate);
    rumbleKeep = perSampleAt (0.997f, sr);
    rumbleFeed = 0.03f * voicedRate / sr; // its gain, in time, for a white draw of any rate
    crackleKeep = perSampleAt (0.82f, sr);
    dropKeep = perSampleAt (0.93f, sr);
    airScale = plateauScale (4000.0f, sr);
    hissScale = plateauScale (1500.0f, sr);
    rainScale = plateauScale (3000.0f, sr);
    windKeep = 1.0f - windTopPole (sr);
}

void TextureGenerator::render (int kind, float gain, float* left, float* right, int count) noexcept
{
    auto* self = this;
    renderTogether (&self, 1, kind, gain, &left, &right, count);
}

void TextureGenerator::renderTogether (TextureGenerator* const* generators, int numGenerators, int kind, float gain,
                                       float* const* lefts, float* const* rights, int count) noexcept
{
    numGenerators = std::clamp (numGenerators, 1, maxTogether);
    textureKernel::Coefficients k[maxTogether];
    for (int g = 0; g < numGenerators; ++g)
        textureKernel::makeCoefficients (*generators[g], kind, count, k[g]);

    const auto render = generatorRenderer.load (std::memory_order_relaxed);
    const auto lanes = generatorLanes.load (std::memory_order_relaxed);
    for (int first = 0; first < numGenerators; first += lanes)
        render (kind, generators + first, std::min (lanes, numGenerators - first), k + first, gain,
                lefts + first, rights + first, count);
}

void prepareTextures()
{
    generatorRenderer = simd::ofWidest (textureKernel::renderGeneratorsNarrow, textureKernel::renderGeneratorsWide);
    generatorLanes = simd::ofWidest ((int) FloatLanes::count, TextureGenerator::maxTogether);
    textureGain (0);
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
