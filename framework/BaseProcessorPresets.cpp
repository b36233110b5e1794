#include "framework/BaseProcessor.h"

#include "framework/UserPresets.h"

namespace ambient
{
// Saving records no history entry: the sound does not change, only where it is kept.
bool BaseProcessor::saveUserPreset (const juce::String& name, const juce::String& category)
{
    const auto file = presetFileFor (name, category);
    if (! file || ! writePresetFile (*file, captureSnapshot()))
        return false;

    setPresetName (name.trim());
    sendChangeMessage();
    return true;
}

bool BaseProcessor::loadUserPreset (const juce::File& file)
{
    const auto snapshot = readPresetFile (file);
    if (! snapshot.isValid())
        return false;

    performUndoable ([this, &snapshot, &file] {
        applySnapshot (snapshot);
        setPresetName (file.getFileNameWithoutExtension());
    });
    return true;
}
} // namespace ambient
