/*
 * Small drawing steps shared by the control looks: an opacity factor that dims disabled
 * components, a path fill with a vertical gradient, and a rounded-rectangle path whose corners can
 * each be rounded or left square.
 */
#include "toolkit/lookandfeel/LookDrawing.h"

namespace tw::look
{

float enableFactor (const juce::Component& component)
{
    return component.isEnabled() ? 1.0f : 0.45f;
}

void fillVertically (juce::Graphics& g, const juce::Path& shape, juce::Colour top, float topY,
                     juce::Colour bottom, float bottomY)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, topY, bottom, bottomY));
    g.fillPath (shape);
}

juce::Path roundedBox (juce::Rectangle<float> area, float corner, bool topLeft, bool topRight, bool bottomLeft,
                       bool bottomRight)
{
    juce::Path path;
    // Widths and heights below 0 are clamped to 0, so the insets subtracted from very small
    // controls still give a non-negative size.
    path.addRoundedRectangle (area.getX(), area.getY(), juce::jmax (0.0f, area.getWidth()),
                              juce::jmax (0.0f, area.getHeight()), corner, corner, topLeft, topRight, bottomLeft,
                              bottomRight);
    return path;
}

} // namespace tw::look
