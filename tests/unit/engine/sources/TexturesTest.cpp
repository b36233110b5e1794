#include "engine/sources/Textures.h"
#include "engine/sources/TextureKernel.h"
#include "engine/dsp/Xorshift.h"
#include "platform/Platform.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/FusedMultiplyAdd.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using halvane::TextureGenerator;

struct Render
{
    std::vector<float> left, right;
};

/** frames of one kind in blocks of 32, the voice's sub-block size. */
Render render (int kind, uint32_t seed, float sampleRate, int frames, float gain = 1.0f)
{
    TextureGenerator generator;
    generator.init (seed, sampleRate);
    Render r { std::vector<float> ((size_t) frames), std::vector<float> ((size_t) frames) };
    for (int offset = 0; offset < frames; offset += 32)
        generator.render (kind, gain, r.left.data() + offset, r.right.data() + offset, std::min (32, frames - offset));
    return r;
}

/** Renders count samples of a kind for a group of generators in one lane width or the other,
    into out: each generator's left and then right samples. */
void renderInLanes (std::vector<TextureGenerator>& generators, int kind, bool wide, float gain, float* out, int count)
{
    const auto group = (int) generators.size();
    std::vector<TextureGenerator*> pointers;
    std::vector<float*> lefts, rights;
    halvane::textureKernel::Coefficients k[TextureGenerator::maxTogether];
    for (int g = 0; g < group; ++g)
    {
        pointers.push_back (&generators[(size_t) g]);
        lefts.push_back (out + 2 * g * count);
        rights.push_back (out + (2 * g + 1) * count);
        halvane::textureKernel::makeCoefficients (generators[(size_t) g], kind, count, k[g]);
    }

    if (wide)
        return halvane::textureKernel::renderGeneratorsWide (kind, pointers.data(), group, k, gain, lefts.data(),
                                                             rights.data(), count);
    for (int first = 0; first < group; first += 4)
        halvane::textureKernel::renderGeneratorsNarrow (kind, pointers.data() + first, std::min (4, group - first),
                                                        k + first, gain, lefts.data() + first, rights.data() + first, count);
}

/** frames of one kind from one generator in the loop of one width, in blocks of 32. */
Render renderIn (bool wide, int kind, uint32_t seed, float sampleRate, int frames, float gain)
{
    std::vector<TextureGenerator> generator (1);
    generator[0].init (seed, sampleRate);
    Render r { std::vector<float> ((size_t) frames), std::vector<float> ((size_t) frames) };
    float out[64];
    for (int offset = 0; offset < frames; offset += 32)
    {
        const auto count = std::min (32, frames - offset);
        renderInLanes (generator, kind, wide, gain, out, count);
        std::copy (out, out + count, r.left.begin() + offset);
        std::copy (out + count, out + 2 * count, r.right.begin() + offset);
    }
    return r;
}

double meanSquare (const Render& r, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < r.left.size(); ++i)
        sum += (double) r.left[i] * r.left[i] + (double) r.right[i] * r.right[i];
    return sum / (2.0 * (double) (r.left.size() - from));
}

TEST (Textures, SeedZeroActsAsOneAndUnknownKindsAreTapeHiss)
{
    for (int kind = 0; kind < halvane::textureCount; ++kind)
    {
        const auto zero = render (kind, 0, 48000.0f, 512);
        const auto one = render (kind, 1, 48000.0f, 512);
        EXPECT_EQ (zero.left, one.left) << kind;
        EXPECT_EQ (zero.right, one.right) << kind;
    }

    const auto hiss = render (6, 5, 44100.0f, 512);
    for (int kind : { 7, -1, 100 })
    {
        const auto other = render (kind, 5, 44100.0f, 512);
        EXPECT_EQ (other.left, hiss.left) << kind;
        EXPECT_EQ (other.right, hiss.right) << kind;
    }
}

TEST (Textures, RenderWritesAndScalesByGain)
{
    const auto plain = render (1, 3, 48000.0f, 64);
    TextureGenerator generator;
    generator.init (3, 48000.0f);
    std::vector<float> left (64, 9.0f), right (64, -9.0f);
    generator.render (1, 0.5f, left.data(), right.data(), 32);
    generator.render (1, 0.5f, left.data() + 32, right.data() + 32, 32);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_FLOAT_EQ (left[i], plain.left[i] * 0.5f) << i;
        ASSERT_FLOAT_EQ (right[i], plain.right[i] * 0.5f) << i;
    }
}

