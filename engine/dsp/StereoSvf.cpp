#include "engine/dsp/StereoSvf.h"

#include "engine/dsp/LibraryFloats.h"

#include <algorithm>
#include <cmath>

namespace halvane
{

void StereoSvf::setCoefficients (float gain, float damping) noexcept
{
    g = gain;
    k = damping;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void StereoSvf::clearState() noexcept
{
    ic1[0] = ic1[1] = 0.0f;
    ic2[0] = ic2[1] = 0.0f;
}

float svfGain (float cutoffHz, float sampleRate) noexcept
{
    constexpr auto pi = 3.14159265358979f;
    const auto cutoff = std::min (std::max (cutoffHz, 16.0f), 0.45f * sampleRate);
    return tanFloat (pi * cutoff / sampleRate);
}

void svfCoefficients (StereoSvf& filter, float cutoffHz, float resonance, float sampleRate) noexcept
{
    filter.setCoefficients (svfGain (cutoffHz, sampleRate), 1.0f / std::max (resonance, 0.3f));
}

} // namespace halvane
