#pragma once

#include <juce_graphics/juce_graphics.h>

// Whether a part of the instrument's editor moved between two pictures of it: where one of the
// editor's layout cells lies in a picture of the whole editor, and how many of its pixels differ.
// The plug-in's components live in its own module, out of the host's reach; its layout is the
// same code here as there, so the cell is where the plug-in puts its view.
namespace testhost
{
/** The whole pixels inside the instrument editor's layout cell of this name, in a picture of the
    editor that is this wide (the editor scales its layout to its width); empty when the layout
    has no such cell. */
juce::Rectangle<int> editorCell (const juce::String& name, int pictureWidth);

/** How many pixels of the area differ between two pictures; the area is clipped to both. */
int changedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area);
} // namespace testhost
