#pragma once

#include "toolkit/layout/ParameterView.h"
#include "toolkit/sources/SampleBox.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace halvane
{
class HalvaneProcessor;

/** The box of one layer (T1, T2 or TX) in the editor's workspace strip: the layer's caption,
    the overview of the source it plays as a column of glowing bars, and, for a long sample or a
    frozen source, the play region as a tinted band with two blue edges to drag; while the layer
    is empty, the prompt to drop or load a file.

    It is a sample box with its own painting, and it repaints only when the region, or the key
    that its owner bumps for every new source status, changed, not on every frame. Mouse and
    drop behaviour are the sample box's: the region edges it drags lie on the plot drawn here.
    It shows the layer's region parameters to the section dice and the layout. Message thread
    only. */
class LayerBox : public tw::SampleBox,
                 public tw::layout::ParameterView
{
public:
    /** What the box draws, read at every paint; all required. */
    struct Display
    {
        std::function<const std::vector<float>&()> overview;  // the whole source's levels, 0..1
        std::function<std::pair<float, float>()> region;       // play region start and end, 0..1
        std::function<bool()> regionShown;                     // whether the region is drawn
        std::function<juce::String()> caption;                 // the header line
        std::function<int()> repaintKey;                       // any change repaints the box
    };

    static constexpr const char* prompt = "Drop audio here or click to load";

    LayerBox (tw::scope::WaveSource waveSource, tw::SampleBox::Actions boxActions, juce::Colour layerColour,
              HalvaneProcessor& processorToShow, Display displayToUse);

    void paint (juce::Graphics& g) override;
    void tick (double seconds) override;

    /** The processor's current value of a parameter in its own units; nothing for an id that
        names no parameter. */
    std::optional<float> previewValue (const juce::String& parameterID) const override;

    /** The plot under the caption, for a box of w x h at drawing unit u. */
    static juce::Rectangle<float> plotArea (float w, float h, float u) noexcept;

    /** An overview resampled to count values, entry i from index size x i / count (the fraction
        dropped); zeros when the overview is empty. */
    static void resample (const std::vector<float>& overview, float* values, int count);

protected:
    /** How a tick asks for a repaint; tests count them here. */
    virtual void requestRepaint() { repaint(); }

private:
    void paintBars (juce::Graphics& g, juce::Rectangle<float> plot, float u);
    void paintRegion (juce::Graphics& g, juce::Rectangle<float> plot, float u) const;

    HalvaneProcessor& processor;
    Display display;
    juce::Colour colour;
    std::pair<float, float> shownRegion { -2.0f, -2.0f };
    int shownKey = -1;
    std::vector<float> values;                      // refilled on every paint
    std::array<juce::RectangleList<float>, 4> bars; // likewise; kept to reuse their storage

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerBox)
};
} // namespace halvane
