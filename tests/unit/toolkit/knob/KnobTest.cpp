/*
 * Tests for the knob toolkit. readKnobState turns a slider's range, default and properties into a
 * KnobState. drawKnob's output is checked by sampling pixels at given radii and proportions of the
 * sweep. Further tests cover modulationDotBounds and setKnobModulation, which decide when a moving
 * dot needs a repaint, and compare cached face and body layers against their vector drawing. They
 * also cover the knob-body cache's size limits and the value text split, hover text and readout
 * sizing. The helpers assume a 120-pixel knob, where one knob unit is two pixels and the centre is
 * at 60, 60.
 */
#include "toolkit/knob/KnobBody.h"
#include "toolkit/knob/KnobLayers.h"
#include "toolkit/knob/KnobModulation.h"
#include "toolkit/knob/KnobRenderer.h"
#include "toolkit/knob/KnobState.h"
#include "toolkit/knob/ValueText.h"
#include "toolkit/style/TextLine.h"

#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using testsupport::channelDistance;
using testsupport::paintImage;

// The sweep spans 1.6 pi, from 1.2 pi to 2.8 pi.
constexpr float knobStart = 1.2f * juce::MathConstants<float>::pi;   // JUCE's default rotary range
constexpr float knobEnd = 2.8f * juce::MathConstants<float>::pi;

// A clockwise knob with the default at mid-sweep; each test changes only the fields it examines.
tw::KnobState knobAt (float position)
{
    tw::KnobState state;
    state.position = position;
    state.startAngle = knobStart;
    state.endAngle = knobEnd;
    state.defaultPosition = 0.5f;
    return state;
}

/** A 120-pixel knob, so that one unit of the knob is 2 pixels. */
juce::Image paintKnob (const tw::KnobState& state, int role = 0, int side = 120)
{
    return paintImage (side, side, [&] (juce::Graphics& g) { tw::drawKnob (g, { 0, 0, (float) side, (float) side }, state, role); });
}

/** The pixel at a radius (in knob units of 2 pixels) and a proportion of the sweep. */
juce::Colour knobPixel (const juce::Image& image, float radiusUnits, float proportion,
                        float start = knobStart, float end = knobEnd)
{
    const auto angle = start + (end - start) * proportion;
    const auto r = 2.0f * radiusUnits;
    return image.getPixelAt ((int) std::floor (60.0f + r * std::sin (angle)), (int) std::floor (60.0f - r * std::cos (angle)));
}

// Includes alpha, for the failure messages.
juce::String describe (juce::Colour c) { return c.toDisplayString (true); }

