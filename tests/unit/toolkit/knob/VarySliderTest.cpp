/*
 * Tests a slider that edits a vary range alongside its value. Alt+drag and Alt+double-click go
 * through the getRange and setRange callbacks, framed by the drag start and end callbacks, while
 * the slider's own value stays at 0.5. WiredSlider owns the slider and the range those callbacks
 * read and write, and it logs each callback in order so a test can check both the final range and
 * the sequence of calls. The remaining tests cover the percentage text from varyText, the
 * "twVaryRange" and "twVaryLive" properties that updateVary writes, and a slider that acts as a
 * plain slider when it has no range callbacks or is disabled.
 */
#include "toolkit/knob/VarySlider.h"

#include "tests/support/HeldKeys.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::HeldKeys;
using testsupport::mouseAt;

/** A vary slider wired to a range it keeps, logging every callback in order. */
struct WiredSlider
{
    tw::VarySlider slider;
    // The range the callbacks share. Each test starts from 0.1 unless it overwrites this before
    // acting.
    float range = 0.1f;
    // Returned by getLiveOffset. updateVary copies it into the "twVaryLive" property.
    float live = 0.0f;
    juce::StringArray log;

    // With withRange false, only the drag start and end callbacks and the live-offset callback are
    // wired. The plain-slider test relies on this.
    explicit WiredSlider (bool withRange = true)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // Sets a value range of 0 to 1 with no step, so the 0.5 set next sits in the middle and a
        // plain drag can move it. It is set without notification.
        slider.juce::Slider::setRange (0.0, 1.0, 0.0); // the member setRange is the VARY callback
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setSize (60, 60);

        if (withRange)
        {
            slider.getRange = [this] { return range; };
            // Logs the new range to three decimals, the same formatting the tests use to build
            // their expected strings.
            slider.setRange = [this] (float r) { range = r; log.add ("set " + juce::String (r, 3)); };
        }
        slider.onRangeDragStart = [this] { log.add ("start"); };
        slider.onRangeDragEnd = [this] { log.add ("end"); };
        slider.getLiveOffset = [this] { return live; };
    }

    /** Presses at y 200, drags to y 200 + dy, releases. */
    void drag (float dy, int flags)
    {
        // Both points have x 30, so only the vertical distance counts. Every event also carries
        // the press point as its mouse-down position.
        const juce::Point<float> down (30.0f, 200.0f), to (30.0f, 200.0f + dy);
        // Holds the given modifier flags for the whole press, drag and release. They are let go
        // when keys leaves scope.
        HeldKeys keys (flags);
        slider.mouseDown (mouseAt (slider, down, down));
        slider.mouseDrag (mouseAt (slider, to, down, 1, true));
        slider.mouseUp (mouseAt (slider, to, down, 1, true));
    }

    // The range the slider writes into its own properties. The default of -1 shows that nothing
    // was ever written.
    double shownRange() const { return (double) slider.getProperties().getWithDefault ("twVaryRange", -1.0); }
};

TEST (VarySlider, AltDragSetsTheRangeFromTheDistanceDragged)
{
    // The expected values work out to 0.25 of range per 100 pixels upward, measured from the range
    // at the press. For example, 0.1 + 0.25 = 0.35. Going up 400 gives 0.1 + 1.0, which is clamped
    // to 0.5. Going down 100 gives 0.1 - 0.25, which is clamped to 0. With Shift, 0.1 + 0.05 =
    // 0.15.
    const auto alt = juce::ModifierKeys::altModifier, shift = juce::ModifierKeys::shiftModifier;
    const struct { const char* label; float dy; int keys; float expected; } cases[] = {
        { "up 100 from 0.1", -100.0f, alt, 0.35f },
        { "up 400 is clamped", -400.0f, alt, 0.5f },
        { "down 100 is clamped", 100.0f, alt, 0.0f },
        { "Shift makes it five times finer", -100.0f, alt | shift, 0.15f },
        { "no movement keeps the range", 0.0f, alt, 0.1f },
    };

    for (const auto& c : cases)
    {
        // A fresh slider for each case, so each one starts at range 0.1 with an empty log.
        WiredSlider wired;
        wired.drag (c.dy, c.keys);
        EXPECT_NEAR (wired.range, c.expected, 1.0e-5f) << c.label;
        EXPECT_NEAR (wired.shownRange(), c.expected, 1.0e-5) << c.label << ": mirrored for the knob";
        // Even a drag with no movement writes the range once, between start and end.
        EXPECT_EQ (wired.log.joinIntoString (", "), "start, set " + juce::String (c.expected, 3) + ", end") << c.label;
        EXPECT_DOUBLE_EQ (wired.slider.getValue(), 0.5) << c.label << ": the value stays";
        EXPECT_FALSE (wired.slider.varyDragging) << c.label;
    }
}

