/*
 * Computes the heights, 0..1 over x from 0 to 1, of the editor's filter response and envelope
 * curves. It also decides whether new inputs change what is drawn. A drift change smaller than
 * half a pixel's shift does not count as a change.
 */
#include "editors/halvane/views/EditorCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvane::curves
{
namespace
{
constexpr float octavesAcross = 9.965784f; // log2 (1000): 20 Hz to 20 kHz
constexpr float octavesPerDrift = 2.5f;

// Two NaNs count as equal, so a NaN input does not force a redraw every time.
bool same (float a, float b) noexcept { return a == b || (std::isnan (a) && std::isnan (b)); }
} // namespace

float filterResponse (float x, const FilterInputs& filter) noexcept
{
    // x runs logarithmically from 20 Hz to 20 kHz; x 0.5 gives about 632 Hz.
    const auto f = 20.0f * std::pow (1000.0f, x);
    // Each unit of drift moves the cutoff 2.5 octaves; drift 0.4 doubles it.
    const auto fc = filter.cutoff * std::exp2 (octavesPerDrift * filter.drift);
    const auto w = f / fc;
    const auto q = filter.resonance;
    const auto s = std::sqrt ((1.0f - w * w) * (1.0f - w * w) + (w / q) * (w / q));

    float h = 0.0f;
    switch ((int) std::lround (filter.type))
    {
        case 0: h = 1.0f / s; break;
        case 1: h = 1.4f * (w / q) / s; break;
        default: h = w * w / s; break;
    }

    // Clamped to -30..+18 dB and scaled to 0..1, so 0 dB sits at 0.625.
    const auto dB = std::clamp (20.0f * std::log10 (std::max (h, 0.00001f)), -30.0f, 18.0f);
    return (dB + 30.0f) / 48.0f;
}

float envelopeShape (float x, const EnvelopeInputs& envelope) noexcept
{
    // Adding 0.02 keeps every stage longer than zero, so no division below is by zero. Sustain
    // always takes a fixed 0.5 of the time axis.
    const auto a = envelope.attack + 0.02f, d = envelope.decay + 0.02f, r = envelope.release + 0.02f;
    const auto s = envelope.sustain;
    const auto t = x * (a + d + 0.5f + r);

    if (t < a)
        return t / a;
    if (t < a + d)
        return std::pow (1.0f - (t - a) / d, 2.5f) * (1.0f - s) + s;
    if (t < a + d + 0.5f)
        return s;
    return std::pow (std::max (0.0f, 1.0f - (t - a - d - 0.5f) / r), 2.5f) * s;
}

float smallestShownDrift (float pixelsAcross) noexcept
{
    // Also catches zero and NaN. An infinite threshold makes no drift change count as visible.
    if (! (pixelsAcross > 0.0f))
        return std::numeric_limits<float>::infinity();
    // Half a pixel expressed in drift units. For example, 500 pixels give 0.5 / 500 × 9.966 / 2.5,
    // about 0.004.
    return 0.5f / pixelsAcross * octavesAcross / octavesPerDrift;
}

bool changed (const FilterInputs& shown, const FilterInputs& now, float smallestDrift) noexcept
{
    const auto driftShown = same (shown.drift, now.drift) || std::abs (now.drift - shown.drift) < smallestDrift;
    return ! (same (shown.cutoff, now.cutoff) && same (shown.resonance, now.resonance) && same (shown.type, now.type)
              && driftShown);
}

bool changed (const EnvelopeInputs& shown, const EnvelopeInputs& now) noexcept
{
    return ! (same (shown.attack, now.attack) && same (shown.decay, now.decay) && same (shown.sustain, now.sustain)
              && same (shown.release, now.release));
}
} // namespace halvane::curves
