/*
 * Renders the frozen pads. For each recipe, a FrozenPad makes dry stereo sample by sample from
 * four noise-excited band-passes with drifting tunings, crossfaded with a drone. renderFrozen
 * passes that through the Reverb, keeps the frames after a pre-roll and levels them. Every draw
 * comes from one generator seeded from the recipe, so a recipe repeats exactly. frozenBank keeps
 * all renders in a function-local static; a stop unwinds as an exception, which leaves that static
 * unbuilt.
 */
#include "engine/sources/FrozenSources.h"

#include "engine/master/Reverb.h"
#include "engine/dsp/Xorshift.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace halvane
{
namespace
{
// Frames at renderRate: 88200 is 2 s of pre-roll and 396900 is 9 s kept.
constexpr double renderRate = 44100.0;
constexpr int preRollFrames = 88200;
constexpr int renderFrames = 396900;
// Filters are retuned every tuneInterval samples, and shouldStop is asked every stopCheckInterval
// frames.
constexpr int tuneInterval = 64;
constexpr int stopCheckInterval = 4096;
constexpr int numPartials = 4;
constexpr int levelPeriod = 367500;
constexpr double frozenTargetRms = 0.158;
constexpr double peakLimit = 0.89;

/** The seed's mix in unsigned arithmetic: in int32 it would overflow. */
uint32_t generatorSeed (int32_t seed) noexcept
{
    // Wraps modulo 2^32, so seed 0 gives 1 - 0 = 1. A zero result is replaced by 1, so the state
    // handed on is never zero.
    const auto mixed = 1u - (uint32_t) seed * 1640531535u;
    return mixed == 0 ? 1u : mixed;
}

/** A value gliding towards a random target drawn anew every period samples, the first at once. */
struct Drift
{
    double value = 0.0;
    double target = 0.0;
    double factor = 0.0;
    int period = 1;
    int countdown = 0;

    double next (uint32_t& rng) noexcept
    {
        if (countdown == 0)
        {
            target = signedDraw (rng);
            countdown = period;
        }
        --countdown;
        // One-pole glide: with factor 1 - exp(-1 / period), value covers about 63% of its gap to
        // the target within one period.
        value += (target - value) * factor;
        return value;
    }
};

/** One channel's four resonant band-passes (trapezoidal state-variable filters). */
struct PartialBank
{
    // For each partial, a1 to a3 are the coefficients set by tune, and ic1 and ic2 are the two
    // integrator states carried between samples.
    std::array<double, numPartials> a1 {}, a2 {}, a3 {}, ic1 {}, ic2 {};

    void tune (size_t i, double frequency, double damping) noexcept
    {
        // Since 21168 is 0.48 of 44100, the clamp keeps pi * f / renderRate below pi / 2, so tan
        // stays finite. damping acts as 1 / Q: a smaller value gives a narrower band.
        const auto g = std::tan (juce::MathConstants<double>::pi * std::clamp (frequency, 10.0, 21168.0) / renderRate);
        a1[i] = 1.0 / (1.0 + g * (g + damping));
        a2[i] = g * a1[i];
        a3[i] = g * a2[i];
    }

    /** The sum of the band-passes of x, each times its weight. */
    double process (double x, const std::array<double, numPartials>& weights) noexcept
    {
        auto sum = 0.0;
        for (size_t i = 0; i < numPartials; ++i)
        {
            const auto v3 = x - ic2[i];
            const auto band = a1[i] * ic1[i] + a2[i] * v3;
            const auto low = ic2[i] + a2[i] * ic1[i] + a3[i] * v3;
            ic1[i] = 2.0 * band - ic1[i];
            ic2[i] = 2.0 * low - ic2[i];
            sum += band * weights[i];
        }
        return sum;
    }
};

/** The dry pad of one recipe, sample by sample, before the reverb. */
class FrozenPad
{
public:
    // Keeps a reference, so the recipe must outlive the pad. The four rate draws below come first
    // from the generator, so changing them shifts every later draw.
    explicit FrozenPad (const FrozenRecipe& r) : recipe (r), rng (generatorSeed (r.seed))
    {
        for (auto& drift : drifts)
        {
            const auto rate = 0.5 * (double) unitDraw (rng) + 0.2;
            // Period in samples from a rate in hertz: a rate of 0.5 gives 88200, a new target
            // every 2 s.
            drift.period = std::max ((int) (renderRate / std::max (rate, 0.01)), 1);
            drift.factor = 1.0 - std::exp (-1.0 / drift.period);
        }
        levelDrift.period = levelPeriod;
        // Time constant renderRate / 0.12 = 367500 samples, equal to levelPeriod.
        levelDrift.factor = 1.0 - std::exp (-0.12 / renderRate);

        damping = 1.0 / std::max ((double) recipe.resonance, 0.05);
        // Since damping is 1 / resonance, sqrt(resonance) * damping is 1 / sqrt(resonance). At
        // brightness 1 all partials weigh the same. For Rime (brightness 0.5, resonance 30), the
        // partial at ratio 2 weighs 2^-1 * 0.5 / sqrt(30), about 0.046.
        for (size_t i = 0; i < numPartials; ++i)
            weights[i] = std::pow (std::max ((double) recipe.ratios[i], 0.5), -2.0 * (1.0 - recipe.brightness))
                         * std::sqrt ((double) recipe.resonance) * 0.5 * damping;
    }

    void next (float& left, float& right) noexcept
    {
        std::array<double, numPartials> m;
        for (size_t i = 0; i < numPartials; ++i)
            m[i] = drifts[i].next (rng);

        // sinceTune starts at 0, so the first call tunes before any filtering; until then every
        // coefficient is zero and the filters give nothing.
        if (sinceTune == 0)
            tune (m);
        sinceTune = (sinceTune + 1) % tuneInterval;

        // Each channel filters its own noise draw, and the right bank is tuned 0.3% higher, so the
        // two sides differ.
        const auto partialsLeft = leftPartials.process (signedDraw (rng), weights);
        const auto partialsRight = rightPartials.process (signedDraw (rng), weights);

        dronePhase += (1.0 + m[0] * recipe.wobble * 0.002) * baseFrequency / renderRate;
        if (dronePhase >= 1.0)
            dronePhase -= 1.0;
        // A triangle at the base pitch (weight 0.7) plus a sine an octave up (weight 0.3), at most
        // 0.6 in magnitude.
        const auto drone = 0.6 * (0.3 * std::sin (4.0 * juce::MathConstants<double>::pi * dronePhase)
                                  + 0.7 * (2.0 * std::abs (2.0 * dronePhase - 1.0) - 1.0));

        const auto level = (levelDrift.next (rng) * 0.25 + 1.0) * 0.35;
        // partialMix crossfades: 1 gives only the partials, 0 only the drone.
        left = (float) (((partialsLeft - drone) * recipe.partialMix + drone) * level);
        right = (float) (((partialsRight - drone) * recipe.partialMix + drone) * level);
    }

private:
    void tune (const std::array<double, numPartials>& m) noexcept
    {
        for (size_t i = 0; i < numPartials; ++i)
        {
            // The detune is wobble * m * 0.03 octaves: wobble 30 with m 0.1 shifts a partial by
            // 0.09 octave.
            const auto frequency = baseFrequency * recipe.ratios[i] * std::exp2 (recipe.wobble * m[i] * 0.03);
            leftPartials.tune (i, frequency, damping);
            rightPartials.tune (i, frequency * 1.003, damping);
        }
    }

    static constexpr double baseFrequency = 261.6255653005986; // 440 x 2^-0.75, middle C

    const FrozenRecipe& recipe;
    uint32_t rng;
    std::array<Drift, numPartials> drifts;
    Drift levelDrift;
    double damping = 1.0;
    std::array<double, numPartials> weights {};
    PartialBank leftPartials, rightPartials;
    double dronePhase = 0.0;
    int sinceTune = 0;
};

/** Scales the buffer to the target RMS over both channels, unless that would lift a peak past
    the limit, in which case the peak sets the gain. */
void levelFrozenLoudness (juce::AudioBuffer<float>& buffer)
{
    // One RMS and one peak are taken over both channels, so both channels get the same gain.
    // Example: RMS 0.05 asks for gain 3.16, but that would lift a peak of 0.4 to 1.26, so the gain
    // becomes 0.89 / 0.4 = 2.225.
    auto sumOfSquares = 0.0;
    auto peak = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            sumOfSquares += (double) samples[i] * samples[i];
            peak = std::max (peak, (double) std::abs (samples[i]));
        }
    }

    const auto rms = std::sqrt (sumOfSquares / (double) (buffer.getNumChannels() * buffer.getNumSamples()));
    auto gain = rms > 1.0e-6 ? frozenTargetRms / rms : 1.0;
    if (gain * peak > peakLimit)
        gain = peakLimit / std::max (peak, 1.0e-6);
    buffer.applyGain ((float) gain);
}

