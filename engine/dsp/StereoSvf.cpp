/*
 * Sets the shared filter's coefficients from a cutoff and a resonance: the cutoff clamped, then
 * warped by tan, one at a time or four lanes at once.
 */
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
    // With g = 1 and k = 1, a1, a2 and a3 all come to 1/3.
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
    // At 48 kHz the argument stays below 0.45 pi, about 1.414, inside tanFloat's own range.
    const auto cutoff = std::min (std::max (cutoffHz, 16.0f), 0.45f * sampleRate);
    return tanFloat (pi * cutoff / sampleRate);
}

FloatLanes svfGainLanes (FloatLanes cutoffHz, FloatLanes sampleRate) noexcept
{
    constexpr auto pi = 3.14159265358979f;
    // std::min (std::max (cutoff, 16), 0.45 sr) as the library takes them.
    const FloatLanes cutoff = _mm_min_ps ((0.45f * sampleRate).v, _mm_max_ps (_mm_set1_ps (16.0f), cutoffHz.v));
    return tanFloatLanes (pi * cutoff / sampleRate);
}

void svfCoefficients (StereoSvf& filter, float cutoffHz, float resonance, float sampleRate) noexcept
{
    filter.setCoefficients (svfGain (cutoffHz, sampleRate), 1.0f / std::max (resonance, 0.3f));
}

} // namespace halvane
