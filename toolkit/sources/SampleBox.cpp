/*
 * Turns the wave view into a sample slot with dice and empty buttons, a caption, a prompt for an
 * empty slot and a file drop target. Its actions decide which buttons exist, whether the slot is
 * empty, which files it takes and what loading does. A press on an empty slot browses instead of
 * dragging the region, and a drop loads the first accepted path.
 */
#include "toolkit/sources/SampleBox.h"

#include "toolkit/help/HelpBar.h"
#include "toolkit/scopes/ScopePainting.h"
#include "toolkit/sources/DroppedFile.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"

#include <cmath>

namespace tw
{

SampleBox::SampleBox (scope::WaveSource waveSource, Actions actionsToUse, juce::Colour boxColour, juce::String prompt)
    : scope::Wave (std::move (waveSource), boxColour),
      actions (std::move (actionsToUse)),
      emptyText (std::move (prompt)),
      outlineColour (boxColour)
{
    setHelp (diceButton, "Random source", "A random sample for this slot; the parameters stay");
    setHelp (emptyButton, "Empty", "Empty this slot: no sample, silence");
    diceButton.onClick = [this] { if (actions.dice != nullptr) actions.dice(); };
    emptyButton.onClick = [this] { if (actions.clear != nullptr) actions.clear(); };
    // The buttons are added hidden and shown only when their action exists; resized lays out only
    // the visible ones.
    addChildComponent (diceButton);
    addChildComponent (emptyButton);
    diceButton.setVisible (actions.dice != nullptr);
    emptyButton.setVisible (actions.clear != nullptr);
}

bool SampleBox::showsEmpty() const
{
    return actions.isEmpty != nullptr && actions.isEmpty();
}

void SampleBox::paint (juce::Graphics& g)
{
    // The wave view paints first, so the caption, the prompt and the hover outline lie over it.
    scope::Wave::paint (g);

    const auto u = unit();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto font = fontFor (textTypeface(), 11.0f * u, juce::Font::plain);

    if (actions.caption != nullptr)
    {
        // The caption's width is the width less 6-unit margins on each side and less 40 units,
        // never negative.
        g.setColour (juce::Colour (palette::secondaryText));
        g.setFont (font);
        // The 40 units kept free at the right are the buttons' place.
        g.drawText (actions.caption(), juce::Rectangle<float> (6.0f * u, 3.0f * u, juce::jmax (0.0f, juce::jmax (0.0f, w - 12.0f * u) - 40.0f * u), 16.0f * u),
                    juce::Justification::centredLeft, true);
    }

    if (showsEmpty())
        scope::drawStatus (g, { 3.0f * u, 3.0f * u, juce::jmax (0.0f, w - 6.0f * u), juce::jmax (0.0f, h - 6.0f * u) }, emptyText, u);

    if (dragHover)
    {
        g.setColour (outlineColour);
        g.drawRoundedRectangle (u, u, juce::jmax (0.0f, w - 2.0f * u), juce::jmax (0.0f, h - 2.0f * u), 4.0f * u, 1.5f * u);
    }
}

void SampleBox::resized()
{
    const auto u = unit();
    // Buttons are placed right to left, starting 3 units in: empty first, then dice, each 18 units
    // square with 2 between them; at u = 1 and width 200, empty lands at x 179 and dice at x 159.
    auto x = getWidth() - (int) std::lround (3.0f * u);
    const auto b = (int) std::lround (18.0f * u);
    const auto c = (int) std::lround (2.0f * u);

    for (auto* button : { &emptyButton, &diceButton })
    {
        if (! button->isVisible())
            continue;
        button->setBounds (x - b, c, b, b);
        x -= b + c;
    }
}

void SampleBox::mouseDown (const juce::MouseEvent& e)
{
    // On an empty slot with a browse action, a press only browses and never reaches the region
    // drag.
    if (showsEmpty() && actions.browse != nullptr)
    {
        actions.browse();
        return;
    }
    scope::Wave::mouseDown (e);
}

std::optional<juce::File> SampleBox::accepted (const juce::String& path) const
{
    auto file = droppedFile (path);
    // The accepts callback can refuse a file that is otherwise valid; with no callback, every
    // absolute path is taken.
    if (file && actions.accepts != nullptr && ! actions.accepts (*file))
        return std::nullopt;
    return file;
}

bool SampleBox::isInterestedInFileDrag (const juce::StringArray& paths)
{
    // Without a load action the box takes no drops, so it shows no hover either.
    if (actions.load == nullptr)
        return false;
    for (const auto& path : paths)
        if (accepted (path))
            return true;
    return false;
}

void SampleBox::fileDragEnter (const juce::StringArray&, int, int)
{
    // Entering sets the hover outline; both exit and drop clear it through endFileDrag.
    dragHover = true;
    repaint();
}

void SampleBox::fileDragExit (const juce::StringArray&)
{
    endFileDrag (nullptr);
}

void SampleBox::filesDropped (const juce::StringArray& paths, int, int)
{
    endFileDrag (&paths);
}

void SampleBox::endFileDrag (const juce::StringArray* dropped)
{
    dragHover = false;
    repaint();

    // An exit passes null, so it only clears the hover and loads nothing.
    if (dropped == nullptr || actions.load == nullptr)
        return;
    for (const auto& path : *dropped)
    {
        if (const auto file = accepted (path))
        {
            // Only the first accepted path is loaded; the remaining paths are ignored.
            actions.load (*file);
            return;
        }
    }
}

} // namespace tw
