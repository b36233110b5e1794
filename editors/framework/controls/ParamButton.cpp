/*
 * Builds a toggle text button for one parameter. Its text and help come from controlText, and only
 * a found parameter gets JUCE's button attachment, which is given the parameter tree's undo
 * manager.
 */
#include "editors/framework/controls/ParamButton.h"

#include "editors/framework/controls/ControlText.h"
#include "framework/BaseProcessor.h"
#include "toolkit/help/HelpBar.h"

namespace ambient
{
ParamButton::ParamButton (BaseProcessor& processor, const juce::String& parameterId, const juce::String& label)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    setButtonText (controlText::caption (parameter, label));
    setClickingTogglesState (true);
    tw::setHelp (*this, getButtonText(), controlText::help (parameterId));
    // Without a parameter there is no attachment, so a click toggles the button alone.
    if (parameter != nullptr)
        attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *this, processor.parameters.undoManager);
}

ParamButton::~ParamButton() = default;
} // namespace ambient
