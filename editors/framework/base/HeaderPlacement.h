#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ambient
{
/** Where the editor base puts the header's bars and the help bar, and the header texts that
    decide it. The header has two forms: the generic one, sized from the header's pixel height,
    and the laid-out one, placed in design units and scaled with the window. */
namespace header
{
/** The product caption and the subtitle as the header paints them. */
inline const char* const captionText = "SELVINT";
inline const char* const subtitleText = "EVOLVING PAD";

/** The caption's font (Sora Light, spaced out) and the subtitle's (Sora Regular, spaced out). */
juce::Font captionFont (float height);
juce::Font subtitleFont (float height);

/** The subtitle and the full brand text are shown only when the design is this wide (units). */
constexpr float subtitleMinimumWidth = 900.0f;
constexpr float brandTextMinimumWidth = 680.0f;

/** Pixel bounds of the three strips, in the editor's coordinates. */
struct Placement
{
    juce::Rectangle<int> presetBar;
    juce::Rectangle<int> randomBar;
    juce::Rectangle<int> helpBar;
};

/** The laid-out form: a 156 x 22-unit random bar left of the brand, and a preset bar of at most
    244 units centred in the header unless the caption pushes it right. */
Placement placeInLayout (int width, int height, float scale);

/** The generic form: the caption's room at the left, the brand's at the right, the random bar
    against the brand and the preset bar centred in what is left between them. */
Placement placeGeneric (int width, int height, float scale);
} // namespace header
} // namespace ambient
