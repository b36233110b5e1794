#include "editors/halvane/views/EditorCurves.h"

#include <algorithm>
#include <cmath>

namespace halvane::curves
{
float filterResponse (float x, float cutoff, float resonance, float filterType, float drift) noexcept
{
    const auto f = 20.0f * std::pow (1000.0f, x);
    const auto fc = cutoff * std::exp2 (2.5f * drift);
    const auto w = f / fc;
    const auto q = resonance;
    const auto s = std::sqrt ((1.0f - w * w) * (1.0f - w * w) + (w / q) * (w / q));

    float h = 0.0f;
    switch ((int) std::lround (filterType))
    {
        case 0: h = 1.0f / s; break;
        case 1: h = 1.4f * (w / q) / s; break;
        default: h = w * w / s; break;
    }

    const auto dB = std::clamp (20.0f * std::log10 (std::max (h, 0.00001f)), -30.0f, 18.0f);
    return (dB + 30.0f) / 48.0f;
}

float envelopeShape (float x, float attack, float decay, float sustain, float release) noexcept
{
    const auto a = attack + 0.02f, d = decay + 0.02f, r = release + 0.02f, s = sustain;
    const auto t = x * (a + d + 0.5f + r);

    if (t < a)
        return t / a;
    if (t < a + d)
        return std::pow (1.0f - (t - a) / d, 2.5f) * (1.0f - s) + s;
    if (t < a + d + 0.5f)
        return s;
    return std::pow (std::max (0.0f, 1.0f - (t - a - d - 0.5f) / r), 2.5f) * s;
}
} // namespace halvane::curves
