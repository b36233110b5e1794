/*
 * Draws linear sliders in two styles: a filled bar, and a thin track with a thumb. Both fill with
 * the slider's track colour when it is set, and with copper otherwise, at half alpha when the
 * slider is disabled. The bar fills from its start edge to the position. The track fills from the
 * zero position when the slider is bipolar, which is either set through the "bipolar" property or
 * taken from a range that spans zero.
 */
#include "toolkit/lookandfeel/LinearSliderLook.h"

#include "toolkit/lookandfeel/LookDrawing.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"

namespace tw::look
{

namespace
{
constexpr float barCorner = 4.0f;
constexpr float trackThickness = 4.0f;
constexpr float thumbLength = 9.0f;

juce::Colour fillColour (const juce::Slider& slider, juce::Colour fallback)
{
    const auto colour = slider.isColourSpecified (juce::Slider::trackColourId)
                            ? slider.findColour (juce::Slider::trackColourId) : fallback;
    return slider.isEnabled() ? colour : colour.withMultipliedAlpha (0.5f);
}

/** The proportion of the value 0, clamped into the range first. */
float zeroProportion (juce::Slider& slider)
{
    // Zero is limited into the range before conversion. For example, a range of 20 to 100 gives
    // the proportion of 20, and a linear range of -10 to 10 gives 0.5.
    const auto low = juce::jmin (slider.getMinimum(), slider.getMaximum());
    const auto high = juce::jmax (slider.getMinimum(), slider.getMaximum());
    return (float) slider.valueToProportionOfLength (juce::jlimit (low, high, 0.0));
}

void drawThumb (juce::Graphics& g, juce::Rectangle<float> thumb, const juce::Slider& slider)
{
    // A dark copy 1 px lower shows as a drop shadow under the gradient cap. The outline lightens
    // while the mouse is over the slider or dragging it, and the focus ring sits 1.5 outside the
    // thumb.
    g.setColour (juce::Colour (palette::black).withAlpha ((juce::uint8) 180));
    g.fillRoundedRectangle (thumb.translated (0.0f, 1.0f), 3.0f);
    fillVertically (g, roundedBox (thumb, 3.0f), juce::Colour (palette::knobCap), thumb.getY(),
                    juce::Colour (palette::knobShadow), thumb.getBottom());
    g.setColour (juce::Colour (slider.isMouseOverOrDragging() ? palette::dimmed : palette::sliderLine));
    g.drawRoundedRectangle (thumb.reduced (0.5f), 3.0f, 1.0f);

    if (slider.hasKeyboardFocus (true))
    {
        g.setColour (juce::Colour (palette::copper));
        g.drawRoundedRectangle (thumb.expanded (1.5f), 3.5f, 1.0f);
    }
}
} // namespace

bool isBipolar (const juce::Slider& slider)
{
    // The property wins when it is set. Otherwise the range must reach both below and above zero,
    // so -1 to 0 is not bipolar.
    return (bool) slider.getProperties().getWithDefault ("bipolar", slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0);
}

void drawLinearBar (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos, juce::Slider& slider)
{
    const auto onDark = isOnDark (&slider);
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    g.setColour (juce::Colour (onDark ? palette::line : palette::well));
    g.fillRoundedRectangle (bounds, barCorner);

    // Horizontal bars fill from the left edge to the position; vertical bars fill from the
    // position to the bottom. Both are clamped at zero size.
    const auto filled = slider.isHorizontal()
                            ? juce::Rectangle<float> (juce::jmin (x, sliderPos), y, juce::jmax (sliderPos - x, 0.0f), h)
                            : juce::Rectangle<float> (x, sliderPos, w, juce::jmax (y + h - sliderPos, 0.0f));

    // Filling the whole bar through a clip keeps the fill's rounded ends.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (filled.toNearestInt());
        g.setColour (fillColour (slider, juce::Colour (palette::copper).withAlpha ((juce::uint8) 140)));
        g.fillRoundedRectangle (bounds, barCorner);
    }

    g.setColour (onDark ? juce::Colour (palette::black).withAlpha ((juce::uint8) 76) : juce::Colour (palette::outline));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, barCorner, 1.0f);
}

void drawLinearTrack (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos, juce::Slider& slider)
{
    const auto horizontal = slider.isHorizontal();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    // The 4-thick track is centred on the bounds' middle line.
    const auto track = horizontal ? juce::Rectangle<float> (x, y + h / 2.0f - 2.0f, w, trackThickness)
                                  : juce::Rectangle<float> (x + w / 2.0f - 2.0f, y, trackThickness, h);
    g.setColour (juce::Colour (palette::iconTop));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colour (palette::black).withAlpha ((juce::uint8) 64));
    g.drawRoundedRectangle (track, 2.0f, 0.75f);

    // For example, a 100-wide horizontal track with a range of -10 to 10 starts at x + 50. A
    // position at x + 30 then fills 20 to the left of the middle. Vertical proportions are
    // measured up from the bottom.
    const auto p = isBipolar (slider) ? zeroProportion (slider) : 0.0f;
    const auto start = horizontal ? x + p * w : y + h - p * h;
    const auto from = juce::jmin (sliderPos, start), length = std::abs (sliderPos - start);

    g.setColour (fillColour (slider, juce::Colour (palette::copper)));
    g.fillRoundedRectangle (horizontal ? juce::Rectangle<float> (from, track.getY(), length, trackThickness)
                                       : juce::Rectangle<float> (track.getX(), from, trackThickness, length),
                            2.0f);

    // The thumb is 9 long along the track and at most 16 across, centred on the position and on
    // the bounds' middle line.
    const auto thumb = horizontal
                           ? juce::Rectangle<float> (sliderPos - thumbLength / 2.0f, 0.0f, thumbLength, juce::jmin (h, 16.0f))
                                 .withCentre ({ sliderPos, y + h / 2.0f })
                           : juce::Rectangle<float> (0.0f, sliderPos - thumbLength / 2.0f, juce::jmin (w, 16.0f), thumbLength)
                                 .withCentre ({ x + w / 2.0f, sliderPos });
    drawThumb (g, thumb, slider);
}

} // namespace tw::look
