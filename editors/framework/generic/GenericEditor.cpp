/*
 * Builds the generic editor: one control per ranged parameter, chosen by the parameter's class,
 * placed in the generic grid. The constructor fixes the column and row counts and the design size
 * from the control count. layoutBody then places each control in its cell at the editor's current
 * scale, taking the cell's shape from the control's class, which mirrors the choice controlFor
 * made.
 */
#include "editors/framework/generic/GenericEditor.h"

#include "editors/framework/controls/Knob.h"
#include "editors/framework/controls/ParamButton.h"
#include "editors/framework/controls/ParamChoice.h"
#include "editors/framework/generic/GenericGrid.h"
#include "framework/BaseProcessor.h"

namespace ambient
{
namespace
{
std::unique_ptr<juce::Component> controlFor (BaseProcessor& processor, const juce::RangedAudioParameter& parameter)
{
    const auto id = parameter.getParameterID();
    // Choice and bool parameters get their own controls; every other ranged parameter, float or
    // int, falls through to a knob.
    if (dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr)
        return std::make_unique<ParamChoice> (processor, id, juce::String());
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return std::make_unique<ParamButton> (processor, id, juce::String());
    return std::make_unique<Knob> (processor, id, juce::String());
}

genericGrid::Shape shapeOf (const juce::Component& control)
{
    // The shape is read back from the control's class; it must stay in step with controlFor, or a
    // control gets the wrong cell shape.
    if (dynamic_cast<const ParamButton*> (&control) != nullptr)
        return genericGrid::Shape::button;
    if (dynamic_cast<const ParamChoice*> (&control) != nullptr)
        return genericGrid::Shape::choice;
    return genericGrid::Shape::knob;
}
} // namespace

// The framework's processor base declares it; it lives here, beside what it makes, so that the
// framework holds no editor code.
juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    return new GenericEditor (*this);
}

GenericEditor::GenericEditor (BaseProcessor& processorToShow)
    : EditorBase (processorToShow)
{
    for (auto* parameter : processor.getParameters())
    {
        // A parameter that is not ranged gets no control and takes no cell, so control indices can
        // differ from parameter indices.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            controls.push_back (controlFor (processor, *ranged));
            addAndMakeVisible (*controls.back());
        }
    }

    const auto count = (int) controls.size();
    columns = genericGrid::columnsFor (count);
    rows = genericGrid::rowsFor (count);
    const auto size = genericGrid::designSize (count);
    adoptDesignSize (size.x, size.y, scaling::Rounding::towardZero);
}

GenericEditor::~GenericEditor() = default;

void GenericEditor::layoutBody (juce::Rectangle<int> body)
{
    const auto s = scale();
    for (size_t i = 0; i < controls.size(); ++i)
    {
        auto& control = *controls[i];
        if (auto* choice = dynamic_cast<ParamChoice*> (&control))
            choice->scale = s;
        control.setBounds (genericGrid::controlBounds (body, s, columns, (int) i, shapeOf (control)));
    }
}
} // namespace ambient
