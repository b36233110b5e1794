#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

namespace ambient
{
/** One entry of the preset bar's list of the user's own presets. */
struct UserPreset
{
    /** The file name without its extension. */
    juce::String name;
    /** The folder that holds the file, or "User" for one directly in the presets folder. */
    juce::String category;
    juce::File file;
};

/** The folder of the user's presets: the user folder's "Presets/Halvane". Nothing is created;
    without a user folder there is none (an empty File). */
juce::File presetsFolder();

/** Every preset file below the presets folder at any depth, sorted by category and then by name,
    both in natural order. A missing folder gives an empty list. */
std::vector<UserPreset> scanUserPresets();

/** The file a preset of this name and category is saved as. The name and the category are made
    legal file names; a category that leaves nothing usable (empty, only dots) or is "User" means
    the presets folder itself. Nothing when the name leaves nothing usable or there is no presets
    folder: the result never lies outside the presets folder. */
std::optional<juce::File> presetFileFor (const juce::String& name, const juce::String& category);

/** Writes a sound snapshot as a preset file (indented XML), creating its folder when missing;
    false when the folder or the file cannot be written. */
bool writePresetFile (const juce::File& file, const juce::ValueTree& snapshot);

/** The snapshot a preset file holds, or an invalid tree when the file is not a regular file of a
    sensible size holding plain XML. Any root element is accepted. */
juce::ValueTree readPresetFile (const juce::File& file);
} // namespace ambient
