#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace ambient
{
/** Per-parameter random ranges (VARY): the ranges the user set, the offsets drawn at note-ons
    and the rate index. Only the first maxParameters flat parameters can carry a range. */
struct VaryState
{
    static constexpr int maxParameters = 256;
    static constexpr int defaultRateIndex = 13;

    std::atomic<int> rateIndex { defaultRateIndex };
    std::vector<juce::RangedAudioParameter*> parameters;
    juce::BigInteger integerMask;
    std::array<std::atomic<float>, maxParameters> ranges {};
    std::array<std::atomic<float>, maxParameters> shown {};
    std::atomic<int> activeCount { 0 };
    std::array<std::atomic<float>, maxParameters> offsets {};
    std::uint32_t rngState = 1;

    /** Lists the processor's continuous ranged parameters; called once, at construction. */
    void rebuild (juce::AudioProcessor& processor);

    /** The VARY index of the parameter with this id, or -1. */
    int indexOf (const juce::String& parameterId) const;

    /** Draws fresh offsets into destination for every index that has a range (audio thread). */
    template <typename Offset>
    void reroll (std::array<Offset, maxParameters>& destination, std::uint32_t& state) const noexcept
    {
        const auto count = juce::jmin ((int) parameters.size(), maxParameters);
        for (int i = 0; i < count; ++i)
            destination[(size_t) i] = ranges[(size_t) i].load (std::memory_order_relaxed) > 0.0f
                                          ? unitOffset (state)
                                          : 0.0f;
    }

    /** The plain value v of VARY index i moved by that index's offset. */
    template <typename Offset>
    float apply (int i, float v, const std::array<Offset, maxParameters>& offsetsToUse) const noexcept
    {
        if (i < 0 || i >= maxParameters || i >= (int) parameters.size())
            return v;
        return applyOffset (i, v, (float) offsetsToUse[(size_t) i]);
    }

    /** Sets the ranges and rate index from a VARY tree; an invalid tree clears them. */
    void read (const juce::ValueTree& tree);

    /** Replaces tree's VARY child with one describing the current ranges and rate index. */
    void write (juce::ValueTree& tree) const;

    void updateActiveCount() noexcept;

    /** One xorshift32 step, as a unit offset in [-1, 1). */
    static float unitOffset (std::uint32_t& state) noexcept;

private:
    float applyOffset (int i, float v, float offset) const noexcept;
};
} // namespace ambient
