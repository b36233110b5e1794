#pragma once

#include "toolkit/buttons/IconButton.h"
#include "toolkit/layout/Result.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tw
{

/** One small dice button in the title bar of every layout section that shows
    parameters. A click tells the owner the section's id and the parameters it
    shows, so that the owner can randomise just that section (as one undoable
    step).

    The parameters are found without any list from the product: the parent's
    component tree is searched for components bound (tw::layout::bind) to a cell
    of the section. At click time only visible components count, so the dice of
    a section whose controls are all hidden does nothing.

    The result and the parent must stay valid while a button can be clicked or
    collect can be called; the destructor uses neither, so the owner may destroy
    the result first. Message thread only. */
class SectionDice
{
public:
    /** Whether a parameter id may be randomised; empty accepts every id. */
    using Wants = std::function<bool (const juce::String&)>;

    /** Called with the section id and its parameter ids. */
    using OnDice = std::function<void (const juce::String&, const juce::StringArray&)>;

    /** Per section id: a help text and a click action that replace the defaults. */
    using Overrides = std::map<juce::String, std::pair<juce::String, std::function<void()>>>;

    SectionDice() = default;

    /** Makes the buttons, replacing those of an earlier attach, and adds them to
        the parent in front of its other children. A section gets a button when
        the layout gave it a dice cell and it has an override or bound
        parameters. The help name is "Random " and the section's title; the help
        text is the override's, else the tooltip. */
    void attach (juce::Component& parent, const layout::Result& result, Wants wants, OnDice onDice,
                 Overrides overrides, const juce::String& tooltip);

    /** The parameter ids the section shows, in the order the tree walk meets
        them, each once, filtered by wants. With visibleOnly, a hidden component
        and everything inside it are skipped. */
    juce::StringArray collect (const juce::String& sectionID, bool visibleOnly) const;

    /** Places every button on its cell (tw::layout::Result::apply); does nothing
        before the first attach. */
    void place (float scale);

    /** Whether attach has been called. */
    bool isAttached() const noexcept { return result != nullptr; }

    /** The buttons with their cell names, in section order. */
    const std::vector<std::pair<juce::String, std::unique_ptr<IconButton>>>& getButtons() const noexcept
    {
        return buttons;
    }

private:
    juce::Component* parent = nullptr;
    const layout::Result* result = nullptr;
    Wants wants;
    OnDice onDice;
    std::vector<std::pair<juce::String, std::unique_ptr<IconButton>>> buttons;

    JUCE_DECLARE_NON_COPYABLE (SectionDice)
};

} // namespace tw
