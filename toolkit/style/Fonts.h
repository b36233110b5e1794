#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

/** Sora at the given height; weight 0 Light, 1 Regular, 2 Medium, 3 SemiBold (clamped). */
juce::Font uiFont (float height, int weight);

/** Small spaced-out captions: Sora Light at 0.74 of the height. */
juce::Font captionFont (float height);

/** Panel titles: Sora SemiBold at 0.86 of the height, slightly spaced out. */
juce::Font titleFont (float height);

/** Archivo Expanded SemiBold at the given height. */
juce::Font wideFont (float height);

/** JetBrains Mono at the given height, Medium or Regular. */
juce::Font monoFont (float height, bool medium);

/** The one place where fonts are made from typefaces.

    JUCE 7 has no FontOptions, and a style flag applied to a font built from a
    typeface drops the typeface, so a font is the typeface at a height and
    nothing else. The style flags (juce::Font::bold, italic, underlined) only
    shape the default sans-serif font that stands in when the typeface is null. */
juce::Font fontFor (const juce::Typeface::Ptr& typeface, float height, int styleFlags);

/** The embedded Archivo and JetBrains Mono faces; null when a font file does not load. */
const juce::Typeface::Ptr& textTypeface();
const juce::Typeface::Ptr& mediumTypeface();
const juce::Typeface::Ptr& italicTypeface();
const juce::Typeface::Ptr& monoTypeface();

/** Width of one line of text in a font, measured on its glyphs. */
float textWidth (const juce::Font& font, const juce::String& text);

} // namespace tw
