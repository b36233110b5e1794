/*
 * Builds the header strip of undo, redo, Random and the random amount, and wires each control
 * straight to the processor. The bar holds no state of its own: refresh reads undo/redo
 * availability and the amount from the processor, and it runs on every change message and every
 * 250 ms timer tick. Until useLayout is called, the amount is a linear slider. After that call, a
 * double-click-editable label replaces the slider, and resized switches to the label layout for
 * good.
 */
#include "editors/framework/header/RandomBar.h"

#include "framework/BaseProcessor.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"

#include <cmath>

namespace ambient
{
RandomBar::RandomBar (BaseProcessor& processorToShow)
    : processor (processorToShow)
{
    tw::setHelp (undoButton, "Undo", "Go back to the previous settings");
    tw::setHelp (redoButton, "Redo", "Go forward again");
    tw::setHelp (randomButton, "Random", "Randomize around the current settings");
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    addAndMakeVisible (randomButton);

    undoButton.onClick = [this] { processor.undo(); };
    redoButton.onClick = [this] { processor.redo(); };
    randomButton.onClick = [this] { processor.randomize(); };

    amountSlider.setSliderStyle (juce::Slider::LinearBar);
    amountSlider.setRange (0.0, 100.0, 1.0);
    amountSlider.setTextValueSuffix (" %");
    // The value is set without notification so that building the bar does not write the amount
    // back to the processor.
    amountSlider.setValue (processor.getRandomAmount() * 100.0, juce::dontSendNotification);
    tw::setHelp (amountSlider, "Random amount", "How far each control can move from its current value");
    // The slider works in percent and the processor in a fraction, so 35 on the slider is stored
    // as 0.35.
    amountSlider.onValueChange = [this] { processor.setRandomAmount ((float) (amountSlider.getValue() * 0.01)); };
    amountSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff8fb88du).withAlpha ((juce::uint8) 0x73));
    amountSlider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (tw::palette::text));
    addAndMakeVisible (amountSlider);

    processor.addChangeListener (this);
    // The poll catches processor changes that send no change message.
    startTimer (250);
    refresh();
}

RandomBar::~RandomBar()
{
    // The processor keeps a pointer to each listener, so the bar must unregister before it goes.
    processor.removeChangeListener (this);
}

void RandomBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void RandomBar::timerCallback()
{
    refresh();
}

void RandomBar::useLayout()
{
    layoutMode = true;
    amountSlider.setVisible (false);

    // The label is edited only on a double-click, and losing focus commits the typed text instead
    // of discarding it.
    amountLabel.setEditable (false, true, false);
    amountLabel.setJustificationType (juce::Justification::centred);
    amountLabel.setBorderSize ({});
    // onTextChange fires when an edit is committed, so the typed text reaches the processor only
    // then.
    amountLabel.onTextChange = [this] { applyTypedAmount (amountLabel.getText()); };
    tw::setHelp (amountLabel, "Random amount",
                 juce::String::fromUTF8 ("Double-click to set how far Random can move each control (0\xe2\x80\x93" "100 %)"));
    addAndMakeVisible (amountLabel);

    refresh();
    // The label gets its text and bounds at once, not at the next tick or resize.
    resized();
}

void RandomBar::refresh()
{
    undoButton.setEnabled (processor.canUndo());
    redoButton.setEnabled (processor.canRedo());

    const auto amount = processor.getRandomAmount();
    // Because there is no notification, onValueChange does not echo the processor's own value back
    // to it.
    amountSlider.setValue (amount * 100.0, juce::dontSendNotification);
    // The label is skipped while it is being edited, so a poll tick cannot overwrite what the user
    // is typing. For example, an amount of 0.356 shows as "36 %".
    if (layoutMode && ! amountLabel.isBeingEdited())
        amountLabel.setText (juce::String (juce::roundToInt (amount * 100.0f)) + " %", juce::dontSendNotification);
}

void RandomBar::applyTypedAmount (const juce::String& text)
{
    // "nan" reads as NaN, which every clamp lets through; it would reach the state block.
    const auto amount = text.getDoubleValue() * 0.01;
    if (std::isfinite (amount))
        processor.setRandomAmount ((float) juce::jlimit (0.0, 1.0, amount));
    // The label is refreshed even when nothing was stored, so a clamped or rejected entry is
    // replaced by the real amount.
    refresh();
}

void RandomBar::resized()
{
    if (layoutMode)
        layOutWithLabel (getWidth(), getHeight());
    else
        layOutWithSlider (getWidth(), getHeight());
}

void RandomBar::layOutWithSlider (int w, int h)
{
    // Worked example for w=300, h=24: undo and redo are 24 wide each, and c=252. The gap a is 12
    // and Random is 72 wide at x=60. That leaves c=168, the gap d is 8, and the slider fills
    // x=140..300.
    const auto u = juce::jmin (w, h);
    const auto r = juce::jmin (w - u, h);
    undoButton.setBounds (0, 0, u, h);
    redoButton.setBounds (u, 0, r, h);

    auto c = w - u - r;
    const auto a = juce::jmin (c, h / 2);
    const auto b = juce::jmin (c - a, 3 * h);
    randomButton.setBounds (u + r + a, 0, b, h);
    c -= a + b;
    const auto d = juce::jmin (c, h / 3);
    amountSlider.setBounds (u + r + a + b + d, 0, c - d, h);
}

void RandomBar::layOutWithLabel (int w, int h)
{
    // The height is taken as 22 design units. For h=44 the unit is 2, the label is at most 72 wide
    // with a 24 px font, and the gaps are 6.
    const auto unit = (float) h / 22.0f;
    const auto u = juce::jmin (w, h);
    const auto r = juce::jmin (w - u, h);
    undoButton.setBounds (0, 0, u, h);
    redoButton.setBounds (u, 0, r, h);

    const auto c = w - u - r;
    const auto l = juce::jmin (c, juce::roundToInt (36.0f * unit));
    amountLabel.setBounds (w - l, 0, l, h);
    amountLabel.setFont (tw::fontFor (tw::textTypeface(), 12.0f * unit, juce::Font::plain));

    const auto g = juce::roundToInt (3.0f * unit);
    // With w=300 and h=44, Random starts at 94 and is 128 wide, ending 6 px before the label at
    // x=228. jmax keeps the width at zero when the bar is too narrow.
    randomButton.setBounds (u + r + g, 0, juce::jmax (0, c - l - 2 * g), juce::jmax (0, h));
}
} // namespace ambient
