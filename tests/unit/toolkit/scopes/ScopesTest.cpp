/*
 * Tests the scope views: Trace, which polls a sampler every tick and keeps clamped points drawn
 * over the last two seconds; Wave, which draws lanes, playhead, markers and a draggable region
 * from callbacks in a WaveSource; Curve, which plots a shape function; and the painters drawStatus
 * and drawRegion. Script feeds Trace a fixed list and records each `since` argument, and WaveRig
 * binds a WaveSource's region callbacks to its own fields so drags can be watched. Views are
 * painted offscreen with paintView, and because the traces are lime, greenness separates line from
 * background.
 */
#include "toolkit/scopes/Curve.h"
#include "toolkit/scopes/ScopePainting.h"
#include "toolkit/scopes/Trace.h"
#include "toolkit/scopes/Wave.h"
#include "toolkit/style/Style.h"

#include "tests/support/MouseEvents.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <limits>

namespace scopesTest
{
using tw::scope::Sample;

juce::Image paintView (juce::Component& view)
{
    // Paints the view and its children at the view's own size; true ignores the component's alpha
    // level, so the image shows only what is drawn.
    return testsupport::paintImage (view.getWidth(), view.getHeight(), [&] (juce::Graphics& g) { view.paintEntireComponent (g, true); });
}

/** How much more green than red and blue a pixel is: the test traces are drawn in green. */
int greenness (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    // Pure lime gives 255, any grey gives 0, and reddish or bluish pixels give negative values.
    return (int) c.getGreen() - juce::jmax ((int) c.getRed(), (int) c.getBlue());
}

/** A sampler that hands out a fixed list of samples, one per call, then nothing new. */
struct Script
{
    std::vector<Sample> samples;
    // Every `since` the trace passes, in call order, so the tests can check what the trace reports
    // to its sampler.
    std::vector<double> asked;
    size_t next = 0;

