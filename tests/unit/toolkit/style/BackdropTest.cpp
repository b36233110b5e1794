/*
 * Checks the picture helpers: coverCrop picks the centred part of a source at the target's aspect,
 * scaleToCover crops and then resizes, resampleSmoothly always returns the requested size,
 * ScaledImageCache keeps a fixed number of sized images keyed by name and size, and backdrop and
 * drawBackdrop produce and paint the embedded picture under a vignette. Each test checks sizes,
 * cache counts or sampled pixel values rather than whole images.
 */
#include "toolkit/style/Backdrop.h"
#include "toolkit/style/ImageResampling.h"
#include "toolkit/style/ScaledImageCache.h"

#include <gtest/gtest.h>

namespace
{
TEST (Backdrop, CoverCropKeepsTheCentreAtTheRequestedAspect)
{
    // Each crop is the largest centred rectangle of the source at w:h. For 2000 by 1000 to 400 by
    // 400, that is a 1000 square at x 500. A 1000 by 200 target is 5 to 1, so the crop is 2000 by
    // 400 at y 300. A 1 by 3000 target would need a width of 1000 / 3000, well under one pixel, so
    // the crop keeps 1 column at x 999. A 3000000 by 1 target likewise keeps 1 row at y 499.
    const struct { int sw, sh, w, h; juce::Rectangle<int> crop; } cases[] = {
        { 2000, 1000, 400, 400, { 500, 0, 1000, 1000 } },
        { 2000, 1000, 800, 400, { 0, 0, 2000, 1000 } },
        { 2000, 1000, 1000, 200, { 0, 300, 2000, 400 } },
        { 1600, 1000, 800, 500, { 0, 0, 1600, 1000 } },
        { 1600, 1000, 2000, 500, { 0, 300, 1600, 400 } },
        // Extreme ratios would round a side to nothing.
        { 2000, 1000, 1, 3000, { 999, 0, 1, 1000 } },
        { 2000, 1000, 3000000, 1, { 0, 499, 2000, 1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tw::coverCrop (c.sw, c.sh, c.w, c.h), c.crop) << c.w << " x " << c.h;
}

juce::Image stripes()
{
    // Red, blue and green thirds of a 2000 x 1000 picture (the middle one from 667 to 1333).
    juce::Image image (juce::Image::RGB, 2000, 1000, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);
    g.fillRect (0, 0, 667, 1000);
    g.setColour (juce::Colours::blue);
    g.fillRect (667, 0, 666, 1000);
    g.setColour (juce::Colours::green);
    g.fillRect (1333, 0, 667, 1000);
    return image;
}

TEST (Backdrop, ScaleToCoverShowsOnlyTheCentre)
{
    // The crop covers x 500 to 1500 of the stripes. At a scale of 0.4, the 167 red and 167 green
    // columns on either side shrink to about 67 pixels each, leaving blue from about 67 to 333.
    const auto scaled = tw::scaleToCover (stripes(), 400, 400);
    ASSERT_EQ (scaled.getBounds(), juce::Rectangle<int> (400, 400));

    // The 1000-pixel centre square lies inside the blue third but for 167 pixels each side.
    for (const auto x : { 90, 200, 310 })
        EXPECT_EQ (scaled.getPixelAt (x, 200).getARGB(), juce::Colours::blue.getARGB()) << x;
    // The edge pixels only need to lean red or green, which allows for blending at the borders.
    EXPECT_GT (scaled.getPixelAt (2, 200).getRed(), 200);
    EXPECT_GT (scaled.getPixelAt (397, 200).getGreen(), 100);

    // The extreme aspect still yields the exact requested size. A zero width or an invalid source
    // yields an invalid image.
    EXPECT_EQ (tw::scaleToCover (stripes(), 1, 3000).getBounds(), juce::Rectangle<int> (1, 3000));
    EXPECT_FALSE (tw::scaleToCover (stripes(), 0, 300).isValid());
    EXPECT_FALSE (tw::scaleToCover ({}, 30, 30).isValid());
}

TEST (Backdrop, ResamplingHalvesBeforeTheFinalSize)
{
    juce::Image source (juce::Image::RGB, 1024, 8, true, juce::SoftwareImageType());
    // The sizes cover a downscale, an unchanged size, a widen-and-flatten, and a single pixel.
    // Each must come back at exactly that size.
    for (const auto& size : { juce::Point<int> (100, 3), juce::Point<int> (1024, 8), juce::Point<int> (2000, 1),
                              juce::Point<int> (1, 1) })
        EXPECT_EQ (tw::resampleSmoothly (source, size.x, size.y).getBounds(), juce::Rectangle<int> (size.x, size.y));
}

TEST (Backdrop, CacheKeepsTheLast25SizesAndHandsOutValues)
{
    // The maker lambda runs only on a miss, so made counts the misses.
    tw::ScaledImageCache cache (25);
    int made = 0;
    const auto get = [&] (int w)
    {
        return cache.get ("backdrop_jpg", w, 10, [&] { ++made; return juce::Image (juce::Image::RGB, w, 10, true); });
    };

    const auto first = get (1);
    // Equal pixel-data pointers show that a hit shares the stored image rather than copying it.
    EXPECT_EQ (get (1).getPixelData(), first.getPixelData()) << "a hit returns the same image";
    EXPECT_EQ (made, 1);

    for (int w = 2; w <= 25; ++w)
        get (w);
    EXPECT_EQ (made, 25);
    EXPECT_EQ (cache.size(), 25u);
    // Width 1 is still the oldest entry after this hit, so it is the first one evicted.
    get (1);
    EXPECT_EQ (made, 25) << "a hit does not move its entry";

    // Width 26 misses and evicts width 1. Asking for 1 again then misses and evicts width 2, while
    // width 3 still hits.
    get (26);
    EXPECT_EQ (made, 26);
    EXPECT_EQ (cache.size(), 25u);
    EXPECT_EQ (first.getWidth(), 1) << "an evicted image stays valid where it is held";
    get (1);
    EXPECT_EQ (made, 27) << "the oldest size was evicted and is made again";
    get (3);
    EXPECT_EQ (made, 27);

    // The same size under another name misses. The invalid image the maker returns is handed back
    // as it is.
    EXPECT_EQ (cache.get ("other", 3, 10, [&] { ++made; return juce::Image(); }).isValid(), false);
    EXPECT_EQ (made, 28) << "the name is part of the key";
}

TEST (Backdrop, EmbeddedPictureCoversAnySizeDarkAndWarm)
{
    EXPECT_FALSE (tw::backdrop (0, 300).isValid());
    EXPECT_FALSE (tw::backdrop (300, -1).isValid());

    const auto image = tw::backdrop (400, 250);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (400, 250));
    // A second call at the same size returns the same pixel data, so results are shared between
    // calls.
    EXPECT_EQ (tw::backdrop (400, 250).getPixelData(), image.getPixelData());
    EXPECT_EQ (tw::backdrop (7, 3000).getBounds(), juce::Rectangle<int> (7, 3000));

    // The red and blue sums and the brightness sums for the top and bottom halves are collected in
    // a single pass over all 400 by 250 pixels.
    double red = 0, blue = 0, top = 0, bottom = 0;
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 400; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            red += c.getRed();
            blue += c.getBlue();
            (y < 125 ? top : bottom) += c.getBrightness();
        }

    const auto pixels = 400.0 * 250.0;
    // Average red below 60 of 255 counts as dark. Red more than 1.2 times blue counts as warm.
    EXPECT_LT (red / pixels, 60.0) << "dark";
    EXPECT_GT (red, blue * 1.2) << "warm";
    EXPECT_GT (top, bottom) << "lighter in its upper half";
}
TEST (Backdrop, DrawnIntoARectangleItShowsThroughAVignetteDarkestAtTheCorners)
{
    const auto draw = [] (float opacity)
    {
        juce::Image image (juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        tw::drawBackdrop (g, { 20.0f, 10.0f, 160.0f, 80.0f }, opacity);
        return image;
    };

    // At opacity 0 only the vignette darkens the white fill. Red drops by about 0x1a at the centre
    // and about 0xd9 at the rectangle's top-left corner.
    const auto vignette = draw (0.0f);
    EXPECT_NEAR (vignette.getPixelAt (100, 50).getRed(), 255 - 0x1a, 2) << "the centre is barely shaded";
    EXPECT_NEAR (vignette.getPixelAt (20, 10).getRed(), 255 - 0xd9, 3) << "the corner is nearly black";
    EXPECT_EQ (vignette.getPixelAt (10, 50), juce::Colours::white) << "nothing outside the rectangle";

    // At opacity 1 the picture changes the centre's red by more than 40 compared with the vignette
    // alone.
    const auto picture = draw (1.0f);
    EXPECT_GT (std::abs (picture.getPixelAt (100, 50).getRed() - vignette.getPixelAt (100, 50).getRed()), 40)
        << "the backdrop shows in the middle";
}
} // namespace
