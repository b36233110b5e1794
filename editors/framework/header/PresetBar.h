#pragma once

#include "toolkit/buttons/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ambient
{
class BaseProcessor;

/** The header widget through which the user browses, steps through, loads and saves sounds:
    previous and next buttons, the current preset's name (a click opens the menu of factory
    programs and user presets by category, with "Save as..." and "Open preset folder"), and the
    save button, which opens the save dialog.

    It keeps no list: the entries are collected afresh for every step and menu, and a menu's
    result is read against the entries collected when it opened. It shows the processor's preset
    name at every change message. When a load fails (a preset file damaged or changed since it
    was listed) the name button says so instead, until the sound changes or a few seconds pass;
    the sound stays as it was. The menu and the dialog are drawn in the editor's look; the menu's
    result reaches the bar only while it lives, the dialog's holds it through a safe pointer, and
    the bar closes its dialog when it goes, so that an editor closed with the menu or the dialog
    open leaves nothing behind that calls into it. Message thread only. */
class PresetBar : public juce::Component,
                  private juce::ChangeListener,
                  private juce::Timer
{
public:
    /** One selectable sound: a factory program (its index) or a user preset (its file). */
    struct Entry
    {
        juce::String name;
        int programIndex = -1;  // -1 for a user preset
        juce::File file;        // empty for a program
        juce::String category;  // the user preset's menu, empty for a program
    };

    /** The button that shows the preset name; it paints its text only, in the header's font. */
    class NameButton : public juce::Button
    {
    public:
        NameButton();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        /** Sized by the design unit rather than by its height (set with the bar's). */
        bool layoutMode = false;
        /** The text is a notice (a load that failed), not the name, and stands out as one. */
        bool showsNotice = false;
    };

    /** The menu's fixed items. */
    enum MenuId
    {
        saveAsId = 10000,
        openFolderId = 10001
    };

    explicit PresetBar (BaseProcessor& processor);
    ~PresetBar() override;

    /** Shows the processor's preset name, or the notice while one stands, on one line (both may
        hold a name from a file); in layout mode the group is centred on it again. */
    void refresh();

    /** Places the bar's parts by the design unit from now on; the editor base calls it once,
        when it is laid out. */
    void useLayout();

    /** The factory programs in order (Init first), then the user presets by category and name. */
    std::vector<Entry> collectEntries() const;

    /** Loads a program or a preset file, each as one undoable step; false, changing nothing and
        recording nothing, when the entry cannot be loaded (a preset file that no longer reads as
        a preset). */
    bool loadEntry (const Entry& entry);

    /** Loads the entry before (-1) or after (+1) the one named like the current sound, wrapping
        round; from the first entry when no entry has that name. An entry that fails to load is
        passed over for the next one in the same direction; when no other entry loads, the sound
        stays and the name button says so. */
    void step (int delta);

    /** Opens the menu on the name button, in the bar's look. */
    void showMenu();

    /** The menu of these entries: "Factory" with the programs, "User" with one submenu per
        category (case-sensitive order), then "Save as..." and "Open preset folder". An entry's
        item id is its position + 1; the current sound's items are ticked. Names and categories
        from preset files are shown on one line (tw::oneLine). */
    juce::PopupMenu buildMenu (const std::vector<Entry>& entries) const;

    /** What a menu result does: load entry id - 1 (the name button tells of a failure), open the
        save dialog, or create and open the presets folder; anything else (0 when dismissed) does
        nothing. */
    void handleMenuResult (int result, const std::vector<Entry>& entries);

    /** Opens the save dialog (name and category), or brings an open one to the front. */
    void showSaveDialog();

    /** What the dialog's result does: on Save (1) the trimmed name and category are saved as a
        user preset through the framework, which keeps every file inside the presets folder and
        refuses a name that leaves no file name; false when nothing was saved. */
    bool handleSaveResult (int result, const juce::String& name, const juce::String& category);

    /** The open save dialog, or null. */
    juce::AlertWindow* saveDialog() const noexcept { return dialog.get(); }

    /** Shows a folder in the system's file browser; tests replace it so that nothing starts. */
    std::function<void (const juce::File&)> openFolder;

    /** Ends the notice on the name button; the timer calls it when the notice has stood long
        enough to be read. */
    void timerCallback() override;
    /** How long the standing notice lasts, in milliseconds; 0 while none stands. */
    using juce::Timer::getTimerInterval;

    void resized() override;

    BaseProcessor& processor;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showNotice (const juce::String& text);
    void endNotice();
    void saveDialogClosed (int result);
    void layOutByUnit();
    void layOutGeneric();

    bool layoutMode = false;
    tw::IconButton prevButton { "prev", tw::IconButton::chevronUp };
    tw::IconButton nextButton { "next", tw::IconButton::chevronDown };
    tw::IconButton saveButton { "save", tw::IconButton::save };
    NameButton nameButton;
    juce::String notice;
    std::unique_ptr<juce::AlertWindow> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace ambient
