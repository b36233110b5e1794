/*
 * Sums both channels' squared samples backwards from the end down to firstSample, and returns the
 * first time at which the remaining energy is at most a millionth of the total.
 */
#include "tests/support/DecayTime.h"

#include <algorithm>

namespace testsupport
{
double reverberationTime (const std::vector<float>& left, const std::vector<float>& right,
                          double sampleRate, int firstSample)
{
    const auto count = std::min (left.size(), right.size());
    const auto first = (size_t) std::max (firstSample, 0);

    if (first >= count)
        return -1.0;

    // The extra trailing zero lets the backward sum read remaining[i - first + 1] for the last
    // sample.
    std::vector<double> remaining (count - first + 1, 0.0);

    for (auto i = count; i-- > first;)
        remaining[i - first] = remaining[i - first + 1] + (double) left[i] * left[i] + (double) right[i] * right[i];

    const auto threshold = remaining.front() * 1.0e-6;

    for (size_t i = 0; i < remaining.size(); ++i)
        if (remaining[i] <= threshold)
            return remaining.front() > 0.0 ? (double) i / sampleRate : -1.0;

    return -1.0;
}
} // namespace testsupport
