#pragma once

#include "engine/BlockRenderer.h"
#include "engine/MasterStage.h"
#include "engine/ParameterPointers.h"
#include "engine/SourceHandOver.h"
#include "framework/BaseProcessor.h"

#include <array>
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

    /** The voices' side of the engine, with the meters the editor reads. */
    const BlockRenderer& voiceRenderer() const noexcept { return renderer; }

private:
    void timerCallback() override;
    MasterSettings masterSettings() const noexcept;

    ParameterPointers pointers;
    std::array<SourceHandOver, BlockParams::numLayers> handOvers;
    BlockRenderer renderer { *this, pointers, { &handOvers[0], &handOvers[1], &handOvers[2] } };
    MasterStage master;
    std::shared_ptr<bool> aliveFlag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvaneProcessor)
};
} // namespace halvane