// The loops take the white draws as whole numbers and fold their scale into the factors that
// multiply them: every sample must still be the float the plain formula on signedDraw gives, each
// multiply-add rounded as the width rounds it. The narrow loop rounds the product and the sum;
// the wide one rounds them together, as the processor's fused multiply-add does.
TEST (Textures, SamplesAreThePlainFormulasOnTheSignedDraws)
{
    using MulAdd = float (*) (float, float, float);
    struct Case
    {
        int kind;
        float sampleRate;
        std::function<float (int channel, float white, const TextureGenerator::Poles&, MulAdd)> sample;
    };
    float pink[2][7] {}, lowpass[2] {};
    const Case cases[] = {
        { 1, 48000.0f, [&] (int c, float w, const TextureGenerator::Poles&, MulAdd mulAdd)
          {
              auto* b = pink[c];
              b[0] = mulAdd (0.99886f, b[0], 0.0555179f * w);
              b[1] = mulAdd (0.99332f, b[1], 0.0750759f * w);
              b[2] = mulAdd (0.969f, b[2], 0.153852f * w);
              b[3] = mulAdd (0.8665f, b[3], 0.3104856f * w);
              b[4] = mulAdd (0.55f, b[4], 0.5329522f * w);
              b[5] = mulAdd (-0.7616f, b[5], -0.016898f * w);
              const auto sum = mulAdd (0.5362f, w, b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6]);
              b[6] = 0.115926f * w;
              return sum * 0.11f;
          } },
        { 0, 44100.0f, [&] (int c, float w, const TextureGenerator::Poles& poles, MulAdd mulAdd)
          {
              w = w * poles.noiseScale;
              lowpass[c] = mulAdd (w - lowpass[c], poles.c4000, lowpass[c]);
              return (w - lowpass[c]) * poles.airScale;
          } },
    };

    struct Width
    {
        bool wide;
        MulAdd mulAdd;
    };
    std::vector<Width> widths { { false, [] (float a, float b, float c) { return a * b + c; } } };
    if (platform::hasAVX2AndFMA())
        widths.push_back ({ true, fusedMultiplyAdd });

    constexpr int frames = 4096;
    constexpr float gain = 0.6f;
    for (const auto& width : widths)
        for (const auto& c : cases)
        {
            const auto rendered = renderIn (width.wide, c.kind, 21, c.sampleRate, frames, gain);
            TextureGenerator::Poles poles;
            poles.update (c.sampleRate);
            std::fill (&pink[0][0], &pink[0][0] + 2 * 7, 0.0f);
            std::fill (lowpass, lowpass + 2, 0.0f);
            uint32_t rng = 21;
            halvane::unitDraw (rng); // the two draws init takes for "Night Wind"'s modulator
            halvane::unitDraw (rng);
            const auto where = [&] (int i)
            {
                return (width.wide ? "wide, kind " : "narrow, kind ") + std::to_string (c.kind) + ", frame " + std::to_string (i);
            };
            for (int i = 0; i < frames; ++i)
            {
                const auto left = c.sample (0, halvane::signedDraw (rng), poles, width.mulAdd) * gain;
                const auto right = c.sample (1, halvane::signedDraw (rng), poles, width.mulAdd) * gain;
                ASSERT_EQ (left, rendered.left[(size_t) i]) << where (i);
                ASSERT_EQ (right, rendered.right[(size_t) i]) << where (i);
            }
        }
}

TEST (Textures, CalibratedGainsMakeEveryTextureEquallyLoud)
{
    constexpr float target = 0.128f;
    const auto gains = halvane::measureTextureGains();

    for (int kind = 0; kind < halvane::textureCount; ++kind)
    {
        EXPECT_EQ (halvane::textureGain (kind), gains[(size_t) kind]);

        // The calibration run itself lands on the target exactly...
        const auto calibration = render (kind, 99, 48000.0f, 3000 * 32);
        EXPECT_NEAR (std::sqrt (meanSquare (calibration, 200 * 32)) * gains[(size_t) kind], target, 1.0e-4)
            << halvane::textureNames()[(size_t) kind];

        // ...and another seed at another rate stays within 1.5 dB of it. The
        // wind's constant-Q band wanders over 2.6 octaves and its noise power
        // with it, so it only keeps within a few dB.
        const auto other = render (kind, 4242, 44100.0f, 44100 * 3);
        const auto db = 20.0 * std::log10 (std::sqrt (meanSquare (other, 8000)) * gains[(size_t) kind] / target);
        EXPECT_LT (std::abs (db), kind == 4 ? 4.5 : 1.5) << halvane::textureNames()[(size_t) kind];
    }
}

