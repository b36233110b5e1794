#pragma once

#include "engine/ParameterPointers.h"
#include "framework/BaseProcessor.h"

#include <atomic>
#include <memory>

namespace halvane
{
/** The instrument: owns the sound engine and derives its host-facing behaviour from the
    framework's processor base. */
class HalvaneProcessor : public ambient::BaseProcessor,
                         private juce::Timer
{
public:
    HalvaneProcessor();
    ~HalvaneProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void reset() override;
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** Bumped whenever a layer's source is set or installed or the library is rescanned. */
    std::atomic<int> sourceGeneration { 0 };

    /** The engine's parameter cells; every one resolves for this instrument's layout. */
    const ParameterPointers& parameterPointers() const noexcept { return pointers; }

private:
    void timerCallback() override;

    ParameterPointers pointers;
    float sampleRate = 44100.0f;
    std::shared_ptr<bool> aliveFlag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvaneProcessor)
};
} // namespace halvane
