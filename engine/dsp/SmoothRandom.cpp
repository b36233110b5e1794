/*
 * Gives a modulator a fresh glide from the caller's seed, advancing it four draws.
 */
#include "engine/dsp/SmoothRandom.h"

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

} // namespace halvane
