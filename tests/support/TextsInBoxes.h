#pragma once

#include "toolkit/style/TextLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ambient
{
class Knob;
}

namespace testsupport
{
/** A text that an editor sets into a box of its own, as it paints it. */
struct TextInBox
{
    juce::String what;  // which control shows it, for a failure's message
    tw::TextLine line;  // the box in the editor's coordinates
};

/** Every text of an editor that has a box of its own to fit: each knob's caption, each caption of
    its solved layout, and each visible label's text (the source bar's badges among them), each
    with the font and box its painting uses: the knob's own, the layout painting's, the look and
    feel's label font and border. */
std::vector<TextInBox> textsInBoxes (juce::Component& editor);

/** The texts that do not lie whole in their boxes, one line each ("" when every one does). */
juce::String textsNotFitting (juce::Component& editor);

/** The value text of the knob's parameter that its readout has the least room for at the knob's
    present size: the one it sets smallest, or does not fit at all, and of those the widest. It is
    sought among the texts at a fine grid over the normalised range, its ends included, and at
    the values just short of each power of ten, where rounding carries into one more digit
    ("9.996" shows "10.00") in a band too narrow for any grid. */
juce::String widestValueText (ambient::Knob& knob);

/** The readouts of the editor's knobs with a role, each set with its parameter's widest value
    text, that do not lie whole in their boxes, one line each ("" when every one does). */
juce::String readoutsNotFitting (juce::Component& editor);
} // namespace testsupport
