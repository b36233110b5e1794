/*
 * Places a component on a solved cell. The cell's layout-unit rectangle becomes pixels edge by
 * edge, its section's accent goes to the component's slider, and the rectangle is moved from the
 * editor's space into the component's parent's space before setBounds.
 */
#include "toolkit/layout/Result.h"

#include "toolkit/style/Style.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace tw::layout
{

namespace
{
/** An edge in pixels: rounded to the nearest, ties to even, so that a cell and its neighbour
    share the edge exactly at any scale. */
int pixelEdge (float units, float scale)
{
    // nearbyint rounds ties to even under the default rounding mode. Rounding each edge, not the
    // width, keeps neighbours joined: at scale 1 a cell at 10.3 and 10.3 wide spans 10..21, and a
    // neighbour starting at 20.6 also starts at 21.
    return (int) std::nearbyint (units * scale);
}

juce::Slider* sliderOf (juce::Component& component)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        return slider;

    for (auto* child : component.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            return slider;

    return nullptr;
}

void colourArc (juce::Component& component, const std::vector<Cell>& cells, const Cell* first)
{
    // The search starts at the found cell and takes the first cell of that name that has a
    // section, so a later duplicate can supply the accent; with none, an earlier arcColour is left
    // as it is.
    const auto named = std::find_if (cells.begin() + (first - cells.data()), cells.end(), [&] (const Cell& cell)
    {
        return cell.name == first->name && cell.section >= 0;
    });

    if (named == cells.end())
        return;

    if (auto* slider = sliderOf (component))
        slider->getProperties().set ("arcColour", (int) accent (named->section).getARGB());
}

/** Cells are in the editor's space; a component deeper inside it is placed in its parent's. */
juce::Rectangle<int> inParentSpace (const juce::Component& component, juce::Rectangle<int> bounds)
{
    auto* parent = component.getParentComponent();

    for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->getParentComponent())
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (ancestor))
            return editor == parent ? bounds : parent->getLocalArea (editor, bounds);

    return bounds;
}
} // namespace

const Cell* Result::findCell (const juce::String& cellName) const
{
    const auto found = std::find_if (cells.begin(), cells.end(), [&] (const Cell& cell) { return cell.name == cellName; });
    return found != cells.end() ? &*found : nullptr;
}

void Result::apply (juce::Component& component, const juce::String& cellName, float scale) const
{
    juce::Rectangle<int> bounds;

    if (const auto* cell = findCell (cellName))
    {
        const auto left = pixelEdge (cell->x, scale), top = pixelEdge (cell->y, scale);
        bounds = { left, top, pixelEdge (cell->x + cell->w, scale) - left, pixelEdge (cell->y + cell->h, scale) - top };
        colourArc (component, cells, cell);
    }

    component.setBounds (inParentSpace (component, bounds));
}

} // namespace tw::layout
