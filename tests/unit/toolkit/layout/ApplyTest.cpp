/*
 * Tests how a solved layout is applied to components and how sections are painted. Result::apply
 * finds a cell by name, scales each edge and rounds it to the nearest pixel with ties to even. It
 * then gives the rectangle in the coordinates of the component's parent. When the cell belongs to
 * a section, it sets arcColour on the component if that is a slider, and otherwise on its first
 * slider child. Further tests cover bind, bindMany, boundParameters and boundCell, which work
 * through component properties. They also check paintSections through the pixels of rendered
 * images: the groove between level panes, and the space a dice keeps clear of the title.
 */
#include "editors/halvane/HalvaneLayout.h"
#include "toolkit/layout/Binding.h"
#include "toolkit/layout/Result.h"
#include "toolkit/layout/SectionPainting.h"
#include "toolkit/style/Style.h"

#include "tests/support/Pixels.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tw::layout;

// A layout with one cell named "cell". Pass -1 as section for a cell outside any section.
Result oneCellLayout (float x, float y, float w, float h, int section)
{
    Result result;
    result.cells.push_back ({ "cell", x, y, w, h, 3, 0, section });
    return result;
}

TEST (LayoutApply, EdgesRoundToTheNearestPixelTiesToEven)
{
    // Edges are rounded separately, and the width is right minus left. At 12.5 with width 20, both
    // edges drop by a half, so the width stays 20. At scale 1.25, the left edge 12.5 rounds to 12
    // and the right edge 25 stays, so the width is 13. The top 8.75 rounds to 9 and the bottom
    // 21.25 rounds to 21, giving a height of 12.
    const struct { float x, w, scale; juce::Rectangle<int> bounds; } cases[] = {
        { 12.5f, 20.0f, 1.0f, { 12, 7, 20, 10 } },   // 12.5 -> 12 and 32.5 -> 32
        { 12.5f, 20.0f, 2.0f, { 25, 14, 40, 20 } },
        { 13.5f, 20.0f, 1.0f, { 14, 7, 20, 10 } },   // 13.5 -> 14 and 33.5 -> 34
        { 10.0f, 10.0f, 1.25f, { 12, 9, 13, 12 } },  // 12.5 -> 12, 25 stays: neighbours share their edge
    };

    for (const auto& c : cases)
    {
        juce::Component component;
        oneCellLayout (c.x, 7.0f, c.w, 10.0f, -1).apply (component, "cell", c.scale);
        EXPECT_EQ (component.getBounds(), c.bounds) << c.x << " at " << c.scale;
    }
}

TEST (LayoutApply, AMissingCellGivesEmptyBoundsAndLeavesTheComponentInPlace)
{
    juce::Component parent, child;
    parent.addAndMakeVisible (child);
    child.setBounds (5, 5, 30, 30);

    // The name is unknown. The bounds are emptied, but the child keeps its parent and stays
    // visible.
    oneCellLayout (0, 0, 10, 10, 0).apply (child, "nowhere", 1.0f);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (child.getParentComponent(), &parent);
    EXPECT_TRUE (child.isVisible());
}

TEST (LayoutApply, ASectionCellColoursTheComponentsSlider)
{
    // A knob component is a container whose first slider child is the dial.
    juce::Component knob;
    juce::Label caption;
    juce::Slider dial;
    knob.addAndMakeVisible (caption);
    knob.addAndMakeVisible (dial);

    // Section 1 colours the dial with tw::accent (1), and the container itself gets no arcColour.
    oneCellLayout (0, 0, 64, 76, 1).apply (knob, "cell", 1.0f);
    EXPECT_EQ ((int) dial.getProperties()["arcColour"], (int) tw::accent (1).getARGB());
    EXPECT_FALSE (knob.getProperties().contains ("arcColour"));

    juce::Slider bare;
    bare.getProperties().set ("arcColour", 1234);
    oneCellLayout (0, 0, 64, 76, -1).apply (bare, "cell", 1.0f);
    EXPECT_EQ ((int) bare.getProperties()["arcColour"], 1234) << "a cell outside any section keeps the colour";

    // The colour comes from the first cell of that name that lies in a section.
    Result twice;
    twice.cells.push_back ({ "knob", 0, 0, 10, 10, 3, 0, -1 });
    // The second cell with the same name is the only one in a section, so the colour comes from
    // section 4 while the bounds come from the first cell.
    twice.cells.push_back ({ "knob", 50, 50, 10, 10, 3, 0, 4 });
    juce::Slider slider;
    twice.apply (slider, "knob", 1.0f);
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 0, 10, 10)) << "placed on the first";
    EXPECT_EQ ((int) slider.getProperties()["arcColour"], (int) tw::accent (4).getARGB());
}

