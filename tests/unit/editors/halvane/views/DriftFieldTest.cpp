/*
 * Tests DriftField, a view that plots each layer's pan across and pitch drift up from meters the
 * processor publishes, keeps a trail of recent points per layer and asks to repaint only what
 * changed. Each test sets the held voices and publishes layer values, then calls tick with the
 * seconds elapsed and inspects the trails, the current points and the repaint requests.
 * CountedField overrides requestRepaint, so requests are counted and the last areas are kept
 * instead of reaching a window. The paint checks compare partial repaints and the cached
 * background with whole paints of the same field.
 */
#include "editors/halvane/views/DriftField.h"
#include "tests/support/Pixels.h"
#include "tests/support/PlainValues.h"
#include "tests/support/PublishedMeters.h"
#include "tests/support/TemporaryLibrary.h"

#include <gtest/gtest.h>

namespace
{
using halvane::DriftField;
using testsupport::publishLayer;

// Overriding requestRepaint keeps each request inside the test: repaints counts them, and
// requested holds only the latest set of areas.
struct CountedField : DriftField
{
    using DriftField::DriftField;
    void requestRepaint (const juce::RectangleList<int>& areas) override
    {
        ++repaints;
        requested = areas;
    }
    int repaints = 0;
    juce::RectangleList<int> requested;
};

class DriftFieldTest : public ::testing::Test
{
protected:
    // The field samples only while the published held-voice count is above zero.
    void hold (int voices) { testsupport::publishedMeters (processor).heldVoices = voices; }

    testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    // Declared after processor, so the processor already exists when the field is built from it.
    CountedField field { processor };
};

TEST_F (DriftFieldTest, TheVerticalRangeFollowsPitchDriftAndFlutterFromFiveCents)
{
    // With no drift or flutter the range stays at its 5-cent floor. (20, 50) gives 29.2, and (2,
    // 10) stays at the floor.
    EXPECT_FLOAT_EQ (DriftField::verticalRangeFor (0.0f, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ (DriftField::verticalRangeFor (20.0f, 50.0f), 29.2f);
    EXPECT_FLOAT_EQ (DriftField::verticalRangeFor (2.0f, 10.0f), 5.0f);

    testsupport::setPlain (processor, "pitch_drift", 20.0f);
    testsupport::setPlain (processor, "flutter", 50.0f);
    // verticalRange reads the same parameters, so setting them gives the value the static function
    // computes.
    EXPECT_NEAR (field.verticalRange(), 29.2f, 1.0e-4f);
}

TEST_F (DriftFieldTest, PanMapsAcrossAndPitchDriftUpOnASquareRootScale)
{
    const juce::Rectangle<float> plot (14.0f, 4.0f, 200.0f, 80.0f);
    // The three values passed to locate are pan, pitch and level, and the vertical range is 20
    // cents.
    const auto at = [&plot] (float pan, float pitch) { return DriftField::locate ({ pan, pitch, 0.0f }, plot, 20.0f); };

    EXPECT_EQ (at (0.0f, 0.0f), plot.getCentre());
    EXPECT_FLOAT_EQ (at (-1.0f, 0.0f).x, plot.getX());
    EXPECT_FLOAT_EQ (at (1.0f, 0.0f).x, plot.getRight());
    EXPECT_FLOAT_EQ (at (3.0f, 0.0f).x, plot.getRight()) << "pan is clamped";
    // Five cents is a quarter of 20, and the square root of a quarter is one half. So the point is
    // half-way up the upper half: with a height of 80 and centre y 44, y is 24.
    EXPECT_FLOAT_EQ (at (0.0f, 5.0f).y, plot.getCentreY() - plot.getHeight() / 4.0f) << "a quarter of the range goes half-way up";
    EXPECT_FLOAT_EQ (at (0.0f, -5.0f).y, plot.getCentreY() + plot.getHeight() / 4.0f);
    EXPECT_FLOAT_EQ (at (0.0f, 60.0f).y, plot.getY()) << "beyond the range stays on the edge";

    // With a unit of 2, the plot is inset 28 on each side and 8 at top and bottom, so 300 x 96
    // gives 244 x 80. A field too small for the insets gets zero size rather than a negative one.
    EXPECT_EQ (DriftField::plotArea (300.0f, 96.0f, 2.0f), juce::Rectangle<float> (28.0f, 8.0f, 244.0f, 80.0f));
    EXPECT_EQ (DriftField::plotArea (10.0f, 4.0f, 2.0f), juce::Rectangle<float> (28.0f, 8.0f, 0.0f, 0.0f));
}

TEST_F (DriftFieldTest, AHeldNoteWithoutDriftStoresOnePointPerLayerAndThenNothing)
{
    field.tick (1.0 / 60.0);
    EXPECT_EQ (field.repaints, 1) << "the first tick shows the range";
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ (field.trail (layer).count, 0) << "nothing is sampled before the first note";

    hold (1);
    for (int layer = 0; layer < 3; ++layer)
        publishLayer (processor, layer, 0.25f * (float) layer, 3.0f, 0.2f);
    field.tick (1.0 / 60.0);
    EXPECT_EQ (field.repaints, 2);
    EXPECT_TRUE (field.isActive());
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ (field.trail (layer).count, 1) << layer;
    EXPECT_FLOAT_EQ (field.current (0).pitch, 3.0f);
    EXPECT_FLOAT_EQ (field.current (2).pitch, 0.0f) << "TX always lies on the middle line";
    EXPECT_FLOAT_EQ (field.current (2).pan, 0.5f);

    // Twenty ticks with unchanged values bring no repaint and no new trail point.
    for (int i = 0; i < 20; ++i)
        field.tick (1.0 / 60.0);
    EXPECT_EQ (field.repaints, 2) << "nothing moved, nothing repainted";
    EXPECT_EQ (field.trail (0).count, 1);

    // The level moves by 0.00005, which is under the 0.0001 a change must exceed.
    publishLayer (processor, 1, 0.25f, 3.0f, 0.20005f);
    field.tick (1.0 / 60.0);
    EXPECT_EQ (field.repaints, 2) << "a level change within 0.0001 is no move";
}

// A display of 100 Hz (a virtual one) ticks every 10 ms; the field moves on every tick but shows
// a new picture every other one, and a move on a skipped tick is shown on the next.
TEST_F (DriftFieldTest, AFastDisplayGetsAtMostSixtyPicturesASecond)
{
    hold (1);
    // A new pan is published before every tick, so each tick has a move; the lambda returns the
    // repaints for that run.
    const auto run = [this] (double seconds, int ticks)
    {
        field.repaints = 0;
        for (int i = 0; i < ticks; ++i)
        {
            publishLayer (processor, 0, (float) i * 0.001f, 0.0f, 0.1f);
            field.tick (seconds);
        }
        return field.repaints;
    };
    // One hundred ticks of 10 ms give 50 pictures, and sixty ticks of 1/60 s give all 60.
    EXPECT_EQ (run (1.0 / 100.0, 100), 50);
    EXPECT_EQ (run (1.0 / 60.0, 60), 60) << "a 60 Hz display gets every frame";

    field.repaints = 0;
    publishLayer (processor, 0, 0.5f, 0.0f, 0.1f);
    // Only 1 ms has passed, too soon for a picture, so the move is held. The 16 ms tick shows it
    // without a new publish, and the tick after that has nothing to show.
    field.tick (0.001);
    EXPECT_EQ (field.repaints, 0);
    field.tick (0.016);
    EXPECT_EQ (field.repaints, 1) << "the move waits for the next tick, not for the next move";
    field.tick (0.016);
    EXPECT_EQ (field.repaints, 1);
}

TEST_F (DriftFieldTest, TrailsTakeAPointAtMostEveryTwelfthOfASecondAndKeepTheLast64)
{
    hold (2);
    auto pan = 0.0f;
    const auto step = [&] (double seconds)
    {
        pan += 0.01f;
        publishLayer (processor, 0, pan, 0.0f, 0.1f);
        field.tick (seconds);
    };

    step (0.05); // an empty trail takes the first point at once
    step (0.05); // 0.1 s since the clock started
    step (0.05);
    // Three steps of 0.05 s leave two points in the trail.
    EXPECT_EQ (field.trail (0).count, 2);
    EXPECT_FLOAT_EQ (field.current (0).pan, pan) << "the dot moves on every tick";

    for (int i = 0; i < 70; ++i)
        step (0.1);
    const auto& trail = field.trail (0);
    // Each 0.1 s step stores a point, so 72 points went in and only the last capacity are kept.
    // The head wraps to 72 % capacity.
    EXPECT_EQ (trail.count, DriftField::Trail::capacity);
    EXPECT_EQ (trail.head, 72 % DriftField::Trail::capacity);
    EXPECT_FLOAT_EQ (trail.oldest (DriftField::Trail::capacity - 1).pan, pan) << "the newest point is the last one stored";
    // oldest(0) is 63 steps older than the newest point, so its pan is 0.63 lower.
    EXPECT_NEAR (trail.oldest (0).pan, pan - 0.63f, 1.0e-4f);
}

TEST_F (DriftFieldTest, WhenTheLastVoiceEndsOneRepaintDimsItAndOnlyTheRangeRepaintsAfter)
{
    hold (1);
    publishLayer (processor, 0, 0.3f, 2.0f, 0.2f);
    field.tick (0.02);
    const auto before = field.repaints;

    // Dropping to no held voices gives one repaint that dims the field. The values published with
    // it are not sampled.
    hold (0);
    publishLayer (processor, 0, -0.7f, 9.0f, 0.0f);
    field.tick (0.02);
    EXPECT_EQ (field.repaints, before + 1);
    EXPECT_FALSE (field.isActive());
    EXPECT_FLOAT_EQ (field.current (0).pan, 0.3f) << "nothing is sampled while no voice sounds";

    // A tick with nothing new does not repaint. A pitch-drift change does, because it changes the
    // range.
    field.tick (0.02);
    EXPECT_EQ (field.repaints, before + 1);
    testsupport::setPlain (processor, "pitch_drift", 30.0f);
    field.tick (0.02);
    EXPECT_EQ (field.repaints, before + 2);
}

// Returns the largest channel distance over the pixels, walking a's size; b is expected to be the
// same size.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            largest = juce::jmax (largest, testsupport::channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return largest;
}

// The window repaints only the areas a tick asks for, over what it showed before: that must be
// the picture the field paints whole, whether points were stored (and the panel's translucent
// corners, which are not repainted, must not change with them) or only the heads moved (a dot
// that glows brighter, and labels that swap sides where two dots meet). JUCE's renderer ends a
// shape that crosses the right edge of the repainted region 1/256 of a pixel short, which may
// take one step off a faint glow's last column there.
TEST_F (DriftFieldTest, RepaintingOnlyTheAskedAreasGivesThePictureOfTheWholeField)
{
    field.setSize (220, 96);
    // Each call paints a new full picture of the field at its current state, for comparison.
    const auto paintWhole = [this] { return testsupport::paintImage (220, 96, [this] (juce::Graphics& g) { field.paint (g); }); };
    hold (1);
    publishLayer (processor, 0, -0.5f, 2.0f, 0.1f);
    publishLayer (processor, 1, 0.4f, -3.0f, 0.05f);
    publishLayer (processor, 2, 0.1f, 0.0f, 0.2f);
    field.tick (0.02);
    auto shown = paintWhole();

    int partial = 0;
    for (int i = 1; i <= 24; ++i)
    {
        const auto t = (float) i / 24.0f;
        publishLayer (processor, 0, -0.5f + 0.6f * t, 2.0f - 3.0f * t, 0.1f + 0.15f * t);
        publishLayer (processor, 1, 0.4f - 0.3f * t, -3.0f + 3.0f * t, 0.05f);
        field.tick (0.02);

        const auto whole = field.requested.containsRectangle (field.getLocalBounds());
        partial += whole ? 0 : 1;
        // This copies what the window does: clear the requested areas on the image shown before,
        // clip to them, then paint the field there.
        juce::Graphics g (shown);
        for (const auto& area : field.requested)
            shown.clear (area);
        g.reduceClipRegion (field.requested);
        if (! field.requested.isEmpty())
            field.paint (g);
        // A tolerance of 1 allows the one-step loss at the right edge that the note above
        // describes.
        ASSERT_LE (largestDifference (shown, paintWhole()), 1) << "tick " << i;
    }
    // Each of the 24 moving ticks asked for less than the whole bounds.
    EXPECT_EQ (partial, 24) << "after the first picture only what moved is repainted";
}

TEST (DriftFieldLabels, SitBesideTheDotAwayFromTheMiddleAndDodgeEarlierOnes)
{
    // The field is 300 x 100 with a unit of 1 and its middle line at y 50.
    const auto u = 1.0f, w = 300.0f, h = 100.0f, middle = 50.0f;
    std::vector<juce::Rectangle<float>> placed;

    const auto first = DriftField::labelBounds ({ 100.0f, 30.0f }, middle, w, h, u, placed);
    // The dot at y 30 is above the middle, so its label goes below and to the right: 6 to the
    // right and 2 down, sized 18 x 11.
    EXPECT_EQ (first, juce::Rectangle<float> (106.0f, 32.0f, 18.0f, 11.0f)) << "above the middle: below the dot";
    placed.push_back (first);
    // The right-hand place now overlaps the first label, so the label moves left: 100 - 6 - 18 =
    // 76.
    EXPECT_EQ (DriftField::labelBounds ({ 100.0f, 30.0f }, middle, w, h, u, placed), juce::Rectangle<float> (76.0f, 32.0f, 18.0f, 11.0f))
        << "the second of two dots at one place goes to the left";
    // Below the middle the label goes above the dot: 70 - 2 - 11 = 57.
    EXPECT_EQ (DriftField::labelBounds ({ 100.0f, 70.0f }, middle, w, h, u, placed), juce::Rectangle<float> (106.0f, 57.0f, 18.0f, 11.0f));

    // Near the bottom-right corner the label is held 3 units inside: 300 - 3 - 18 = 279 and 100 -
    // 3 - 11 = 86.
    EXPECT_EQ (DriftField::labelBounds ({ 299.0f, 99.0f }, middle, w, h, u, {}), juce::Rectangle<float> (279.0f, 86.0f, 18.0f, 11.0f))
        << "kept inside the rim";
    // In a 20 x 10 field the label shrinks to what fits inside the 3-unit rim: 14 x 4.
    EXPECT_EQ (DriftField::labelBounds ({ 10.0f, 20.0f }, middle, 20.0f, 10.0f, u, {}), juce::Rectangle<float> (3.0f, 3.0f, 14.0f, 4.0f));
}

TEST_F (DriftFieldTest, PaintsOnlyItsStillPictureBeforeTheFirstNoteAndRebuildsItOnlyForANewPixelSize)
{
    field.setSize (220, 96);
    // Before any note, painting gives exactly the cached background.
    const auto silent = testsupport::paintImage (220, 96, [this] (juce::Graphics& g) { field.paint (g); });
    const auto still = field.background();
    ASSERT_EQ (still.getBounds(), juce::Rectangle<int> (220, 96));
    EXPECT_TRUE (testsupport::samePixels (silent, still));

    hold (1);
    publishLayer (processor, 0, 0.5f, 0.0f, 0.2f);
    field.tick (0.02);
    const auto sounding = testsupport::paintImage (220, 96, [this] (juce::Graphics& g) { field.paint (g); });
    // The pixel data is the same, so the background was not rebuilt for a paint at the same size.
    EXPECT_EQ (field.background().getPixelData(), still.getPixelData()) << "the same size keeps the picture";
    const auto dot = DriftField::locate (field.current (0), DriftField::plotArea (220.0f, 96.0f, 2.0f), field.verticalRange());
    // At the dot the sounding picture differs from the background by more than 60.
    EXPECT_GT (testsupport::channelDistance (sounding.getPixelAt ((int) dot.x, (int) dot.y), still.getPixelAt ((int) dot.x, (int) dot.y)), 60);

    juce::Image twice (juce::Image::ARGB, 440, 192, true, juce::SoftwareImageType());
    {
        juce::Graphics g (twice);
        // A scale of 2 doubles the device pixels, so the background is rebuilt at 440 x 192.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        field.paint (g);
    }
    EXPECT_EQ (field.background().getBounds(), juce::Rectangle<int> (440, 192)) << "a display of twice the density";
}
} // namespace
