#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw::scope
{

/** A dark scope showing a function of 0..1 across (0..1 up) as a glowing, filled curve, for
    fixed shapes such as a filter response or an envelope.

    It has no clock and listens to nothing: it shows the function's values as of its last
    paint, and repaints when its owner or JUCE repaints it. Its drawing unit is always its
    height / 48. */
class Curve : public juce::Component
{
public:
    using Shape = std::function<float (float x)>;

    static constexpr int samples = 129;

    Curve (Shape shape, juce::Colour colour);

    void paint (juce::Graphics& g) override;

private:
    Shape shape;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Curve)
};

} // namespace tw::scope
