#include "toolkit/style/Fonts.h"

#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Face
{
    const char* label;
    juce::Typeface::Ptr typeface;
    const char* family;
    const char* fullName = nullptr; // the label when null
};

std::vector<Face> embeddedFaces()
{
    return {
        { "Sora Light", tw::uiFont (20.0f, 0).getTypefacePtr(), "Sora" },
        { "Sora Regular", tw::uiFont (20.0f, 1).getTypefacePtr(), "Sora" },
        { "Sora Medium", tw::uiFont (20.0f, 2).getTypefacePtr(), "Sora" },
        { "Sora SemiBold", tw::uiFont (20.0f, 3).getTypefacePtr(), "Sora" },
        { "Archivo Regular", tw::textTypeface(), "Archivo" },
        { "Archivo Medium", tw::mediumTypeface(), "Archivo" },
        { "Archivo Italic", tw::italicTypeface(), "Archivo" },
        // Cut from the variable font, the expanded face keeps the family name of its weight.
        { "Archivo Expanded SemiBold", tw::wideFont (20.0f).getTypefacePtr(), "Archivo SemiBold", "Archivo SemiBold" },
        // JetBrains Mono with a plain zero goes by a name of its own.
        { "JetBrains Mono Regular", tw::monoTypeface(), "Selvint Mono", "Selvint Mono Regular" },
        { "JetBrains Mono Medium", tw::monoFont (20.0f, true).getTypefacePtr(), "Selvint Mono", "Selvint Mono Medium" },
    };
}

juce::Image render (const juce::Font& font)
{
    return testsupport::paintImage (160, 40, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText ("Ragq 0.5 kHz", 2, 30);
    });
}

TEST (Fonts, EveryEmbeddedFaceLoadsAndRendersItsOwnGlyphs)
{
    const auto faces = embeddedFaces();
    const auto fallback = render (juce::Font (20.0f));
    std::vector<juce::Image> renders;

    for (const auto& face : faces)
    {
        ASSERT_NE (face.typeface, nullptr) << face.label;
        // JUCE names a face made from memory by its family, on Windows by its full name.
       #if JUCE_WINDOWS
        const auto* name = face.fullName != nullptr ? face.fullName : face.label;
       #else
        const auto* name = face.family;
       #endif
        EXPECT_EQ (face.typeface->getName(), juce::String (name)) << face.label;

        juce::Path outline;
        face.typeface->getOutlineForGlyph ((int) 'R', outline);
        EXPECT_FALSE (outline.isEmpty()) << face.label;

        const auto image = render (juce::Font (face.typeface).withHeight (20.0f));
        EXPECT_TRUE (testsupport::anyPainted (image, image.getBounds())) << face.label;
        EXPECT_FALSE (testsupport::samePixels (image, fallback)) << face.label << " drew a system face";
        renders.push_back (image);
    }

    for (size_t i = 0; i < renders.size(); ++i)
        for (size_t j = i + 1; j < renders.size(); ++j)
            EXPECT_FALSE (testsupport::samePixels (renders[i], renders[j]))
                << faces[i].label << " and " << faces[j].label << " look alike";
}

TEST (Fonts, FacesAreSharedAndWeightsClamp)
{
    EXPECT_EQ (tw::uiFont (10.0f, 7).getTypefacePtr(), tw::uiFont (30.0f, 3).getTypefacePtr());
    EXPECT_EQ (tw::uiFont (10.0f, -2).getTypefacePtr(), tw::uiFont (30.0f, 0).getTypefacePtr());
    EXPECT_EQ (tw::monoFont (12.0f, false).getTypefacePtr(), tw::monoTypeface());
    EXPECT_EQ (&tw::textTypeface(), &tw::textTypeface()) << "one shared pointer";
}

