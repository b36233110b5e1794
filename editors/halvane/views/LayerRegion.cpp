/*
 * Converts a layer's region between the percent pair its parameters hold and the 0..1 edges the
 * box draws, snapping each written value to its parameter's range.
 */
#include "editors/halvane/views/LayerRegion.h"

namespace halvane::layerRegion
{
namespace
{
void setPlain (juce::RangedAudioParameter& parameter, float value)
{
    const auto& range = parameter.getNormalisableRange();
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}
} // namespace

std::pair<float, float> fromPercent (float start, float length) noexcept
{
    // Start 80 with length 50 gives (0.8, 1.0), because the end stops at 1.
    return { start * 0.01f, juce::jmin (1.0f, start * 0.01f + length * 0.01f) };
}

void write (juce::RangedAudioParameter& start, juce::RangedAudioParameter& length, float s, float e)
{
    setPlain (start, s * 100.0f);
    setPlain (length, juce::jmax ((e - s) * 100.0f, 1.0f));
}
} // namespace halvane::layerRegion
