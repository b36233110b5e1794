#pragma once

#include "toolkit/lookandfeel/LookAndFeel.h"

#include <optional>

namespace ambient
{
/** The look and feel that the editor base installs on every editor of the framework: the
    toolkit's dark look with the framework's text colours and font sizes.

    Labels and toggle buttons without colours of their own draw their text in the main text
    colour at 85 %. The text box of a slider, text buttons and combo boxes size their fonts from
    the component's height; once the editor is laid out (layoutScale set), text buttons and combo
    boxes follow the editor's scale instead, so that they grow with the window. Popup menus
    always use 15. All drawing is the toolkit's. Message thread only. */
class LookAndFeel : public tw::LookAndFeel
{
public:
    LookAndFeel();

    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;

    /** The editor's scale, written by the editor base at every resize once it is laid out;
        empty in the generic header form. */
    std::optional<float> layoutScale;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace ambient
