/*
 * Gathers every text an editor paints into a box of its own, each in editor coordinates with the
 * font and box its painting uses, and reports those that do not fit. collectControls walks visible
 * children depth first, taking knob captions and non-empty labels, and layout captions are added
 * afterwards. For readouts, widestValueText searches a knob's possible value texts for the one
 * with least room, and readoutsNotFitting sets each knob's readout with that text.
 */
#include "tests/support/TextsInBoxes.h"

#include "editors/framework/controls/Knob.h"
#include "toolkit/layout/Editor.h"
#include "toolkit/layout/SectionPainting.h"
#include "toolkit/style/Fonts.h"

#include <cmath>
#include <optional>
#include <set>

namespace testsupport
{
namespace
{
tw::TextLine inEditor (juce::Component& editor, const juce::Component& from, tw::TextLine line)
{
    // getLocalArea maps the box from the control's own coordinates into the editor's, so boxes
    // found at any depth are compared in one space.
    line.box = editor.getLocalArea (&from, line.box);
    return line;
}

void collectControls (juce::Component& editor, juce::Component& parent, std::vector<TextInBox>& texts)
{
    for (auto* child : parent.getChildren())
    {
        // Skipping an invisible child skips everything below it as well, since nothing inside a
        // hidden component is painted.
        if (! child->isVisible())
            continue;

        if (auto* knob = dynamic_cast<ambient::Knob*> (child))
        {
            // The knob's caption label, when it shows, is the caption itself.
            texts.push_back ({ "the caption of the knob " + knob->slider.getName(), inEditor (editor, *knob, knob->captionLine()) });
            // A knob is not descended into, so its own caption label is not counted a second time
            // beside its caption.
            continue;
        }

        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().isNotEmpty())
        {
            auto& look = label->getLookAndFeel();
            // The text area is the label's bounds less the look and feel's border, the same inset
            // the label paints within.
            const auto area = look.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds()).toFloat();
            texts.push_back ({ "the label " + label->getName(),
                               inEditor (editor, *label, { label->getText(), look.getLabelFont (*label), area }) });
        }

        collectControls (editor, *child, texts);
    }
}

/** The visible knobs with a role whose readout shows below their caption. */
void collectKnobs (juce::Component& parent, std::vector<ambient::Knob*>& knobs)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* knob = dynamic_cast<ambient::Knob*> (child))
        {
            if (knob->showsReadout())
                knobs.push_back (knob);
            continue;
        }
        collectKnobs (*child, knobs);
    }
}
} // namespace

std::vector<TextInBox> textsInBoxes (juce::Component& editor)
{
    std::vector<TextInBox> texts;
    collectControls (editor, editor, texts);

    if (const auto* laidOut = dynamic_cast<const tw::layout::Editor*> (&editor))
    {
        const auto& layout = laidOut->layout();
        // Layout captions are scaled by the editor's width over the layout's: 1200 over 800 gives
        // 1.5; a zero layout width keeps 1.
        const auto scale = layout.width > 0 ? (float) editor.getWidth() / (float) layout.width : 1.0f;
        for (const auto& caption : layout.captions)
            texts.push_back ({ "the layout's caption", tw::layout::captionLine (caption, scale) });
    }
    return texts;
}

juce::String widestValueText (ambient::Knob& knob)
{
    auto& slider = knob.slider;
    std::set<juce::String> texts;
    // The grid takes 1001 points, 0 to 1000 thousandths of the normalised range, both ends
    // included.
    constexpr int steps = 1000;
    for (int i = 0; i <= steps; ++i)
        texts.insert (slider.getTextFromValue (slider.proportionOfLengthToValue ((double) i / steps)));
    // Just short of each power of ten, at each precision that a text may round to.
    for (int power = -3; power <= 6; ++power)
        for (int below = 2; below <= 7; ++below)
            for (const auto sign : { 1.0, -1.0 })
                texts.insert (slider.getTextFromValue (sign * std::pow (10.0, power) * (1.0 - std::pow (10.0, -below))));

    // The least room: not fitting comes first, then the smallest number, then the widest line.
    const auto lessRoom = [] (const tw::ValueLine& a, const tw::ValueLine& b)
    {
        // A readout that does not fit ranks before any that fits, whatever its font.
        if (a.fits() != b.fits())
            return ! a.fits();
        // Among lines that fit alike, the smaller number font ranks first, then the wider line.
        if (a.numberFont.getHeight() != b.numberFont.getHeight())
            return a.numberFont.getHeight() < b.numberFont.getHeight();
        return a.width() > b.width();
    };
    juce::String widest;
    std::optional<tw::ValueLine> tightest;
    for (const auto& text : texts)
        if (const auto line = knob.readout (text).line; ! tightest || lessRoom (line, *tightest))
        {
            widest = text;
            tightest = line;
        }
    return widest;
}

juce::String readoutsNotFitting (juce::Component& editor)
{
    juce::String report;
    std::vector<ambient::Knob*> knobs;
    collectKnobs (editor, knobs);
    for (auto* knob : knobs)
    {
        const auto text = widestValueText (*knob);
        // Each knob is checked with just its least-room text, giving at most one line per knob.
        if (const auto line = knob->readout (text).line; ! line.fits())
            report << "the readout of the knob " << knob->slider.getName() << " \"" << text << "\" is " << line.width() << " x "
                   << line.numberFont.getHeight() << " in a box of " << line.box.getWidth() << " x " << line.box.getHeight() << "\n";
    }
    return report;
}

juce::String textsNotFitting (juce::Component& editor)
{
    juce::String report;
    // The width is measured on the trimmed text, so leading or trailing blanks do not count
    // against the box.
    for (const auto& [what, line] : textsInBoxes (editor))
        if (! line.fits())
            report << what << " \"" << line.text << "\" is " << tw::textWidth (line.font, line.text.trim()) << " x "
                   << line.font.getHeight() << " in a box of " << line.box.getWidth() << " x " << line.box.getHeight()
                   << "\n";
    return report;
}
} // namespace testsupport
