#include "framework/BaseProcessor.h"

#include "framework/ParameterChanges.h"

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

const juce::String BaseProcessor::getProgramName (int index)
{
    return juce::isPositiveAndBelow (index, (int) programs.size()) ? programs[(size_t) index].name : juce::String();
}

void BaseProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) programs.size()))
        return;

    performUndoable ([this, index] { loadProgram (index); });
    noteProgramLoaded();
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

// Every parameter starts from its default, so a program is a complete sound; where a program
// names a parameter more than once, its last value holds.
void BaseProcessor::loadProgram (int index)
{
    const auto& program = programs[(size_t) index];
    currentProgram.store (index);
    setPresetName (program.name);

    for (auto* parameter : rangedParameters (*this))
    {
        auto value = parameter->getDefaultValue();
        for (const auto& entry : program.values)
            if (entry.id == parameter->getParameterID())
                value = parameter->convertTo0to1 (entry.value);
        setInGesture (*parameter, value);
    }

    applyProgramSources (index);
    vary.read ({});
}
} // namespace ambient
