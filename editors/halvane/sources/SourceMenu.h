#pragma once

#include "engine/sources/SourceRef.h"
#include "framework/SampleFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The source menu that a layer's name in the source bar opens: the layer kind's library by
    category, the built-in sources, the frozen renders on the tonal layers, and the actions
    (random, empty, load a file, rescan, open the library folder). Built and answered here,
    apart from the editor that shows it, so that both halves can be checked on their own.

    Item ids: library file k is k + 1; built-in j is builtInBase + j; frozen recipe k is
    frozenBase + k; the actions have ids of their own. At most maxListedFiles files are listed,
    so that a file's id never reaches the built-in and action ids; a larger library says so in
    the menu. The names of files and folders are shown on one line (tw::oneLine). */
namespace halvane::sourceMenu
{
constexpr int builtInBase = 100000;
constexpr int frozenBase = 300000;
constexpr int randomId = 200001;
constexpr int loadFileId = 200002;
constexpr int rescanId = 200003;
constexpr int openFolderId = 200004;
constexpr int emptyId = 200005;
constexpr int folderEmptyId = -1;
constexpr int notListedId = -2;
constexpr int maxListedFiles = builtInBase - 1;

/** The menu for a layer (0 and 1 tonal, 2 the texture) whose library is as given and which now
    plays current. */
juce::PopupMenu build (int layer, const ambient::SampleFolder& library, const SourceRef& current);

/** What a chosen id asks for. */
struct Choice
{
    enum class Action { nothing, choose, random, browse, rescan, openFolder };

    Action action = Action::nothing;
    SourceRef source; // for choose
};

/** The meaning of a menu result, with the library's files as the menu listed them when it
    opened: 0 (dismissed), negative ids and ids outside the ranges mean nothing. */
Choice resultOf (int id, const std::vector<juce::File>& files);

/** The text of the disabled entry of an empty library: where to put files, from Documents. */
juce::String folderEmptyText (const juce::File& root);
} // namespace halvane::sourceMenu
