#include "engine/processor/HalvaneProcessor.h"
#include "framework/BaseProcessor.h"

// The fuzzers link the framework and the engine without the toolkit and the editors, where these
// calls live in the product: the processors they restore into are never shown.
juce::AudioProcessorEditor* ambient::BaseProcessor::createEditor()
{
    return nullptr;
}

juce::AudioProcessorEditor* halvane::HalvaneProcessor::createEditor()
{
    return nullptr;
}
