/*
 * Paints each panel-drawing routine into a small image over a known fill and checks chosen pixels
 * against that fill and against each other: the panel body and its shadow, shrinking titles, the
 * accent-tinted section frame and the scope panel's dark edges. Each test builds its picture
 * through paintImage and then only reads pixels.
 */
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"

#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::paintImage;

// Most pictures are painted over this colour, so a pixel that still equals it exactly was left
// untouched.
const juce::Colour background (0xff0c0d10);

float brightness (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getPerceivedBrightness();
}

TEST (Panel, BodyLiesBetweenItsStopsAndTheShadowFallsBelow)
{
    const auto image = paintImage (200, 140, [] (juce::Graphics& g) { tw::drawPanel (g, { 20, 20, 160, 100 }, {}, 1.0f); },
                                   background);

    const auto centre = image.getPixelAt (100, 70);
    const auto top = juce::Colour (0xe01d1c1fu), bottom = juce::Colour (0xf0151417u);
    // The centre's red channel must lie between the two stops laid over the background, with one
    // step of rounding allowed either way.
    EXPECT_LE (centre.getRed(), background.overlaidWith (top).getRed() + 1);
    EXPECT_GE (centre.getRed(), background.overlaidWith (bottom).getRed() - 1);

    EXPECT_EQ (image.getPixelAt (100, 18), background) << "no shadow above";
    EXPECT_LT (brightness (image, 100, 122), background.getPerceivedBrightness()) << "shadow below";
    // Pixels further below the panel are at least as bright, so the shadow fades with distance.
    EXPECT_LT (brightness (image, 100, 126), brightness (image, 100, 130) + 1.0e-6f);
    EXPECT_GT (image.getPixelAt (100, 20).getRed(), image.getPixelAt (100, 20).getBlue()) << "warm top line";
}

TEST (Panel, LongTitlesShrinkToNineUnitsAtMost)
{
    const auto title = juce::String ("A VERY LONG SECTION TITLE INDEED");
    // A 40-pixel box is far too narrow for this title, so the title stops at the 9-unit floor.
    EXPECT_FLOAT_EQ (tw::panelTitleFont (title, 40.0f, 1.0f).getHeight(), tw::titleFont (9.0f).getHeight());
    EXPECT_FLOAT_EQ (tw::panelTitleFont ("MIX", 200.0f, 1.0f).getHeight(), tw::titleFont (11.5f).getHeight());
    // Zero room at scale 2 gives the full 11.5 units times 2, so a width of zero does not shrink
    // the title at all.
    EXPECT_FLOAT_EQ (tw::panelTitleFont (title, 0.0f, 2.0f).getHeight(), tw::titleFont (23.0f).getHeight());

    const auto shortTitle = juce::String ("RESONANCE");
    const auto room = 0.9f * tw::textWidth (tw::titleFont (11.5f), shortTitle);
    const auto fits = tw::panelTitleFont (shortTitle, room, 1.0f);
    EXPECT_LT (fits.getHeight(), tw::titleFont (11.5f).getHeight());
    EXPECT_NEAR (tw::textWidth (fits, shortTitle), room, 2.0f) << "shrunk to fit";

    // Style 0 ends in an ellipsis, style 1 is cut: the two differ in the same 40-pixel box.
    const auto paint = [&] (int style)
    {
        return paintImage (60, 30, [&] (juce::Graphics& g)
        {
            tw::drawPanelTitle (g, { 5, 5, 40, 20 }, "long title here", 1.0f, juce::Justification::centredLeft, style);
        });
    };
    const auto plain = paint (0), emphasised = paint (1);
    // The box ends at x 45, so style 0 leaves every column from 46 on unpainted.
    EXPECT_FALSE (testsupport::anyPainted (plain, { 46, 0, 14, 30 }));
    EXPECT_FALSE (testsupport::samePixels (plain, emphasised));
}

TEST (Panel, SectionFrameTintsWithTheAccent)
{
    const auto accent = tw::accent (4); // rose: red over blue, unlike the background
    const auto paint = [&] (bool highlighted)
    {
        return paintImage (120, 40, [&] (juce::Graphics& g)
        {
            tw::drawSectionFrame (g, { 10, 5, 100, 24 }, 6.0f, accent, highlighted, "TAB", tw::uiFont (11.0f, 2), 1.0f);
        }, background);
    };

    const auto quiet = paint (false), lit = paint (true);
    const auto inside = [] (const juce::Image& image) { return image.getPixelAt (20, 20); };
    // Pixel (20, 20) lies inside the frame; highlighting must raise its red by more than 20 steps.
    EXPECT_GT (inside (lit).getRed(), inside (quiet).getRed() + 20) << "a highlighted tab is more strongly tinted";
    EXPECT_GT (quiet.getPixelAt (20, 7).getRed(), quiet.getPixelAt (20, 7).getBlue() + 1) << "even a quiet tab is tinted";
    EXPECT_LT (brightness (quiet, 60, 29), background.getPerceivedBrightness()) << "its shadow below";
    // The frame ends at y 29; two rows lower the background is untouched, so the shadow is short.
    EXPECT_EQ (quiet.getPixelAt (60, 31), background);
}

TEST (ScopePanel, EdgesAreDarkerThanTheMiddle)
{
    const auto image = paintImage (220, 120, [] (juce::Graphics& g) { tw::scope::drawScopePanel (g, { 10, 10, 200, 100 }, 1.0f); },
                                   juce::Colours::grey);

    EXPECT_LT (brightness (image, 13, 60), brightness (image, 110, 60));
    EXPECT_LT (brightness (image, 207, 60), brightness (image, 110, 60));
    EXPECT_LT (brightness (image, 110, 12), brightness (image, 110, 60)) << "inner top shadow";
    // x 9 lies one pixel outside the box, where a dark rim is drawn; x 3 shows the grey fill
    // unchanged.
    EXPECT_LT (brightness (image, 9, 60), juce::Colours::grey.getPerceivedBrightness()) << "dark rim outside";
    EXPECT_EQ (image.getPixelAt (3, 60), juce::Colours::grey) << "nothing further out";
}

} // namespace