// The origin is the position of zero when the knob is bipolar, and otherwise 0. The default
// position is the default value mapped onto the range and clamped to 0 to 1: 35 on 10 to 20 gives
// 2.5, clamped to 1.
TEST (KnobState, ReadsOriginDefaultAndPropertiesFromTheSlider)
{
    const struct
    {
        const char* label;
        double minimum, maximum, defaultValue;
        juce::var bipolar;
        float origin, defaultPosition;
    } cases[] = {
        { "-1..1 is bipolar by default", -1.0, 1.0, 0.0, {}, 0.5f, 0.5f },
        { "-1..1 with bipolar false", -1.0, 1.0, 0.0, false, 0.0f, 0.5f },
        { "0..1 with bipolar true starts at the minimum", 0.0, 1.0, 1.0, true, 0.0f, 1.0f },
        { "zero below the range is clamped to its start", 10.0, 20.0, 0.0, true, 0.0f, 0.0f },
        { "a default above the range is its end", 10.0, 20.0, 35.0, {}, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider;
        slider.setRange (c.minimum, c.maximum, 0.0);
        slider.setDoubleClickReturnValue (true, c.defaultValue);
        if (! c.bipolar.isVoid())
            slider.getProperties().set ("bipolar", c.bipolar);

        // The position passed, 0.3, does not affect origin or default.
        const auto state = tw::readKnobState (slider, 0.3f, knobStart, knobEnd);
        EXPECT_FLOAT_EQ (state.origin, c.origin) << c.label;
        EXPECT_FLOAT_EQ (state.defaultPosition, c.defaultPosition) << c.label;
    }

    juce::Slider slider;
    slider.setRange (0.0, 100.0, 1.0);
    slider.setDoubleClickReturnValue (true, 50.0);
    auto& properties = slider.getProperties();
    const auto read = [&] { return tw::readKnobState (slider, 0.5f, knobStart, knobEnd); };

    // Within 0.001 of the span plus half an interval counts as at the default.
    slider.setValue (50.5, juce::dontSendNotification);
    // With an interval of 1, the tolerance is 0.1 + 0.5 = 0.6, and 51 lies 1 from 50.
    EXPECT_FALSE (read().atDefault) << "50.5 snaps to 51 with interval 1";
    // With no interval, the tolerance is 0.001 times the span of 100, which is 0.1: 50.09 is
    // within it and 50.11 is not.
    slider.setRange (0.0, 100.0, 0.0);
    slider.setValue (50.09, juce::dontSendNotification);
    EXPECT_TRUE (read().atDefault);
    slider.setValue (50.11, juce::dontSendNotification);
    EXPECT_FALSE (read().atDefault);

    EXPECT_FALSE (read().modulation.has_value());
    EXPECT_FALSE (read().arcColour.has_value());
    // modDepth alone turns the modulation on, in the default colour.
    properties.set ("modDepth", 0.4);
    ASSERT_TRUE (read().modulation.has_value());
    EXPECT_FLOAT_EQ (read().modulation->depth, 0.4f);
    EXPECT_EQ (read().modulation->colour, juce::Colour (0xff8fb88d)) << "the default modulation colour";
    // An ARGB with its top bit set does not fit a positive int, so it is stored negative;
    // arcColour is stored as int64. Both read back as the same colour.
    properties.set ("modColour", (int) 0xff79a8b8);
    properties.set ("arcColour", (juce::int64) 0xffa596d6);
    EXPECT_EQ (read().modulation->colour, juce::Colour (0xff79a8b8)) << "an ARGB stored as a negative int";
    EXPECT_EQ (*read().arcColour, juce::Colour (0xffa596d6));

    EXPECT_FALSE (read().hovered);
    // Preview state 2 reads as pressed and hovered, and 3 as focused. Disabling the slider clears
    // pressed and hovered.
    properties.set ("twKnobPreviewState", 2);
    EXPECT_TRUE (read().pressed && read().hovered);
    slider.setEnabled (false);
    EXPECT_FALSE (read().pressed || read().hovered) << "a disabled knob is never hot";
    properties.set ("twKnobPreviewState", 3);
    EXPECT_TRUE (read().focused);
}

TEST (KnobRenderer, DrawsNothingAtOrBelowTheSmallestUnit)
{
    const auto state = knobAt (0.5f);
    // A knob's unit is its side over 60; at 3 pixels that is 0.05, where nothing is drawn, and at
    // 4 pixels the knob appears.
    EXPECT_FALSE (testsupport::anyPainted (paintKnob (state, 0, 3), { 0, 0, 3, 3 })) << "3 pixels is a unit of 0.05";
    EXPECT_TRUE (testsupport::anyPainted (paintKnob (state, 0, 4), { 0, 0, 4, 4 }));
}

TEST (KnobRenderer, ValueArcCoversTheValueAndLeavesTheTrackBeyondIt)
{
    // At 0.5, the value ring at 25.2 units shows the arc colour at 0.2 and the dark track at 0.8.
    const auto image = paintKnob (knobAt (0.5f));
    EXPECT_LE (channelDistance (knobPixel (image, 25.2f, 0.2f), juce::Colour (0xffd4874b)), 8)
        << describe (knobPixel (image, 25.2f, 0.2f));
    EXPECT_LE (channelDistance (knobPixel (image, 25.2f, 0.8f), juce::Colour (0xff363840)), 2)
        << describe (knobPixel (image, 25.2f, 0.8f));

    auto small = knobAt (0.5f);
    // Role 1 draws a paler arc than role 0 at the same spot.
    const auto medium = paintKnob (small, 1);
    EXPECT_GT (channelDistance (knobPixel (medium, 25.2f, 0.2f), knobPixel (image, 25.2f, 0.2f)), 8)
        << "other roles draw a paler arc";

    // An arcColour replaces the role's arc colour.
    small.arcColour = juce::Colour (0xff79a8b8);
    const auto accented = paintKnob (small, 1);
    EXPECT_LE (channelDistance (knobPixel (accented, 25.2f, 0.2f), juce::Colour (0xff79a8b8)), 8);

    // The bright value dot would sit at the start: within 0.002 of the origin there is no arc at all.
    const auto none = paintKnob (knobAt (0.0015f)), some = paintKnob (knobAt (0.0025f));
    EXPECT_LT (knobPixel (none, 25.2f, 0.006f).getBrightness(), 0.3f);
    EXPECT_GT (knobPixel (some, 25.2f, 0.006f).getBrightness(), 0.7f);
}

TEST (KnobRenderer, BipolarArcRunsFromTheOriginEitherWay)
{
    // With the origin at 0.5 and the value at 0.3, the arc fills only 0.3 to 0.5 and leaves the
    // track on both sides.
    auto state = knobAt (0.3f);
    state.origin = 0.5f;
    const auto image = paintKnob (state);
    EXPECT_LE (channelDistance (knobPixel (image, 25.2f, 0.4f), juce::Colour (0xffd4874b)), 8) << "between value and origin";
    EXPECT_LE (channelDistance (knobPixel (image, 25.2f, 0.15f), juce::Colour (0xff363840)), 2) << "below the value";
    EXPECT_LE (channelDistance (knobPixel (image, 25.2f, 0.7f), juce::Colour (0xff363840)), 2) << "beyond the origin";
}

TEST (KnobRenderer, VaryRangeLiesOnItsRingAroundThePosition)
{
    // Position 0.9 with a range of 0.2 spans 0.7 to 1.1, clamped to 1.0 on the outer ring at 29.2
    // units; 0.75 and 0.95 lie inside it and 0.6 outside.
    auto state = knobAt (0.9f);
    state.varyRange = 0.2f;
    const auto image = paintKnob (state);
    const juce::Colour green (0xff8fb88d);

    EXPECT_LE (channelDistance (knobPixel (image, 29.2f, 0.75f), green), 6) << describe (knobPixel (image, 29.2f, 0.75f));
    EXPECT_LE (channelDistance (knobPixel (image, 29.2f, 0.95f), green), 6) << "clamped at the end, not wrapped";
    EXPECT_GT (channelDistance (knobPixel (image, 29.2f, 0.6f), green), 60) << "outside the range only the faint track";
    EXPECT_GT (channelDistance (knobPixel (image, 25.2f, 0.75f), green), 60) << "not on the value ring";

    // A live offset of -1 moves the bright dot to 0.7, the range's low end, sampled just inside it
    // at 0.706.
    state.varyLive = -1.0f;
    const auto live = paintKnob (state);
    EXPECT_GT (knobPixel (live, 29.2f, 0.706f).getBrightness(), knobPixel (image, 29.2f, 0.706f).getBrightness() + 0.06f)
        << "live offset -1 puts the bright dot at the range's low end";

    state.enabled = false;
    const auto disabled = paintKnob (state);
    // 45 % of 255 is about 115, so no pixel of the disabled knob may exceed an alpha of 116.
    for (int y = 0; y < disabled.getHeight(); ++y)
        for (int x = 0; x < disabled.getWidth(); ++x)
            ASSERT_LE (disabled.getPixelAt (x, y).getAlpha(), 116) << "a disabled knob is drawn at 45 %";
}

TEST (KnobRenderer, ModulationRingIsClampedToTheSweepEvenWhenItRunsBackwards)
{
    const juce::Colour ring (0xff8fb88d);
    const struct { const char* label; float start, end; } sweeps[] = {
        { "clockwise", knobStart, knobEnd },
        { "reversed", knobEnd, knobStart },
    };

    for (const auto& s : sweeps)
    {
        auto state = knobAt (0.8f);
        state.startAngle = s.start;
        state.endAngle = s.end;
        // Depth 0.5 from position 0.8 would reach 1.3, so the ring must stop at the sweep's end in
        // both directions.
        state.modulation = tw::KnobState::Modulation { 0.5f, 1.0f, ring, false };
        const auto image = paintKnob (state);

        EXPECT_LE (channelDistance (knobPixel (image, 29.2f, 0.95f, s.start, s.end), ring), 6) << s.label;
        EXPECT_GT (channelDistance (knobPixel (image, 29.2f, 0.7f, s.start, s.end), ring), 60) << s.label << ": before the value";
        EXPECT_GT (knobPixel (image, 29.2f, 0.999f, s.start, s.end).getBrightness(), 0.85f)
            << s.label << ": the dot of modValue 1 sits at the end";
    }
}

// A live ring repaints only its dot's old and new places: every pixel a move changes must lie there.
TEST (KnobRenderer, AMovingModulationDotChangesOnlyThePixelsOfItsTwoPlaces)
{
    const juce::Colour ring (0xff79a8b8);
    // Each case moves the dot from one value to another; the cases include negative depth, a
    // readable sliver and a 34-pixel knob.
    const struct { const char* label; float depth; bool readable; float from, to; int side; } cases[] = {
        { "a plain ring", 0.45f, false, -0.2f, 0.3f, 120 },
        { "a ring running back", -0.3f, false, 0.9f, 0.5f, 120 },
        { "a readable sliver", 0.01f, true, -1.0f, 1.0f, 120 },
        { "a small knob", 0.25f, false, 0.0f, 1.0f, 34 },
    };
    for (const auto& c : cases)
    {
        auto state = knobAt (0.4f);
        state.modulation = tw::KnobState::Modulation { c.depth, c.from, ring, c.readable };
        const juce::Rectangle<float> area (0.0f, 0.0f, (float) c.side, (float) c.side);
        const auto before = paintKnob (state, 0, c.side);
        // Takes the dot's bounds before and after the move, joins them, and widens them by one
        // pixel to cover antialiased edges.
        auto places = tw::modulationDotBounds (area, state);
        state.modulation->value = c.to;
        const auto after = paintKnob (state, 0, c.side);
        places = places.getUnion (tw::modulationDotBounds (area, state)).expanded (1.0f);

        int changed = 0;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                {
                    ++changed;
                    // Tests each changed pixel at its centre, the pixel's corner plus 0.5.
                    EXPECT_TRUE (places.contains ((float) x + 0.5f, (float) y + 0.5f)) << c.label << ": " << x << ", " << y;
                }
        // The move must change something, or the containment check would prove nothing.
        EXPECT_GT (changed, 0) << c.label;
    }
}

// setKnobModulation stores depth and the clamped value every time. It updates twModulationShown
// only when the dot has moved at least half a pixel or the depth changed.
TEST (KnobModulation, KeepsTheNewestValueAndRepaintsOnceTheDotMovedHalfAPixel)
{
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setSize (120, 120); // a unit of 2 pixels: the dot runs on a circle of 58.4 pixels
    auto& properties = slider.getProperties();
    const auto shown = [&] { return (double) properties["twModulationShown"]; };

    tw::setKnobModulation (slider, 0.1f, 0.0f);
    EXPECT_EQ ((double) properties["modDepth"], (double) 0.1f);
    EXPECT_EQ (shown(), 0.0);

    // The sweep is 1.6 pi: a value step of 0.001 moves the dot by 0.03 pixels, of 0.02 by 0.59.
    tw::setKnobModulation (slider, 0.1f, 0.001f);
    EXPECT_EQ ((double) properties["modValue"], (double) 0.001f) << "the ring always knows its newest value";
    EXPECT_EQ (shown(), 0.0) << "a move the eye cannot see is not repainted";
    // At depth 0.1, 0.02 − 0 moves the dot 0.59 pixels, more than half a pixel.
    tw::setKnobModulation (slider, 0.1f, 0.02f);
    EXPECT_EQ (shown(), (double) 0.02f);
    tw::setKnobModulation (slider, 0.2f, 0.021f);
    EXPECT_EQ (shown(), (double) 0.021f) << "a new depth repaints the whole ring";
    tw::setKnobModulation (slider, 0.2f, 7.0f);
    EXPECT_EQ ((double) properties["modValue"], 1.0) << "clamped";
}

TEST (KnobRenderer, DefaultDotReplacesTheTickAtItsEnd)
{
    // Tick and default dot share a radius, just outside the value arc's glow; the tick is grey, the dot warm.
    const auto warmth = [] (juce::Colour c) { return (int) c.getRed() - (int) c.getBlue(); };

    // The default dot replaces the grey tick at whichever end the default sits on; the other end
    // keeps its tick.
    auto state = knobAt (0.5f);
    state.defaultPosition = 0.0f;
    const auto atMinimum = paintKnob (state);
    EXPECT_GT (warmth (knobPixel (atMinimum, 27.9f, 0.0f)), 30) << describe (knobPixel (atMinimum, 27.9f, 0.0f));
    EXPECT_LT (std::abs (warmth (knobPixel (atMinimum, 27.9f, 1.0f))), 25) << "the end keeps its grey tick";
    EXPECT_GT (knobPixel (atMinimum, 27.9f, 1.0f).getAlpha(), 60);

    state.defaultPosition = 1.0f;
    const auto atMaximum = paintKnob (state);
    EXPECT_GT (warmth (knobPixel (atMaximum, 27.9f, 1.0f)), 30);
    EXPECT_LT (std::abs (warmth (knobPixel (atMaximum, 27.9f, 0.0f))), 25)
        << describe (knobPixel (atMaximum, 27.9f, 0.0f));
}

// A cached face or body must match the vector drawing within a channel distance of 6, at two
// scales, two sizes and both kinds.
TEST (KnobRenderer, CachedFaceAndBodyDrawAsTheirVectorsDo)
{
    // After a translucent step (the default dot), a cached layer must still be drawn whole.
    constexpr auto pi = juce::MathConstants<float>::pi;
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto side : { 34, 60 })
            for (const auto useBody : { false, true })
            {
                // The image side in device pixels, so a 34-pixel knob at scale 2 is painted into
                // 68.
                const auto n = (int) ((float) side * scale);
                const auto paintWith = [&] (bool cached)
                {
                    return paintImage (n, n, [&] (juce::Graphics& g)
                    {
                        g.addTransform (juce::AffineTransform::scale (scale));
                        // The translucent orange disc leaves the context after a translucent fill.
                        // Opacity is then reset to 1, so the layer is drawn whole.
                        g.setColour (juce::Colours::orange.withAlpha (0.45f));
                        g.fillEllipse (2.0f, 2.0f, 8.0f, 8.0f);
                        // Centre and unit of a knob of this side, with one unit being side over
                        // 60.
                        const auto half = (float) side / 2.0f, unit = (float) side / 60.0f;

                        if (cached)
                        {
                            auto& layers = tw::knobLayers();
                            const auto layer = useBody ? layers.body ((float) side, n, false)
                                                       : layers.face ((float) side, n, 1.2f * pi, 2.8f * pi, true);
                            g.setOpacity (1.0f);
                            g.drawImage (layer, juce::Rectangle<float> ((float) side, (float) side));
                        }
                        else if (useBody)
                            tw::drawKnobBody (g, { half, half }, unit, false);
                        else
                            tw::drawKnobFace (g, { half, half }, unit, 1.2f * pi, 2.8f * pi, true);
                    });
                };

                const auto direct = paintWith (false), cached = paintWith (true);
                int worst = 0;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x)
                        worst = juce::jmax (worst, channelDistance (direct.getPixelAt (x, y), cached.getPixelAt (x, y)));
                EXPECT_LE (worst, 6) << (useBody ? "body" : "face") << ", side " << side << " at scale " << scale;
            }

    // And through drawKnob itself: the track right after the translucent default dot is opaque.
    auto state = knobAt (0.2f);
    state.defaultPosition = 0.5f;
    // The track at 0.8, past the default dot at 0.5, must keep the track's opaque colour.
    EXPECT_LE (channelDistance (knobPixel (paintKnob (state), 25.2f, 0.8f), juce::Colour (0xff363840)), 2);
}

