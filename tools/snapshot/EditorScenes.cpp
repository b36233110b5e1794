/*
 * Builds the editor scenes: the header alone at several widths, the header showing a failed preset
 * load, the open preset menu, the save dialog and the generic editor. Each scene owns its own
 * processor and editor through EditorScene. The scenes that save presets point HOME at a throwaway
 * folder while they do. Nothing is built until a factory in editorScenes is called.
 */
#include "tools/snapshot/Snapshot.h"

#include "editors/framework/base/EditorBase.h"
#include "editors/framework/generic/GenericEditor.h"
#include "engine/processor/HalvaneProcessor.h"
#include "toolkit/layout/Result.h"
#include "toolkit/style/Palette.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace snapshot
{
namespace
{
/** An editor on the framework base with nothing in its body: the header and the help bar. */
class HeaderOnlyEditor : public ambient::EditorBase
{
public:
    HeaderOnlyEditor (ambient::BaseProcessor& processorToShow, int width, int height) : ambient::EditorBase (processorToShow)
    {
        // Width and height have to be on the layout before initialiseLayout receives it.
        layout.width = width;
        layout.height = height;
        initialiseLayout (layout);
    }

    void layoutBody (juce::Rectangle<int>) override {}

private:
    tw::layout::Result layout;
};

/** Holds the instrument and an editor on it; the editor is its one child. */
class EditorScene : public juce::Component
{
public:
    // The processor is declared before the editor, so it is already built when makeEditor receives
    // it; swapping the two members would hand the factory an unconstructed processor.
    template <typename MakeEditor>
    explicit EditorScene (MakeEditor&& makeEditor)
        : editor (makeEditor (processor))
    {
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    halvane::HalvaneProcessor processor;
    std::unique_ptr<ambient::EditorBase> editor;
};

/** The framework's generic editor on the instrument, on program 3, in a window of the given
    times its design size. */
std::unique_ptr<juce::Component> genericEditor (int times)
{
    auto scene = std::make_unique<EditorScene> ([] (ambient::BaseProcessor& processor)
    {
        // This runs before the editor is made, so the generic editor is built on program 3.
        processor.setCurrentProgram (3);
        return std::make_unique<ambient::GenericEditor> (processor);
    });
    auto& editor = *scene->editor;
    // The scene copied the editor's first size, so it is resized again after the editor grows:
    // times 2 on an editor of W by H gives 2W by 2H for both.
    editor.setSize (times * editor.getWidth(), times * editor.getHeight());
    scene->setSize (editor.getWidth(), editor.getHeight());
    return scene;
}

std::unique_ptr<juce::Component> header (int designWidth)
{
    return std::make_unique<EditorScene> ([designWidth] (ambient::BaseProcessor& processor)
    {
        return std::make_unique<HeaderOnlyEditor> (processor, designWidth, 120);
    });
}

/** HOME pointed at a fresh folder for the scope, so that a scene's presets never touch the
    user's own. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        // The earlier HOME is kept in an optional, so a HOME that was unset is unset again rather
        // than set to an empty string.
        if (const auto* home = std::getenv ("HOME"))
            previous = home;
        folder.createDirectory();
        folder.getChildFile ("Documents").createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previous)
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
        // The folder, and any presets saved into it, are removed when the scope ends.
        folder.deleteRecursively();
    }

private:
    // getNonexistentChildFile picks a name not yet taken in the temp folder, so separate runs do
    // not share a home.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("selvint-snapshot-home", {}, false);
    std::optional<std::string> previous;
};

/** The header just after a preset that no longer reads was chosen from the menu: the name
    button tells of it in place of the name. */
std::unique_ptr<juce::Component> headerWithLoadNotice (int designWidth)
{
    // The temporary home lasts until this function returns: the preset is saved, corrupted and
    // chosen inside it, and its folder is gone by the time the scene is handed back.
    TemporaryHome home;
    auto scene = std::make_unique<EditorScene> ([designWidth] (ambient::BaseProcessor& processor)
    {
        return std::make_unique<HeaderOnlyEditor> (processor, designWidth, 120);
    });
    scene->processor.saveUserPreset ("Night Glass", "Pads");
    auto& bar = scene->editor->presetBar;
    const auto entries = bar.collectEntries();
    // The last entry's file is overwritten with XML cut off mid-tag, and the entry count is then
    // passed to the bar as the chosen menu result.
    entries.back().file.replaceWithText ("<PARAMS><PARAM id=");
    bar.handleMenuResult ((int) entries.size(), entries);
    return scene;
}

/** A popup menu painted as JUCE's menu window paints it, through the look and feel: background,
    section headers and items, one column. */
class MenuSheet : public juce::Component
{
public:
    MenuSheet (const juce::PopupMenu& menuToShow, juce::LookAndFeel& look, const juce::String& highlighted)
        : menu (menuToShow), highlightedText (highlighted)
    {
        // This is attached first because idealSize measures each item through getLookAndFeel.
        setLookAndFeel (&look);
        int width = 0, height = 0;
        // Rows are stacked in menu order, each starting where the previous one ended, and the
        // sheet is as wide as its widest item; items 24 and 30 high give rows at 0 and 24 and a
        // body 54 high.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto size = idealSize (it.getItem());
            width = juce::jmax (width, size.x);
            rows.push_back ({ it.getItem(), height, size.y });
            height += size.y;
        }
        const auto border = look.getPopupMenuBorderSizeWithOptions (options);
        setSize (width + 2 * border, height + 2 * border);
    }

    // The sheet does not own the look and feel, so the pointer is cleared before the component
    // goes.
    ~MenuSheet() override { setLookAndFeel (nullptr); }

    /** Where an item's row starts, from the sheet's top. */
    int rowTop (const juce::String& text) const
    {
        for (const auto& row : rows)
            if (row.item.text == text)
                return row.top;
        // Text that is not in the menu gives 0, which is the top of the first row.
        return 0;
    }

    void paint (juce::Graphics& g) override
    {
        auto& look = getLookAndFeel();
        look.drawPopupMenuBackgroundWithOptions (g, getWidth(), getHeight(), options);
        const auto border = look.getPopupMenuBorderSizeWithOptions (options);
        for (const auto& row : rows)
        {
            const juce::Rectangle<int> area (border, border + row.top, getWidth() - 2 * border, row.height);
            // An item is highlighted when its text equals the text given at construction.
            if (row.item.isSectionHeader)
                look.drawPopupMenuSectionHeaderWithOptions (g, area, row.item.text, options);
            else
                look.drawPopupMenuItemWithOptions (g, area, row.item.text == highlightedText, row.item, options);
        }
    }

private:
    struct Row
    {
        juce::PopupMenu::Item item;
        int top, height;
    };

    juce::Point<int> idealSize (const juce::PopupMenu::Item& item)
    {
        int w = 0, h = 0;
        getLookAndFeel().getIdealPopupMenuItemSizeWithOptions (item.text, item.isSeparator, -1, w, h, options);
        // A header whose ideal size is 80 by 20 becomes 100 by 30.
        if (item.isSectionHeader) // as JUCE's header item sizes itself
            return { w + w / 4, h + h / 2 };
        return { w, h };
    }

    juce::PopupMenu menu;
    juce::String highlightedText;
    juce::PopupMenu::Options options;
    std::vector<Row> rows;
};

/** The preset menu with its "Factory" submenu open beside it, over the top of an editor. */
class PresetMenuScene : public juce::Component
{
public:
    PresetMenuScene()
    {
        // The home lasts only for this constructor: the three presets exist while the menu is
        // built from them, then go with the folder. The editor, being a member, was made before
        // HOME changed.
        TemporaryHome home;
        auto& bar = scene.editor->presetBar;
        const char* const presets[][2] = { { "Night Glass", "Pads" }, { "Slow Tide", "Pads" }, { "Warm Dust", "User" } };
        for (const auto& preset : presets)
            scene.processor.saveUserPreset (preset[0], preset[1]);
        scene.processor.setCurrentProgram (3);
        bar.refresh();

        const auto menu = bar.buildMenu (bar.collectEntries());
        // The main sheet highlights its Factory row, and the loop makes a second sheet from that
        // row's submenu, with nothing highlighted.
        main = std::make_unique<MenuSheet> (menu, scene.editor->lookAndFeel, "Factory");
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr && it.getItem().text == "Factory")
                factory = std::make_unique<MenuSheet> (*it.getItem().subMenu, scene.editor->lookAndFeel, "");

        const auto origin = bar.getBounds().getBottomLeft() + juce::Point<int> (40, 0);
        addAndMakeVisible (scene);
        addAndMakeVisible (*main);
        addAndMakeVisible (*factory);
        main->setTopLeftPosition (origin);
        // The submenu overlaps the main sheet's right edge by 4 pixels, and its top lines up with
        // the Factory row.
        factory->setTopLeftPosition (main->getRight() - 4, origin.y + main->rowTop ("Factory"));
        scene.setTopLeftPosition (0, 0);
        // The scene is as tall as the editor, or as the submenu's bottom plus a 16-pixel margin,
        // whichever is more.
        setSize (scene.getWidth(), juce::jmax (scene.getHeight(), factory->getBottom() + 16));
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (tw::palette::background)); }

private:
    EditorScene scene { [] (ambient::BaseProcessor& processor) { return std::make_unique<HeaderOnlyEditor> (processor, 1216, 500); } };
    std::unique_ptr<MenuSheet> main, factory;
};

