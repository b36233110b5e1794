#include "editors/framework/controls/ControlText.h"

#include "editors/framework/help/HelpTexts.h"

namespace ambient::controlText
{
namespace
{
// The framework's controls always show this instrument's sentences.
constexpr const char* productKey = "Halvane";
} // namespace

juce::String caption (const juce::RangedAudioParameter* parameter, const juce::String& label)
{
    if (label.isNotEmpty() || parameter == nullptr)
        return label;
    return parameter->getName (32);
}

juce::String help (const juce::String& parameterId)
{
    return helpText (productKey, parameterId);
}
} // namespace ambient::controlText
