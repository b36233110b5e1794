/*
 * Turns one cycle into band-limited levels. The cycle is stretched to 2048 points without DC and
 * transformed forward once. Each of the 11 levels is then the inverse of a copy with harmonics
 * above 1024 >> j cleared. All levels share one scale taken from level 0, and arrangeLevelPairs
 * lays neighbouring levels side by side.
 */
#include "engine/sources/MipSet.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace halvane
{
namespace
{
// 2^11 = 2048 must equal tableSize, so that one transform covers one table period.
constexpr int fftOrder = 11;
constexpr int size = MipSet::tableSize;

/** The cycle resampled around the loop to one table period, mean removed,
    in the first half of a buffer big enough for JUCE's real FFT. */
std::vector<float> resampledPeriod (const std::vector<float>& cycle)
{
    // JUCE's real-only transforms work in place on twice the transform size.
    std::vector<float> period ((size_t) size * 2, 0.0f);
    const auto n = cycle.size();
    double sum = 0.0;

    for (size_t k = 0; k < (size_t) size; ++k)
    {
        // Linear interpolation around the loop. For 100 points, k = 1000 reads position 48.83,
        // between cycle[48] and cycle[49]; k = 2047 mixes cycle[99] with cycle[0].
        const auto x = (double) k * (double) n / size;
        const auto i = (size_t) x;
        const auto f = (float) (x - (double) i);
        period[k] = (1.0f - f) * cycle[i] + f * cycle[(i + 1) % n];
        sum += period[k];
    }

    const auto mean = (float) (sum / size);
    for (size_t k = 0; k < (size_t) size; ++k)
        period[k] -= mean;

    return period;
}

/** Zeroes DC and every bin above harmonic limit (JUCE's interleaved layout). */
void keepHarmonics (std::vector<float>& spectrum, int limit)
{
    for (int k = 0; k < size; ++k)
    {
        // Bins k and size - k hold the same harmonic, and clearing both keeps the inverse real.
        // For j = 3 the limit is 128, so DC and bins 129 to 1919 are cleared; level 10 keeps only
        // the fundamental.
        const auto m = std::min (k, size - k);
        if (m == 0 || m > limit)
            spectrum[(size_t) (2 * k)] = spectrum[(size_t) (2 * k + 1)] = 0.0f;
    }
}

float levellingScale (const float* level0, float targetRms)
{
    float peak = 1.0e-6f;
    double squares = 0.0;
    for (int k = 0; k < size; ++k)
    {
        peak = std::max (peak, std::abs (level0[k]));
        squares += (double) level0[k] * level0[k];
    }

    // The floors keep a silent level 0 from dividing by zero.
    const auto rms = std::sqrt (std::max (squares / size, 1.0e-12));
    // Example: with RMS 0.5, peak 1.2 and target 0.3, 0.6 is against 0.79, so the scale is 0.6.
    return std::min ((float) (targetRms / rms), 0.95f / peak);
}
/** Every level of the cycle into mipTable, scaled by levellingScale. */
void bandLimit (const std::vector<float>& cycle, float targetRms, std::vector<float>& mipTable)
{
    juce::dsp::FFT fft (fftOrder);
    auto spectrum = resampledPeriod (cycle);
    fft.performRealOnlyForwardTransform (spectrum.data());

    std::vector<float> work (spectrum.size());
    for (int j = 0; j < MipSet::levels; ++j)
    {
        work = spectrum;
        keepHarmonics (work, (size / 2) >> j);
        fft.performRealOnlyInverseTransform (work.data());

        auto* level = mipTable.data() + (size_t) j * MipSet::levelSize;
        std::copy (work.begin(), work.begin() + size, level);
        // The guard lets readers take point i + 1 at i = 2047 without wrapping.
        level[size] = level[0];
    }

    const auto scale = levellingScale (mipTable.data(), targetRms);
    for (auto& v : mipTable)
        v *= scale;
}
} // namespace

const float* MipSet::level (int j) const noexcept
{
    return mipTable.data() + (size_t) std::clamp (j, 0, levels - 1) * levelSize;
}

std::vector<float> arrangeLevelPairs (const std::vector<float>& mipTable)
{
    if (mipTable.size() != (size_t) MipSet::levels * MipSet::levelSize)
        return {};

    std::vector<float> pairs (MipSet::levelPairsSize);
    auto* row = pairs.data();

    for (int j = 0; j + 1 < MipSet::levels; ++j)
    {
        const auto* lower = mipTable.data() + (size_t) j * MipSet::levelSize;
        const auto* upper = lower + MipSet::levelSize;

        for (int i = 0; i < size; ++i, row += 4)
        {
            // Example: lower 0.2 then 0.4 and upper 0.1 then 0.4 give the row 0.2, 0.2, -0.1, 0.1.
            const auto lowerStep = lower[i + 1] - lower[i];
            row[0] = lower[i];
            row[1] = lowerStep;
            row[2] = upper[i] - lower[i];
            row[3] = (upper[i + 1] - upper[i]) - lowerStep;
        }
    }

    return pairs;
}

MipSet buildMipmaps (const std::vector<float>& cycle, float cycleFactor, float targetRms)
{
    MipSet set;
    set.cycleFactor = cycleFactor;
    set.mipTable.assign ((size_t) MipSet::levels * MipSet::levelSize, 0.0f);
    // An empty cycle leaves an all-zero table, which still gets its level pairs.
    if (! cycle.empty())
        bandLimit (cycle, targetRms, set.mipTable);

    set.levelPairs = arrangeLevelPairs (set.mipTable);
    return set;
}

} // namespace halvane