TEST (KnobBody, SizesAreClampedAndTheCacheEmptiesAtTheFiftiethSize)
{
    // get clamps the size to 8 to 1024: 5 becomes 8 and 2000 becomes 1024. Sizes 5, 2000 and 60
    // make three entries.
    tw::KnobBodyCache cache;
    EXPECT_EQ (cache.get (5).getWidth(), 8);
    EXPECT_EQ (cache.get (2000).getWidth(), 1024);
    EXPECT_EQ (cache.get (60).getHeight(), 60);
    EXPECT_EQ (cache.size(), 3u);

    // Adds sizes from 100 upward until 49 are held; 500 is never among them.
    for (int size = 100; cache.size() < 49; ++size)
        cache.get (size);
    EXPECT_EQ (cache.size(), 49u) << "49 sizes are held: the rule is checked before the insert";

    cache.get (60);
    EXPECT_EQ (cache.size(), 49u) << "a size it holds is no insert";

    // A new size, when 49 are already held, clears the cache and then inserts, leaving only 500.
    cache.get (500);
    EXPECT_EQ (cache.size(), 1u) << "the 50th size empties the cache first";
}

TEST (KnobBody, PicturesAreDarkDiscsWithTransparentCorners)
{
    // Covers both the cached and the freshly rendered body.
    for (const auto& body : { tw::knobBody (46), tw::knobBody (120), tw::renderKnobBody (60) })
    {
        const auto side = body.getWidth();
        EXPECT_EQ (body.getPixelAt (1, 1).getAlpha(), 0) << side;
        const auto centre = body.getPixelAt (side / 2, side / 2);
        EXPECT_EQ (centre.getAlpha(), 255) << side;
        EXPECT_LT (centre.getBrightness(), 0.3f) << side;
        // A body spanning 45/60 of the picture leaves a margin of 7.5/60, or 0.125 of the side, so
        // a pixel at 0.06 of the side lies outside the disc.
        EXPECT_EQ (body.getPixelAt (side / 2, (int) (0.06f * (float) side)).getAlpha() < 128, true)
            << side << ": the body spans 45/60 of the picture";
    }
}

