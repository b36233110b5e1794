#include "framework/BaseProcessor.h"

// The fuzzers link the framework and the engine without the toolkit and the editors, whose home
// this call has in the product: the processors they restore into are never shown.
juce::AudioProcessorEditor* ambient::BaseProcessor::createEditor()
{
    return nullptr;
}
