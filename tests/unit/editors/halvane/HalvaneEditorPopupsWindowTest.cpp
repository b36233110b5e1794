#include "editors/halvane/HalvaneEditor.h"
#include "editors/halvane/sources/SourceMenu.h"
#include "engine/processor/HalvaneProcessor.h"

#include "tests/support/AssertionLog.h"
#include "tests/support/SourceFixtures.h"
#include "tests/support/TemporaryLibrary.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The instrument editor's menus and its file dialog shown for real, as windows of their own on
// the desktop: under a virtual X display (xvfb-run), where the test command starts these, and
// skipped where there is none. The keyboard walks the menus, pressed on the menu window that has
// it, as JUCE hands a key to it; what is checked is which look each window draws in, what the
// dialog offers and what reaches the processor.
namespace
{
using halvane::HalvaneEditor;

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

/** JUCE's menu windows on the desktop, outermost first (a submenu opens after its parent); with
    those that have closed but are not deleted yet unless only the shown ones are asked for. */
std::vector<juce::Component*> menuWindows (bool shownOnly)
{
    std::vector<juce::Component*> menus;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->getName() == "menu" && (window->isVisible() || ! shownOnly))
            menus.push_back (window);
    return menus;
}

std::vector<juce::Component*> shownMenus()
{
    return menuWindows (true);
}

/** Until every menu window is deleted: JUCE deletes a closed menu's window in the same pass of
    the message loop that hands its result over. */
bool menusGone()
{
    return testsupport::waitUntil ([] { return menuWindows (false).empty(); });
}

/** A key as the menu that has the keyboard gets it: the innermost open menu, which is modal. */
void press (int keyCode)
{
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr) << "no menu is open";
    menu->keyPressed (juce::KeyPress (keyCode));
}

template <typename Child>
Child* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<Child*> (child))
            return found;
        else if (auto* inner = findChild<Child> (*child))
            return inner;
    return nullptr;
}

/** Every menu the editor shows: the preset menu, the source menus of T1 and TX, and the list of a
    combo box (the drift's tempo sync). */
enum class Menu { preset, tonalSource, textureSource, comboBox };

const char* nameOf (Menu menu)
{
    const char* const names[] = { "preset menu", "T1 source menu", "TX source menu", "combo box list" };
    return names[(int) menu];
}

struct EditorPopupsOnDisplay : ::testing::Test
{
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs an X display; the test command runs this under xvfb-run";
       #if JUCE_WINDOWS
        // Under Wine with no window manager the program comes to the front late or never, and a
        // menu closes itself at once while it is not; how menus take their look and go is JUCE's
        // own on every system, and held on Linux.
        GTEST_SKIP() << "a menu stays open only in the program in front, which Wine does not reliably make this";
       #endif
        library.add (library.tonal(), { "Glass.wav", "Pads/Warm.wav" });
        library.add (library.texture(), { "Rain.wav", "Field/Wind.wav" });
        processor.rescanLibrary();
        ASSERT_TRUE (processor.saveUserPreset ("Night Glass", "Pads"));
        processor.setPresetName ("Init");

        showEditor();
    }

    /** A new editor in a window of its own, in front. */
    void showEditor()
    {
        editor.reset (dynamic_cast<HalvaneEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // A menu stays open only while the program is the one in front: on a display without a
        // window manager, that is once its window has taken the keyboard focus.
        ASSERT_TRUE (testsupport::waitUntil ([this] { editor->toFront (true); return juce::Process::isForegroundProcess(); }));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        menusGone();
    }

    /** Opens a menu of the editor. */
    void open (Menu menu)
    {
        switch (menu)
        {
            case Menu::preset: editor->presetBar.showMenu(); break;
            case Menu::tonalSource:
            case Menu::textureSource:
                editor->currentLayer = layerOf (menu);
                editor->showMenu();
                break;
            case Menu::comboBox: editor->choices.front().second->showPopup(); break;
        }
    }

    /** The menu that open shows, as built. */
    juce::PopupMenu built (Menu menu) const
    {
        switch (menu)
        {
            case Menu::preset: return editor->presetBar.buildMenu (editor->presetBar.collectEntries());
            case Menu::tonalSource:
            case Menu::textureSource:
                return halvane::sourceMenu::build (layerOf (menu), processor.library (layerOf (menu)),
                                                   processor.getSource (layerOf (menu)));
            case Menu::comboBox: return *editor->choices.front().second->getRootMenu();
        }
        return {};
    }

    static int layerOf (Menu menu) { return menu == Menu::textureSource ? 2 : 0; }

    const testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    std::unique_ptr<HalvaneEditor> editor;
};

