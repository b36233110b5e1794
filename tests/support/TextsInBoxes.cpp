#include "tests/support/TextsInBoxes.h"

#include "editors/framework/controls/Knob.h"
#include "toolkit/layout/Editor.h"
#include "toolkit/layout/SectionPainting.h"
#include "toolkit/style/Fonts.h"

namespace testsupport
{
namespace
{
tw::TextLine inEditor (juce::Component& editor, const juce::Component& from, tw::TextLine line)
{
    line.box = editor.getLocalArea (&from, line.box);
    return line;
}

void collectControls (juce::Component& editor, juce::Component& parent, std::vector<TextInBox>& texts)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;

        if (auto* knob = dynamic_cast<ambient::Knob*> (child))
        {
            // The knob's caption label, when it shows, is the caption itself.
            texts.push_back ({ "the caption of the knob " + knob->slider.getName(), inEditor (editor, *knob, knob->captionLine()) });
            continue;
        }

        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().isNotEmpty())
        {
            auto& look = label->getLookAndFeel();
            const auto area = look.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds()).toFloat();
            texts.push_back ({ "the label " + label->getName(),
                               inEditor (editor, *label, { label->getText(), look.getLabelFont (*label), area }) });
        }

        collectControls (editor, *child, texts);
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
        const auto scale = layout.width > 0 ? (float) editor.getWidth() / (float) layout.width : 1.0f;
        for (const auto& caption : layout.captions)
            texts.push_back ({ "the layout's caption", tw::layout::captionLine (caption, scale) });
    }
    return texts;
}

juce::String textsNotFitting (juce::Component& editor)
{
    juce::String report;
    for (const auto& [what, line] : textsInBoxes (editor))
        if (! line.fits())
            report << what << " \"" << line.text << "\" is " << tw::textWidth (line.font, line.text.trim()) << " x "
                   << line.font.getHeight() << " in a box of " << line.box.getWidth() << " x " << line.box.getHeight()
                   << "\n";
    return report;
}
} // namespace testsupport