TEST (Textures, ChannelsDrawAlternateValuesAndAreUncorrelated)
{
    for (int kind : { 0, 3, 6 })
    {
        const auto r = render (kind, 77, 48000.0f, 96000);
        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (size_t i = 0; i < r.left.size(); ++i)
        {
            lr += (double) r.left[i] * r.right[i];
            ll += (double) r.left[i] * r.left[i];
            rr += (double) r.right[i] * r.right[i];
        }
        EXPECT_LT (std::abs (lr / std::sqrt (ll * rr)), 0.05) << kind;
    }
}

/** Count of impulses that start over 10 s at 48 kHz, seen on channel 0. */
int impulseStarts (int kind, float (TextureGenerator::*state)[2], float decay)
{
    TextureGenerator generator;
    generator.init (2024, 48000.0f);
    float left, right;
    int starts = 0;
    for (int i = 0; i < 480000; ++i)
    {
        const auto before = (generator.*state)[0];
        generator.render (kind, 1.0f, &left, &right, 1);
        if ((generator.*state)[0] != before * decay)
            ++starts;
    }
    return starts;
}

TEST (Textures, CracklesAndDropsStartAtTheirRates)
{
    // About 60 crackles and 180 drops per second; the bounds are three standard deviations.
    EXPECT_NEAR (impulseStarts (3, &TextureGenerator::crackle, 0.82f), 600, 75);
    EXPECT_NEAR (impulseStarts (5, &TextureGenerator::drop, 0.93f), 1800, 130);
}

