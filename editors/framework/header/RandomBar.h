#pragma once

#include "toolkit/buttons/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ambient
{
class BaseProcessor;

/** The header widget of the sound-level actions: undo and redo of whole sounds, "Random"
    (randomise every parameter that is not excluded) and the random amount in percent.

    In the generic form the amount is a linear slider; after useLayout a compact label, edited
    by double-click, takes its place. The bar keeps no copy of the processor's state: it reads
    it at every change message and every 250 ms, which also catches changes that send no
    message (a knob turned while only one history entry exists makes undo possible). Message
    thread only. */
class RandomBar : public juce::Component,
                  private juce::ChangeListener,
                  private juce::Timer
{
public:
    explicit RandomBar (BaseProcessor& processor);
    ~RandomBar() override;

    /** Switches to the layout form for good: the label replaces the slider. The editor base
        calls it once, when it is laid out. */
    void useLayout();

    /** Brings the buttons' enabled states, the slider and (unless it is being edited) the
        label up to date. */
    void refresh();

    /** Sets the amount from a typed text: its leading number in percent, limited to 0..100; a
        text without a number means 0. A text whose number is not finite ("nan", "inf") keeps
        the amount, and the label shows it again. */
    void applyTypedAmount (const juce::String& text);

    /** One tick of the poll, which refreshes the bar; the timer calls it every 250 ms. */
    void timerCallback() override;
    /** The poll's period in milliseconds, 0 while it is not running. */
    using juce::Timer::getTimerInterval;

    void resized() override;

    BaseProcessor& processor;
    tw::IconButton undoButton { "undo", tw::IconButton::undo };
    tw::IconButton redoButton { "redo", tw::IconButton::redo };
    juce::TextButton randomButton { "Random", {} };
    juce::Slider amountSlider;
    juce::Label amountLabel;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void layOutWithSlider (int width, int height);
    void layOutWithLabel (int width, int height);

    bool layoutMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomBar)
};
} // namespace ambient
