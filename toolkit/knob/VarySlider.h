#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

/** The rotary slider inside every editor knob. Besides setting the value it
    edits the parameter's random range (VARY): Alt+drag changes the range instead
    of the value (up widens it, 400 pixels for the whole 0..0.5, five times finer
    with Shift), Alt+double-click clears it, and the slider mirrors the range and
    its live offset into the `twVaryRange` and `twVaryLive` properties, which the
    knob renderer draws as the VARY arc and its moving dot.

    It knows nothing of parameters: the owner sets the callbacks after
    construction. Range editing needs both getRange and setRange; without them
    every gesture is a plain slider gesture. The other three callbacks are
    optional. Note that the two range callbacks hide juce::Slider's own getRange
    and setRange; reach those through a juce::Slider reference.

    On many Linux window managers Alt+drag moves the window before the plug-in
    sees it; users there can rebind the window manager's modifier.

    Message thread only. The getters may read values that the audio thread
    publishes atomically; the slider never locks. */
class VarySlider : public juce::Slider,
                   private juce::Timer
{
public:
    VarySlider();

    std::function<float()> getRange;          // current range, 0..0.5 of the normalised range
    std::function<void (float)> setRange;     // stores a new range
    std::function<void()> onRangeDragStart;   // a range edit begins
    std::function<void()> onRangeDragEnd;     // a range edit ends
    std::function<float()> getLiveOffset;     // current live offset, -1..1 of the range

    bool varyDragging = false;                // an Alt+drag range edit is under way
    float dragStartRange = 0.0f;              // range when the Alt+drag began
    float dragStartY = 0.0f;                  // mouse y (component coordinates) when it began

    /** Whether both range callbacks are set. */
    bool canEditRange() const;

    /** Copies the range and live offset into the two properties and repaints the
        slider when either changed. The knob calls it from its own timer. */
    void updateVary();

    /** "Vary ±20 %" for a range of 0.2 (halves round to even); a range of 0
        without range editing. */
    juce::String varyText() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    void timerCallback() override;
    void writeRange (float range);
    void repaintWithParent();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarySlider)
};

} // namespace tw
