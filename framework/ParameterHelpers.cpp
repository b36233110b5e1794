/*
 * Builds float parameters whose skewed range puts a chosen value at the centre of the control.
 * Their text shows the value with its unit, scaling hertz to kHz, and reads the same text back as
 * that value.
 */
#include "framework/ParameterHelpers.h"

#include <cmath>
#include <sstream>

namespace ambient
{
namespace
{
juce::String fixedDecimals (double value, int decimals)
{
    // juce::String (double, n) rounds exact ties to even; the texts round halves away from zero.
    const auto scale = std::pow (10.0, decimals);
    // Example: 0.125 at 2 decimals scales to 12.5, rounds to 13 and shows as 0.13, where rounding
    // ties to even would give 0.12.
    const auto rounded = std::round (value * scale) / scale;
    return juce::String (rounded, decimals);
}

juce::String sixSignificantDigits (double value)
{
    std::ostringstream stream;
    // The stream's default precision of six gives "12345.5" for 12345.5 and "1e+06" for a million.
    stream << value;
    return stream.str();
}
} // namespace

juce::String valueToText (float value, const juce::String& unit)
{
    juce::String number;
    auto shownUnit = unit;

    if (unit == "Hz" && std::abs (value) >= 1000.0f)
    {
        number = fixedDecimals ((double) value / 1000.0, 2);
        shownUnit = "kHz";
    }
    else
    {
        // Values within 0.005 of zero show as 0.00, so -0.004 never reads as -0.00.
        const auto v = std::abs (value) < 0.005f ? 0.0 : (double) value;
        const auto magnitude = std::abs (v);
        number = magnitude < 10.0 ? fixedDecimals (v, 2)
               : magnitude < 100.0 ? fixedDecimals (v, 1)
                                   : sixSignificantDigits (v);
    }

    return shownUnit.isEmpty() ? number : number + " " + shownUnit;
}

float textToValue (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto value = trimmed.getFloatValue();
    // "1.50 kHz" reads as 1.5 and scales to 1500, which matches what valueToText shows for 1500
    // Hz.
    return trimmed.endsWithIgnoreCase ("khz") ? value * 1000.0f : value;
}

void addFloat (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id,
               const char* name, float minimum, float maximum, float defaultValue,
               const char* unit, float centre)
{
    juce::NormalisableRange<float> range (minimum, maximum, 0.0f, 1.0f, false);
    if (minimum < centre && centre < maximum)
        range.skew = std::log (0.5f) / std::log ((centre - minimum) / (maximum - minimum));

    const juce::String unitText (unit);
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([unitText] (float v, int) { return valueToText (v, unitText); })
                          .withValueFromStringFunction ([] (const juce::String& text) { return textToValue (text); });

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range,
                                                             defaultValue, attributes));
}
} // namespace ambient