TEST (ValueText, SplitsNumberFromUnitAndRoundsOnlyNumerals)
{
    // Only the last space-separated word becomes the unit, so "1.5 k Hz" keeps "1.5 k" as the
    // number. " x" has no split and keeps all of its text as the number. Rounding applies to
    // numerals only, so "12.6" becomes "13" while "-inf" passes unchanged.
    const struct { const char* text; bool whole; const char* number; const char* unit; } cases[] = {
        { "0.50 s", false, "0.50", "s" },
        { "12.6 %", true, "13", "%" },
        { "12.6 %", false, "12.6", "%" },
        { "-inf dB", true, "-inf", "dB" },
        { " x", false, " x", "" },
        { "440", true, "440", "" },
        { "1.5 k Hz", false, "1.5 k", "Hz" },
        { "", true, "", "" },
    };

    for (const auto& c : cases)
    {
        const auto parts = tw::splitValueText (c.text, c.whole);
        EXPECT_EQ (parts.number, c.number) << c.text;
        EXPECT_EQ (parts.unit, c.unit) << c.text;
    }
}

TEST (ValueText, ShowsTheSlidersOwnTextWhileHoveredAndTheGivenTextAtRest)
{
    juce::Slider slider;
    slider.setRange (0.0, 10.0, 0.1);
    slider.setValue (7.0, juce::dontSendNotification);
    slider.setTextValueSuffix (" s");

    const auto paint = [&] (const juce::String& text)
    {
        return paintImage (120, 24, [&] (juce::Graphics& g) { tw::drawValueText (g, { 0, 0, 120, 24 }, 1.0f, slider, text, false); });
    };

    const auto caption = paint ("Attack");
    EXPECT_FALSE (testsupport::samePixels (caption, paint ("Decay")));

    // Preview state 1 counts as hovered, so the slider's own text "7.0 s" is drawn whatever
    // caption is given.
    slider.getProperties().set ("twKnobPreviewState", 1);
    EXPECT_TRUE (testsupport::samePixels (paint ("Attack"), paint ("Decay"))) << "the value text replaces the caption";
    EXPECT_FALSE (testsupport::samePixels (paint ("Attack"), caption));
}