TEST (VarySlider, PressingShiftDuringADragRescalesTheWholeDistance)
{
    WiredSlider wired;
    const juce::Point<float> down (30.0f, 200.0f);
    HeldKeys keys (juce::ModifierKeys::altModifier);

    // Every later drag position is measured against this press point, not against the previous
    // drag position.
    wired.slider.mouseDown (mouseAt (wired.slider, down, down));
    EXPECT_TRUE (wired.slider.varyDragging);
    wired.slider.mouseDrag (mouseAt (wired.slider, { 30.0f, 150.0f }, down, 1, true));
    // 50 pixels up: 0.1 + 0.125.
    EXPECT_NEAR (wired.range, 0.225f, 1.0e-5f);

    // The same position with Shift now held. The whole 50 pixels is rescaled from the starting
    // 0.1, giving 0.1 + 0.025.
    HeldKeys::set (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier);
    wired.slider.mouseDrag (mouseAt (wired.slider, { 30.0f, 150.0f }, down, 1, true));
    EXPECT_NEAR (wired.range, 0.125f, 1.0e-5f) << "the same 50 pixels, five times finer";

    HeldKeys::set (0);
    // 100 pixels up with no modifiers gives 0.1 + 0.25. The range mode chosen at the press lasts
    // until release.
    wired.slider.mouseDrag (mouseAt (wired.slider, { 30.0f, 100.0f }, down, 1, true));
    EXPECT_NEAR (wired.range, 0.35f, 1.0e-5f) << "releasing Alt mid-drag keeps editing the range";
    wired.slider.mouseUp (mouseAt (wired.slider, { 30.0f, 100.0f }, down, 1, true));
    EXPECT_EQ (wired.log[0], "start");
    EXPECT_EQ (wired.log[wired.log.size() - 1], "end");
}

TEST (VarySlider, AltDoubleClickClearsTheRangeInOneEdit)
{
    WiredSlider wired;
    wired.range = 0.3f;
    const juce::Point<float> at (30.0f, 30.0f);
    HeldKeys keys (juce::ModifierKeys::altModifier);

    // A click count of 2 with Alt held sets the range to 0 inside a single start and end pair.
    wired.slider.mouseDoubleClick (mouseAt (wired.slider, at, at, 2));
    EXPECT_EQ (wired.log.joinIntoString (", "), "start, set 0.000, end");
    EXPECT_FLOAT_EQ (wired.range, 0.0f);
    EXPECT_DOUBLE_EQ (wired.shownRange(), 0.0);
    EXPECT_DOUBLE_EQ (wired.slider.getValue(), 0.5) << "the value is not reset";
}

TEST (VarySlider, WithoutRangeCallbacksOrWhenDisabledItIsAPlainSlider)
{
    WiredSlider plain (false);
    plain.drag (-30.0f, juce::ModifierKeys::altModifier);
    EXPECT_TRUE (plain.log.isEmpty()) << plain.log.joinIntoString (", ");
    EXPECT_GT (plain.slider.getValue(), 0.5) << "Alt+drag moves the value of a plain slider";
    // With no range callback, the percentage shows as 0.
    EXPECT_EQ (plain.slider.varyText(), juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1")) + "0 %");

    WiredSlider disabled;
    disabled.slider.setEnabled (false);
    disabled.drag (-100.0f, juce::ModifierKeys::altModifier);
    // A drag without Alt on the disabled slider must not move the value either.
    disabled.drag (-100.0f, 0);
    HeldKeys keys (juce::ModifierKeys::altModifier);
    disabled.slider.mouseDoubleClick (mouseAt (disabled.slider, { 30, 30 }, { 30, 30 }, 2));
    EXPECT_TRUE (disabled.log.isEmpty()) << disabled.log.joinIntoString (", ");
    EXPECT_FLOAT_EQ (disabled.range, 0.1f);
    EXPECT_DOUBLE_EQ (disabled.slider.getValue(), 0.5);
}

TEST (VarySlider, VaryTextRoundsHalvesToEven)
{
    // Halves go to the even integer: 0.125 is 12.5 percent and shows 12. The value 0.004 is 0.4
    // percent and shows 0.
    const struct { float range; const char* percent; } cases[] = {
        { 0.2f, "20" }, { 0.004f, "0" }, { 0.125f, "12" }, { 0.5f, "50" },
    };

    for (const auto& c : cases)
    {
        WiredSlider wired;
        wired.range = c.range;
        EXPECT_EQ (wired.slider.varyText(), juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1")) + c.percent + " %");
    }
}

TEST (VarySlider, UpdateMirrorsTheRangeAndLiveOffsetWhenEitherChanges)
{
    WiredSlider wired;
    // The default of -9 shows that the property was never written.
    const auto live = [&] { return (double) wired.slider.getProperties().getWithDefault ("twVaryLive", -9.0); };

    wired.slider.updateVary();
    EXPECT_DOUBLE_EQ (wired.shownRange(), (double) 0.1f);
    EXPECT_DOUBLE_EQ (live(), 0.0);

    wired.live = -0.5f;
    wired.slider.getProperties().set ("twVaryRange", 0.4); // an edit made elsewhere that the knob has not seen
    wired.range = 0.4f;
    wired.slider.updateVary();
    EXPECT_DOUBLE_EQ (live(), -0.5) << "only the live offset changed, and both are rewritten";
    EXPECT_DOUBLE_EQ (wired.shownRange(), (double) 0.4f);

    WiredSlider plain (false);
    plain.slider.updateVary();
    EXPECT_DOUBLE_EQ (plain.shownRange(), -1.0) << "nothing to mirror without range editing";
}
} // namespace
