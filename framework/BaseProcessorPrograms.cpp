#include "framework/BaseProcessor.h"

namespace ambient
{
int BaseProcessor::getNumPrograms()
{
    return (int) programs.size();
}

int BaseProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void BaseProcessor::setCurrentProgram (int index)
{
    if (juce::isPositiveAndBelow (index, (int) programs.size()))
        currentProgram.store (index);
}

const juce::String BaseProcessor::getProgramName (int index)
{
    return juce::isPositiveAndBelow (index, (int) programs.size()) ? programs[(size_t) index].name : juce::String();
}
} // namespace ambient
