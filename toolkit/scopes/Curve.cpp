/*
 * Paints a fixed function of 0..1 as a filled, glowing curve on a scope panel, sampling it afresh
 * on every paint. The drawing unit is height / 48, and the plot sits 4 units inside each edge.
 */
#include "toolkit/scopes/Curve.h"

#include "toolkit/scopes/ScopePainting.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"

namespace tw::scope
{

Curve::Curve (Shape shapeToDraw, juce::Colour curveColour)
    : shape (std::move (shapeToDraw)), colour (curveColour)
{
}

void Curve::paint (juce::Graphics& g)
{
    const auto u = (float) getHeight() / 48.0f;
    drawScopePanel (g, getLocalBounds().toFloat(), u);

    const auto left = 4.0f * u, top = 4.0f * u;
    const auto width = juce::jmax (0.0f, (float) getWidth() - 8.0f * u);
    const auto height = juce::jmax (0.0f, (float) getHeight() - 8.0f * u);
    const auto bottom = top + height;

    juce::Path curve;
    for (int i = 0; i < samples; ++i)
    {
        // t runs from 0 to 1 inclusive; with 129 samples the step is 1/128.
        const auto t = (float) i / (float) (samples - 1);
        // Values are clamped to 0..1, and NaN is drawn as 0; an empty function gives a flat line
        // on the floor.
        const auto y = shape != nullptr ? withinRange (0.0f, 1.0f, shape (t)) : 0.0f;
        const juce::Point<float> at (t * width + left, bottom - height * y);
        if (i == 0)
            curve.startNewSubPath (at);
        else
            curve.lineTo (at);
    }

    // A copy of the curve is closed down along the floor and filled with a gradient, alpha 0x2e at
    // the top fading to clear at the bottom.
    auto area = curve;
    area.lineTo (left + width, bottom);
    area.lineTo (left, bottom);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient::vertical (colour.withAlpha ((juce::uint8) 0x2e), top,
                                                       colour.withAlpha ((juce::uint8) 0), bottom));
    g.fillPath (area);

    g.setColour (juce::Colour (palette::text).withAlpha ((juce::uint8) 0x12));
    // Three faint lines mark the quarter heights of the plot.
    for (int j = 1; j <= 3; ++j)
        g.fillRect (left, top + (float) j * height / 4.0f, width, juce::jmax (u / 2.0f, 1.0f));

    drawTrace (g, curve, colour, u);
}

} // namespace tw::scope
