#pragma once

#include "engine/processor/HalvaneProcessor.h"
#include "toolkit/layout/Result.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The same editor built in this process, off-screen: an instrument given the hosted instance's
// state block, with the editor it makes, at the hosted view's size. It shows what the plug-in
// paints for that sound without a display, to hold against what the X server shows, and where its
// controls lie, since this editor is laid out by the same code as the hosted one.
namespace window
{
class OffscreenEditor
{
public:
    /** Restores the state block (the plug-in's own, unwrapped from the host's) into a fresh
        instrument, makes its editor at this size and lets its timers and loader settle. */
    OffscreenEditor (const juce::MemoryBlock& pluginState, juce::Rectangle<int> size);
    ~OffscreenEditor();

    /** Follows the hosted editor: restores its state block again and takes its size, the way the
        hosted editor did (a resize of the editor keeps whatever its earlier sizes left behind). */
    void follow (const juce::MemoryBlock& pluginState, juce::Rectangle<int> size);

    juce::AudioProcessorEditor& editor() noexcept { return *ownEditor; }

    /** The solved layout when the editor is laid out by the layout engine, as the instrument editor
        is; null for an editor that is not (the generic editor). */
    const tw::layout::Result* layout() const;

    /** The editor with its children, over black, as the plug-in's window shows it. */
    juce::Image picture();

    /** The editor's own painting without any of its children: its backdrop. */
    juce::Image backdrop();

    /** Where the picture changes with the sound while it plays and so cannot match a picture taken
        at another moment: the live views (the layout's view cells) and the controls that show
        modulation. The layer boxes of the workspace show still pictures and are compared. Empty
        for an editor without any. */
    juce::RectangleList<int> liveAreas();

    /** The first component inside the editor, depth first, for which the test holds; null when none. */
    juce::Component* find (const std::function<bool (juce::Component&)>& test) const;

    /** A component's bounds in the editor's coordinates. */
    juce::Rectangle<int> boundsInEditor (const juce::Component& component) const;

    /** A layout cell's rectangle in the editor's pixels at its current size; empty when the editor has
        no layout or the cell is not in it. */
    juce::Rectangle<float> cell (const juce::String& name) const;

private:
    halvane::HalvaneProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> ownEditor;
};
} // namespace window