    tw::scope::Trace::Sampler sampler()
    {
        return [this] (double since)
        {
            asked.push_back (since);
            // Once the list runs out a default Sample comes back, and in these tests nothing more
            // is stored after that.
            return next < samples.size() ? samples[next++] : Sample {};
        };
    }
};

Sample sample (int serial, float value, std::vector<float> extras = {})
{
    // Fields in order: value, serial, a flag set to true, and the extra values.
    return { value, serial, true, std::move (extras) };
}

TEST (Trace, StoresEachNewSerialOnceAndClampsWhatItStores)
{
    // Seven ticks of 0.1 s: serial 0 is not stored, serial 1 is stored at 0.2 s with 3.0 clamped
    // to 1 and extra -7 to -1, the repeat of 1 and serial -2 are skipped, serial 2 is stored at
    // 0.5 s, and its repeat is skipped. Point 0 is the newest, so the two times differ by 0.3.
    Script script { { sample (0, 0.2f), sample (1, 3.0f, { -7.0f, 0.5f }), sample (1, 0.4f), sample (-2, 0.5f),
                      sample (2, -0.25f), sample (2, 0.9f) } };
    tw::scope::Trace trace (script.sampler(), juce::Colours::lime);

    for (int i = 0; i < 7; ++i)
        trace.tick (0.1);

    ASSERT_EQ (trace.pointCount(), 2);
    EXPECT_EQ (trace.point (0).value, -0.25f);
    EXPECT_EQ (trace.point (1).value, 1.0f);
    EXPECT_EQ (trace.point (1).extras, (std::vector<float> { -1.0f, 0.5f }));
    EXPECT_NEAR (trace.point (0).time - trace.point (1).time, 0.3, 1.0e-9) << "times on the trace's own clock";

    // The sampler is told how long ago the last sample was stored.
    const std::vector<double> expected { 0.1, 0.2, 0.1, 0.2, 0.3, 0.1, 0.2 };
    ASSERT_EQ (script.asked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (script.asked[i], expected[i], 1.0e-9) << i;
}

TEST (Trace, TheRingKeepsTheNewest512)
{
    Script script;
    // One new serial per tick, valued serial / 1000, so 600 ticks store 600 points.
    for (int i = 1; i <= 600; ++i)
        script.samples.push_back (sample (i, (float) i / 1000.0f));
    tw::scope::Trace trace (script.sampler(), juce::Colours::lime);

    for (int i = 0; i < 600; ++i)
        trace.tick (1.0 / 60.0);

    ASSERT_EQ (trace.pointCount(), 512);
    // Point 0 is the newest (serial 600, 0.6); point 511 is the oldest kept, serial 600 - 511 =
    // 89.
    EXPECT_FLOAT_EQ (trace.point (0).value, 0.6f);
    EXPECT_FLOAT_EQ (trace.point (511).value, 0.089f);
}

TEST (Trace, ShowsExactlyTheLastTwoSecondsEndingAtTheRightEdge)
{
    // 200 x 100 at unit 1: the plot runs from x 4 to 196, the middle at y 50. A point of +0.8
    // sits at y 16.1, one of -0.8 at y 83.9.
    const auto paintTwo = [] (double gap)
    {
        Script script { { sample (1, 0.8f), sample (2, -0.8f) } };
        tw::scope::Trace trace (script.sampler(), juce::Colours::lime);
        trace.setSize (200, 100);
        // Fixing the unit at 1 gives the plot insets the geometry in the comment above.
        trace.scale = 1.0f;
        trace.tick (1.0);
        // The first point is stored at 1.0 s and the second `gap` later, so with a gap of 2.0 the
        // first is exactly 2 s old when painted.
        trace.tick (gap);
        return paintView (trace);
    };

    const auto twoSeconds = paintTwo (2.0), older = paintTwo (2.01);
    EXPECT_GT (greenness (twoSeconds, 6, 17), 60) << "a point exactly 2 s old starts the line at the left edge";
    EXPECT_GT (greenness (twoSeconds, 100, 50), 60) << "the line runs to the newest point";
    EXPECT_GT (greenness (twoSeconds, 195, 83), 60) << "and ends at the right edge";
    // At 2.01 s the older point falls out of the window and no line is drawn at all.
    EXPECT_LT (greenness (older, 6, 17), 10) << "an older point is not drawn";
    EXPECT_LT (greenness (older, 100, 50), 10);
}

TEST (Trace, ExtraValuesDrawInTheAccentsAndEverythingDimsWhenStale)
{
    // Both samples carry an extra at +0.8, drawn near the top at y 16, while the main value -0.8
    // sits near y 84.
    Script script { { sample (1, -0.8f, { 0.8f }), sample (2, -0.8f, { 0.8f }) } };
    tw::scope::Trace trace (script.sampler(), juce::Colours::lime);
    trace.setSize (200, 100);
    trace.scale = 1.0f;
    trace.tick (0.1);
    // The second sample is stored on this tick, so at painting time the newest point is 0 s old.
    trace.tick (1.0);

    const auto fresh = paintView (trace);
    const auto extra = fresh.getPixelAt (150, 16);
    EXPECT_LE (testsupport::channelDistance (extra, tw::accent (1).brighter (0.15f)), 40)
        << "the first extra line is in accent 1: " << extra.toDisplayString (true);
    EXPECT_GT (greenness (fresh, 150, 84), 100);

    trace.tick (0.1); // nothing new: the newest point is now 0.1 s old
    const auto stale = paintView (trace);
    // Even 0.1 s without a new sample dims the main line by more than 40 in green.
    EXPECT_LT (stale.getPixelAt (150, 84).getGreen() + 40, fresh.getPixelAt (150, 84).getGreen());
}

/** A wave 206 x 48 at unit 1 (plot from x 3, 200 wide) whose region and calls are recorded. */
struct WaveRig
{
    // The region field is declared before wave, so it is set before the source's callbacks can
    // read it. Those callbacks capture `this`, so a rig must stay where it was built.
    explicit WaveRig (std::pair<float, float> startRegion = { 0.25f, 0.75f })
        : region (startRegion), wave (makeSource(), juce::Colours::lime)
    {
        // At 206 wide the plot starts at x 3 and is 200 wide, so region 0.25 maps to x 3 + 50 = 53
        // and 0.75 to x 153.
        wave.setSize (206, 48);
        wave.scale = 1.0f;
    }

    tw::scope::WaveSource makeSource()
    {
        tw::scope::WaveSource source;
        source.region = [this] { return region; };
        source.setRegion = [this] (float s, float e) { region = { s, e }; ++sets; };
        source.beginRegionDrag = [this] (int edge) { calls.add ("begin " + juce::String (edge)); };
        source.endRegionDrag = [this] (int edge) { calls.add ("end " + juce::String (edge)); };
        source.regionEditable = [this] { return editable; };
        return source;
    }

    // The handlers are called directly with synthetic events at x, with no real mouse input.
    void press (float x) { wave.mouseDown (testsupport::mouseAt (wave, x)); }
    void drag (float x) { wave.mouseDrag (testsupport::mouseAt (wave, x)); }
    void release (float x) { wave.mouseUp (testsupport::mouseAt (wave, x)); }

    std::pair<float, float> region;
    bool editable = true;
    int sets = 0;
    juce::StringArray calls;
    tw::scope::Wave wave;
};

TEST (Wave, APressPicksTheNearerEdgeWithinTenUnits)
{
    // The start edge is at x 53, the end at x 153; a region of (0.25, 0.35) puts its end at 73.
    const struct { const char* label; std::pair<float, float> region; float x; int edge; } cases[] = {
        { "on the start", { 0.25f, 0.75f }, 53.0f, 0 },
        { "ten units left of the start", { 0.25f, 0.75f }, 43.0f, 0 },
        { "just beyond ten units", { 0.25f, 0.75f }, 42.99f, -1 },
        { "near the end", { 0.25f, 0.75f }, 160.0f, 1 },
        { "between, far from both", { 0.25f, 0.75f }, 103.0f, -1 },
        { "ten units from both: the start", { 0.25f, 0.35f }, 63.0f, 0 },
    };

    for (const auto& c : cases)
    {
        WaveRig rig (c.region);
        rig.press (c.x);
        EXPECT_EQ (rig.wave.draggedEdge(), c.edge) << c.label;
        EXPECT_EQ (rig.calls.size(), c.edge < 0 ? 0 : 1) << c.label;
        // A press that picks an edge also calls begin once and moves that edge once through
        // setRegion.
        EXPECT_EQ (rig.sets, c.edge < 0 ? 0 : 1) << c.label << ": the press is also the drag's first step";
    }
}

TEST (Wave, DraggedEdgesStopAtEachOtherAndTheEnds)
{
    WaveRig rig;
    // A press at x 55 is 2 from the start edge, so the start is dragged; x 190 would put it at
    // 0.935, but it stops at the end, 0.75.
    rig.press (55.0f);
    rig.drag (190.0f);
    EXPECT_EQ (rig.region, std::make_pair (0.75f, 0.75f)) << "the start stops at the end";
    rig.drag (-40.0f);
    EXPECT_EQ (rig.region, std::make_pair (0.0f, 0.75f)) << "and at the left end";
    rig.release (-40.0f);
    EXPECT_EQ (rig.calls, juce::StringArray ({ "begin 0", "end 0" }));
    EXPECT_EQ (rig.wave.draggedEdge(), -1);

    rig.drag (100.0f);
    EXPECT_EQ (rig.region, std::make_pair (0.0f, 0.75f)) << "no drag without a pressed edge";

    // After the release no edge is held; a press at 150, 3 from the end at 153, picks the end,
    // which stops at the start, 0.0, and at 1.0 on the right.
    rig.press (150.0f);
    rig.drag (-10.0f);
    EXPECT_EQ (rig.region, std::make_pair (0.0f, 0.0f)) << "the end stops at the start";
    rig.drag (400.0f);
    EXPECT_EQ (rig.region, std::make_pair (0.0f, 1.0f));
    rig.release (400.0f);
    // The calls so far are begin 0, end 0, begin 1, end 1.
    EXPECT_EQ (rig.calls[3], "end 1");
}

TEST (Wave, ARegionThatIsNotEditableIsNeitherDrawnNorDragged)
{
    WaveRig rig;
    const auto shown = paintView (rig.wave);
    rig.editable = false;
    const auto hidden = paintView (rig.wave);
    // Row 3 is the region's top bar, clearly bluer when shown than when hidden.
    EXPECT_GT (shown.getPixelAt (100, 3).getBlue(), hidden.getPixelAt (100, 3).getBlue() + 60) << "the region's top bar";

    rig.press (53.0f);
    EXPECT_EQ (rig.wave.draggedEdge(), -1);
    EXPECT_TRUE (rig.calls.isEmpty());
}

TEST (Wave, EachLaneIsFilledWithABarSlotPerUnit)
{
    std::vector<std::pair<int, int>> fills;
    tw::scope::WaveSource source;
    source.laneCount = [] { return 2; };
    source.fillLane = [&] (int lane, float* levels, int count)
    {
        fills.emplace_back (lane, count);
        std::fill (levels, levels + count, 1.0f);
    };
    tw::scope::Wave wave (std::move (source), juce::Colours::lime);
    wave.setSize (206, 48);
    wave.scale = 1.0f;

    const auto image = paintView (wave);
    // Two lanes split the 200-pixel plot into 100-wide lanes; an inset of 2 on each side leaves 96
    // slots, one per unit. Lane 0's first bar sits at x 3 + 2 = 5, with a gap at x 6.
    EXPECT_EQ (fills, (std::vector<std::pair<int, int>> { { 0, 96 }, { 1, 96 } })) << "lanes 100 wide, inset 2 on each side";
    EXPECT_GT (greenness (image, 5, 24), 100) << "a full-height bar at the first slot";
    EXPECT_LT (greenness (image, 6, 24), 20) << "a gap between bars";
    EXPECT_GT (greenness (image, 5, 6), 40) << "the bar reaches near the plot's top";
}

TEST (Wave, APlayheadBeyondEitherEndIsDrawnAtThatEnd)
{
    const auto paintWithPlayhead = [] (std::optional<float> position)
    {
        tw::scope::WaveSource source;
        source.activeLane = [] { return 0; };
        if (position)
            source.playhead = [p = *position] { return p; };
        tw::scope::Wave wave (std::move (source), juce::Colours::lime);
        wave.setSize (206, 48);
        wave.scale = 1.0f;
        return paintView (wave);
    };

    const auto none = paintWithPlayhead (std::nullopt);
    EXPECT_FALSE (testsupport::samePixels (paintWithPlayhead (1.0f), none));
    // Playhead positions are held to 0..1: 1.5 paints like 1.0 and -3 like 0.
    EXPECT_TRUE (testsupport::samePixels (paintWithPlayhead (1.5f), paintWithPlayhead (1.0f)));
    EXPECT_TRUE (testsupport::samePixels (paintWithPlayhead (-3.0f), paintWithPlayhead (0.0f)));
}

TEST (Curve, FollowsItsShapeFromTheBottomToTheTopOfThePlot)
{
    // 200 x 96: unit 2, so the plot runs from y 8 to y 88.
    const auto paintShape = [] (float level)
    {
        tw::scope::Curve curve ([level] (float) { return level; }, juce::Colours::lime);
        curve.setSize (200, 96);
        return paintView (curve);
    };

    const auto low = paintShape (-1.0f), high = paintShape (4.0f);
    // Level -1 is clamped to 0 and drawn on the plot's bottom at y 88; level 4 is clamped to 1 and
    // drawn on its top at y 8.
    EXPECT_GT (greenness (low, 100, 88), 100) << "clamped to 0: on the bottom of the plot";
    EXPECT_LT (greenness (low, 100, 70), 30);
    EXPECT_GT (greenness (high, 100, 8), 100) << "clamped to 1: on the top";
    EXPECT_GT (greenness (high, 100, 30), greenness (high, 100, 80)) << "the area fades towards the bottom";
}

// NaN is no place on a scope: it stands for the floor of its range, and no path ever holds it.
TEST (Scopes, DrawNaNAsTheFloorOfItsRange)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    Script script { { sample (1, nan, { nan, 0.5f }) } };
    tw::scope::Trace trace (script.sampler(), juce::Colours::lime);
    trace.tick (0.1);
    ASSERT_EQ (trace.pointCount(), 1);
    // A trace value and its extras range over -1..1, so NaN becomes -1; the valid extra 0.5 is
    // left alone.
    EXPECT_EQ (trace.point (0).value, -1.0f);
    EXPECT_EQ (trace.point (0).extras, (std::vector<float> { -1.0f, 0.5f }));

    const auto paintCurve = [] (float level)
    {
        tw::scope::Curve curve ([level] (float) { return level; }, juce::Colours::lime);
        curve.setSize (200, 96);
        return paintView (curve);
    };
    // A curve's range is 0..1, so NaN draws like 0.
    EXPECT_TRUE (testsupport::samePixels (paintCurve (nan), paintCurve (0.0f))) << "a curve";

    // A wave whose every value is the same number: its levels, playhead, marker and region.
    const auto paintWave = [] (float v)
    {
        tw::scope::WaveSource source;
        source.activeLane = [] { return 0; };
        source.fillLane = [v] (int, float* levels, int count) { std::fill (levels, levels + count, v); };
        source.playhead = [v] { return v; };
        source.markers = [v] { return std::vector<float> { v }; };
        source.region = [v] { return std::make_pair (v, v); };
        tw::scope::Wave wave (std::move (source), juce::Colours::lime);
        wave.setSize (206, 48);
        wave.scale = 1.0f;
        return paintView (wave);
    };
    EXPECT_TRUE (testsupport::samePixels (paintWave (nan), paintWave (0.0f))) << "a wave";
}

TEST (ScopePainting, AStatusInANarrowBoxCentresItsIconAsIfTheTextHadNoRoom)
{
    // 30 wide at unit 1 leaves the text no room (18 + 3 x 8 > 30): the icon's group is 26 wide,
    // so its outline starts at x 2. A negative room would push it right, to x 8.
    const auto image = testsupport::paintImage (30, 60, [] (juce::Graphics& g)
    {
        tw::scope::drawStatus (g, { 0, 0, 30, 60 }, "Drop audio here", 1.0f);
    });
    int outline = -1; // the first lit column along the icon's side, below its top
    // Scans row 24 from the left and keeps the first column whose red is above 60.
    for (int x = 0; x < 30 && outline < 0; ++x)
        if (image.getPixelAt (x, 24).getRed() > 60)
            outline = x;
    EXPECT_GE (outline, 1);
    EXPECT_LE (outline, 2);
}

TEST (ScopePainting, ARegionLineGlowsAroundItsBrighterCore)
{
    const auto image = testsupport::paintImage (40, 40, [] (juce::Graphics& g)
    {
        tw::scope::drawRegion (g, 20.0f, 5.0f, 35.0f, juce::Colour (0xff79a8b8), 2.0f, 3.0f);
    });
    // The line is at x 20 from y 5 to 35; column 19 is the core and column 17 the glow around it.
    const auto core = image.getPixelAt (19, 20), glow = image.getPixelAt (17, 20);
    EXPECT_EQ (core.getAlpha(), 255) << "alpha clamped to 1";
    EXPECT_NEAR (glow.getAlpha(), 51, 2) << "the glow at 0.2";
    EXPECT_GT (core.getPerceivedBrightness(), juce::Colour (0xff79a8b8).getPerceivedBrightness());
    EXPECT_EQ (image.getPixelAt (15, 20).getAlpha(), 0);
    // Nothing is drawn 5 pixels to the side or below the line's end at y 35.
    EXPECT_EQ (image.getPixelAt (20, 36).getAlpha(), 0);
}
} // namespace scopesTest
