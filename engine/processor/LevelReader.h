#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace halvane
{
class HalvaneProcessor;

/** Held by a view for as long as it shows the layers' levels (the meters of the processor's
    voiceRenderer()), which are measured only while one is held. Any thread. */
class LevelReader
{
public:
    explicit LevelReader (HalvaneProcessor& processor) noexcept;
    ~LevelReader();

private:
    std::atomic<int>& readers;

    JUCE_DECLARE_NON_COPYABLE (LevelReader)
};
} // namespace halvane