// The preset menu, the source menus of a tonal layer and of the texture layer (which has no
// "Frozen"), a combo box's list, and every submenu of each: the library's categories, "Built-in",
// "Frozen", the factory programs and the user presets' categories. Down walks the entries that can
// be chosen, as JUCE does (enabled, and an item or a submenu); on a submenu, right opens it and
// left closes it again.
TEST_F (EditorPopupsOnDisplay, EveryMenuAndSubmenuDrawsInTheEditorsLook)
{
    const auto& look = editor->lookAndFeel;
    const struct { Menu menu; const char* submenus; } menus[] = {
        { Menu::preset, "Factory, Pads" },
        { Menu::tonalSource, "Pads, Uncategorised, Built-in, Frozen" },
        { Menu::textureSource, "Field, Uncategorised, Built-in" },
        { Menu::comboBox, "" },
    };
    for (const auto& [menu, submenus] : menus)
    {
        SCOPED_TRACE (nameOf (menu));
        std::vector<juce::String> entries; // the submenus' names, empty for an item
        const auto expected = built (menu);
        for (juce::PopupMenu::MenuItemIterator it (expected); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isEnabled && ! item.isSectionHeader && (item.itemID != 0 || item.subMenu != nullptr))
                entries.push_back (item.subMenu != nullptr ? item.text : juce::String());
        }

        juce::StringArray named;
        for (const auto& entry : entries)
            if (entry.isNotEmpty())
                named.add (entry);
        ASSERT_EQ (named.joinIntoString (", "), submenus);

        open (menu);
        ASSERT_EQ (shownMenus().size(), 1u) << "the menu did not open";
        EXPECT_TRUE (&shownMenus().front()->getLookAndFeel() == &look) << "the menu draws in another look than the editor's";

        for (const auto& submenu : entries)
        {
            press (juce::KeyPress::downKey);
            if (submenu.isEmpty())
                continue;
            press (juce::KeyPress::rightKey);
            const auto shown = shownMenus();
            ASSERT_EQ (shown.size(), 2u) << submenu << " did not open";
            EXPECT_TRUE (&shown.back()->getLookAndFeel() == &look) << submenu << " draws in another look than the editor's";
            press (juce::KeyPress::leftKey);
            ASSERT_EQ (shownMenus().size(), 1u) << submenu << " did not close";
        }

        press (juce::KeyPress::escapeKey);
        EXPECT_TRUE (shownMenus().empty());
        EXPECT_TRUE (menusGone());
    }
}

// A host may close the editor while a menu (and a submenu of it) is open: the menus close with
// it, at once, and JUCE finds nothing amiss (its assertions, in a debug build, name a look that
// goes while a window still draws with it).
TEST_F (EditorPopupsOnDisplay, ClosingTheEditorClosesItsOpenMenus)
{
    for (const auto menu : { Menu::preset, Menu::tonalSource, Menu::comboBox })
    {
        SCOPED_TRACE (nameOf (menu));
        if (editor == nullptr)
            showEditor();
        open (menu);
        const auto withSubmenu = menu != Menu::comboBox;
        if (withSubmenu)
        {
            press (juce::KeyPress::downKey);
            press (juce::KeyPress::rightKey);
        }
        ASSERT_EQ (shownMenus().size(), withSubmenu ? 2u : 1u) << "the menu (and its first submenu) should be open";

        const testsupport::AssertionLog log;
        editor.reset();
        EXPECT_TRUE (shownMenus().empty()) << "a menu outlived the editor";
        EXPECT_TRUE (menusGone());
        EXPECT_EQ (log.assertions(), juce::String());
        juce::PopupMenu::dismissAllActiveMenus(); // whatever a failing case left open
    }
}

