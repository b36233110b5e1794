/*
 * Routes every source change the editor starts for a layer into one undoable processor call.
 * Source-bar clicks and drops, drops on the editor, the source menu and the file dialog each set
 * currentLayer first, then reach chooseFor through choose or chooseFile. The menu's result is
 * decoded against the file list captured when the menu opened. The dialog's callback reaches the
 * editor only through a safe pointer.
 */
#include "editors/halvane/HalvaneEditor.h"

#include "editors/framework/base/AudioFileDrops.h"
#include "editors/framework/base/Popups.h"
#include "editors/halvane/sources/SourceMenu.h"
#include "editors/halvane/sources/SourceTargets.h"
#include "engine/processor/HalvaneProcessor.h"
#include "platform/Platform.h"

// How the instrument editor picks the layers' sources: the source bar's clicks and drops, the
// source menu and its results, the file dialog, and drops anywhere on the editor.
namespace halvane
{
namespace
{
// Indexed by layer; these match the name item ids that HalvaneLayout::sourceItems builds, so the
// menu can anchor to the clicked name.
const char* const sourceNameItems[] = { "t1-name", "t2-name", "tx-name" };
// Only filters what the file dialog lists; drops are judged by isAcceptableAudioFile instead.
const char* const sourceFilePatterns = "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3";
} // namespace

void HalvaneEditor::connectSources()
{
    sourceBar.onClick = [this] (const juce::String& itemID) { sourceBarClicked (itemID); };
    // A drop is accepted if any one file qualifies, and only the first acceptable file is loaded,
    // so dropping a text file with a wav loads the wav.
    sourceBar.acceptsFiles = [] (const juce::StringArray& files)
    {
        return ambient::firstAcceptableAudioFile (files).has_value();
    };
    sourceBar.onFilesDropped = [this] (const juce::StringArray& files, const juce::String& itemID)
    {
        // The layer is set before the file check, so a drop with nothing acceptable still moves
        // currentLayer.
        currentLayer = sourceTargets::layerOfItem (itemID);
        if (const auto file = ambient::firstAcceptableAudioFile (files))
            chooseFile (*file);
    };

    onFileDropped = [this] (const juce::File& file, juce::Point<int> at)
    {
        // The same mapping from x to layer is used by dropTargetAt below, so the highlighted box
        // is the one the drop goes to.
        currentLayer = sourceTargets::layerAt (at.x, getWidth());
        chooseFile (file);
    };
    dropTargetAt = [this] (juce::Point<int> at)
    {
        // Reads the boxes when called, so all three must exist by the time a drag is over the
        // editor.
        return boxes[(size_t) sourceTargets::layerAt (at.x, getWidth())]->getBounds();
    };
}

void HalvaneEditor::sourceBarClicked (const juce::String& itemID)
{
    // "scan" is the one item not tied to a layer; every other id carries a layer prefix.
    if (itemID == "scan")
    {
        processor.scan();
        return;
    }

    currentLayer = sourceTargets::layerOfItem (itemID);
    // Ids ending in "prev" or "next" step through sources; any other layer item id opens the menu.
    if (itemID.endsWith ("prev"))
        processor.stepSource (currentLayer, -1);
    else if (itemID.endsWith ("next"))
        processor.stepSource (currentLayer, +1);
    else
        showMenu();
}

void HalvaneEditor::showMenu()
{
    const auto layer = currentLayer;
    // A copy, so the file list captured below stays fixed while the menu is open.
    const auto library = processor.library (layer);
    auto menu = sourceMenu::build (layer, library, processor.getSource (layer));

    // Beside the name that was clicked, as a drop-down list opens, rather than over the window.
    auto* anchor = sourceBar.controlFor (sourceNameItems[juce::jlimit (0, 2, layer)]);

    // The ids keep naming the files listed now, even if the library is rescanned meanwhile.
    ambient::popups::showMenu (std::move (menu), *this, anchor != nullptr ? *anchor : *this,
                               [this, files = library.files] (int id) { handleMenuResult (id, files); });
}

void HalvaneEditor::handleMenuResult (int id, const std::vector<juce::File>& files)
{
    using Action = sourceMenu::Choice::Action;
    const auto choice = sourceMenu::resultOf (id, files);

    switch (choice.action)
    {
        case Action::choose:
            choose (choice.source);
            break;
        case Action::random:
        {
            // A fresh generator for each random pick.
            juce::Random random;
            choose (processor.randomSource (currentLayer, random));
            break;
        }
        case Action::browse:
            browse();
            break;
        case Action::rescan:
            processor.rescanLibrary();
            break;
        case Action::openFolder:
        {
            // Nothing opens if the layer has no root or no opener is set; createDirectory makes a
            // missing folder first, so an unmade library can still be opened.
            const auto root = processor.library (currentLayer).root;
            if (root != juce::File() && root.createDirectory().wasOk() && root.isDirectory() && openFolder)
                openFolder (root);
            break;
        }
        case Action::nothing:
            break;
    }
}

void HalvaneEditor::chooseFor (int layer, const SourceRef& ref)
{
    // The lambda holds layer and ref by value, so it does not depend on currentLayer or the
    // caller's ref once this returns.
    processor.performUndoable ([this, layer, ref] { processor.setSource (layer, ref); });
}

void HalvaneEditor::choose (const SourceRef& ref)
{
    chooseFor (currentLayer, ref);
}

void HalvaneEditor::chooseFile (const juce::File& file)
{
    choose (SourceRef::fromFile (file));
}

void HalvaneEditor::browse()
{
    const auto root = processor.library (currentLayer).root;
    const auto music = platform::musicFolder();
    // Starts in the library's root, else the music folder, else a default File.
    const auto start = root.isDirectory() ? root : (music.isDirectory() ? music : juce::File());

    // Kept in a member because launchAsync returns at once and the chooser must outlive the call.
    chooser = std::make_unique<juce::FileChooser> ("Load source", start, sourceFilePatterns, true);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [editor = juce::Component::SafePointer<HalvaneEditor> (this)] (const juce::FileChooser& dialog)
    {
        // The safe pointer is null once the editor is destroyed, so a late result is dropped.
        if (editor != nullptr)
            editor->handleChosenFile (dialog.getResult());
    });
}

void HalvaneEditor::handleChosenFile (const juce::File& file)
{
    // A cancelled dialog gives an empty path; existsAsFile also turns away directories and paths
    // that no longer exist.
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
        chooseFile (file);
}
} // namespace halvane