struct RenderStopped {};

// Renders in row order and stops at the first null render, discarding those already made.
FrozenBank renderBank (const std::function<bool()>& shouldStop)
{
    FrozenBank bank;
    for (const auto& recipe : frozenRecipes())
    {
        auto data = renderFrozen (recipe, shouldStop);
        if (data == nullptr)
            throw RenderStopped {};
        bank.push_back (std::move (data));
    }
    return bank;
}
} // namespace

const std::vector<FrozenRecipe>& frozenRecipes()
{
    // Columns follow FrozenRecipe: name, partialMix, resonance, brightness, wobble, ratios,
    // reverbMix, seed. There are six rows, matching frozenCount.
    static const std::vector<FrozenRecipe> recipes {
        { "Rime",       0.8f,  30.0f, 0.5f,  0.3f,  { 1.0f, 2.0f, 3.0f, 4.02f },   0.55f, 11 },
        { "Hoarfrost",  0.65f, 80.0f, 0.85f, 0.2f,  { 1.0f, 2.76f, 5.4f, 8.93f },  0.6f,  23 },
        { "Whiteout",   1.0f,  5.0f,  0.75f, 0.6f,  { 1.0f, 2.0f, 3.0f, 4.0f },    0.7f,  37 },
        { "Floe",       0.25f, 30.0f, 0.35f, 0.35f, { 1.0f, 2.0f, 3.0f, 4.0f },    0.45f, 41 },
        { "Aurora",     0.55f, 45.0f, 0.6f,  0.7f,  { 1.0f, 1.5f, 2.0f, 3.0f },    0.65f, 53 },
        { "Permafrost", 0.7f,  25.0f, 0.15f, 0.25f, { 0.5f, 1.0f, 1.5f, 2.0f },    0.6f,  67 },
    };
    return recipes;
}

