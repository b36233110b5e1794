#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one way the editors show a popup menu or a dialog window: in the look of the component
    that opens it, which is the editor's own.

    A menu and a dialog are windows of their own on the desktop, with no parent to take a look
    from: left alone they draw in JUCE's default look and font. A submenu takes the look of the
    menu it opens from, so a menu shown here gives its submenus the editor's look too. (The file
    dialog is the system's own and draws as the system draws it.)

    A shown menu draws with the editor's look for as long as it is open, and its result comes
    later, from the message loop: showMenu hands a result on only while the opener lives, and the
    editor closes its menus with closeMenusDrawnIn before its look goes. Message thread only. */
namespace ambient::popups
{
/** Shows the menu beside target, drawn in opener's look. The chosen id (0 when the menu is
    dismissed) reaches onResult later, from the message loop, and only while opener still
    exists: a result that arrives after it has gone is dropped. */
void showMenu (juce::PopupMenu menu, juce::Component& opener, juce::Component& target, std::function<void (int)> onResult);

/** Draws a dialog window in the look of the component that opens it; called before the dialog's
    fields and buttons are added, which take their fonts from the look as they are made. */
void lookLikeOpener (juce::Component& dialog, juce::Component& opener);

/** Closes at once every open menu and submenu drawn in this look, a combo box's list included,
    and makes each let go of the look, so that the look may go before JUCE deletes the closed
    windows from the message loop. Their results still come, later (0, or the id already chosen):
    a menu shown with showMenu drops them once its opener is gone. */
void closeMenusDrawnIn (const juce::LookAndFeel& look);
} // namespace ambient::popups
