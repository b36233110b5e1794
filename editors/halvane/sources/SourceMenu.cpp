/*
 * Builds the popup menu of one layer's sources and decodes a result id back into a choice. Library
 * files get ids 1 to the listed count, in list order. They sit under category submenus, or inline
 * when there is only one category. Built-ins and frozen sources take ids offset from their own
 * bases, and fixed ids cover random, empty, load, rescan and open folder. resultOf must get the
 * same file list that build got, since a file id indexes into it.
 */
#include "editors/halvane/sources/SourceMenu.h"

#include "engine/sources/FrozenSources.h"
#include "engine/sources/Textures.h"
#include "framework/UserFolders.h"
#include "toolkit/style/TextLine.h"

#include <map>

namespace halvane::sourceMenu
{
namespace
{
// The texture layer shows the texture set of built-ins and no frozen submenu.
constexpr int textureLayerIndex = 2;

// Ticks a file only while the layer plays a file, comparing paths through samePath.
bool plays (const SourceRef& current, const juce::File& file)
{
    return current.kind() == SourceRef::Kind::file && samePath (current.file.getFullPathName(), file.getFullPathName());
}

/** The listed files by category, categories in code-point order, files in list order. */
std::map<juce::String, juce::PopupMenu> categories (const ambient::SampleFolder& library, const SourceRef& current, int listed)
{
    std::map<juce::String, juce::PopupMenu> byCategory;
    for (int k = 0; k < listed; ++k)
    {
        const auto& file = library.files[(size_t) k];
        // Id k + 1 keeps 0 free for a dismissed menu; the map orders categories by their names.
        byCategory[library.categoryOf (file)].addItem (k + 1, tw::oneLine (file.getFileNameWithoutExtension()), true, plays (current, file));
    }
    return byCategory;
}

juce::PopupMenu builtIns (bool isTexture, const SourceRef& current)
{
    juce::PopupMenu menu;
    const auto playing = current.kind() == SourceRef::Kind::builtIn;
    for (int j = 0; j < builtInCount (isTexture); ++j)
        menu.addItem (builtInBase + j, builtInName (isTexture, j), true, playing && current.index == j);
    return menu;
}

juce::PopupMenu frozen (const SourceRef& current)
{
    juce::PopupMenu menu;
    const auto playing = current.kind() == SourceRef::Kind::frozen;
    const auto& recipes = frozenRecipes();
    for (size_t k = 0; k < recipes.size(); ++k)
        menu.addItem (frozenBase + (int) k, recipes[k].name, true, playing && current.frozenIndex == (int) k);
    return menu;
}
} // namespace

juce::String folderEmptyText (const juce::File& root)
{
    const auto separator = juce::File::getSeparatorString();
    return "Folder empty: add files to " + ambient::documentsLabel (separator) + "Tarnwell Sounds" + separator
           + tw::oneLine (root.getRelativePathFrom (ambient::userFolder()));
}

juce::PopupMenu build (int layer, const ambient::SampleFolder& library, const SourceRef& current)
{
    const auto isTexture = layer == textureLayerIndex;
    // Caps the menu at maxListedFiles; resultOf applies the same cap.
    const auto listed = (int) juce::jmin (library.files.size(), (size_t) maxListedFiles);

    juce::PopupMenu menu;
    menu.addSectionHeader ("Library  (" + tw::oneLine (library.root.getFileName()) + ")");

    auto byCategory = categories (library, current, listed);
    // An empty library shows one disabled line naming the folder to fill.
    if (listed == 0)
        menu.addItem (folderEmptyId, folderEmptyText (library.root), false, false);
    else if (byCategory.size() == 1)
        for (juce::PopupMenu::MenuItemIterator it (byCategory.begin()->second); it.next();)
            menu.addItem (it.getItem());
    else
        for (auto& [name, submenu] : byCategory)
            menu.addSubMenu (tw::oneLine (name), std::move (submenu), true);

    // A disabled note appears only when the cap cut the list, e.g. "Only the first N of M files
    // are listed".
    if ((int) library.files.size() > listed)
        menu.addItem (notListedId, "Only the first " + juce::String (listed) + " of "
                                       + juce::String ((int64_t) library.files.size()) + " files are listed",
                      false, false);

    menu.addSubMenu ("Built-in", builtIns (isTexture, current), true);
    if (! isTexture)
        menu.addSubMenu ("Frozen", frozen (current), true);

    menu.addSeparator();
    menu.addItem (randomId, "Random source");
    // Disabled while the layer is already empty.
    menu.addItem (emptyId, "Empty", current.kind() != SourceRef::Kind::none);
    menu.addItem (loadFileId, "Load file...");
    menu.addItem (rescanId, "Rescan folder");
    menu.addItem (openFolderId, "Open folder");
    return menu;
}

Choice resultOf (int id, const std::vector<juce::File>& files)
{
    using Action = Choice::Action;
    const auto listed = (int) juce::jmin (files.size(), (size_t) maxListedFiles);

    // Covers a dismissed menu, which yields 0.
    if (id <= 0)
        return {};
    // File ids are 1-based: id 3 chooses files[2].
    if (id <= listed)
        return { Action::choose, SourceRef::fromFile (files[(size_t) id - 1]) };
    // Inside each block the offset from its base is the source's index.
    if (id >= builtInBase && id < builtInBase + 100000)
        return { Action::choose, SourceRef::builtIn (id - builtInBase) };
    if (id >= frozenBase && id < frozenBase + 100)
        return { Action::choose, SourceRef::frozen (id - frozenBase) };

    switch (id)
    {
        case randomId: return { Action::random, {} };
        case loadFileId: return { Action::browse, {} };
        case rescanId: return { Action::rescan, {} };
        // Empty is a plain choice of no source, so it takes the same undoable path as any other
        // choice.
        case emptyId: return { Action::choose, SourceRef::none() };
        case openFolderId: return { Action::openFolder, {} };
        // Disabled info items and unknown ids come back as the default choice, as for id 0.
        default: return {};
    }
}
} // namespace halvane::sourceMenu
