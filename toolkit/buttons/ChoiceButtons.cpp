/*
 * Builds one toggling text button per choice and lays them out as equal strips. In normal mode it
 * keeps one selected index in step with the lit button, the strip's twChoiceValue property and an
 * optional parameter attachment. Clicks go through clicked(), which selects and sets the parameter
 * as one complete gesture. Parameter changes come back through the attachment's callback into
 * setSelected().
 */
#include "toolkit/buttons/ChoiceButtons.h"

#include "toolkit/layout/Binding.h"

#include <cmath>

namespace tw
{

namespace
{
// With three buttons, the first joins on the right, the middle on both sides and the last on the
// left; a lone button joins nothing.
int connectedEdgesOf (int index, int count)
{
    if (count < 2)
        return 0;
    if (index == 0)
        return juce::Button::ConnectedOnRight;
    if (index == count - 1)
        return juce::Button::ConnectedOnLeft;
    return juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;
}
} // namespace

ChoiceButtons::ChoiceButtons (const juce::StringArray& choices, bool independentToggles)
    : independent (independentToggles)
{
    for (int i = 0; i < choices.size(); ++i)
    {
        auto button = std::make_unique<juce::TextButton> (choices[i]);
        button->setClickingTogglesState (true);
        button->getProperties().set ("twCompactChoice", true);
        button->setConnectedEdges (connectedEdgesOf (i, choices.size()));
        button->onClick = [this, i] { clicked (i); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    // Normal mode starts with the first choice lit; independent buttons all start off.
    if (! independent && ! buttons.empty())
        setSelected (0);
}

void ChoiceButtons::setSelected (int index)
{
    selected = index;
    getProperties().set ("twChoiceValue", index);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState ((int) i == index, juce::dontSendNotification);
}

void ChoiceButtons::attach (juce::RangedAudioParameter& parameter, const juce::String& cell)
{
    layout::bind (*this, parameter.getParameterID(), cell);
    attachment.reset();
    attachment = std::make_unique<juce::ParameterAttachment> (parameter, [this] (float value)
    {
        // Rounds the parameter's value to the nearest index, so 1.6 lights button 2.
        setSelected ((int) std::lround (value));
    });
    attachment->sendInitialUpdate();
}

std::optional<float> ChoiceButtons::previewValue (const juce::String&) const
{
    if (attachment == nullptr)
        return std::nullopt;
    return (float) selected;
}

void ChoiceButtons::clicked (int index)
{
    // In independent mode the clicked button's own toggle has already flipped, so only onChange
    // runs.
    if (! independent)
    {
        setSelected (index);
        if (attachment != nullptr)
            attachment->setValueAsCompleteGesture ((float) index);
    }

    if (onChange != nullptr)
        onChange (index, buttons[(size_t) index]->getToggleState());
}

void ChoiceButtons::resized()
{
    const auto n = (double) buttons.size();
    const auto w = (double) getWidth();
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // Edges come from rounded fractions of the width, so widths differ by at most a pixel and
        // leave no gaps: 100 px over 3 buttons gives 0–33, 33–67 and 67–100.
        const auto x = (int) std::lround ((double) i * w / n);
        const auto right = (int) std::lround ((double) (i + 1) * w / n);
        buttons[i]->setBounds (x, 0, right - x, getHeight());
    }
}

} // namespace tw
