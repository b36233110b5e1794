/*
 * Writes and reads the binding properties. Each writer first removes the other kind of parameter
 * property, so a component holds either one id or a list.
 */
#include "toolkit/layout/Binding.h"

namespace tw::layout
{

void bind (juce::Component& component, const juce::String& parameterID, const juce::String& cellName)
{
    auto& properties = component.getProperties();
    properties.remove (parameterIDsProperty);
    properties.set (parameterIDProperty, parameterID);
    properties.set (layoutCellProperty, cellName.isEmpty() ? parameterID : cellName);
}

void bindMany (juce::Component& component, const juce::StringArray& parameterIDs, const juce::String& cellName)
{
    juce::Array<juce::var> ids;
    for (const auto& id : parameterIDs)
        ids.add (id);

    auto& properties = component.getProperties();
    properties.remove (parameterIDProperty);
    properties.set (parameterIDsProperty, ids);
    // This is stored even when empty, and boundCell then returns that empty name rather than
    // falling back to the first id.
    properties.set (layoutCellProperty, cellName);
}

juce::StringArray boundParameters (const juce::Component& component)
{
    const auto& properties = component.getProperties();
    juce::StringArray ids;

    if (properties.contains (parameterIDProperty))
        ids.add (properties[parameterIDProperty].toString());

    // getArray gives null when the property is absent or not an array, so a component with a lone
    // id gets a one-element result.
    if (const auto* list = properties[parameterIDsProperty].getArray())
        for (const auto& id : *list)
            ids.add (id.toString());

    return ids;
}

juce::String boundCell (const juce::Component& component)
{
    const auto& properties = component.getProperties();

    if (properties.contains (layoutCellProperty))
        return properties[layoutCellProperty].toString();

    const auto ids = boundParameters (component);
    return ids.isEmpty() ? juce::String() : ids[0];
}

} // namespace tw::layout
