/*
 * Paints the solved layout's chrome: each section's panel, its title and the grooves between its
 * panes, then every pane's frame and tab, then every caption, so later layers sit over earlier
 * ones. Panes and cells are matched to a section by whether their centre lies inside it, and a
 * pane's cells by its accent index.
 */
#include "toolkit/layout/SectionPainting.h"

#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"
#include "toolkit/style/TextLine.h"

#include <algorithm>
#include <cmath>

namespace tw::layout
{

namespace
{
constexpr float sectionTitleInset = 12.0f;
constexpr float sectionTitleHeight = 24.0f;
constexpr float sectionDiceRoom = 22.0f;

juce::Rectangle<float> unitBox (float x, float y, float w, float h, float s)
{
    return { x * s, y * s, w * s, h * s };
}

template <typename Box>
juce::Rectangle<float> boundsOf (const Box& box)
{
    return { box.x, box.y, box.w, box.h };
}

/** Inside by the left and top edges, outside by the right and bottom ones. */
bool centreInside (juce::Rectangle<float> box, const SectionBox& section)
{
    return boundsOf (section).contains (box.getCentre());
}

/** A pane's box together with every cell of its accent index that lies in the section. */
juce::Rectangle<float> paneContent (const Result& result, const PaneBox& pane, const SectionBox& section)
{
    // A pane with a negative index matches no cell and keeps only its own box.
    auto content = boundsOf (pane);

    if (pane.index >= 0)
        for (const auto& cell : result.cells)
            if (cell.section == pane.index && centreInside (boundsOf (cell), section))
                content = content.getUnion (boundsOf (cell));

    return content;
}

/** An engraved groove between each two neighbouring panes of the section. */
void paintPaneSeparators (const Result& result, const SectionBox& section, juce::Graphics& g, float s)
{
    std::vector<const PaneBox*> panes;
    for (const auto& pane : result.panes)
        if (centreInside (boundsOf (pane), section))
            panes.push_back (&pane);

    // Sorting by x puts side-by-side panes next to each other; the 1-unit test below skips pairs
    // that sit on different rows.
    std::stable_sort (panes.begin(), panes.end(), [] (const PaneBox* a, const PaneBox* b) { return a->x < b->x; });

    for (size_t i = 0; i + 1 < panes.size(); ++i)
    {
        const auto& a = *panes[i];
        const auto& b = *panes[i + 1];

        if (std::abs (a.y - b.y) > 1.0f)
            continue;

        // The groove defaults to halfway between the pane boxes, for example 105 for a pane ending
        // at 100 and one starting at 110. If their content ends at 96 and starts at 120, the
        // middle of that gap, 108, is used instead.
        auto mid = (a.x + a.w + b.x) / 2.0f;
        const auto aRight = paneContent (result, a, section).getRight();
        const auto bLeft = paneContent (result, b, section).getX();
        if (aRight < bLeft)
            mid = (aRight + bLeft) / 2.0f;

        const auto xs = std::round (mid * s);
        // The groove runs from 14 units below the right pane's title strip to 22 units above the
        // section's bottom, and is at least one pixel thick.
        const auto top = (b.y + b.h) * s + 14.0f * s;
        const auto height = (section.y + section.h - 22.0f) * s - top;
        const auto t = juce::jmax (0.75f * s, 1.0f);

        g.setColour (juce::Colour (palette::outline).withAlpha ((juce::uint8) 128));
        // A dark strip half a unit left of the centre and a faint light one half a unit right of
        // it give the engraved look.
        g.fillRect (juce::Rectangle<float> (xs - s / 2.0f, top, t, height));
        g.setColour (juce::Colour (palette::white).withAlpha ((juce::uint8) 15));
        g.fillRect (juce::Rectangle<float> (xs + s / 2.0f, top, t, height));
    }
}

void paintSection (const Result& result, const SectionBox& section, juce::Graphics& g, float s)
{
    drawPanel (g, unitBox (section.x, section.y, section.w, section.h, s), {}, s);

    // A 200-wide section gives its title 176 units, or 154 when a dice cell takes the top right;
    // the width is never negative.
    auto titleWidth = juce::jmax (section.w - 2.0f * sectionTitleInset, 0.0f);
    if (section.diceCell.isNotEmpty())
        titleWidth = juce::jmax (titleWidth - sectionDiceRoom, 0.0f);

    // The emphasised title style: shrinks to fit down to 9 units, and is cut rather than ellipsed.
    drawPanelTitle (g, unitBox (section.x + sectionTitleInset, section.y, titleWidth, sectionTitleHeight, s), section.title, s,
                    juce::Justification::centredLeft, 1);

    paintPaneSeparators (result, section, g, s);
}
} // namespace

void paintSections (const Result& result, juce::Graphics& g, float scale, std::function<bool (const PaneBox&)> active)
{
    const auto s = scale;

    for (const auto& section : result.sections)
        paintSection (result, section, g, s);

    const auto tabFont = fontFor (mediumTypeface(), 12.0f * s, juce::Font::bold);
    // Without an active predicate, every pane is drawn as active.
    for (const auto& pane : result.panes)
        drawSectionFrame (g, unitBox (pane.x, pane.y, pane.w, pane.h, s), (pane.flag ? 8.0f : 5.0f) * s,
                          accent (pane.index), active == nullptr || active (pane), pane.title, tabFont, s);

    g.setColour (juce::Colour (palette::captionText));
    for (const auto& caption : result.captions)
        drawLine (g, captionLine (caption, s), juce::Justification::centred);
}

TextLine captionLine (const Caption& caption, float scale)
{
    return fitLine (caption.text, fontFor (textTypeface(), 12.0f * scale, juce::Font::plain),
                    unitBox (caption.x, caption.y, caption.w, caption.h, scale));
}

} // namespace tw::layout
