/*
 * Keeps a random range for each continuous parameter of a processor, loads and saves those ranges
 * and a rate index through a VARY tree, and moves plain values by offsets drawn within the ranges.
 * The ranges are atomics, read by reroll and apply while read sets them. rebuild must run first,
 * because until then the parameter list is empty and no index is touched.
 */
#include "framework/VaryState.h"

#include "framework/RateDivisions.h"

#include <cmath>

namespace ambient
{
namespace
{
const juce::Identifier varyType { "VARY" };
const juce::Identifier rateProperty { "tw_rate" };

bool isContinuous (const juce::RangedAudioParameter& parameter)
{
    // Anything ranged that is neither a bool nor a choice counts, so integer parameters are
    // included and rounded later.
    return dynamic_cast<const juce::AudioParameterBool*> (&parameter) == nullptr
        && dynamic_cast<const juce::AudioParameterChoice*> (&parameter) == nullptr;
}
} // namespace

void VaryState::rebuild (juce::AudioProcessor& processor)
{
    parameters.clear();
    integerMask.clear();

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto index = (int) parameters.size();
        // Every processor parameter takes a slot, with null for one that cannot vary, so a VARY
        // index equals the processor's parameter index.
        if (ranged != nullptr && index < maxParameters)
        {
            parameters.push_back (isContinuous (*ranged) ? ranged : nullptr);
            integerMask.setBit (index, dynamic_cast<juce::AudioParameterInt*> (ranged) != nullptr);
        }
        else
        {
            parameters.push_back (nullptr);
        }
    }

    // All ranges start at zero, so nothing varies until read sets them.
    for (int i = 0; i < maxParameters; ++i)
    {
        ranges[(size_t) i].store (0.0f);
        shown[(size_t) i].store (0.0f);
    }
    activeCount.store (0);
}

int VaryState::indexOf (const juce::String& parameterId) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] != nullptr && parameters[i]->getParameterID() == parameterId)
            return (int) i;
    return -1;
}

float VaryState::unitOffset (std::uint32_t& state) noexcept
{
    auto x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    // The top 24 bits times 2^-23 lie in [0, 2), and subtracting 1 gives [-1, 1). A zero state
    // would stay zero at every step.
    return (float) (x >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

float VaryState::applyOffset (int i, float v, float offset) const noexcept
{
    const auto range = ranges[(size_t) i].load (std::memory_order_relaxed);
    auto* parameter = parameters[(size_t) i];
    if (range <= 0.0f || offset == 0.0f || parameter == nullptr)
        return v;

    // The offset is added in normalised space and then clamped. With range 0.2 and offset -0.5, a
    // value at 0.3 normalised moves to 0.2.
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (v) + offset * range);
    const auto varied = parameter->convertFrom0to1 (normalised);
    return integerMask[i] ? std::round (varied) : varied;
}

void VaryState::read (const juce::ValueTree& tree)
{
    const auto count = juce::jmin ((int) parameters.size(), maxParameters);
    for (int i = 0; i < count; ++i)
    {
        auto* parameter = parameters[(size_t) i];
        const auto range = (parameter == nullptr || ! tree.isValid())
                               ? 0.0f
                               : (float) (double) tree.getProperty (parameter->getParameterID(), 0.0);
        // Each stored range is clamped to [0, 0.5], and a non-finite one becomes 0.
        ranges[(size_t) i].store (std::isfinite (range) ? juce::jlimit (0.0f, 0.5f, range) : 0.0f);
    }

    const auto lastRate = (int) rateDivisions().size() - 1;
    // The rate is clamped into the division table; the default of 13 is "1/1".
    rateIndex.store (tree.isValid() ? juce::jlimit (0, lastRate, (int) tree.getProperty (rateProperty, defaultRateIndex))
                                    : defaultRateIndex);
    updateActiveCount();
}

void VaryState::write (juce::ValueTree& tree) const
{
    tree.removeChild (tree.getChildWithName (varyType), nullptr);

    juce::ValueTree vary (varyType);
    const auto count = juce::jmin ((int) parameters.size(), maxParameters);
    for (int i = 0; i < count; ++i)
    {
        const auto range = ranges[(size_t) i].load();
        // Zero ranges and the default rate are left out, so an unchanged state writes an empty
        // VARY child.
        if (parameters[(size_t) i] != nullptr && range > 0.0f)
            vary.setProperty (parameters[(size_t) i]->getParameterID(), (double) range, nullptr);
    }
    if (rateIndex.load() != defaultRateIndex)
        vary.setProperty (rateProperty, rateIndex.load(), nullptr);

    // Only a valid tree receives the new child.
    if (tree.isValid())
        tree.appendChild (vary, nullptr);
}

// Recounts the ranges above zero; read calls this after it stores new ranges.
void VaryState::updateActiveCount() noexcept
{
    const auto count = juce::jmin ((int) parameters.size(), maxParameters);
    int active = 0;
    for (int i = 0; i < count; ++i)
        if (ranges[(size_t) i].load() > 0.0f)
            ++active;
    activeCount.store (active);
}
} // namespace ambient
