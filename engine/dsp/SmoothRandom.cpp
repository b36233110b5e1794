#include "engine/dsp/SmoothRandom.h"

#include "engine/dsp/Xorshift.h"

#include <cmath>

namespace halvane
{

void SmoothRandom::randomise (uint32_t& seed) noexcept
{
    from = signedDraw (seed);
    to = signedDraw (seed);
    phase = unitDraw (seed);
    speed = 0.75f + 0.5f * unitDraw (seed);
    value = from;
}

float SmoothRandom::next (float rateHz, float dtSeconds, uint32_t& seed) noexcept
{
    phase += rateHz * speed * dtSeconds;

    if (phase >= 1.0f)
    {
        phase -= std::floor (phase);
        from = to;
        to = signedDraw (seed);
    }

    const auto t = phase;
    value = from + (to - from) * t * t * (3.0f - 2.0f * t);
    return value;
}

} // namespace halvane
