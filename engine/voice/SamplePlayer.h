#pragma once

namespace halvane
{

struct LoadedSource;

/** Writes count samples of a looped file, advancing the play position by increment
    source frames per sample (at most 16): the whole file, or the region given as
    fractions of it, which fades back into its start with an equal-power crossfade
    (longer for a texture). */
void renderSample (const LoadedSource& source, double& position, double increment, int count,
                   float* left, float* right, float regionStart, float regionLength,
                   bool isTexture) noexcept;

} // namespace halvane
