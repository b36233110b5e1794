#include "tests/window/OffscreenEditor.h"

#include "tests/support/WaitUntil.h"
#include "toolkit/layout/Editor.h"

#include <gtest/gtest.h>

namespace window
{
namespace
{
// How much further than its bounds a live control may draw (a knob's ring, a glow).
constexpr int liveMargin = 3;

// The longest period among the editor's timers: the random bar's look at the history.
constexpr int editorTimersPeriodMilliseconds = 250;

} // namespace

OffscreenEditor::OffscreenEditor (const juce::MemoryBlock& pluginState, juce::Rectangle<int> size)
{
    ownEditor.reset (processor.createEditorIfNeeded());
    follow (pluginState, size);
}

void OffscreenEditor::follow (const juce::MemoryBlock& pluginState, juce::Rectangle<int> size)
{
    processor.setStateInformation (pluginState.getData(), (int) pluginState.getSize());
    ownEditor->setSize (size.getWidth(), size.getHeight());
    // The restore finishes on the message thread, sources load on the loader thread, and the
    // editor's timers take the new sound in.
    EXPECT_TRUE (testsupport::waitUntil ([this] {
        for (int layer = 0; layer < halvane::HalvaneProcessor::numLayers; ++layer)
            if (processor.getSourceStatus (layer).isLoading)
                return false;
        return true;
    })) << "the off-screen instrument's sources never loaded";
    EXPECT_TRUE (testsupport::letTimersFire (editorTimersPeriodMilliseconds));
}

OffscreenEditor::~OffscreenEditor()
{
    // As a host does: tell the processor, then delete the editor, before the processor goes.
    processor.editorBeingDeleted (ownEditor.get());
    ownEditor.reset();
}

const tw::layout::Result* OffscreenEditor::layout() const
{
    if (const auto* laidOut = dynamic_cast<const tw::layout::Editor*> (ownEditor.get()))
        return &laidOut->layout();
    return nullptr;
}

juce::Image OffscreenEditor::picture()
{
    juce::Image image (juce::Image::RGB, ownEditor->getWidth(), ownEditor->getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    ownEditor->paintEntireComponent (g, true);
    return image;
}

juce::Image OffscreenEditor::backdrop()
{
    juce::Image image (juce::Image::RGB, ownEditor->getWidth(), ownEditor->getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    ownEditor->paint (g);
    return image;
}

juce::RectangleList<int> OffscreenEditor::liveAreas()
{
    juce::RectangleList<int> areas;
    if (const auto* result = layout())
    {
        // The workspace's boxes show still pictures of what the layers play, which both editors
        // paint alike; the views elsewhere move with the sound.
        const auto* work = result->findCell (tw::layout::workCellName);
        const auto workspace = work != nullptr ? cell (work->name) : juce::Rectangle<float>();
        for (const auto& c : result->cells)
            if (c.kind == tw::layout::areaCell && c.name != tw::layout::sourceCellName && c.name != tw::layout::workCellName
                && ! workspace.contains (cell (c.name)))
                areas.add (cell (c.name).getSmallestIntegerContainer().expanded (liveMargin));
    }

    find ([&] (juce::Component& component) {
        if ((double) component.getProperties().getWithDefault ("modDepth", 0.0) != 0.0)
            areas.add (boundsInEditor (component).expanded (liveMargin));
        return false;
    });
    return areas;
}

juce::Component* OffscreenEditor::find (const std::function<bool (juce::Component&)>& test) const
{
    const std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& parent) -> juce::Component* {
        for (auto* child : parent.getChildren())
        {
            if (test (*child))
                return child;
            if (auto* found = search (*child))
                return found;
        }
        return nullptr;
    };
    return search (*ownEditor);
}

juce::Rectangle<int> OffscreenEditor::boundsInEditor (const juce::Component& component) const
{
    return ownEditor->getLocalArea (&component, component.getLocalBounds());
}

juce::Rectangle<float> OffscreenEditor::cell (const juce::String& name) const
{
    const auto* result = layout();
    if (result == nullptr || result->width <= 0)
        return {};
    const auto scale = (float) ownEditor->getWidth() / (float) result->width;
    for (const auto& c : result->cells)
        if (c.name == name)
            return juce::Rectangle<float> (c.x, c.y, c.w, c.h) * scale;
    return {};
}
} // namespace window
