/*
 * Reduces a two-channel buffer to a fixed number of min/max bins of its mid signal, where each bin
 * covers an equal slice of the frames.
 */
#include "framework/SampleData.h"

#include <algorithm>
#include <cstdint>

namespace ambient
{

void SampleData::buildOverview()
{
    // Every bin starts at (0, 0), so a bin's range always includes zero, and an empty or
    // single-channel buffer leaves all zeros.
    overview.assign (overviewBins, { 0.0f, 0.0f });

    const auto n = (int64_t) buffer.getNumSamples();
    if (n == 0 || buffer.getNumChannels() < 2)
        return;

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (1);

    // 64-bit bin edges: n * (i + 1) passes 2^31 at about 1 M frames.
    for (int64_t i = 0; i < overviewBins; ++i)
    {
        const auto start = n * i / overviewBins;
        // Each bin reads at least one frame. With 100 frames, bin 30 has start 3000/2048 = 1 and
        // end 3100/2048 = 1, which is raised to 2.
        const auto end = std::max (n * (i + 1) / overviewBins, start + 1);
        auto& [minimum, maximum] = overview[(size_t) i];

        for (auto k = start; k < end && k < n; ++k)
        {
            const auto mid = (left[k] + right[k]) * 0.5f;
            minimum = std::min (minimum, mid);
            maximum = std::max (maximum, mid);
        }
    }
}

} // namespace ambient
