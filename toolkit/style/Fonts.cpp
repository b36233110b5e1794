/*
 * Loads the embedded typefaces lazily, each into a function-local static on first use, and builds
 * fonts from them. fontFor falls back to the default font with style flags when a typeface failed
 * to load. The named font helpers choose a face and scale the height, and textWidth measures text
 * on its laid-out glyphs.
 */
#include "toolkit/style/Fonts.h"

#include "SelvintAssets.h"

#include <array>

namespace tw
{

namespace
{
juce::Typeface::Ptr load (const char* data, int size)
{
    // Returns null when the data does not parse, and the callers keep that null.
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    // A typeface caches the glyphs it draws, and JUCE counts cached glyphs for its
    // leak report in a static of its own. Caching one glyph while this typeface's
    // static is still being made creates that counter first, so it outlives the
    // typeface and debug builds report no false leak when the module unloads.
    if (typeface != nullptr)
    {
        juce::Path glyph;
        typeface->getOutlineForGlyph ((int) 'A', glyph);
    }

    return typeface;
}

using SoraFaces = std::array<juce::Typeface::Ptr, 4>;

const SoraFaces& soraFaces()
{
    // The order of the faces is the weight index uiFont uses, 0 to 3.
    static const SoraFaces faces {
        load (SelvintAssets::SoraLight_ttf, SelvintAssets::SoraLight_ttfSize),
        load (SelvintAssets::SoraRegular_ttf, SelvintAssets::SoraRegular_ttfSize),
        load (SelvintAssets::SoraMedium_ttf, SelvintAssets::SoraMedium_ttfSize),
        load (SelvintAssets::SoraSemiBold_ttf, SelvintAssets::SoraSemiBold_ttfSize),
    };
    return faces;
}

const juce::Typeface::Ptr& wideTypeface()
{
    static const auto face = load (SelvintAssets::ArchivoExpandedSemiBold_ttf,
                                   SelvintAssets::ArchivoExpandedSemiBold_ttfSize);
    return face;
}

const juce::Typeface::Ptr& monoMediumTypeface()
{
    static const auto face = load (SelvintAssets::JetBrainsMonoMedium_ttf,
                                   SelvintAssets::JetBrainsMonoMedium_ttfSize);
    return face;
}
} // namespace

juce::Font fontFor (const juce::Typeface::Ptr& typeface, float height, int styleFlags)
{
    if (typeface == nullptr)
        return juce::Font (height, styleFlags);

    // The style flags play no part here; a loaded typeface is used only at the given height.
    return juce::Font (typeface).withHeight (height);
}

juce::Font uiFont (float height, int weight)
{
    // The weight is clamped, so 7 picks index 3 and -1 picks index 0.
    return fontFor (soraFaces()[(size_t) juce::jlimit (0, 3, weight)], height, juce::Font::plain);
}

juce::Font captionFont (float height)
{
    // At a height of 20 the font is 14.8 high.
    return uiFont (0.74f * height, 0).withExtraKerningFactor (0.34f);
}

juce::Font titleFont (float height)
{
    return uiFont (0.86f * height, 3).withExtraKerningFactor (0.24f);
}

juce::Font wideFont (float height)
{
    return fontFor (wideTypeface(), height, juce::Font::bold);
}

juce::Font monoFont (float height, bool medium)
{
    return medium ? fontFor (monoMediumTypeface(), height, juce::Font::bold)
                  : fontFor (monoTypeface(), height, juce::Font::plain);
}

const juce::Typeface::Ptr& textTypeface()
{
    static const auto face = load (SelvintAssets::ArchivoRegular_ttf, SelvintAssets::ArchivoRegular_ttfSize);
    return face;
}

const juce::Typeface::Ptr& mediumTypeface()
{
    static const auto face = load (SelvintAssets::ArchivoMedium_ttf, SelvintAssets::ArchivoMedium_ttfSize);
    return face;
}

const juce::Typeface::Ptr& italicTypeface()
{
    static const auto face = load (SelvintAssets::ArchivoItalic_ttf, SelvintAssets::ArchivoItalic_ttfSize);
    return face;
}

const juce::Typeface::Ptr& monoTypeface()
{
    static const auto face = load (SelvintAssets::JetBrainsMonoRegular_ttf,
                                   SelvintAssets::JetBrainsMonoRegular_ttfSize);
    return face;
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // -1 takes every glyph, and true counts whitespace, so trailing spaces add to the width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

} // namespace tw
