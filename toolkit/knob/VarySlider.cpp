/*
 * Turns Alt gestures into edits of a range reached only through the getRange and setRange
 * callbacks, and passes other gestures to juce::Slider. mouseDown records varyDragging,
 * dragStartRange and dragStartY for mouseDrag to read, and mouseUp clears the flag. The range and
 * live offset are cached as component properties: updateVary compares against that cache and
 * writeRange refreshes it.
 */
#include "toolkit/knob/VarySlider.h"

namespace tw
{

namespace
{
constexpr float pixelsPerFullRange = 400.0f;   // 200 pixels cover the whole 0..0.5
constexpr float fineFactor = 0.2f;
constexpr float largestRange = 0.5f;

float floatProperty (const juce::Component& component, const char* name)
{
    // A missing property reads as 0, so a first updateVary that finds range and offset both 0 sets
    // nothing and does not repaint.
    return (float) (double) component.getProperties().getWithDefault (name, 0.0);
}
} // namespace

VarySlider::VarySlider() = default;

bool VarySlider::canEditRange() const
{
    return getRange != nullptr && setRange != nullptr;
}

void VarySlider::updateVary()
{
    if (! canEditRange())
        return;

    const auto range = getRange();
    const auto live = getLiveOffset != nullptr ? getLiveOffset() : 0.0f;

    // The exact comparison works because each property holds a float widened to double, which
    // converts back unchanged.
    if (range == floatProperty (*this, "twVaryRange") && live == floatProperty (*this, "twVaryLive"))
        return;

    getProperties().set ("twVaryRange", (double) range);
    getProperties().set ("twVaryLive", (double) live);
    repaint();
}

juce::String VarySlider::varyText() const
{
    const auto range = canEditRange() ? getRange() : 0.0f;
    return juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1")) + juce::String (juce::roundToInt (range * 100.0f)) + " %";
}

void VarySlider::mouseDown (const juce::MouseEvent& event)
{
    if (! (event.mods.isAltDown() && canEditRange() && isEnabled()))
    {
        juce::Slider::mouseDown (event);
        return;
    }

    varyDragging = true;
    dragStartRange = getRange();
    dragStartY = event.position.y;

    if (onRangeDragStart != nullptr)
        onRangeDragStart();

    repaint();
}

void VarySlider::mouseDrag (const juce::MouseEvent& event)
{
    if (varyDragging)
    {
        // The range follows the distance from the press point, so Shift changes the scale of the whole drag.
        const auto scale = event.mods.isShiftDown() ? fineFactor : 1.0f;
        // For a start range of 0.1, dragging up 100 pixels gives 0.1 + 100 / 400 = 0.35, or 0.15
        // with Shift; dragging down narrows the range, and the result is clamped to 0..0.5.
        writeRange (juce::jlimit (0.0f, largestRange,
                                  (dragStartY - event.position.y) / pixelsPerFullRange * scale + dragStartRange));
        repaintWithParent();
    }
    else if (isEnabled())
    {
        juce::Slider::mouseDrag (event);
    }
}

void VarySlider::mouseUp (const juce::MouseEvent& event)
{
    if (! varyDragging)
    {
        juce::Slider::mouseUp (event);
        return;
    }

    varyDragging = false;

    if (onRangeDragEnd != nullptr)
        onRangeDragEnd();

    repaintWithParent();
}

void VarySlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    if (! (event.mods.isAltDown() && canEditRange()))
    {
        juce::Slider::mouseDoubleClick (event);
        return;
    }

    // Clearing the range is one edit, and the value stays where it is.
    if (onRangeDragStart != nullptr)
        onRangeDragStart();

    // The start and end callbacks around this call let the owner see the clear as one range edit.
    writeRange (0.0f);

    if (onRangeDragEnd != nullptr)
        onRangeDragEnd();

    repaint();
}

void VarySlider::timerCallback()
{
    updateVary();
}

void VarySlider::writeRange (float range)
{
    setRange (range);
    // Refreshing the cached property here stops the next updateVary from seeing this change again.
    getProperties().set ("twVaryRange", (double) range);
}

void VarySlider::repaintWithParent()
{
    repaint();

    if (auto* parent = getParentComponent())
        parent->repaint();
}

} // namespace tw
