#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** A small square button that shows a line-drawn icon instead of text.

    The icon is scaled to the button and coloured by its state and by whether
    it sits on a dark area. With the `twIconPill` property set (and off dark
    areas, at a side above 20.5 pixels) a round raised pill is drawn behind it.
    Tooltips come with juce::Button, which is a SettableTooltipClient already. */
class IconButton : public juce::Button
{
public:
    /** The icon drawn; other numbers draw no icon. */
    enum Kind
    {
        undo = 0,
        redo,
        chevronUp,
        chevronDown,
        chevronLeft,
        chevronRight,
        save,
        dice,
        info,
        power,
        folder,
        plus,
        close
    };

    IconButton (const juce::String& name, int kind);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    const int kind;

private:
    /** The square the icon is drawn in, and the icon's colour and stroke. */
    struct IconBox
    {
        juce::Rectangle<float> box;
        juce::Colour colour;
        float stroke;
    };

    juce::Colour iconColour (bool highlighted) const;
    void paintPill (juce::Graphics& g, juce::Rectangle<float> square, bool highlighted, bool down) const;
    void paintIcon (juce::Graphics& g, const IconBox& icon) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

} // namespace tw
