#include "framework/UserPresets.h"

#include "framework/PlainXml.h"
#include "framework/SampleFiles.h"
#include "framework/UserFolders.h"

#include <algorithm>
#include <set>

namespace ambient
{
namespace
{
constexpr const char* presetExtension = ".twpreset";
constexpr const char* rootCategory = "User";

// A snapshot nests two levels deep; the margin leaves room for richer extra state.
constexpr int maxPresetNesting = 32;
// Far above any preset we write; a larger file is not a preset and is not read into memory.
constexpr juce::int64 maxPresetBytes = 4 * 1024 * 1024;

// What is left of a typed name as one file-name component: JUCE's legal file name without
// control characters, trimmed, and nothing when only dots remain, since "." and ".." name folders.
juce::String fileNameComponent (const juce::String& typed)
{
    auto legal = juce::File::createLegalFileName (typed.trim());
    juce::String visible;
    for (auto character : legal)
        if (character >= 0x20 && character != 0x7f)
            visible += juce::String::charToString (character);

    visible = visible.trim();
    return visible.containsOnly (".") ? juce::String() : visible;
}

// The entry of this name inside a folder. getChildFile would take a name that starts with '~' as a
// home folder ("~" or "~root") or, for an unknown user, as a path relative to the working folder.
juce::File childNamed (const juce::File& folder, const juce::String& name)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
}

// Each folder is entered once, known by the file system's identity, so that no symlink leads the
// search round a cycle.
void collectPresetFiles (const juce::File& folder, std::set<FileIdentity>& visited, std::vector<juce::File>& found)
{
    const auto identity = identityOf (folder);
    if (! identity || ! visited.insert (*identity).second)
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        if (entry.isDirectory())
            collectPresetFiles (file, visited, found);
        else if (file.hasFileExtension (presetExtension))
            found.push_back (file);
    }
}

UserPreset describePreset (const juce::File& file, const juce::File& root)
{
    const auto parent = file.getParentDirectory();
    const auto category = parent.getFullPathName() == root.getFullPathName() ? juce::String (rootCategory)
                                                                             : parent.getFileName();
    return { file.getFileNameWithoutExtension(), category, file };
}

// Natural order of category, then of name; the byte-wise tie-breaks keep the order total when
// natural order (which ignores case) sees two different texts as equal.
bool presetBefore (const UserPreset& a, const UserPreset& b)
{
    if (const auto byCategory = a.category.compareNatural (b.category))
        return byCategory < 0;
    if (const auto byName = a.name.compareNatural (b.name))
        return byName < 0;
    return a.file.getFullPathName() < b.file.getFullPathName();
}
} // namespace

juce::File presetsFolder()
{
    const auto user = userFolder();
    if (user == juce::File())
        return {};
    return user.getChildFile ("Presets").getChildFile ("Halvane");
}

std::vector<UserPreset> scanUserPresets()
{
    const auto root = presetsFolder();
    std::vector<juce::File> files;
    if (root.isDirectory())
    {
        std::set<FileIdentity> visited;
        collectPresetFiles (root, visited, files);
    }

    std::vector<UserPreset> presets;
    for (const auto& file : files)
        presets.push_back (describePreset (file, root));
    std::sort (presets.begin(), presets.end(), presetBefore);
    return presets;
}

std::optional<juce::File> presetFileFor (const juce::String& name, const juce::String& category)
{
    const auto root = presetsFolder();
    const auto fileName = fileNameComponent (name);
    if (root == juce::File() || fileName.isEmpty())
        return std::nullopt;

    const auto trimmedCategory = category.trim();
    const auto folderName = trimmedCategory == rootCategory ? juce::String() : fileNameComponent (trimmedCategory);
    const auto folder = folderName.isEmpty() ? root : childNamed (root, folderName);
    const auto file = childNamed (folder, fileName + presetExtension);
    return file.isAChildOf (root) ? std::optional<juce::File> (file) : std::nullopt;
}

bool writePresetFile (const juce::File& file, const juce::ValueTree& snapshot)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    const auto xml = snapshot.createXml();
    return xml != nullptr && xml->writeTo (file);
}

juce::ValueTree readPresetFile (const juce::File& file)
{
    if (! isRegularFile (file) || file.getSize() > maxPresetBytes)
        return {};

    juce::MemoryBlock content;
    if (! file.loadFileAsData (content))
        return {};

    const auto xml = parsePlainXml (static_cast<const char*> (content.getData()), content.getSize(), maxPresetNesting);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace ambient
