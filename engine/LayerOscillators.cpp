/*
 * Renders one layer's oscillator into left and right buffers for a block, and renderWavetable
 * picks the path. With no loaded source it plays a built-in wave as three detuned table readers
 * spread across the stereo field. A single-cycle source plays as one table reader, and anything
 * else plays the sample itself through renderSample. The table paths read a pair of mip levels
 * chosen by mipLevel from the phase step. Sample playback interpolates with Catmull-Rom over
 * either the whole file or a region whose end crossfades into its start. Phases and the playback
 * position are passed by reference and carried from call to call.
 */
#include "engine/LayerOscillators.h"

#include "engine/BuiltInWaves.h"
#include "engine/LoadedSource.h"
#include "engine/MipSet.h"

#include <algorithm>
#include <cmath>

namespace halvane
{

namespace
{
    constexpr int mipLevels = MipSet::levels;
    constexpr int mipTableSize = MipSet::tableSize;
    constexpr int levelStride = MipSet::levelSize;
    // Caps a table phase step below half a cycle per sample, so advance needs at most one
    // subtraction.
    constexpr float maxIncrement = 0.45f;
    constexpr double halfPi = 1.5707963267948966;
    constexpr int maxBlock = 32; // the voice's sub-block

    /** Reads one phase from two neighbouring mip levels and mixes them. */
    struct MipReader
    {
        const float* lower;
        const float* upper;
        float mix;

        float read (float phase) const noexcept
        {
            // Interpolates linearly between entries within each level, then blends the two levels
            // linearly by mix.
            const auto p = phase * (float) mipTableSize;
            const auto i = std::min ((int) p, mipTableSize - 1);
            const auto t = p - (float) i;
            const auto a = lower[i] + (lower[i + 1] - lower[i]) * t;
            const auto b = upper[i] + (upper[i + 1] - upper[i]) * t;
            return a + (b - a) * mix;
        }
    };

    MipReader makeReader (const float* table, float level) noexcept
    {
        // Level 3.4 reads levels 3 and 4 with mix 0.4; the top level pairs with itself.
        const auto low = (int) level;
        const auto high = std::min (low + 1, mipLevels - 1);
        return { table + low * levelStride, table + high * levelStride, level - (float) low };
    }

    /** The fractional part of a phase that has run ahead by whole periods (never negative). */
    float wrapPhase (float phase) noexcept
    {
        return phase - (float) (int) phase;
    }

    /** Phases live in locals inside the loops so that the compiler keeps them in registers. */
    float advance (float phase, float increment) noexcept
    {
        phase += increment;
        return phase >= 1.0f ? phase - 1.0f : phase;
    }

    void clear (float* left, float* right, int count) noexcept
    {
        std::fill (left, left + count, 0.0f);
        std::fill (right, right + count, 0.0f);
    }

    void renderBuiltIn (int index, OscillatorPhases& phases, float frequency, float sampleRate,
                        float* left, float* right, int count) noexcept
    {
        const auto& recipes = waveRecipes();
        const auto w = std::clamp (index, 0, (int) recipes.size() - 1);
        const auto& mips = waveBank()[(size_t) w];
        // The recipe's spread is in cents, so 12 cents become 0.01 octaves.
        const auto spread = recipes[(size_t) w].spread / 1200.0f;
        const auto c = mips.cycleFactor;

        const auto reader = makeReader (mips.mipTable.data(), mipLevel (frequency, c, spread, sampleRate));
        const auto centre = std::min (frequency / (c * sampleRate), maxIncrement);
        const auto lowerStep = centre * std::exp2 (-spread);
        // The lower copy sits spread octaves below the centre, and the upper copy sits 1.03 times
        // spread above it.
        const auto upperStep = centre * std::exp2 (1.03f * spread);

        // Phases first, then the table reads: the second loop has no carried state and vectorises.
        float centrePhases[maxBlock], lowerPhases[maxBlock], upperPhases[maxBlock];
        // The local arrays hold maxBlock samples, so at most that many are written.
        count = std::min (count, maxBlock);
        if (count <= 0)
            return;
        for (int n = 0; n < count; ++n)
        {
            // Entry n is the phase after n + 1 steps, so the last entry is where the next block
            // starts.
            const auto steps = (float) (n + 1);
            centrePhases[n] = wrapPhase (phases.x + steps * centre);
            lowerPhases[n] = wrapPhase (phases.y + steps * lowerStep);
            upperPhases[n] = wrapPhase (phases.z + steps * upperStep);
        }

        phases = { centrePhases[count - 1], lowerPhases[count - 1], upperPhases[count - 1] };

        for (int n = 0; n < count; ++n)
        {
            const auto mid = reader.read (centrePhases[n]);
            const auto low = reader.read (lowerPhases[n]);
            const auto high = reader.read (upperPhases[n]);
            // Each copy is panned: the lower one louder on the left, the upper one louder on the
            // right, the centre equal on both sides.
            left[n] = 0.9f * low + mid + 0.3f * high;
            right[n] = 0.3f * low + mid + 0.9f * high;
        }
    }

