#pragma once

#include <cstdint>

namespace assetgen
{
    /** A tiny xorshift32 generator, so that every run draws the same pictures. */
    class GrainNoise
    {
    public:
        explicit GrainNoise (uint32_t seed) : state (seed == 0 ? 1u : seed) {}

        uint32_t next() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        }

        /** A draw in [0, 1). */
        float unit() noexcept { return (float) (next() >> 8) / 16777216.0f; }

        /** A draw in [-1, 1). */
        float signedUnit() noexcept { return unit() * 2.0f - 1.0f; }

    private:
        uint32_t state;
    };
}