TEST (Textures, NightWindKeepsItsPhaseInRangeOverALongCall)
{
    TextureGenerator generator;
    generator.init (8, 8000.0f);
    std::vector<float> left (200000), right (200000);
    generator.render (4, 1.0f, left.data(), right.data(), (int) left.size());
    EXPECT_GE (generator.windPhase, 0.0f);
    EXPECT_LT (generator.windPhase, 1.0f);
    for (auto v : left)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (Textures, RenderAllocatesNothing)
{
    float left[32], right[32];
    testsupport::AllocationCounter counter;
    for (const auto sampleRate : { 8000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f })
    {
        TextureGenerator generator;
        generator.init (1, sampleRate);
        for (int kind = -1; kind <= 7; ++kind)
        {
            generator.render (kind, halvane::textureGain (kind), left, right, 32);
            for (int i = 0; i < 32; ++i)
                ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << kind << " at " << sampleRate;
        }
    }
    EXPECT_EQ (counter.allocations(), 0u);
}

TEST (Textures, NamesCountsAndGainsClampTheirIndex)
{
    const char* names[] = { "Air", "Pink Mist", "Deep Rumble", "Vinyl Dust", "Night Wind", "Soft Rain", "Tape Hiss" };
    ASSERT_EQ (halvane::textureNames().size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (halvane::textureNames()[(size_t) i], names[i]);

    EXPECT_EQ (halvane::builtInCount (true), 7);
    EXPECT_EQ (halvane::builtInCount (false), 8);
    EXPECT_EQ (halvane::textureGain (-3), halvane::textureGain (0));
    EXPECT_EQ (halvane::textureGain (12), halvane::textureGain (6));

    struct Case { bool isTexture; int index; const char* name; };
    const Case cases[] = { { true, 9, "Tape Hiss" }, { true, -1, "Air" }, { true, 4, "Night Wind" },
                           { false, -2, "Pure Sine" }, { false, 8, "Sub Drone" }, { false, 3, "Hollow Pulse" } };
    for (const auto& c : cases)
        EXPECT_EQ (halvane::builtInName (c.isTexture, c.index), c.name) << c.isTexture << " " << c.index;
}

} // namespace

// Voices render their textures side by side; each must still hear exactly its own generator,
// whatever the group size, the kind, or the chunk lengths the sub-blocks give.
TEST (Textures, RenderingTogetherGivesEachGeneratorItsOwnSamples)
{
    constexpr int frames = 48000;
    const auto inUnevenChunks = [] (auto&& renderChunk)
    {
        constexpr int chunks[] = { 32, 7, 1, 17, 32, 3 };
        for (int offset = 0, c = 0; offset < frames; offset += chunks[c++ % 6])
            renderChunk (offset, std::min (chunks[c % 6], frames - offset));
    };
    const auto seedOf = [] (int voice) { return (uint32_t) (11 + 7 * voice); };

    for (int kind = 0; kind < halvane::textureCount; ++kind)
    {
        // Every group of the narrow lanes, and a full group of the wide ones (every group size of
        // either width is compared with its generators alone below).
        for (const auto group : { 1, 2, 3, 4, TextureGenerator::maxTogether })
        {
            std::vector<TextureGenerator> generators ((size_t) group);
            std::vector<TextureGenerator*> pointers;
            std::vector<Render> together;
            for (int g = 0; g < group; ++g)
            {
                generators[(size_t) g].init (seedOf (g), 48000.0f);
                pointers.push_back (&generators[(size_t) g]);
                together.push_back ({ std::vector<float> (frames), std::vector<float> (frames) });
            }

            std::vector<float*> lefts ((size_t) group), rights ((size_t) group);
            inUnevenChunks ([&] (int offset, int count)
            {
                for (int g = 0; g < group; ++g)
                {
                    lefts[(size_t) g] = together[(size_t) g].left.data() + offset;
                    rights[(size_t) g] = together[(size_t) g].right.data() + offset;
                }
                TextureGenerator::renderTogether (pointers.data(), group, kind, 0.7f, lefts.data(), rights.data(), count);
            });

            for (int g = 0; g < group; ++g)
            {
                TextureGenerator alone;
                alone.init (seedOf (g), 48000.0f);
                Render expected { std::vector<float> (frames), std::vector<float> (frames) };
                inUnevenChunks ([&] (int offset, int count)
                {
                    alone.render (kind, 0.7f, expected.left.data() + offset, expected.right.data() + offset, count);
                });
                const auto where = "kind " + std::to_string (kind) + ", group of " + std::to_string (group)
                                   + ", voice " + std::to_string (g);
                EXPECT_EQ (expected.left, together[(size_t) g].left) << where;
                EXPECT_EQ (expected.right, together[(size_t) g].right) << where;
            }
        }
    }
}

// Each width gives each generator exactly its own samples in any group. The wide loop fuses each
// multiply-add into one rounding where the narrow one rounds twice, so its samples are the narrow
// ones but for rounding: float steps at the signal's size, which the slow leaky states gather
// (the rumble's, the slowest, to about 1.3e-6 of its loudest sample). A wrong gain, lane or state
// misses by orders of magnitude more than the bound.
TEST (Textures, BothLoopWidthsGiveTheSameSamplesButForRounding)
{
    constexpr int count = 29, calls = 300;
    constexpr double bound = 4.0e-6; // of the loudest sample of each generator's run
    std::vector<bool> widths { false };
    if (platform::hasAVX2AndFMA())
        widths.push_back (true);

    for (int kind = 0; kind < halvane::textureCount; ++kind)
        for (int group = 1; group <= TextureGenerator::maxTogether; ++group)
        {
            const auto seedOf = [] (int g) { return (uint32_t) (5 + 13 * g); };
            std::vector<std::vector<TextureGenerator>> together (widths.size(), std::vector<TextureGenerator> ((size_t) group));
            std::vector<std::vector<TextureGenerator>> alone (widths.size() * (size_t) group, std::vector<TextureGenerator> (1));
            for (size_t w = 0; w < widths.size(); ++w)
                for (int g = 0; g < group; ++g)
                {
                    together[w][(size_t) g].init (seedOf (g), 44100.0f);
                    alone[w * (size_t) group + (size_t) g][0].init (seedOf (g), 44100.0f);
                }

            const auto size = 2 * (size_t) group * count;
            std::vector<std::vector<float>> out (widths.size(), std::vector<float> (size));
            std::vector<float> aloneOut (size);
            std::vector<double> loudest (2 * (size_t) group), furthest (2 * (size_t) group);
            for (int call = 0; call < calls; ++call)
            {
                for (size_t w = 0; w < widths.size(); ++w)
                {
                    renderInLanes (together[w], kind, widths[w], 0.9f, out[w].data(), count);
                    for (int g = 0; g < group; ++g)
                        renderInLanes (alone[w * (size_t) group + (size_t) g], kind, widths[w], 0.9f,
                                       aloneOut.data() + 2 * g * count, count);
                    ASSERT_EQ (out[w], aloneOut) << (widths[w] ? "wide" : "narrow") << ", kind " << kind
                                                 << ", group of " << group << ", call " << call;
                }

                if (widths.size() < 2)
                    continue;
                const auto& narrowOut = out[0];
                const auto& wideOut = out[1];
                for (size_t i = 0; i < size; ++i)
                {
                    auto& run = loudest[i / count];
                    run = std::max (run, (double) std::abs (narrowOut[i]));
                    furthest[i / count] = std::max (furthest[i / count], (double) std::abs (wideOut[i] - narrowOut[i]));
                }
            }

            for (size_t run = 0; widths.size() > 1 && run < loudest.size(); ++run)
                EXPECT_LE (furthest[run], bound * loudest[run])
                    << "kind " << kind << ", group of " << group << ", generator " << run / 2 << ", channel " << run % 2
                    << ": " << furthest[run] / loudest[run] << " of its loudest sample";
        }
}

namespace
{
/** The level (mean square, in dB) and the spectral centroid (Hz) of a texture in the band a
    listener hears, 20 Hz to 20 kHz, from the average power spectrum of both channels in Hann
    windows of about a sixth of a second. */
struct Heard
{
    double level = 0.0, centroid = 0.0;
};

Heard heardIn (const Render& r, float sampleRate)
{
    const auto order = (int) std::lround (std::log2 (sampleRate / 6.0f)), size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<double> power ((size_t) size / 2 + 1);
    std::vector<float> buffer (2 * (size_t) size);
    const auto skip = (size_t) (sampleRate * 0.5f); // the leaky filters settle
    std::vector<float> window ((size_t) size);
    double windowPower = 0.0;
    for (size_t i = 0; i < window.size(); ++i)
    {
        window[i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / size));
        windowPower += (double) window[i] * window[i];
    }

    int windows = 0;
    for (const auto* channel : { &r.left, &r.right })
        for (auto start = skip; start + (size_t) size <= channel->size(); start += (size_t) size, ++windows)
        {
            std::transform (window.begin(), window.end(), channel->begin() + (std::ptrdiff_t) start, buffer.begin(),
                            std::multiplies<float>());
            std::fill (buffer.begin() + size, buffer.end(), 0.0f);
            fft.performFrequencyOnlyForwardTransform (buffer.data());
            for (size_t k = 0; k < power.size(); ++k)
                power[k] += (double) buffer[k] * buffer[k];
        }

    double inBand = 0.0, weighted = 0.0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        // The band's lower edge as a fourth-order Butterworth high-pass gives it: smooth, since
        // some textures fall steeply there and the bins fall elsewhere at each rate. At the top,
        // above which some rates have more to give, the band ends where hearing does.
        const auto hz = (double) k * sampleRate / size;
        if (hz > 20000.0)
            break;
        const auto band = 1.0 / (1.0 + std::pow (20.0 / hz, 8.0));
        inBand += band * power[k];
        weighted += band * hz * power[k];
    }
    // One-sided: twice the power of each bin but the last, over the samples of each window.
    return { 10.0 * std::log10 (2.0 * inBand / (windows * windowPower * size)), weighted / inBand };
}

