/*
 * Checks tw::brandWidth and tw::drawBrand. The brand is a mark followed by the name in the caption
 * font, and its width is the name's text width plus three heights. drawBrand returns the width it
 * used, which is capped at the area's width. The block is placed by the justification flags, and
 * the name is left out when the area is narrower than three heights. Pixels are counted in painted
 * images to tell the mark from the name.
 */
#include "toolkit/style/Brand.h"
#include "toolkit/style/Fonts.h"

#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::paintImage;

TEST (Brand, WidthIsMarkGapAndNameUnlessCut)
{
    const auto h = 20.0f;
    const auto nameWidth = tw::textWidth (tw::captionFont (h), "QUORVANE AUDIO");
    EXPECT_GT (nameWidth, 50.0f);
    // At h 20 the mark and gap add 60 to the name's width.
    EXPECT_FLOAT_EQ (tw::brandWidth (h), nameWidth + 3.0f * h);

    float used = 0.0f;
    paintImage (400, 40, [&] (juce::Graphics& g) { used = tw::drawBrand (g, { 0, 10, 400, h }, juce::Colours::white, 0); });
    EXPECT_FLOAT_EQ (used, tw::brandWidth (h));

    paintImage (400, 40, [&] (juce::Graphics& g) { used = tw::drawBrand (g, { 0, 10, 90, h }, juce::Colours::white, 0); });
    // A 90-wide area caps the returned width at 90.
    EXPECT_FLOAT_EQ (used, 90.0f);
}

TEST (Brand, PlacesTheBlockByJustificationAndDrawsTextOnlyWhereThereIsRoom)
{
    const auto h = 20.0f;
    const auto width = tw::brandWidth (h);
    const auto draw = [&] (juce::Rectangle<float> area, int flags)
    {
        return paintImage (400, 40, [&] (juce::Graphics& g) { tw::drawBrand (g, area, juce::Colours::white, flags); });
    };
    // Counts pixels that are mostly opaque, very bright and almost grey between fromX and toX,
    // which picks out the white name text.
    const auto whitePixels = [] (const juce::Image& image, int fromX, int toX)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = fromX; x < toX; ++x)
                {
                const auto c = image.getPixelAt (x, y);
                count += c.getAlpha() > 128 && c.getPerceivedBrightness() > 0.9f && c.getSaturation() < 0.05f;
            }
        return count;
    };

    const auto left = draw ({ 0, 10, 400, h }, juce::Justification::left);
    EXPECT_TRUE (testsupport::anyPainted (left, { 0, 0, 40, 40 })) << "the mark at the left";
    // The name starts after three heights, at x 60, and ends within the brand width.
    EXPECT_GT (whitePixels (left, 60, (int) width), 20) << "the name after the mark";
    // A 2-pixel margin past the brand width allows for antialiasing.
    EXPECT_FALSE (testsupport::anyPainted (left, { (int) width + 2, 0, 400, 40 }));

    const auto right = draw ({ 0, 10, 400, h }, juce::Justification::right);
    EXPECT_FALSE (testsupport::anyPainted (right, { 0, 0, 400 - (int) width - 2, 40 }));
    EXPECT_TRUE (testsupport::anyPainted (right, { 400 - (int) width, 0, 40, 40 }));

    const auto centred = draw ({ 0, 10, 400, h }, juce::Justification::horizontallyCentred);
    // The centred block starts at half the spare width.
    const auto start = (int) ((400.0f - width) / 2.0f);
    EXPECT_FALSE (testsupport::anyPainted (centred, { 0, 0, start - 2, 40 }));
    EXPECT_TRUE (testsupport::anyPainted (centred, { start, 0, 40, 40 }));

    // 55 is less than three heights of 20, so there is room for the mark but not the name. Flags 0
    // place the block at the left.
    const auto narrow = draw ({ 0, 10, 55, h }, 0);
    EXPECT_TRUE (testsupport::anyPainted (narrow, { 0, 0, 46, 40 })) << "the mark is drawn in full";
    EXPECT_EQ (whitePixels (narrow, 0, 400), 0) << "no room for the name below 3 heights";
}
} // namespace