// JUCE 7 drops a font's typeface as soon as a style flag is applied to it, and then
// draws a system face instead. Every font of the toolkit must still carry its typeface.
TEST (Fonts, FontsKeepTheirTypefaceHeightAndSpacing)
{
    const struct { const char* label; juce::Font font; juce::Typeface::Ptr typeface; float height; float kerning; } cases[] = {
        { "uiFont", tw::uiFont (14.0f, 2), tw::uiFont (1.0f, 2).getTypefacePtr(), 14.0f, 0.0f },
        { "captionFont", tw::captionFont (20.0f), tw::uiFont (1.0f, 0).getTypefacePtr(), 14.8f, 0.34f },
        { "titleFont", tw::titleFont (20.0f), tw::uiFont (1.0f, 3).getTypefacePtr(), 17.2f, 0.24f },
        { "wideFont", tw::wideFont (18.0f), tw::wideFont (1.0f).getTypefacePtr(), 18.0f, 0.0f },
        { "monoFont medium", tw::monoFont (11.0f, true), tw::monoFont (1.0f, true).getTypefacePtr(), 11.0f, 0.0f },
        { "fontFor bold", tw::fontFor (tw::mediumTypeface(), 9.0f, juce::Font::bold), tw::mediumTypeface(), 9.0f, 0.0f },
        { "fontFor italic", tw::fontFor (tw::textTypeface(), 9.0f, juce::Font::italic), tw::textTypeface(), 9.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr(), c.typeface) << c.label;
        EXPECT_NEAR (c.font.getHeight(), c.height, 1.0e-4f) << c.label;
        EXPECT_NEAR (c.font.getExtraKerningFactor(), c.kerning, 1.0e-6f) << c.label;
        EXPECT_FALSE (c.font.isBold() || c.font.isItalic()) << c.label;
    }

    EXPECT_NE (juce::Font (tw::textTypeface()).boldened().getTypefacePtr(), tw::textTypeface())
        << "the trap fontFor avoids: a style flag loses the embedded face";
}

TEST (Fonts, ANullTypefaceFallsBackToTheDefaultFaceWithTheFlags)
{
    const auto font = tw::fontFor (nullptr, 13.0f, juce::Font::bold | juce::Font::italic);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_TRUE (font.isBold());
    EXPECT_TRUE (font.isItalic());
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

// The face's own zero has a dot in its counter, which fills the counter at a readout's size, so
// that "0.80" read "8.88"; its slashed alternate fills it just as well. The embedded faces draw
// the zero as a plain ring, at the advance of every other digit.
TEST (Fonts, TheMonospaceZeroIsAPlainRing)
{
    const struct { const char* label; juce::Font font; } faces[] = {
        { "Regular", tw::monoFont (100.0f, false) },
        { "Medium", tw::monoFont (100.0f, true) },
    };

    for (const auto& face : faces)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (face.font, "08", 0.0f, 0.0f);
        ASSERT_EQ (glyphs.getNumGlyphs(), 2) << face.label;
        juce::Path zero;
        glyphs.getGlyph (0).createPath (zero);
        const auto ring = zero.getBounds();
        const auto at = [&] (float x, float y) { return zero.contains (ring.getRelativePoint (x, y)); };

        EXPECT_TRUE (at (0.1f, 0.5f) && at (0.9f, 0.5f) && at (0.5f, 0.03f) && at (0.5f, 0.97f))
            << face.label << ": the ring is drawn";
        // The middle of the counter, sampled on a grid, where the dot and the slash lie.
        int inked = 0;
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 12; ++j)
                inked += at (0.3f + 0.05f * (float) i, 0.2f + 0.05f * (float) j) ? 1 : 0;
        EXPECT_EQ (inked, 0) << face.label << ": points inked inside the counter";

        EXPECT_FLOAT_EQ (glyphs.getGlyph (0).getRight() - glyphs.getGlyph (0).getLeft(),
                         glyphs.getGlyph (1).getRight() - glyphs.getGlyph (1).getLeft()) << face.label;
    }
}

TEST (Fonts, TextWidthMeasuresGlyphs)
{
    const auto font = tw::monoFont (20.0f, false);
    const auto one = tw::textWidth (font, "0");
    EXPECT_GT (one, 5.0f);
    EXPECT_NEAR (tw::textWidth (font, "00000000"), 8.0f * one, 0.5f) << "a monospaced face";
    EXPECT_FLOAT_EQ (tw::textWidth (font, ""), 0.0f);
    EXPECT_GT (tw::textWidth (tw::wideFont (20.0f), "WIDE"), tw::textWidth (tw::fontFor (tw::textTypeface(), 20.0f, 0), "WIDE"))
        << "the expanded face is wider than the regular one";
}
} // namespace