// Textures were voiced and calibrated at 48 kHz; at any other rate a listener must hear the same
// level and colour. Each kind for long enough that its random crackles, drops and the rumble's
// narrow band average out; "Night Wind" at three points of its slow wander, held there (its
// wander draws from the same generator as its noise, so at another rate it would wander elsewhere).
TEST (Textures, EveryTextureKeepsItsLevelAndColourAtAnyRate)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Statistics over minutes of noise, which the sanitizers would slow to minutes of their own;
    // they see the same rendering at every rate in RenderAllocatesNothing.
    GTEST_SKIP();
#endif
    const auto measure = [] (int kind, float sampleRate, float windPoint) {
        const auto seconds = kind == 2 ? 30.0f : kind == 3 || kind == 5 ? 20.0f : 5.0f;
        const auto frames = (int) (sampleRate * seconds) / 32 * 32;
        TextureGenerator generator;
        generator.init (4242, sampleRate);
        Render r { std::vector<float> ((size_t) frames), std::vector<float> ((size_t) frames) };
        for (int offset = 0; offset < frames; offset += 32)
        {
            if (windPoint >= 0.0f)
                generator.windFrom = generator.windTo = windPoint;
            generator.render (kind, halvane::textureGain (kind), r.left.data() + offset, r.right.data() + offset, 32);
        }
        return heardIn (r, sampleRate);
    };

    for (int kind = 0; kind < halvane::textureCount; ++kind)
    {
        for (const auto windPoint : kind == 4 ? std::vector<float> { 0.1f, 0.5f, 0.9f } : std::vector<float> { -1.0f })
        {
            const auto voiced = measure (kind, 48000.0f, windPoint);
            for (const auto sampleRate : { 44100.0f, 88200.0f, 96000.0f, 192000.0f })
            {
                const auto heard = measure (kind, sampleRate, windPoint);
                const auto what = halvane::textureNames()[(size_t) kind] + " at " + juce::String (sampleRate)
                                  + (windPoint >= 0.0f ? " (wind at " + juce::String (windPoint) + ")" : juce::String());
                EXPECT_NEAR (heard.level, voiced.level, 0.5) << what;
                EXPECT_NEAR (heard.centroid / voiced.centroid, 1.0, 0.05) << what;
            }
        }
    }
}
} // namespace
