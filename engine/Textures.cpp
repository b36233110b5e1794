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

/** Coefficients fixed for one render call, so no transcendental runs per sample. */
struct BlockCoefficients
{
    float c200, c1500, c3000, c4000, c6000, c9000;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
};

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

void TextureGenerator::render (int kind, float gain, float* left, float* right, int count) noexcept
{
    const auto sr = sampleRate;
    BlockCoefficients k { onePole (200.0f, sr), onePole (1500.0f, sr), onePole (3000.0f, sr),
                          onePole (4000.0f, sr), onePole (6000.0f, sr), onePole (9000.0f, sr) };

    if (kind == nightWind)
    {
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
        k.a1 = 1.0f / (1.0f + g * (g + 0.45454544f));
        k.a2 = g * k.a1;
        k.a3 = g * k.a2;
    }

    float* out[2] = { left, right };
    for (int n = 0; n < count; ++n)
    {
        for (int c = 0; c < 2; ++c)
        {
            const auto w = signedDraw (rng);
            auto& low = lowpass[c];
            float v;

            switch (kind)
            {
                case air:
                    low += (w - low) * k.c4000;
                    v = w - low;
                    break;

                case pinkMist:
                    v = pinkNoise (pink[c], w) * 0.11f;
                    break;

                case deepRumble:
                    rumble[c] = 0.03f * w + 0.997f * rumble[c];
                    low += (rumble[c] - low) * k.c200;
                    v = low;
                    break;

                case vinylDust:
                    low += (w - low) * k.c6000;
                    if (unitDraw (rng) < 60.0f / sr)
                        crackle[c] = impulse (rng, 0.4f);
                    crackle[c] *= 0.82f;
                    v = 0.12f * low + crackle[c];
                    break;

                case nightWind:
                {
                    auto& ic1 = windBand[c][0];
                    auto& ic2 = windBand[c][1];
                    const auto bp = k.a1 * ic1 + k.a2 * (w - ic2);
                    const auto lp = ic2 + k.a2 * ic1 + k.a3 * (w - ic2);
                    ic1 = 2.0f * bp - ic1;
                    ic2 = 2.0f * lp - ic2;
                    v = bp;
                    break;
                }

                case softRain:
                    if (unitDraw (rng) < 180.0f / sr)
                        drop[c] = impulse (rng, 0.3f);
                    drop[c] *= 0.93f;
                    rainLow[c] += (drop[c] - rainLow[c]) * k.c3000;
                    v = pinkNoise (pink[c], w) * 0.11f * 0.35f + (drop[c] - rainLow[c]) * 1.6f;
                    break;

                default: // "Tape Hiss"
                    low += (w - low) * k.c9000;
                    hissLow[c] += (low - hissLow[c]) * k.c1500;
                    v = low - hissLow[c];
                    break;
            }

            out[c][n] = v * gain;
        }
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
