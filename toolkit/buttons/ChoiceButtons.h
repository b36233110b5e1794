#pragma once

#include "toolkit/layout/ParameterView.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tw
{

/** A strip of joined text buttons of equal width, one per choice.

    In normal mode exactly one button is lit, and the strip may be bound to a choice
    parameter: a click selects that choice and sets the parameter as one complete gesture
    (none when the choice was already selected), and a change of the parameter from anywhere
    (automation, undo, a preset) lights the matching button. In independent mode each button
    toggles on its own and the strip only reports clicks.

    The buttons carry `twCompactChoice` for the look and feel; the strip carries
    `twChoiceValue`, the selected index. Message thread only. */
class ChoiceButtons : public juce::Component,
                      public layout::ParameterView
{
public:
    ChoiceButtons (const juce::StringArray& choices, bool independent);

    /** Lights button `index` alone, without notification; an index outside the buttons lights none. */
    void setSelected (int index);

    int getSelected() const noexcept { return selected; }

    /** Binds the strip to a parameter on a layout cell (the parameter id when the cell is
        empty), replacing an earlier binding; shows the parameter's value at once. */
    void attach (juce::RangedAudioParameter& parameter, const juce::String& cell);

    /** The selected index while attached, else nothing; an attached strip shows one parameter,
        so the id is not compared. */
    std::optional<float> previewValue (const juce::String& parameterID) const override;

    void resized() override;

    /** A button was clicked: its index and its toggle state after the click. */
    std::function<void (int index, bool on)> onChange;

private:
    void clicked (int index);

    const bool independent;
    int selected = 0;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    std::unique_ptr<juce::ParameterAttachment> attachment; // after the buttons: destroyed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButtons)
};

} // namespace tw
