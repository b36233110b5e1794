#include "engine/sources/BuiltInWaves.h"
#include "engine/sources/MipSet.h"
#include "engine/voice/TableKernel.h"
#include "platform/Platform.h"

#include "tests/support/FusedMultiplyAdd.h"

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
        v.rows = pairs.data() + (size_t) random.nextInt (MipSet::levels - 1) * MipSet::pairSize;
        v.mix = random.nextFloat();
        for (int k = 0; k < maxTablePhases; ++k)
        {
            v.start[k] = (uint32_t) random.nextInt64();
            v.step[k] = (uint32_t) random.nextInt (1 << 30);
        }
        v.gainLeft = random.nextFloat();
        v.gainRight = random.nextFloat();
    }
    return voices;
}

/** The kernel's sum written sample by sample: fused, each a * b + c rounds once, as the wide
    lanes do it; otherwise it rounds the product and then the sum, as the narrow lanes do. */
void referenceTableVoices (const std::vector<TableVoice>& voices, int phases, bool firstWrites, bool fused,
                           float* left, float* right, int count)
{
    const auto mulAdd = [fused] (float a, float b, float c) { return fused ? fusedMultiplyAdd (a, b, c) : a * b + c; };
    const auto read = [&] (const TableVoice& v, int k, int n)
    {
        const auto phase = v.start[k] + (uint32_t) (n + 1) * v.step[k];
        const auto* row = v.rows + 4 * (phase >> tableFractionBits);
        const auto t = (float) (int) (phase & ((1u << tableFractionBits) - 1)) * (1.0f / (float) (1 << tableFractionBits));
        return mulAdd (t, mulAdd (v.mix, row[3], row[1]), mulAdd (v.mix, row[2], row[0]));
    };

    for (size_t v = 0; v < voices.size(); ++v)
    {
        const auto& voice = voices[v];
        const auto first = firstWrites && v == 0;
        for (int n = 0; n < count; ++n)
        {
            auto wetLeft = read (voice, 0, n), wetRight = wetLeft;
            if (phases == maxTablePhases)
            {
                const auto m = wetLeft, l = read (voice, 1, n), h = read (voice, 2, n);
                wetLeft = mulAdd (0.3f, h, mulAdd (0.9f, l, m));
                wetRight = mulAdd (0.9f, h, mulAdd (0.3f, l, m));
            }
            left[n] = first ? wetLeft * voice.gainLeft : mulAdd (wetLeft, voice.gainLeft, left[n]);
            right[n] = first ? wetRight * voice.gainRight : mulAdd (wetRight, voice.gainRight, right[n]);
        }
    }
}

// The wide kernel fuses each multiply and add into one rounding and the narrow one does not, so
// their samples differ in the last bits; each must be exactly its own form of the same sum.
TEST (TableKernel, EachWidthGivesItsOwnRoundingOfTheSameSum)
{
    const auto hasWide = platform::hasAVX2AndFMA();
    juce::Random random (11);
    for (int trial = 0; trial < 200; ++trial)
    {
        const auto numVoices = 1 + random.nextInt (4);
        const auto phases = random.nextBool() ? maxTablePhases : 1;
        const auto firstWrites = random.nextBool();
        const auto count = 1 + random.nextInt (32);
        const auto voices = randomTableVoices (random, numVoices);

        std::array<float, 32> start {};
        for (auto& x : start)
            x = random.nextFloat();

        const auto check = [&] (TableVoiceAdder adder, bool fused, const char* width)
        {
            auto left = start, right = start, expectedLeft = start, expectedRight = start;
            adder (voices.data(), numVoices, phases, firstWrites, left.data(), right.data(), count);
            referenceTableVoices (voices, phases, firstWrites, fused, expectedLeft.data(), expectedRight.data(), count);
            for (int i = 0; i < count; ++i)
            {
                ASSERT_EQ (expectedLeft[(size_t) i], left[(size_t) i]) << width << ", trial " << trial << ", sample " << i;
                ASSERT_EQ (expectedRight[(size_t) i], right[(size_t) i]) << width << ", trial " << trial << ", sample " << i;
            }
        };
        check (addTableVoicesNarrow, false, "narrow");
        if (hasWide)
            check (addTableVoicesWide, true, "wide");
    }
}
} // namespace
