#include "editors/framework/base/Popups.h"

#include <vector>

namespace ambient::popups
{
namespace
{
// JUCE names each of its menu windows so, a submenu's too.
bool isMenuWindow (const juce::Component& window)
{
    return window.getName() == "menu";
}
} // namespace

void showMenu (juce::PopupMenu menu, juce::Component& opener, juce::Component& target, std::function<void (int)> onResult)
{
    menu.setLookAndFeel (&opener.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [alive = juce::Component::SafePointer<juce::Component> (&opener), onResult = std::move (onResult)] (int id)
                        {
                            if (alive != nullptr)
                                onResult (id);
                        });
}

void lookLikeOpener (juce::Component& dialog, juce::Component& opener)
{
    dialog.setLookAndFeel (&opener.getLookAndFeel());
}

void closeMenusDrawnIn (const juce::LookAndFeel& look)
{
    std::vector<juce::Component::SafePointer<juce::Component>> menus;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); isMenuWindow (*window) && &window->getLookAndFeel() == &look)
            menus.emplace_back (window);

    // As PopupMenu::dismissAllActiveMenus does for every menu of the process, for these alone:
    // all let go of the look first; then Escape, as when a person presses it, closes the whole
    // menu that a window belongs to (its submenus' windows go with it and are skipped).
    for (auto& menu : menus)
        menu->setLookAndFeel (nullptr);
    for (auto& menu : menus)
        if (menu != nullptr)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}
} // namespace ambient::popups