/** The real save dialog, painted; it needs a display (run the tool under xvfb-run -a). */
class SaveDialogScene : public juce::Component
{
public:
    SaveDialogScene()
    {
        // With no display the dialog is never opened; the scene keeps a 420 by 60 size, and paint
        // writes a notice instead.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            setSize (420, 60);
            return;
        }
        auto& bar = scene.editor->presetBar;
        scene.processor.setCurrentProgram (3);
        bar.refresh();
        bar.showSaveDialog();
        if (auto* dialog = bar.saveDialog())
            setSize (dialog->getWidth(), dialog->getHeight());
    }

    void paint (juce::Graphics& g) override
    {
        if (auto* dialog = scene.editor->presetBar.saveDialog())
        {
            // The dialog is not a child of this scene, so it is painted whole, straight into this
            // graphics context.
            dialog->paintEntireComponent (g, false);
            return;
        }
        g.fillAll (juce::Colour (tw::palette::background));
        g.setColour (juce::Colour (tw::palette::text));
        g.drawText ("The save dialog needs a display: run the snapshot under xvfb-run -a",
                    getLocalBounds(), juce::Justification::centred, false);
    }

private:
    EditorScene scene { [] (ambient::BaseProcessor& processor) { return std::make_unique<HeaderOnlyEditor> (processor, 1216, 120); } };
};
} // namespace

std::vector<Scene> editorScenes()
{
    // The generic-editor-2x entry keeps 1.0 because genericEditor itself doubles the editor's
    // size.
    return {
        { "editor-header-1216", 1.0f, [] { return header (1216); } },
        { "editor-header-850", 1.0f, [] { return header (850); } },
        { "editor-header-600", 1.0f, [] { return header (600); } },
        { "editor-header-1216-2x", 2.0f, [] { return header (1216); } },
        { "editor-header-load-notice-1216", 1.0f, [] { return headerWithLoadNotice (1216); } },
        { "editor-header-load-notice-600", 1.0f, [] { return headerWithLoadNotice (600); } },
        { "preset-menu", 1.0f, [] { return std::make_unique<PresetMenuScene>(); } },
        { "save-dialog", 2.0f, [] { return std::make_unique<SaveDialogScene>(); } },
        { "generic-editor", 1.0f, [] { return genericEditor (1); } },
        { "generic-editor-2x", 1.0f, [] { return genericEditor (2); } },
    };
}
} // namespace snapshot
