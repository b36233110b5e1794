/*
 * Draws the combo box's body and says where its text goes. Both parts use the same width-to-height
 * test for the arrow, so a box without an arrow also gives that room to the text. On a dark band
 * the body is one flat fill. Elsewhere it is a shadow, a vertical gradient and an edge that
 * lightens on hover. The enable factor fades all of it except the focus ring.
 */
#include "toolkit/lookandfeel/ComboBoxLook.h"

#include "toolkit/lookandfeel/LookDrawing.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"

namespace tw::look
{

namespace
{
// For example, 60 × 24 has an arrow (60 ≥ 57.6), while 50 × 24 has none.
bool hasArrow (float width, float height)
{
    return width >= 2.4f * height;
}
} // namespace

void drawComboBoxBody (juce::Graphics& g, int width, int height, bool down, juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    // A 24-high box would get 7.2, which is capped to 5.
    const auto corner = juce::jmin (0.3f * h, 5.0f);
    const auto e = enableFactor (box);
    // The body leaves 2 px at the bottom: the shadow is drawn 1 px lower, at the same height, so
    // it shows below the body.
    const auto hb = juce::jmax (h - 2.0f, 0.0f);
    const auto onDark = isOnDark (&box);
    const auto hovered = box.isMouseOver (true);

    if (onDark)
    {
        const auto colour = juce::Colour (palette::line);
        g.setColour ((down ? colour.brighter (0.1f) : hovered ? colour.brighter (0.06f) : colour).withMultipliedAlpha (e));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    }
    else
    {
        g.setColour (juce::Colour (palette::black).withAlpha (0.32f * e));
        g.fillRoundedRectangle (0.5f, 1.5f, w - 1.0f, hb, corner);
        fillVertically (g, roundedBox ({ 0.5f, 0.5f, w - 1.0f, hb }, corner),
                        juce::Colour (down ? palette::knobDeep : palette::line).withMultipliedAlpha (e), 0.5f,
                        juce::Colour (down ? palette::comboBody : palette::comboDeep).withMultipliedAlpha (e), hb + 0.5f);
        g.setColour ((hovered ? juce::Colour (palette::dimmed).withAlpha ((juce::uint8) 178) : juce::Colour (palette::buttonEdge))
                         .withMultipliedAlpha (e));
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, hb - 1.0f, corner, 1.0f);
    }

    if (hasArrow (w, h))
    {
        // The arrow is 0.3 of the height, at most 8, and its centre is its size plus 6 from the
        // right. For example, a 24-high box gets 7.2 and a centre 13.2 from the right.
        const auto a = juce::jmin (0.3f * h, 8.0f);
        const auto ax = w - a - 6.0f;
        juce::Path arrow;
        arrow.startNewSubPath (ax - 0.42f * a, h / 2.0f - 0.2f * a);
        arrow.lineTo (ax, h / 2.0f + 0.22f * a);
        arrow.lineTo (ax + 0.42f * a, h / 2.0f - 0.2f * a);
        g.setColour (juce::Colour (onDark ? palette::text : palette::captionText).withMultipliedAlpha (e));
        g.strokePath (arrow, { 1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }

    if (box.hasKeyboardFocus (true))
    {
        g.setColour (juce::Colour (palette::copper));
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, corner, 1.2f);
    }
}

juce::Rectangle<int> comboBoxTextArea (const juce::ComboBox& box)
{
    const auto w = box.getWidth(), h = box.getHeight();
    // The arrow takes the height plus 2, at most 20, and the margin is a tenth of the width, at
    // most 8. Centred text is shifted by half the arrow room. For example, a 100 × 24 box gives a
    // text area 64 wide starting at 8, or at 18 when centred.
    const auto arrowRoom = hasArrow ((float) w, (float) h) ? juce::jmin (h + 2, 20) : 0;
    const auto margin = juce::jmin (w / 10, 8);
    const auto centred = box.getJustificationType().testFlags (juce::Justification::horizontallyCentred);
    return { margin + (centred ? arrowRoom / 2 : 0), 0, w - 2 * margin - arrowRoom, h };
}

} // namespace tw::look
