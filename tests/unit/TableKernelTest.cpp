/*
 * Checks that the wide table kernel, which needs AVX2 and FMA, adds exactly the same samples as
 * the narrow one. It runs 200 seeded random trials of voices reading a built-in wave's real mip
 * level pairs. Each trial varies the voice count, the number of phases, whether the first voice
 * writes, and the block length.
 */
#include "engine/sources/BuiltInWaves.h"
#include "engine/sources/MipSet.h"
#include "engine/voice/TableKernel.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace
{
using namespace halvane;

/** Random voices over the real level pairs of a built-in wave, at every level pair and mix. */
std::vector<TableVoice> randomTableVoices (juce::Random& random, int count)
{
    const auto& pairs = waveBank()[1].levelPairs;
    std::vector<TableVoice> voices ((size_t) count);
    for (auto& v : voices)
    {
        // Picks one of the first levels - 1 pair starts, each pairSize values apart.
        v.rows = pairs.data() + (size_t) random.nextInt (MipSet::levels - 1) * MipSet::pairSize;
        v.mix = random.nextFloat();
        for (int k = 0; k < maxTablePhases; ++k)
        {
            v.start[k] = (uint32_t) random.nextInt64();
            // Steps stay below 2^30, a quarter of a 32-bit phase turn, while starts take any
            // 32-bit value.
            v.step[k] = (uint32_t) random.nextInt (1 << 30);
        }
        v.gainLeft = random.nextFloat();
        v.gainRight = random.nextFloat();
    }
    return voices;
}

TEST (TableKernel, BothWidthsGiveTheSameSamples)
{
    if (! platform::hasAVX2AndFMA())
        GTEST_SKIP() << "no AVX2 on this processor";

    juce::Random random (11);
    for (int trial = 0; trial < 200; ++trial)
    {
        const auto numVoices = 1 + random.nextInt (4);
        const auto phases = random.nextBool() ? maxTablePhases : 1;
        const auto firstWrites = random.nextBool();
        const auto count = 1 + random.nextInt (32);
        const auto voices = randomTableVoices (random, numVoices);

        // Both widths start from the same random output, so the comparison also covers what each
        // does with what is already in the buffer.
        std::array<float, 32> start {};
        for (auto& x : start)
            x = random.nextFloat();
        auto narrowLeft = start, narrowRight = start, wideLeft = start, wideRight = start;

        addTableVoicesNarrow (voices.data(), numVoices, phases, firstWrites, narrowLeft.data(), narrowRight.data(), count);
        addTableVoicesWide (voices.data(), numVoices, phases, firstWrites, wideLeft.data(), wideRight.data(), count);

        for (int i = 0; i < count; ++i)
        {
            // Exact equality: the wide path must round the same way as the narrow one, not merely
            // come close.
            ASSERT_EQ (narrowLeft[(size_t) i], wideLeft[(size_t) i]) << "trial " << trial << ", sample " << i;
            ASSERT_EQ (narrowRight[(size_t) i], wideRight[(size_t) i]) << "trial " << trial << ", sample " << i;
        }
    }
}
} // namespace
