/*
 * Tests LayerBox, the panel that draws one layer's waveform overview, its region and a caption.
 * makeBox builds a box whose Display callbacks all read the fixture's Shown struct, so a test
 * changes what the box sees by editing Shown between ticks and paints. The load, clear and dice
 * actions do nothing. CountedBox counts repaint requests, so tick can be checked for when it
 * redraws. Static helpers for the plot area and for resampling are tested directly with worked
 * sizes.
 */
#include "editors/halvane/views/LayerBox.h"
#include "engine/processor/HalvaneProcessor.h"
#include "tests/support/Pixels.h"
#include "tests/support/PlainValues.h"
#include "tests/support/TemporaryLibrary.h"

#include <gtest/gtest.h>

namespace
{
using halvane::LayerBox;

struct CountedBox : LayerBox
{
    using LayerBox::LayerBox;
    void requestRepaint() override { ++repaints; }
    int repaints = 0;
};

/** What the box is shown, changed by the test between paints and ticks. */
struct Shown
{
    // A flat overview of 512 entries at 0.6, so a box always has something to draw unless a test
    // clears it.
    std::vector<float> overview = std::vector<float> (512, 0.6f);
    std::pair<float, float> region { 0.2f, 0.7f };
    bool regionShown = true;
    bool empty = false;
    // A changed key stands for new source statuses and should trigger a repaint.
    int key = 0;
};

class LayerBoxTest : public ::testing::Test
{
protected:
    std::unique_ptr<CountedBox> makeBox()
    {
        tw::SampleBox::Actions actions;
        actions.load = [] (const juce::File&) {};
        actions.clear = [] {};
        actions.dice = [] {};
        // Each lambda captures this, so every call reads Shown as it is at that moment.
        actions.isEmpty = [this] { return shown.empty; };
        LayerBox::Display display {
            [this]() -> const std::vector<float>& { return shown.overview; },
            [this] { return shown.region; },
            [this] { return shown.regionShown; },
            [] { return juce::String ("T1  Glass Choir"); },
            [this] { return shown.key; },
        };
        tw::scope::WaveSource source;
        // The region callback is copied into the source before display is moved into the box; the
        // order matters because display is moved from on the next line.
        source.region = display.region;
        auto box = std::make_unique<CountedBox> (std::move (source), std::move (actions), juce::Colour (0xffa596d6), processor, std::move (display));
        // The unit is 1 pixel, and the box is the 400 x 98 that plotArea is checked against.
        box->scale = 1.0f;
        box->setSize (400, 98);
        return box;
    }

    juce::Image painted (LayerBox& b) const
    {
        // The height is at least 1, so a box of zero height still has an image to paint into.
        return testsupport::paintImage (b.getWidth(), juce::jmax (1, b.getHeight()), [&b] (juce::Graphics& g) { b.paint (g); });
    }

    testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    Shown shown;
};

TEST_F (LayerBoxTest, ThePlotLiesUnderTheCaptionAndVanishesInALowBox)
{
    // The plot is inset 3 on each side, has 22 for the caption above and 6 below: 98 - 22 - 6 =
    // 70.
    EXPECT_EQ (LayerBox::plotArea (400.0f, 98.0f, 1.0f), juce::Rectangle<float> (3.0f, 22.0f, 394.0f, 70.0f));
    // At a unit of 2, 60 pixels is 30 units, and 30 - 28 leaves 2 units, or 4 pixels. At 56 pixels
    // nothing is left.
    EXPECT_FLOAT_EQ (LayerBox::plotArea (400.0f, 60.0f, 2.0f).getHeight(), 4.0f) << "30 units high: 2 units of plot";
    EXPECT_FLOAT_EQ (LayerBox::plotArea (400.0f, 56.0f, 2.0f).getHeight(), 0.0f);
    EXPECT_FLOAT_EQ (LayerBox::plotArea (400.0f, 2.0f, 2.0f).getHeight(), 0.0f);
    EXPECT_FLOAT_EQ (LayerBox::plotArea (4.0f, 98.0f, 1.0f).getWidth(), 0.0f);
}

TEST_F (LayerBoxTest, ResamplingTakesEveryEntryAtItsShareOfTheOverview)
{
    std::vector<float> overview (512);
    for (size_t i = 0; i < overview.size(); ++i)
        overview[i] = (float) i;
    std::vector<float> values (300, -1.0f);

    // Entry i reads overview index i * 512 / count, so the last of 100 entries reads 99 * 512 /
    // 100 = 506.
    LayerBox::resample (overview, values.data(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ ((int) values[(size_t) i], i * 512 / 100) << i;
    EXPECT_EQ ((int) values[99], 506);
    EXPECT_EQ (values[100], -1.0f) << "nothing past the count is written";

    LayerBox::resample (overview, values.data(), 300);
    // 299 * 512 / 300 is 510.3, which truncates to 510.
    EXPECT_EQ ((int) values[299], 510);
    LayerBox::resample ({}, values.data(), 40);
    EXPECT_EQ (std::vector<float> (values.begin(), values.begin() + 40), std::vector<float> (40, 0.0f)) << "an empty overview reads nothing";
}

TEST_F (LayerBoxTest, ATickRepaintsOnlyWhenTheRegionOrTheKeyChanged)
{
    auto box = makeBox();
    // The first tick repaints even though nothing has changed yet.
    box->tick (0.016);
    EXPECT_EQ (box->repaints, 1) << "the first tick always repaints";
    box->tick (0.016);
    EXPECT_EQ (box->repaints, 1);

    shown.region.second = 0.71f;
    box->tick (0.016);
    EXPECT_EQ (box->repaints, 2) << "a dragged or automated region";
    shown.key = 7;
    box->tick (0.016);
    EXPECT_EQ (box->repaints, 3) << "new source statuses";
    // Hiding the region and then moving it add only one repaint across the two ticks.
    shown.regionShown = false;
    box->tick (0.016);
    shown.region = { 0.0f, 0.1f };
    box->tick (0.016);
    EXPECT_EQ (box->repaints, 4) << "a hidden region does not repaint as it moves";
}

TEST_F (LayerBoxTest, AnEmptyLayerShowsThePromptAndNoRegion)
{
    auto box = makeBox();
    shown.empty = true;
    // An empty layer paints the same picture whether or not its region is flagged as shown.
    const auto withRegion = painted (*box);
    shown.regionShown = false;
    EXPECT_TRUE (testsupport::samePixels (withRegion, painted (*box)));

    shown.empty = false;
    const auto loaded = painted (*box);
    EXPECT_FALSE (testsupport::samePixels (loaded, withRegion));
}

TEST_F (LayerBoxTest, AReversedRegionDrawsBothEdgesWithABandOfNoWidth)
{
    auto box = makeBox();
    shown.regionShown = false;
    const auto plain = painted (*box);
    shown.regionShown = true;
    // A region whose start is after its end.
    shown.region = { 0.2f, 0.1f };
    const auto reversed = painted (*box);

    const auto plot = LayerBox::plotArea (400.0f, 98.0f, 1.0f);
    // The pixels are sampled on a row 20 below the top of the plot.
    const auto y = (int) plot.getY() + 20;
    for (const auto edge : { 0.2f, 0.1f })
    {
        // With the plot at x 3 and 394 wide, the edges fall at 81.8 (rounded to 82) and 42.4
        // (rounded to 42).
        const auto x = (int) std::lround (plot.getX() + edge * plot.getWidth());
        EXPECT_GT (testsupport::channelDistance (reversed.getPixelAt (x, y), plain.getPixelAt (x, y)), 20) << edge;
    }
    // 3 + 0.15 * 394 is 62.1, which lies between the edges and must be left untouched.
    const auto between = (int) (plot.getX() + 0.15f * plot.getWidth());
    EXPECT_EQ (reversed.getPixelAt (between, y), plain.getPixelAt (between, y)) << "no band between the edges";
}

TEST_F (LayerBoxTest, ABoxWithNoUnitOrNoHeightPaintsNothing)
{
    auto box = makeBox();
    // A zero unit together with a zero height must leave the image blank.
    box->scale = 0.0f;
    box->setSize (400, 0);
    const auto image = testsupport::paintImage (400, 10, [&] (juce::Graphics& g) { box->paint (g); });
    EXPECT_FALSE (testsupport::anyPainted (image, image.getBounds()));

    box->scale = 1.0f;
    box->setSize (400, 20);
    // With no overview, a 20-pixel box still paints its panel and caption.
    shown.overview.clear();
    EXPECT_TRUE (testsupport::anyPainted (painted (*box), { 400, 20 })) << "a low box keeps its panel and caption";
}

TEST_F (LayerBoxTest, PreviewsTheParametersItShowsInTheirOwnUnits)
{
    // The value is set before the box is made. previewValue reports it in the parameter's own
    // units, and an unknown id gives an empty optional.
    testsupport::setPlain (processor, "t1_start", 37.0f);
    auto box = makeBox();
    ASSERT_TRUE (box->previewValue ("t1_start").has_value());
    EXPECT_NEAR (*box->previewValue ("t1_start"), 37.0f, 0.01f);
    EXPECT_FALSE (box->previewValue ("no_such_parameter").has_value());
}
} // namespace
