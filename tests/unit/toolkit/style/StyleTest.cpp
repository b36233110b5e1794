/*
 * Checks the style helpers that give no picture of their own, plus the still-image tiler and the
 * embedded resources. It covers accent wrapping, label casing and how isOnDark reads the component
 * tree. It also covers hairline widths under transforms, tiled drawing against a plain stretched
 * draw, and resource lookup by exact name against the generated list and the file on disk.
 */
#include "toolkit/style/Resources.h"
#include "toolkit/style/StillImage.h"
#include "toolkit/style/Style.h"

#include "tests/support/Pixels.h"

#include "SelvintAssets.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST (Style, AccentWrapsEveryIndexOntoTheSixAccents)
{
    // The index wraps modulo six, negatives included: -1 and -7 give accent 5, 1000003 gives 1,
    // and INT_MIN, which is -2 mod 6, gives 4.
    const struct { int index; juce::uint32 argb; } cases[] = {
        { 0, 0xffa596d6 }, { 1, 0xff79a8b8 }, { 2, 0xff8fb88d }, { 3, 0xffeaa964 }, { 4, 0xffdc8a88 },
        { 5, 0xffd2c08a }, { 6, 0xffa596d6 }, { -1, 0xffd2c08a }, { -7, 0xffd2c08a }, { -6, 0xffa596d6 },
        { 1000003, 0xff79a8b8 }, { std::numeric_limits<int>::min(), 0xffdc8a88 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tw::accent (c.index).getARGB(), c.argb) << "index " << c.index;
}

TEST (Style, PrettyLabelTitleCasesAllCapitalLabelsOnly)
{
    // Only labels written wholly in capitals change: some short words such as LFO, HP and BPM stay
    // capitals, other words become title case, and spacing is kept, doubled and edge spaces
    // included.
    const struct { const char* in; const char* out; } cases[] = {
        { "DRIFT RATE", "Drift Rate" }, { "LFO DEPTH", "LFO Depth" }, { "HP CUTOFF", "HP Cutoff" },
        { "T1 LEVEL", "T1 Level" }, { "12DB SLOPE", "12db Slope" }, { "Drift rate", "Drift rate" },
        { "", "" }, { "Mix", "Mix" }, { "ADSR", "ADSR" }, { "BP  FX", "BP  FX" }, { "DAW SYNC", "DAW Sync" },
        { "(DB)", "(db)" }, { " REV  MIX ", " Rev  Mix " }, { "BPM", "BPM" }, { "123", "123" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tw::prettyLabel (c.in), juce::String (c.out)) << "'" << c.in << "'";
}

TEST (Style, DarkAreaComesFromTheNearestMarkOrADarkTopBand)
{
    juce::Component editor, container, child;
    editor.addAndMakeVisible (container);
    container.addAndMakeVisible (child);
    container.setBounds (0, 0, 300, 200);
    // The dark band is read from the topmost ancestor, and the child's bottom edge is compared in
    // that ancestor's coordinates.
    editor.getProperties().set ("twDarkTop", 36);

    child.setBounds (0, 10, 40, 26);
    EXPECT_TRUE (tw::isOnDark (&child)) << "bottom 36 lies inside the band";

    child.setBounds (0, 12, 40, 26);
    EXPECT_FALSE (tw::isOnDark (&child)) << "bottom 38 lies two pixels below it";

    container.setTopLeftPosition (0, -2);
    // Moving the container up two pixels brings the child's bottom back to 36, so every parent's
    // offset counts.
    EXPECT_TRUE (tw::isOnDark (&child)) << "positions of the components passed count";

    child.getProperties().set ("twOnDark", false);
    EXPECT_FALSE (tw::isOnDark (&child)) << "the component's own false wins";

    child.getProperties().remove ("twOnDark");
    tw::markOnDark (container);
    // markOnDark on the container reaches its child as well as itself.
    EXPECT_TRUE (tw::isOnDark (&child)) << "a marked ancestor wins over a band further up";
    EXPECT_TRUE (tw::isOnDark (&container));

    editor.getProperties().set ("twOnDark", false);
    container.getProperties().clear();
    child.setTopLeftPosition (0, 100);
    // The editor's own false and the cleared container leave the child at y 100 off the dark area.
    EXPECT_FALSE (tw::isOnDark (&child));
    EXPECT_FALSE (tw::isOnDark (nullptr));

    juce::Component loose;
    loose.getProperties().set ("twDarkTop", 500);
    EXPECT_FALSE (tw::isOnDark (&loose)) << "a component's own band does not count";
}

TEST (Style, HairlineNeverFallsBelowOnePhysicalPixel)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    // An unscaled context counts one logical pixel as one physical pixel; at that scale 0.3 gives
    // 1 and 2.7 gives 2.
    EXPECT_FLOAT_EQ (tw::pixelScale (g), 1.0f);
    EXPECT_FLOAT_EQ (tw::hairline (g, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ (tw::hairline (g, 2.7f), 2.0f);

    g.addTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_FLOAT_EQ (tw::pixelScale (g), 2.0f);
    // At scale 2 one physical pixel is half a logical one, so 0.3 gives 0.5.
    EXPECT_FLOAT_EQ (tw::hairline (g, 0.3f), 0.5f);
    EXPECT_FLOAT_EQ (tw::hairline (g, 1.5f), 1.0f);

    g.addTransform (juce::AffineTransform::scale (0.25f));
    // The net scale of 2 times 0.25 is 0.5, but pixelScale reports 1.
    EXPECT_FLOAT_EQ (tw::pixelScale (g), 1.0f) << "never below 1";
}

// A picture of noise, so that a tile drawn from the wrong place shows.
juce::Image noisePicture (int width, int height)
{
    juce::Image picture (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    // A fixed seed gives the same noise on every run, and alpha is forced opaque.
    juce::Random random (7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    return picture;
}

TEST (StillImage, DrawsInsideAClipWhatTheWholeImageDrawsThere)
{
    // The editor's picture at 1x and at a display's 2x, clipped to scattered small areas (the
    // rings' dots) and to one large one, with the component at an offset in the window.
    const struct { float scale; std::vector<juce::Rectangle<int>> clip; } cases[] = {
        { 1.0f, { { 5, 7, 9, 4 }, { 140, 20, 30, 30 }, { 63, 63, 3, 3 }, { 190, 110, 20, 20 } } },
        { 2.0f, { { 5, 7, 9, 4 }, { 100, 20, 7, 60 } } },
        { 1.0f, { { 0, 0, 210, 130 } } },
    };
    for (const auto& c : cases)
    {
        const auto w = 200, h = 120;
        // At 2x the picture holds twice the pixels, 400 by 240, like an image prepared for a 2x
        // display.
        const auto picture = noisePicture (juce::roundToInt ((float) w * c.scale), juce::roundToInt ((float) h * c.scale));
        juce::RectangleList<int> clip;
        for (const auto& r : c.clip)
            clip.add (r);
        const auto paint = [&] (bool tiled)
        {
            return testsupport::paintImage (juce::roundToInt (220 * c.scale), juce::roundToInt (140 * c.scale), [&] (juce::Graphics& g) {
                g.addTransform (juce::AffineTransform::scale (c.scale));
                // The origin offset of 10 places the component inside the window, so the tiler
                // must allow for it when it picks its source area.
                g.setOrigin (10, 10);
                g.reduceClipRegion (clip);
                const juce::Rectangle<float> area (0.0f, 0.0f, (float) w, (float) h);
                if (tiled)
                    tw::drawStillImage (g, picture, area);
                else
                    g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
            });
        };
        // Both paths must give identical pixels in every clipped area at each scale.
        EXPECT_TRUE (testsupport::samePixels (paint (true), paint (false))) << "scale " << c.scale << ", " << c.clip.size() << " areas";
    }
}

TEST (Resources, EveryAssetIsEmbeddedUnderItsGeneratedName)
{
    const std::set<juce::String> expected {
        "backdrop_jpg", "knobbody_png", "knobbodysmall_png",
        "SoraLight_ttf", "SoraRegular_ttf", "SoraMedium_ttf", "SoraSemiBold_ttf",
        "ArchivoRegular_ttf", "ArchivoMedium_ttf", "ArchivoItalic_ttf", "ArchivoExpandedSemiBold_ttf",
        "JetBrainsMonoRegular_ttf", "JetBrainsMonoMedium_ttf",
    };

    std::set<juce::String> embedded;
    for (int i = 0; i < SelvintAssets::namedResourceListSize; ++i)
        embedded.insert (SelvintAssets::namedResourceList[i]);
    // Comparing whole sets demands the exact list, with no asset missing and none extra.
    EXPECT_EQ (embedded, expected);

    for (const auto& name : expected)
    {
        int size = -1;
        EXPECT_NE (tw::findResource (name.toRawUTF8(), size), nullptr) << name;
        // Every asset is over 1000 bytes, so a found entry must hold real data.
        EXPECT_GT (size, 1000) << name;
    }
}

TEST (Resources, FindResourceAnswersOnlyRealNames)
{
    const auto file = juce::File (SELVINT_SOURCE_DIR).getChildFile ("resources/backdrop.jpg");
    int size = 0;
    const auto* data = tw::findResource ("backdrop_jpg", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ ((juce::int64) size, file.getSize());

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    // The embedded bytes must match the file on disk byte for byte.
    EXPECT_EQ (std::memcmp (data, onDisk.getData(), (size_t) size), 0);

    // "backdrop_kQg" has the same 31-hash as "backdrop_jpg" ('k' - 'j' = 1, 'Q' - 'p' = -31).
    for (const char* name : { "backdrop_kQg", "backdrop", "backdrop.jpg", "BACKDROP_JPG", "", "x" })
    {
        // size starts at 99 so the test can see that a failed lookup sets it to 0.
        size = 99;
        EXPECT_EQ (tw::findResource (name, size), nullptr) << "'" << name << "'";
        EXPECT_EQ (size, 0) << "'" << name << "'";
    }

    size = 99;
    // A null name also fails and sets size to 0.
    EXPECT_EQ (tw::findResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    int collided = 0;
    // The generated lookup does answer the colliding name, so the nulls returned above come from
    // findResource's own check and not from the generated lookup.
    EXPECT_NE (SelvintAssets::getNamedResource ("backdrop_kQg", collided), nullptr)
        << "the generated lookup is fooled by the collision; tw::findResource must not be";
}
} // namespace
