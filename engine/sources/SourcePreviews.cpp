/*
 * Builds the small point arrays that picture a source: 128-point previews of one cycle and
 * 512-point overviews of level over time. Built-in waves are read from a mip level of the wave
 * bank. Textures are rendered through TextureGenerator at 48 kHz: previews afresh on each call,
 * overviews once per texture into a shared cache guarded by a mutex. peakOverview and
 * cycleOverview turn loop buffers or previews into overviews, and normalisePeak scales the results
 * to peak 1.
 */
#include "engine/sources/SourcePreviews.h"

#include "engine/sources/BuiltInWaves.h"
#include "engine/sources/Textures.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace halvane
{
namespace
{
constexpr int textureBlock = 32;
constexpr float previewRate = 48000.0f;

std::vector<float> renderedTexturePreview (int index)
{
    TextureGenerator generator;
    // Seeded from the index, so each texture's preview comes out the same on every call; the
    // overview uses index + 11, a different stream.
    generator.init ((uint32_t) index + 7, previewRate);

    // The filters settle over the first 40 blocks; the preview starts after them.
    std::vector<float> left (previewPoints), right (previewPoints);
    // 40 × 32 = 1280 samples, about 27 ms at 48 kHz, written into the start of the same buffers
    // and overwritten below.
    for (int b = 0; b < 40; ++b)
        generator.render (index, 1.0f, left.data(), right.data(), textureBlock);
    // 128 points are exactly four blocks of 32, so no block runs past the end.
    for (int offset = 0; offset < previewPoints; offset += textureBlock)
        generator.render (index, 1.0f, left.data() + offset, right.data() + offset, textureBlock);

    // Only the left channel is kept as the preview.
    normalisePeak (left);
    return left;
}

std::vector<float> renderedTextureOverview (int index)
{
    // 72000 frames at 48 kHz is the 1.5 s the cache comment gives.
    constexpr int frames = 72000;
    TextureGenerator generator;
    generator.init ((uint32_t) index + 11, previewRate);

    juce::AudioBuffer<float> noise (2, frames);
    for (int offset = 0; offset < frames; offset += textureBlock)
        generator.render (index, 1.0f, noise.getWritePointer (0, offset), noise.getWritePointer (1, offset),
                          std::min (textureBlock, frames - offset));

    return peakOverview (noise.getReadPointer (0), noise.getReadPointer (1), frames);
}

/** 1.5 s of noise per overview: rendered once per texture for the whole module. */
std::vector<float> cachedTextureOverview (int index)
{
    // Function statics shared by every instance in the module; the lock also serialises the first
    // render of each texture.
    static std::mutex lock;
    static std::array<std::vector<float>, textureCount> cache;

    const std::lock_guard<std::mutex> guard (lock);
    auto& overview = cache[(size_t) index];
    if (overview.empty())
        overview = renderedTextureOverview (index);
    // Returned by copy, so the caller holds no reference into the shared cache.
    return overview;
}

int clampedIndex (bool isTexture, int32_t index)
{
    return std::clamp ((int) index, 0, builtInCount (isTexture) - 1);
}
} // namespace

void normalisePeak (std::vector<float>& points)
{
    // The 1e-6 floor keeps silence from dividing by zero: all-zero points stay zero.
    float peak = 1.0e-6f;
    for (auto p : points)
        peak = std::max (peak, std::abs (p));
    for (auto& p : points)
        p /= peak;
}

std::vector<float> levelPreview (const float* level)
{
    std::vector<float> points (previewPoints);
    for (size_t d = 0; d < points.size(); ++d)
        points[d] = level[d * (size_t) (MipSet::tableSize / previewPoints)];
    normalisePeak (points);
    return points;
}

std::vector<float> wavePreview (bool isTexture, int32_t index)
{
    const auto i = clampedIndex (isTexture, index);
    if (isTexture)
        return renderedTexturePreview (i);

    return levelPreview (waveBank()[(size_t) i].level (3));
}

std::vector<float> texturePreview (bool isTexture, int32_t index)
{
    const auto i = clampedIndex (isTexture, index);
    if (isTexture)
        return cachedTextureOverview (i);

    return cycleOverview (wavePreview (false, i));
}

std::vector<float> peakOverview (const float* left, const float* right, int32_t frames)
{
    std::vector<float> bins (overviewPoints, 0.0f);
    // A negative frame count is taken as none, leaving every bin at zero.
    const auto n = (int64_t) std::max (frames, 0);

    // 64-bit: n * (j + 1) passes 2^31 at about 4.2 M frames.
    for (int64_t j = 0; j < overviewPoints; ++j)
    {
        const auto start = n * j / overviewPoints;
        // Each bin reads at least one frame. With 100 frames, bin 5 covers frame 0 and bin 6
        // covers frame 1, so neighbouring bins repeat frames.
        const auto end = std::max (n * (j + 1) / overviewPoints, start + 1);
        auto& bin = bins[(size_t) j];
        for (auto k = start; k < end && k < n; ++k)
            bin = std::max (bin, std::abs ((left[k] + right[k]) * 0.5f));
    }

    normalisePeak (bins);
    return bins;
}

std::vector<float> cycleOverview (const std::vector<float>& preview)
{
    std::vector<float> points (overviewPoints, 0.0f);
    const auto size = preview.size();
    if (size == 0)
        return points;

    for (size_t j = 0; j < points.size(); ++j)
        points[j] = std::abs (preview[(4 * size * j / overviewPoints) % size]);
    return points;
}

} // namespace halvane
