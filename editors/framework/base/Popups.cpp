#include "editors/framework/base/Popups.h"

namespace ambient::popups
{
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
} // namespace ambient::popups
