#pragma once

#include <cstddef>
#include <vector>

namespace halvane
{

/** Eleven band-limited copies of one table period, for a wavetable oscillator
    that picks the copy suiting the played pitch. */
struct MipSet
{
    static constexpr int levels = 11;
    /** Samples of one table period in every level. */
    static constexpr int tableSize = 2048;
    /** One level in mipTable: the period followed by a guard equal to its first sample. */
    static constexpr int levelSize = tableSize + 1;
    /** One pair of levels in levelPairs: a row of four floats for each table point. */
    static constexpr int pairSize = tableSize * 4;
    /** All of levelPairs: a pair for each level but the last. */
    static constexpr std::size_t levelPairsSize = (std::size_t) (levels - 1) * pairSize;

    /** Level j occupies entries j * levelSize .. j * levelSize + tableSize and
        holds harmonics 1 .. 1024 >> j of the table, no DC. */
    std::vector<float> mipTable;
    /** Periods of the played pitch that one table period spans (1, or 2 for a
        wave built over a sub-octave). */
    float cycleFactor = 1.0f;
    /** The levels as the oscillators read them (see arrangeLevelPairs). */
    std::vector<float> levelPairs;

    /** Start of level j (clamped to 0..10) in mipTable. */
    const float* level (int j) const noexcept;
};

/** Each level j below the last beside level j + 1, in one row of four per point i:
    level j at i, its step to i + 1, level j + 1 less level j at i, and the step of
    level j + 1 less that of level j. An oscillator then reads one row per sample and
    mixes both levels with one multiply for each. levelPairsSize floats, level j's pair
    from j * pairSize; empty when mipTable does not hold all levels. */
std::vector<float> arrangeLevelPairs (const std::vector<float>& mipTable);

/** Band-limits one cycle of any length (at least one point) into a MipSet:
    resampled to 2048 points, mean removed, one scale for all levels so that
    level 0 has RMS target or peak 0.95, whichever is lower, with its level pairs.
    Allocates: never call it on the audio thread. */
MipSet buildMipmaps (const std::vector<float>& cycle, float cycleFactor, float targetRms);

} // namespace halvane