juce::String frozenName (int index)
{
    return frozenRecipes()[(size_t) std::clamp (index, 0, frozenCount - 1)].name;
}

std::shared_ptr<ambient::SampleData> renderFrozen (const FrozenRecipe& recipe, const std::function<bool()>& shouldStop)
{
    // The reverb's tails decay into the denormal range; flushing them also keeps the samples
    // the same whichever thread renders.
    const juce::ScopedNoDenormals noDenormals;

    Reverb reverb;
    reverb.prepare (renderRate);
    reverb.setParameters (1.6f, 9.0f, 7000.0f, 0.5f, 0.85f, 60.0f, 20.0f);

    auto data = std::make_shared<ambient::SampleData>();
    data->buffer.setSize (2, renderFrames);
    data->sampleRate = renderRate;
    data->name = recipe.name;
    auto* outLeft = data->buffer.getWritePointer (0);
    auto* outRight = data->buffer.getWritePointer (1);

    FrozenPad pad (recipe);
    // The pre-roll runs the filters and fills the reverb before the first frame is kept.
    for (int n = -preRollFrames, untilCheck = 0; n < renderFrames; ++n, --untilCheck)
    {
        // untilCheck starts at 0, so shouldStop is asked before the first frame and then every
        // 4096 frames, pre-roll included.
        if (untilCheck == 0)
        {
            if (shouldStop && shouldStop())
                return nullptr;
            untilCheck = stopCheckInterval;
        }

        float dryLeft, dryRight, wetLeft, wetRight;
        pad.next (dryLeft, dryRight);
        reverb.process (dryLeft, dryRight, wetLeft, wetRight);
        // Pre-roll frames still drive the pad and the reverb; only frames from 0 on are written.
        if (n >= 0)
        {
            outLeft[n] = (wetLeft - dryLeft) * recipe.reverbMix + dryLeft;
            outRight[n] = (wetRight - dryRight) * recipe.reverbMix + dryRight;
        }
    }

    // Levelling measures every kept frame, so it must follow the full render; the overview is then
    // built from the levelled samples.
    levelFrozenLoudness (data->buffer);
    data->buildOverview();
    return data;
}

const FrozenBank* frozenBank (const std::function<bool()>& shouldStop)
{
    try
    {
        // An exception out of the initialiser leaves the bank unbuilt for the next caller.
        static const FrozenBank bank = renderBank (shouldStop);
        // Concurrent first callers wait on one initialisation; only the shouldStop of the caller
        // running it is asked.
        return &bank;
    }
    catch (const RenderStopped&)
    {
        return nullptr;
    }
}

} // namespace halvane