    void renderSingleCycle (const LoadedSource& source, float& phase, float frequency, float sampleRate,
                            float* left, float* right, int count) noexcept
    {
        // A table too short for every mip level plays as silence.
        if (source.mipTable.size() < (size_t) (mipLevels * levelStride))
            return clear (left, right, count);

        const auto c = source.cycleFactor;
        const auto reader = makeReader (source.mipTable.data(), mipLevel (frequency, c, 0.0f, sampleRate));
        const auto step = std::min (frequency / (c * sampleRate), maxIncrement);

        auto x = phase;

        for (int n = 0; n < count; ++n)
        {
            x = advance (x, step);
            left[n] = right[n] = reader.read (x);
        }

        phase = x;
    }

    /** a modulo b, always in [0, b). */
    double wrap (double a, double b) noexcept
    {
        // Example: wrap(-3, 10) = -3 - floor(-0.3) x 10 = 7.
        return a - std::floor (a / b) * b;
    }

    /** The same, without the division in the common case of a within one period of [0, b). */
    double wrapNear (double a, double b) noexcept
    {
        if (a >= b)
            a -= b;
        else if (a < 0.0)
            a += b;
        return a >= 0.0 && a < b ? a : wrap (a, b);
    }

    /** Catmull-Rom between the frames around a position, neighbours taken cyclically. */
    struct LoopReader
    {
        const float* left;
        const float* right;
        int frames;

        int next (int i) const noexcept { return i + 1 >= frames ? i + 1 - frames : i + 1; }

        static float interpolate (const float* d, int im1, int i0, int i1, int i2, float t) noexcept
        {
            const auto ym1 = d[im1], y0 = d[i0], y1 = d[i1], y2 = d[i2];
            // The cubic passes through y0 at t = 0 and y1 at t = 1, with slopes set by the outer
            // neighbours.
            return y0 + t * (0.5f * (y1 - ym1)
                             + t * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)
                                    + t * (0.5f * (y2 - ym1) + 1.5f * (y0 - y1))));
        }

        void read (double position, float& outLeft, float& outRight) const noexcept
        {
            auto i0 = (int) position;
            auto t = (float) (position - (double) i0);

            // A position outside the file reads frame 0 exactly.
            if (i0 >= frames || i0 < 0)
            {
                i0 = 0;
                t = 0.0f;
            }

            const auto im1 = i0 == 0 ? frames - 1 : i0 - 1;
            const auto i1 = next (i0);
            const auto i2 = next (i1);
            outLeft = interpolate (left, im1, i0, i1, i2, t);
            outRight = interpolate (right, im1, i0, i1, i2, t);
        }
    };

    void renderWholeFile (const LoopReader& loop, double& position, double increment,
                          float* left, float* right, int count) noexcept
    {
        const auto frames = (double) loop.frames;
        auto p = position;

        for (int n = 0; n < count; ++n)
        {
            p += increment;
            // A loop rather than one subtraction, because a step of up to 16 frames can exceed a
            // short file.
            while (p >= frames)
                p -= frames;
            loop.read (p, left[n], right[n]);
        }

        position = p;
    }

    void renderRegion (const LoopReader& loop, double& position, double increment,
                       float* left, float* right, int count,
                       float regionStart, float regionLength, double fadeSeconds, double sourceRate) noexcept
    {
        const auto frames = (double) loop.frames;
        // A region is never shorter than 64 frames, and a length over 1 counts as the whole file.
        const auto length = std::max ((double) std::min (regionLength, 1.0f) * frames, 64.0);
        const auto start = (double) regionStart * frames;
        // The crossfade lasts fadeSeconds of source time, at most a third of the region and at
        // least one frame. For a 96000-frame region of a 48 kHz source, that is 7200 frames for a
        // texture (0.15 s) and 3840 otherwise (0.08 s).
        const auto fade = std::max (std::min (fadeSeconds * sourceRate, length / 3.0), 1.0);
        const auto fadePoint = length - fade;
        const auto fadeScale = halfPi / fade;
        auto p = position;

        for (int n = 0; n < count; ++n)
        {
            auto w = p + increment;
            // u is the distance past the region start, wrapped over the whole file, so a region
            // that runs past the file's end carries on from its beginning.
            auto u = wrapNear (w - start, frames);

            // Past the region's end, the position jumps back by the region length.
            if (u >= length)
            {
                u = wrapNear (u - length, length);
                w = start + u;
            }

            p = wrapNear (w, frames);
            if (p >= frames)
                p = 0.0;

            loop.read (p, left[n], right[n]);

            // Over the last fade frames, the frame one region length earlier is mixed in with an
            // equal-power sine and cosine. At u = length the angle is pi/2 and that earlier frame
            // is the region start, where the jump lands, so the seam is continuous.
            if (u > fadePoint)
            {
                const auto a = (u - fadePoint) * fadeScale;
                const auto fadeIn = (float) std::sin (a);
                const auto fadeOut = (float) std::cos (a);
                float earlierLeft, earlierRight;
                loop.read (wrapNear (w - length, frames), earlierLeft, earlierRight);
                left[n] = earlierLeft * fadeIn + left[n] * fadeOut;
                right[n] = earlierRight * fadeIn + right[n] * fadeOut;
            }
        }

        position = p;
    }
}