// The user picks an entry and the host closes the editor before the menu's result is delivered:
// the result finds the editor gone and changes nothing, where the same keys with the editor still
// there do change the sound. Each menu's first submenu holds sounds: the preset menu's second
// factory program, the source menu's first library file.
TEST_F (EditorPopupsOnDisplay, AResultArrivingAfterTheEditorIsGoneChangesNothing)
{
    for (const auto menu : { Menu::preset, Menu::tonalSource })
    {
        const auto sound = [this] { return juce::String (processor.getCurrentProgram()) + " " + halvane::sourceRefText (processor.getSource (0)); };
        for (const auto editorGoes : { true, false })
        {
            SCOPED_TRACE (juce::String (nameOf (menu)) + (editorGoes ? ", editor closed" : ", editor open"));
            if (editor == nullptr)
                showEditor();
            const auto before = sound();

            open (menu);
            press (juce::KeyPress::downKey);
            press (juce::KeyPress::rightKey);
            if (menu == Menu::preset)
                press (juce::KeyPress::downKey);
            press (juce::KeyPress::returnKey);
            ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "the entry was not chosen";
            if (editorGoes)
                editor.reset();

            EXPECT_TRUE (menusGone());
            EXPECT_EQ (sound() != before, ! editorGoes) << "before: " << before << ", after: " << sound();
        }
    }
}

// "Load file..." opens the file dialog on the layer's library folder, or on the Music folder
// when that folder is missing, titled "Load source", for opening one file of the kinds the
// library takes, whatever their letter case. Read where the system has no file dialog of its own
// and JUCE shows its own; closing the editor closes it.
TEST_F (EditorPopupsOnDisplay, TheFileDialogOpensOnTheLibraryForAudioFiles)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialog would open, which this cannot read";
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    ASSERT_TRUE (music.isAChildOf (library.root().getParentDirectory())) << "Music lies in the temporary home";
    ASSERT_TRUE (music.createDirectory());
    ASSERT_TRUE (library.texture().deleteRecursively());

    const struct { int layer; juce::File start; } cases[] = { { 0, library.tonal() }, { 2, music } };
    for (const auto& [layer, start] : cases)
    {
        SCOPED_TRACE (layer);
        editor->currentLayer = layer;
        editor->browse();
        juce::Component::SafePointer<juce::FileChooserDialogBox> dialog (
            dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()));
        ASSERT_NE (dialog, nullptr) << "no file dialog opened";
        EXPECT_EQ (dialog->getName(), juce::String ("Load source"));
        auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getRoot().getFullPathName(), start.getFullPathName());
        EXPECT_FALSE (browser->isSaveMode());
        for (const auto* name : { "a.wav", "a.aif", "a.aiff", "a.flac", "a.ogg", "a.mp3", "A.WAV", "A.Mp3" })
            EXPECT_TRUE (browser->isFileSuitable (start.getChildFile (name))) << name;
        for (const auto* name : { "a.txt", "a.mid", "a.wav.zip", "wav" })
            EXPECT_FALSE (browser->isFileSuitable (start.getChildFile (name))) << name;

        editor->chooser.reset();
        EXPECT_EQ (dialog, nullptr);
        EXPECT_TRUE (testsupport::waitUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
    }

    editor->browse();
    juce::Component::SafePointer<juce::Component> dialog (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);
    editor.reset();
    EXPECT_EQ (dialog, nullptr) << "the dialog outlived the editor";
}
} // namespace
