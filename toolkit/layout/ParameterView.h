#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tw::layout
{

/** A view that shows one or more parameters itself instead of through a plain slider. */
class ParameterView
{
public:
    virtual ~ParameterView() = default;

    /** The value the view currently shows for the parameter, or nothing when it does not show it. */
    virtual std::optional<float> previewValue (const juce::String& parameterID) const = 0;
};

} // namespace tw::layout
