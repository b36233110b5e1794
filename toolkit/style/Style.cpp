/*
 * Holds small shared style helpers: the cyclic accent colours, a title-casing of all-capital
 * labels that keeps spacing and known abbreviations, a dark-background lookup that walks up the
 * component tree through its properties, and line widths tied to the physical pixel scale.
 */
#include "toolkit/style/Style.h"

#include <array>
#include <cmath>

namespace tw
{

juce::Colour accent (int index)
{
    static const std::array<juce::Colour, 6> accents {
        juce::Colour (0xffa596d6), // lavender
        juce::Colour (0xff79a8b8), // blue-grey
        juce::Colour (0xff8fb88d), // sage
        juce::Colour (0xffeaa964), // amber
        juce::Colour (0xffdc8a88), // rose
        juce::Colour (0xffd2c08a), // straw
    };
    // Adding 6 before the second modulo maps negative indices: -1 % 6 is -1, then (-1 + 6) % 6 =
    // 5.
    return accents[(size_t) (((index % 6) + 6) % 6)];
}

namespace
{
bool isAbbreviation (const juce::String& token)
{
    static const juce::StringArray abbreviations { "lfo", "lp", "hp", "bp", "fx", "daw", "bpm", "adsr" };
    return abbreviations.contains (token);
}

juce::String titleCaseToken (const juce::String& token)
{
    if (token.isEmpty() || ! juce::CharacterFunctions::isLetter (token[0]))
        return token;

    if (isAbbreviation (token))
        return token.toUpperCase();

    return token.substring (0, 1).toUpperCase() + token.substring (1);
}
} // namespace

juce::String prettyLabel (const juce::String& label)
{
    // A label that changes when put in upper case has a lower-case letter in it, so it is returned
    // as it is.
    if (label.isEmpty() || label != label.toUpperCase())
        return label;

    // Split by hand: StringArray's tokeniser merges runs of spaces, and the
    // label's own spacing must survive.
    juce::StringArray tokens;
    const auto lower = label.toLowerCase();
    for (int start = 0;;)
    {
        const auto space = lower.indexOfChar (start, ' ');
        // Two spaces in a row produce an empty token. titleCaseToken returns it unchanged, so
        // joining with single spaces restores the original spacing.
        tokens.add (titleCaseToken (lower.substring (start, space < 0 ? lower.length() : space)));
        if (space < 0)
            break;
        start = space + 1;
    }

    return tokens.joinIntoString (" ");
}

bool isOnDark (const juce::Component* component)
{
    int yOffset = 0;

    for (auto* current = component; current != nullptr; current = current->getParentComponent())
    {
        const auto& properties = current->getProperties();

        // The nearest twOnDark, found on the component or an ancestor, settles the answer before
        // any dark band further up is considered.
        if (properties.contains ("twOnDark"))
            return (bool) properties["twOnDark"];

        // At this point yOffset is the component's top in this ancestor's coordinates. For
        // example, y = 20 and height 30 against a twDarkTop of 50 gives 50 <= 51, so the component
        // is on the dark band, with one pixel of tolerance.
        if (current != component && properties.contains ("twDarkTop"))
            return component->getHeight() + yOffset <= (int) properties["twDarkTop"] + 1;

        yOffset += current->getY();
    }

    return false;
}

void markOnDark (juce::Component& component)
{
    component.getProperties().set ("twOnDark", true);
    component.repaint();
}

float pixelScale (const juce::Graphics& g)
{
    return juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

float hairline (const juce::Graphics& g, float width)
{
    // Width 1.7 at scale 2 gives max(1, 0.5) = 1. Width 0.4 gives max(0, 0.5) = 0.5, which is one
    // physical pixel.
    return juce::jmax (std::floor (width), 1.0f / pixelScale (g));
}

} // namespace tw