// A readout keeps its own size while its text fits its pill; a text too wide is set smaller, number
// and unit together, by the toolkit's rule for a line, below the captions' floor when a six-digit
// value needs it in the smallest knob, and past three quarters of its size it ends in an
// ellipsis: either way it is painted within the knob's width, never into a neighbour's.
TEST (ValueText, AReadoutTooWideForItsPillIsSetSmallerInsideIt)
{
    const struct
    {
        const char* what;
        float scale, width;
        const char* text;
        bool fits;
        float smallest, largest; // the number's height
    } cases[] = {
        { "the widest text of a small knob at the design size", 1.0f, 64.0f, "179.059 Hz", true, 11.0f, 11.0f },
        { "a kilohertz text at the smallest size", 0.6f, 38.0f, "20.00 kHz", true, tw::smallestTextHeight, 9.99f },
        { "six digits at the smallest size", 0.6f, 38.0f, "179.059 Hz", true, 7.5f, tw::smallestTextHeight },
        { "too wide even at three quarters", 0.6f, 30.0f, "179.059 Hz", false, 7.5f, 7.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The area starts at x 20, and its height scales with the knob's design height of 16.
        const juce::Rectangle<float> area (20.0f, 4.0f, c.width, 16.0f * c.scale);
        const auto readout = tw::valueReadout (area, c.scale, c.text, false);
        EXPECT_EQ (readout.line.fits(), c.fits);
        // The number's font height must lie between the case's smallest and largest, with a small
        // float tolerance.
        EXPECT_GE (readout.line.numberFont.getHeight(), c.smallest - 1.0e-4f);
        EXPECT_LE (readout.line.numberFont.getHeight(), c.largest + 1.0e-4f);
        // The text box lies inside the pill, and the pill inside the area.
        EXPECT_TRUE (readout.pill.contains (readout.line.box));
        EXPECT_GE (readout.pill.getX(), area.getX());
        EXPECT_LE (readout.pill.getRight(), area.getRight());

        juce::Slider slider;
        const auto right = (int) area.getRight();
        // The image leaves 20 empty pixels on each side of the area, where any paint counts as
        // overflow.
        const auto image = paintImage (right + 20, 28, [&] (juce::Graphics& g) { tw::drawValueReadout (g, area, c.scale, slider, c.text, false); });
        EXPECT_FALSE (testsupport::anyPainted (image, { 0, 0, 20, 28 })) << "ran out of its knob on the left";
        EXPECT_FALSE (testsupport::anyPainted (image, { right, 0, 20, 28 })) << "ran out of its knob on the right";
    }
}
} // namespace
