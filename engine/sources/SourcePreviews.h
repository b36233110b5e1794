#pragma once

#include <cstdint>
#include <vector>

namespace halvane
{

constexpr int previewPoints = 128;
constexpr int overviewPoints = 512;

/** Every 16th point of one 2048-point mip level, normalised to peak 1. */
std::vector<float> levelPreview (const float* level);

/** Divides the points by their largest magnitude (at least 1e-6). */
void normalisePeak (std::vector<float>& points);

/** The 128-point preview of a built-in wave (index clamped to 0..7) or texture. */
std::vector<float> wavePreview (bool isTexture, int32_t index);

/** The 512-point overview of a built-in wave or texture. Texture overviews are
    rendered once each and cached for every instance of the module. */
std::vector<float> texturePreview (bool isTexture, int32_t index);

/** 512 bins of the largest |mid| sample, normalised to peak 1. */
std::vector<float> peakOverview (const float* left, const float* right, int32_t frames);

/** Four periods of the absolute 128-point preview, as 512 points. */
std::vector<float> cycleOverview (const std::vector<float>& preview);

} // namespace halvane
