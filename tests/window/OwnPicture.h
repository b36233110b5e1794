#pragma once

#include "tests/window/OffscreenEditor.h"
#include "tests/window/WindowSession.h"

#include <gtest/gtest.h>

#include <optional>

// Whether the window shows what the plug-in paints: the X server's picture of the hosted view held
// against the same editor's off-screen picture of the same sound at the same size.
namespace window
{
/** The server's picture and the plug-in's own come from the same painting code into the same
    pixels, and so far they match exactly. The tolerance leaves room for a rounding step in the
    blending of text and images (a channel may differ by 6 of 255), and for a text caret or a
    focus outline (0.2 % of the pixels may differ by more). */
constexpr int channelTolerance = 6;
constexpr double differingShareAllowed = 0.002;

/** Lets the off-screen editor follow the hosted one (its state block and size), then compares the
    pictures outside the live areas, in the whole view or in one area of it, taking both again
    until they match or the tests' ceiling passes; keeps the last pictures in the build tree under
    the stem and prints how far apart they are. */
::testing::AssertionResult showsOwnPicture (Session& session, OffscreenEditor& own, const juce::String& stem,
                                            std::optional<juce::Rectangle<int>> area = {});
} // namespace window
