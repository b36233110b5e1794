#pragma once

#include <array>

namespace halvane
{

constexpr int sineTableSize = 4096;

/** sin (2 pi i / 4096) for i = 0..4097; the guard entries let a lookup read
    entry i + 1 without wrapping. Built once, read-only afterwards. */
const std::array<float, sineTableSize + 2>& sineTable();

/** Interpolated sine of a phase in cycles; only its fractional part counts. */
float sineAt (float phase);

} // namespace halvane
