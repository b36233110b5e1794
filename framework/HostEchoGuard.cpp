/*
 * Records what the last two program loads or restores gave each parameter. At the end of the block
 * after an off-thread load, it tells the listeners again of every parameter that holds some other
 * value, so the host's own edit outlives the load's echo.
 */
#include "framework/HostEchoGuard.h"

#include <limits>

namespace ambient
{
HostEchoGuard::HostEchoGuard (int numParameters)
    : count (numParameters),
      latest (std::make_unique<std::atomic<float>[]> ((size_t) numParameters)),
      earlier (std::make_unique<std::atomic<float>[]> ((size_t) numParameters))
{
    for (int i = 0; i < count; ++i)
    {
        // NaN equals no value, so a slot that no load has filled never hides a value from catchUp.
        latest[(size_t) i].store (std::numeric_limits<float>::quiet_NaN());
        earlier[(size_t) i].store (std::numeric_limits<float>::quiet_NaN());
    }
}

void HostEchoGuard::noteProgramLoad (const juce::Array<juce::AudioProcessorParameter*>& parameters) noexcept
{
    remember (parameters);
    pending.store (true, std::memory_order_release);
}

void HostEchoGuard::noteRestore (const juce::Array<juce::AudioProcessorParameter*>& parameters) noexcept
{
    remember (parameters);
}

void HostEchoGuard::remember (const juce::Array<juce::AudioProcessorParameter*>& parameters) noexcept
{
    const auto n = juce::jmin (count, parameters.size());
    for (int i = 0; i < n; ++i)
    {
        earlier[(size_t) i].store (latest[(size_t) i].load (std::memory_order_relaxed), std::memory_order_relaxed);
        latest[(size_t) i].store (parameters[i]->getValue(), std::memory_order_relaxed);
    }
}

void HostEchoGuard::catchUp (const juce::Array<juce::AudioProcessorParameter*>& parameters) noexcept
{
    // The relaxed read keeps the common case to one plain load. Only a set flag is taken with the
    // exchange, whose acquire pairs with the release in noteProgramLoad so that the remembered
    // values are seen.
    if (! pending.load (std::memory_order_relaxed) || ! pending.exchange (false, std::memory_order_acquire))
        return;

    const auto n = juce::jmin (count, parameters.size());
    for (int i = 0; i < n; ++i)
    {
        const auto value = parameters[i]->getValue();
        if (value != latest[(size_t) i].load (std::memory_order_relaxed)
            && value != earlier[(size_t) i].load (std::memory_order_relaxed))
            parameters[i]->sendValueChangedMessageToListeners (value);
    }
}
} // namespace ambient
