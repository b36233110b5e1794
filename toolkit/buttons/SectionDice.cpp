/*
 * Makes one dice button for each layout section that has a dice cell. On a click, it finds the
 * parameter ids bound to that section's cells by walking the parent's component tree. attach
 * stores the parent, the layout result and the callbacks that collect and the click handlers read
 * later, so attach must run before place or any click.
 */
#include "toolkit/buttons/SectionDice.h"

#include "toolkit/help/HelpBar.h"
#include "toolkit/layout/Binding.h"

namespace tw
{

namespace
{
/** Depth first in child order, the root itself not included; with visibleOnly a hidden
    component is skipped together with everything inside it. */
template <typename Visit>
void visitDescendants (const juce::Component& root, bool visibleOnly, Visit&& visit)
{
    // Each child's own descendants are visited before its next sibling.
    for (auto* child : root.getChildren())
    {
        if (visibleOnly && ! child->isVisible())
            continue;

        visit (*child);
        visitDescendants (*child, visibleOnly, visit);
    }
}
} // namespace

void SectionDice::attach (juce::Component& parentComponent, const layout::Result& solved, Wants wantsParameter,
                          OnDice diceAction, Overrides overrides, const juce::String& tooltip)
{
    // Neither pointer is owned, so both must outlive any click or collect call.
    parent = &parentComponent;
    result = &solved;
    wants = std::move (wantsParameter);
    onDice = std::move (diceAction);
    // Destroying the buttons of an earlier attach also takes them out of their parent.
    buttons.clear();

    for (const auto& section : solved.sections)
    {
        if (section.diceCell.isEmpty())
            continue;

        const auto custom = overrides.find (section.id);
        const auto hasOverride = custom != overrides.end();

        // A section that shows no parameters has nothing to randomise.
        if (! hasOverride && collect (section.id, false).isEmpty())
            continue;

        auto button = std::make_unique<IconButton> (section.diceCell, IconButton::dice);
        setHelp (*button, "Random " + section.title, hasOverride ? custom->second.first : tooltip);

        if (hasOverride)
            button->onClick = custom->second.second;
        else
            button->onClick = [this, id = section.id]
            {
                if (onDice == nullptr)
                    return;

                // Unlike the check in attach, only visible components count here, so a section
                // whose controls are all hidden reports nothing.
                const auto ids = collect (id, true);
                if (! ids.isEmpty())
                    onDice (id, ids);
            };

        parentComponent.addAndMakeVisible (*button);
        buttons.emplace_back (section.diceCell, std::move (button));
    }
}

juce::StringArray SectionDice::collect (const juce::String& sectionID, bool visibleOnly) const
{
    juce::StringArray ids;

    if (parent == nullptr || result == nullptr)
        return ids;

    // When several sections share the id, the last one counts.
    const auto section = std::find_if (result->sections.rbegin(), result->sections.rend(),
                                       [&] (const layout::SectionBox& box) { return box.id == sectionID; });
    if (section == result->sections.rend())
        return ids;

    visitDescendants (*parent, visibleOnly, [&] (const juce::Component& component)
    {
        const auto bound = layout::boundParameters (component);
        // A component counts only when it has bound parameters and its bound cell belongs to this
        // section.
        if (bound.isEmpty() || ! section->cells.contains (layout::boundCell (component)))
            return;

        for (const auto& id : bound)
            if (wants == nullptr || wants (id))
                ids.addIfNotAlreadyThere (id);
    });

    return ids;
}

void SectionDice::place (float scale)
{
    if (result == nullptr)
        return;

    for (auto& [cell, button] : buttons)
        result->apply (*button, cell, scale);
}

} // namespace tw
