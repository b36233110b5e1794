#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** Gives a component the name and sentence that the help bar shows for it. */
void setHelp (juce::Component& component, const juce::String& name, const juce::String& text);

/** The strip along an editor's bottom edge that shows, for the control under the
    pointer, its name, its value and a sentence of help, or the editor's default
    text over anything without help.

    It polls the pointer twenty times a second rather than listening to every
    control, and repaints only when what it shows changes. It must be a child of
    the editor, which is the root of its search. */
class HelpBar : public juce::Component,
                private juce::Timer
{
public:
    HelpBar();

    void paint (juce::Graphics& g) override;

    /** Shows the help of the component under the pointer (null for none).
        Returns whether what the bar shows changed, in which case it repaints. */
    bool update (juce::Component* underMouse);

    juce::String defaultText;   // written by the owner, who repaints
    float scale = 1.0f;         // the owner's drawing unit; written by the owner

    juce::String name;          // as shown; written by update() alone
    juce::String text;
    juce::String value;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpBar)
};

} // namespace tw
