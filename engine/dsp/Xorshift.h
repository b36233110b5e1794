#pragma once

#include <cstdint>

namespace halvane
{

/** The engine's random draws: xorshift32 on a caller-owned state, so that every
    voice and modulator replays the same sequence from the same seed. */
inline uint32_t nextRandom (uint32_t& state) noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

/** A draw in [0, 1) from the top 24 bits of the next state. */
inline float unitDraw (uint32_t& state) noexcept
{
    return (float) (nextRandom (state) >> 8) * (1.0f / 16777216.0f);
}

/** A draw in [-1, 1). */
inline float signedDraw (uint32_t& state) noexcept
{
    return 2.0f * unitDraw (state) - 1.0f;
}

} // namespace halvane
