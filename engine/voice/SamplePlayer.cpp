/*
 * Plays a looped stereo sample using Catmull-Rom interpolation. It either cycles through the whole
 * file or loops a region of it, crossfading the region's end into its start with an equal-power
 * fade. renderSample first checks the source, limits the step to 0..16 frames per sample and
 * brings the position into [0, frames). It then hands a LoopReader over the first two channels to
 * one of the two render loops. Both loops step a local copy of the position once per sample and
 * write it back at the end, so the caller's position carries on into the next block.
 */
#include "engine/voice/SamplePlayer.h"

#include "engine/dsp/FastMath.h"
#include "engine/sources/LoadedSource.h"

#include <algorithm>
#include <cmath>

namespace halvane
{

namespace
{
    constexpr double halfPi = 1.5707963267948966;

    /** a modulo b, always in [0, b). */
    double wrap (double a, double b) noexcept
    {
        // Flooring rather than truncating keeps negative inputs in range: wrap (-1, 10) is -1 -
        // (-1) * 10 = 9.
        return a - std::floor (a / b) * b;
    }

    /** The same, without the division in the common case of a within one period of [0, b). */
    double wrapNear (double a, double b) noexcept
    {
        if (a >= b)
            a -= b;
        else if (a < 0.0)
            a += b;
        // One correction covers any value within a period of the range. A value farther out falls
        // back to wrap: with b = 10, 25 becomes 15 after one subtraction and goes on to wrap,
        // which gives 5.
        return a >= 0.0 && a < b ? a : wrap (a, b);
    }

    /** Catmull-Rom between the frames around a position, neighbours taken cyclically. */
    struct LoopReader
    {
        const float* left;
        const float* right;
        int frames;

        // i must lie in [0, frames). With three frames, next (2) is 0 and next (0) is 1.
        int next (int i) const noexcept { return i + 1 >= frames ? i + 1 - frames : i + 1; }

        static float interpolate (const float* d, int im1, int i0, int i1, int i2, float t) noexcept
        {
            const auto ym1 = d[im1], y0 = d[i0], y1 = d[i1], y2 = d[i2];
            // Horner form of the Catmull-Rom cubic in t. At t = 0 it gives y0, and at t = 1 the
            // terms collapse to y1, so adjacent segments meet exactly.
            return y0 + t * (0.5f * (y1 - ym1)
                             + t * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)
                                    + t * (0.5f * (y2 - ym1) + 1.5f * (y0 - y1))));
        }

        void read (double position, float& outLeft, float& outRight) const noexcept
        {
            auto i0 = (int) position;
            auto t = (float) (position - (double) i0);

            // An index outside the buffer snaps to frame 0 with t = 0, so the four reads below
            // stay inside the arrays.
            if (i0 >= frames || i0 < 0)
            {
                i0 = 0;
                t = 0.0f;
            }

            // Frame 0's predecessor is the last frame, because the file is read as a loop.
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
            // This is a loop rather than one subtraction. With as few as 2 frames and a step of up
            // to 16, one advance can pass the end several times.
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
        // The region's length in frames is capped at the whole file and is at least 64. For
        // example, 0.25 of 1000 frames gives 250.
        const auto length = std::max ((double) std::min (regionLength, 1.0f) * frames, 64.0);
        const auto start = (double) regionStart * frames;
        // The crossfade length in frames is fadeSeconds at the source rate, capped at a third of
        // the region and at least one frame. For example, 0.08 s at 48000 Hz is 3840 frames, which
        // drops to about 83.3 in a 250-frame region.
        const auto fade = std::max (std::min (fadeSeconds * sourceRate, length / 3.0), 1.0);
        const auto fadePoint = length - fade;
        const auto fadeScale = halfPi / fade;
        auto p = position;

        for (int n = 0; n < count; ++n)
        {
            auto w = p + increment;
            // u is the offset from the region start, wrapped into the file. A region that runs
            // past the file's end therefore continues from frame 0.
            auto u = wrapNear (w - start, frames);

            // Past the region's end, playback jumps back into the region by the same overshoot: u
            // = 252 in a 250-frame region becomes 2.
            if (u >= length)
            {
                u = wrapNear (u - length, length);
                w = start + u;
            }

            p = wrapNear (w, frames);
            // This catches wrapNear returning exactly frames through rounding, which LoopReader
            // would otherwise snap to frame 0 with t = 0.
            if (p >= frames)
                p = 0.0;

            loop.read (p, left[n], right[n]);

            // During the region's last fade frames, a runs from 0 to pi/2. fadeIn (sin a) rises to
            // 1 while fadeOut (cos a) falls to 0, and their squares sum to 1. The earlier read
            // lies one region length back, near the start, so the loop's seam is already blended
            // in when u wraps.
            if (u > fadePoint)
            {
                const auto a = (float) ((u - fadePoint) * fadeScale);
                const auto fadeIn = fastSin (a);
                const auto fadeOut = fastSin (a + (float) halfPi);
                float earlierLeft, earlierRight;
                loop.read (wrapNear (w - length, frames), earlierLeft, earlierRight);
                left[n] = earlierLeft * fadeIn + left[n] * fadeOut;
                right[n] = earlierRight * fadeIn + right[n] * fadeOut;
            }
        }

        position = p;
    }
}

void renderSample (const LoadedSource& source, double& position, double increment, int count,
                   float* left, float* right, float regionStart, float regionLength,
                   bool isTexture) noexcept
{
    const auto channels = source.buffer.getNumChannels();

    // A source with fewer than two frames, no channels, or a buffer shorter than its frame count
    // renders silence and leaves position untouched.
    if (source.frames < 2 || channels < 1 || source.buffer.getNumSamples() < source.frames)
    {
        std::fill_n (left, count, 0.0f);
        std::fill_n (right, count, 0.0f);
        return;
    }

    // A mono source reads channel 0 for both sides. Otherwise channels 0 and 1 are used.
    const LoopReader loop { source.buffer.getReadPointer (0),
                            source.buffer.getReadPointer (std::min (1, channels - 1)),
                            source.frames };
    // A negative or NaN increment holds the position still, because NaN fails the comparison.
    // Larger steps are clamped to 16 frames per sample.
    const auto step = increment >= 0.0 ? std::min (increment, 16.0) : 0.0;
    const auto frames = (double) source.frames;

    // Written in negated form so that NaN, which fails both comparisons, is caught. NaN and
    // infinities restart at 0. Other out-of-range positions wrap, so -3 in 100 frames gives 97.
    if (! (position >= 0.0 && position < frames))
        position = std::isfinite (position) ? wrap (position, frames) : 0.0;

    // Within 0.0005 of the whole file, the region bookkeeping and crossfade are skipped. A texture
    // gets 0.15 s of crossfade, and anything else 0.08 s.
    if (regionStart <= 0.0005f && regionLength >= 0.9995f)
        renderWholeFile (loop, position, step, left, right, count);
    else
        renderRegion (loop, position, step, left, right, count, regionStart, regionLength,
                      isTexture ? 0.15 : 0.08, source.sampleRate);
}

} // namespace halvane