// An editor that paints nothing. It serves as the top of the component tree in the coordinate
// test.
struct BareEditor : public juce::AudioProcessorEditor
{
    explicit BareEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    void paint (juce::Graphics&) override {}
};

TEST (LayoutApply, ANestedComponentLandsOnTheSameScreenPosition)
{
    testsupport::TestProcessor processor;
    BareEditor editor (processor);
    editor.setSize (400, 300);
    juce::Component panel, direct, nested;
    editor.addAndMakeVisible (panel);
    editor.addAndMakeVisible (direct);
    panel.addAndMakeVisible (nested);
    // The panel is offset by 40, 30, so a component inside it must have the cell's rectangle
    // shifted back by that amount.
    panel.setBounds (40, 30, 300, 200);

    // At scale 1.5 the cell 100, 80, 50, 20 becomes 150, 120, 75, 30 in editor coordinates. Inside
    // the panel that rectangle starts at 110, 90.
    const auto layout = oneCellLayout (100, 80, 50, 20, -1);
    layout.apply (direct, "cell", 1.5f);
    layout.apply (nested, "cell", 1.5f);

    EXPECT_EQ (direct.getBounds(), juce::Rectangle<int> (150, 120, 75, 30));
    EXPECT_EQ (nested.getBounds(), juce::Rectangle<int> (110, 90, 75, 30)) << "in the panel's coordinates";
    EXPECT_EQ (editor.getLocalArea (&panel, nested.getBounds()), direct.getBounds());
}

TEST (LayoutApply, TheInstrumentLayoutAtScaleTwoIsEveryCellTimesTwo)
{
    const auto layout = halvane::HalvaneLayout::describeLayout();
    ASSERT_GT (layout.cells.size(), 60u);

    // Spare height shared between groups puts some cells on quarter units; their doubled edges
    // fall on halves, which go to the even pixel.
    const auto doubled = [] (float edge) { return (int) std::nearbyint (2.0f * edge); };
    int onHalves = 0;

    for (const auto& cell : layout.cells)
    {
        juce::Component component;
        layout.apply (component, cell.name, 2.0f);
        // Cells can share a name, and apply places on the first of them. The expectation is
        // therefore built from that first cell, not from the cell being iterated.
        const auto* first = layout.findCell (cell.name);
        ASSERT_NE (first, nullptr);

        const auto bounds = component.getBounds();
        EXPECT_EQ (bounds.getX(), doubled (first->x)) << cell.name;
        EXPECT_EQ (bounds.getY(), doubled (first->y)) << cell.name;
        EXPECT_EQ (bounds.getRight(), doubled (first->x + first->w)) << cell.name;
        EXPECT_EQ (bounds.getBottom(), doubled (first->y + first->h)) << cell.name;
        EXPECT_NEAR ((float) bounds.getWidth(), 2.0f * first->w, 1.0f) << cell.name;
        // Counts cells whose doubled rectangle needed no rounding at all.
        onHalves += bounds.toFloat() == juce::Rectangle<float> (2.0f * first->x, 2.0f * first->y, 2.0f * first->w, 2.0f * first->h);
    }

    EXPECT_GT (onHalves, (int) layout.cells.size() * 3 / 4) << "most cells double exactly";
    // A layout 1216 wide at scale 1.
    EXPECT_EQ (layout.width * 2, 2432);
}

TEST (LayoutBinding, OneIdOrAListNeverBoth)
{
    juce::Component knob;
    // An empty cell name: bind stores the id in both properties.
    bind (knob, "cutoff", {});
    EXPECT_EQ (knob.getProperties()["twParameterID"].toString(), "cutoff");
    EXPECT_EQ (knob.getProperties()["twLayoutCell"].toString(), "cutoff") << "an empty cell name makes the id the cell";

    bindMany (knob, { "t1_start", "t1_len" }, {});
    EXPECT_FALSE (knob.getProperties().contains ("twParameterID"));
    EXPECT_EQ (knob.getProperties()["twLayoutCell"].toString(), "") << "bindMany keeps an empty cell name";
    EXPECT_EQ (boundParameters (knob), juce::StringArray ({ "t1_start", "t1_len" }));

    // Calling bind after bindMany removes the list again, so a component carries a single id or a
    // list but never both.
    bind (knob, "reso", "filter-knob");
    EXPECT_FALSE (knob.getProperties().contains ("twParameterIDs"));
    EXPECT_EQ (boundParameters (knob), juce::StringArray ({ "reso" }));
    EXPECT_EQ (boundCell (knob), "filter-knob");

    // A component with only twParameterID set by hand still gets a cell from boundCell.
    juce::Component loose;
    loose.getProperties().set ("twParameterID", "glide");
    EXPECT_EQ (boundCell (loose), "glide") << "without a cell the first id is the cell";
    EXPECT_EQ (boundCell (juce::Component()), "");
}

