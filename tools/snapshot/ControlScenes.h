#pragma once

#include "tools/snapshot/Snapshot.h"

#include "toolkit/lookandfeel/LookAndFeel.h"

namespace snapshot
{
/** Knobs of the three roles in every state, with the texts under them. */
std::vector<Scene> knobScenes();

/** Every control the look and feel draws, in each of its states. */
std::vector<Scene> lookAndFeelScenes();

/** The instrument's solved layout applied at its design size and at twice that. */
std::vector<Scene> layoutScenes();

/** The look and feel the control scenes draw with; one for the whole run. */
tw::LookAndFeel& sceneLookAndFeel();

/** The editor's background: the backdrop, darkened. */
void paintEditorBackground (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace snapshot
