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
    // A host that picked the program through its program parameter is still inside that call, and
    // JUCE's wrapper, called on the message thread, tells it of the change at once: a host that
    // holds a lock across the call and takes it again when told (Ardour 7.3 to 8.6) froze for good.
    // Told from the message loop, every host hears of the load once its call has returned.
    callOnMessageThread ([] (BaseProcessor& processor) {
        processor.updateHostDisplay (ChangeDetails().withProgramChanged (true));
    });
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
