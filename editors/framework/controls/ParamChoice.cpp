/*
 * Builds a captioned combo box for one choice parameter and lays it out. The caption goes on top
 * and the box is centred in the rest, both sized from a caption height t that grows with scale.
 */
#include "editors/framework/controls/ParamChoice.h"

#include "editors/framework/controls/ControlText.h"
#include "framework/BaseProcessor.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"

namespace ambient
{
ParamChoice::ParamChoice (BaseProcessor& processor, const juce::String& parameterId, const juce::String& labelText)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    if (parameter != nullptr)
    {
        // The attachment maps by item index, so the items come first.
        box.addItemList (parameter->getAllValueStrings(), 1);
        attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, box, processor.parameters.undoManager);
    }

    label.setText (controlText::caption (parameter, labelText), juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (tw::palette::mutedText));
    box.setJustificationType (juce::Justification::centred);
    tw::setHelp (*this, label.getText(), controlText::help (parameterId));

    addAndMakeVisible (label);
    addAndMakeVisible (box);
}

ParamChoice::~ParamChoice() = default;

void ParamChoice::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // With scale 1 and height 60, t = max(12, min(20, 20)) = 20. At height 30, min(10, 20) = 10 is
    // raised to the floor of 12.
    const auto t = juce::jmax ((int) (12.0f * scale), juce::jmin (h / 3, (int) (20.0f * scale)));
    // A control shorter than t gives all of its height to the caption and leaves the box none.
    const auto top = juce::jmin (h, t);
    label.setFont (tw::fontFor (tw::textTypeface(), 0.85f * (float) t, juce::Font::plain));
    label.setBounds (0, 0, w, top);

    const auto rest = h - top;
    // For example, t 20 and height 60 leave rest 40 and a box of 32, placed 4 below the caption.
    const auto d = juce::jmin ((int) (1.6f * (float) t), rest);
    box.setBounds (0, top + (rest - d) / 2, w, d);
}
} // namespace ambient