/** A section with two pane tabs, as the layers section has. */
Result twoPanes (float secondPaneY, bool dice)
{
    // One section 400 by 200 holding two panes at x 20 and x 210, each 170 wide and 16 high.
    // secondPaneY decides whether the panes are level, and dice decides whether the section names
    // a dice cell. The long title fills the width so its end can be measured.
    Result result;
    result.sections.push_back ({ "layers", "A section title long enough to need the whole width", 0, 0, 400, 200, 200, {},
                                 dice ? "layers$dice" : "" });
    result.panes.push_back ({ "layer-t1", "T1", 20, 30, 170, 16, 0, false });
    result.panes.push_back ({ "layer-t2", "T2", 210, secondPaneY, 170, 16, 1, false });
    return result;
}

// Renders into an image 20 larger than the section in each direction, with that size multiplied by
// the scale.
juce::Image paintLayout (const Result& result, float scale = 1.0f)
{
    return testsupport::paintImage ((int) (420 * scale), (int) (220 * scale),
                                    [&] (juce::Graphics& g) { paintSections (result, g, scale, {}); });
}

TEST (LayoutPainting, NeighbouringPanesGetOneEngravedGroove)
{
    const auto level = paintLayout (twoPanes (30, false));
    const auto offset = paintLayout (twoPanes (32, false));

    // Below the tabs the panel body only shades vertically; the groove is the one thing in a row
    // that changes across it.
    // (The panel's own outline runs down both of its edges.)
    std::vector<int> grooved;
    // The scan from x 4 to 395 stays inside the outline on the panel's two edges. x 150, on the
    // plain body, is the reference colour.
    for (int x = 4; x < 396; ++x)
        if (level.getPixelAt (x, 120) != level.getPixelAt (150, 120))
            grooved.push_back (x);

    ASSERT_FALSE (grooved.empty());
    EXPECT_GE (grooved.front(), 199);
    EXPECT_LE (grooved.back(), 201) << "one groove, at the middle between the panes";
    EXPECT_NE (level.getPixelAt (200, 62), level.getPixelAt (150, 62)) << "from 14 below the tabs";
    EXPECT_EQ (level.getPixelAt (200, 58), level.getPixelAt (150, 58));
    EXPECT_EQ (level.getPixelAt (200, 180), level.getPixelAt (150, 180)) << "to 22 above the section's bottom";

    // Pane tops at 30 and 32 are not level, so the row must be uniform across the gap between the
    // panes, which ends at x 190 and starts at x 210.
    for (int x = 150; x < 250; ++x)
        ASSERT_EQ (offset.getPixelAt (x, 120), offset.getPixelAt (150, 120)) << "panes 2 apart in y get no groove, x " << x;
}

TEST (LayoutPainting, ATitleKeepsClearOfTheDice)
{
    // Counts pixels brighter than 0.45 in rows 4 to 19, the title's rows, from fromX up to toX.
    const auto titleInk = [] (const juce::Image& image, int fromX, int toX)
    {
        int ink = 0;
        for (int y = 4; y < 20; ++y)
            for (int x = fromX; x < toX; ++x)
                ink += image.getPixelAt (x, y).getBrightness() > 0.45f;
        return ink;
    };

    const auto withDice = paintLayout (twoPanes (30, true)), without = paintLayout (twoPanes (30, false));
    EXPECT_GT (titleInk (without, 354, 388), 0) << "without a dice the long title runs to 12 from the edge";
    // Without a dice, the title may run to 388, which is 400 minus 12. With a dice it may run only
    // to 366, which is 388 minus 22, so everything from 367 on must stay dark.
    EXPECT_EQ (titleInk (withDice, 367, 400), 0) << "with one it stops 22 earlier";
    EXPECT_GT (titleInk (withDice, 12, 100), 0);
}
} // namespace