float mipLevel (float frequency, float cycleFactor, float spreadOctaves, float sampleRate) noexcept
{
    // step is how many table entries the phase advances per sample at the spread-raised pitch, and
    // the level is log2 of it plus 1. A step of 1 gives level 1, a step of 4 gives 3, and a step
    // below 0.5 stays at 0; the cap keeps the level under 10.
    const auto step = std::exp2 (spreadOctaves) * frequency / cycleFactor * (float) mipTableSize / sampleRate;
    const auto level = std::log2 (std::max (step, 0.000001f)) + 1.0f;
    return std::min (std::max (level, 0.0f), 9.999f);
}

void renderWavetable (const LayerBlock& layer, OscillatorPhases& phases, double& position,
                      float frequency, float sampleRate,
                      float* left, float* right, int count) noexcept
{
    if (layer.source == nullptr)
        return renderBuiltIn (layer.builtInIndex, phases, frequency, sampleRate, left, right, count);

    const auto& source = *layer.source;

    if (source.singleCycle)
        return renderSingleCycle (source, phases.x, frequency, sampleRate, left, right, count);

    // Counts source frames per output sample, so a note at the source's root plays at the source's
    // own speed. At 880 Hz over a 440 Hz root, a 44.1 kHz source played at 48 kHz advances 2 x
    // 0.91875 = 1.8375 frames per sample.
    const auto increment = (double) frequency / (double) source.rootFrequency * source.sampleRate / (double) sampleRate;
    // Wavetable playback is never a texture, so its region uses the 0.08 s crossfade.
    renderSample (source, position, increment, count, left, right,
                  layer.regionStart, layer.regionLength, false);
}

void renderSample (const LoadedSource& source, double& position, double increment, int count,
                   float* left, float* right, float regionStart, float regionLength,
                   bool isTexture) noexcept
{
    const auto channels = source.buffer.getNumChannels();

    // A source with fewer than two frames, no channel, or a buffer shorter than its frame count
    // plays silence.
    if (source.frames < 2 || channels < 1 || source.buffer.getNumSamples() < source.frames)
        return clear (left, right, count);

    // A mono source reads channel 0 for both sides.
    const LoopReader loop { source.buffer.getReadPointer (0),
                            source.buffer.getReadPointer (std::min (1, channels - 1)),
                            source.frames };
    // A negative step holds the position still, and no step exceeds 16 frames.
    const auto step = increment >= 0.0 ? std::min (increment, 16.0) : 0.0;
    const auto frames = (double) source.frames;

    // A position outside the file is wrapped back into it; an infinite or NaN position restarts at
    // 0.
    if (! (position >= 0.0 && position < frames))
        position = std::isfinite (position) ? wrap (position, frames) : 0.0;

    // A region within 0.0005 of the whole file loops the whole file, without a crossfade.
    if (regionStart <= 0.0005f && regionLength >= 0.9995f)
        renderWholeFile (loop, position, step, left, right, count);
    else
        renderRegion (loop, position, step, left, right, count, regionStart, regionLength,
                      isTexture ? 0.15 : 0.08, source.sampleRate);
}

} // namespace halvane
