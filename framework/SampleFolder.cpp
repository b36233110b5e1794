#include "framework/SampleFolder.h"

#include "framework/SampleFiles.h"

#include <algorithm>
#include <set>

namespace ambient
{
namespace
{
/** Collects the sample files below dir. Each folder is entered once, identified
    by the file system rather than by its path, so that no symlink can lead the
    search round a cycle (JUCE's own cycle check compares path texts, which a
    relative link defeats). */
void collect (const juce::File& dir, std::set<FileIdentity>& visited, std::vector<juce::File>& found)
{
    const auto identity = identityOf (dir);
    if (! identity || ! visited.insert (*identity).second)
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        if (entry.isDirectory())
            collect (file, visited, found);
        else if (hasSampleExtension (file) && isRegularFile (file))
            found.push_back (file);
    }
}
} // namespace

void SampleFolder::scan()
{
    files.clear();
    if (! root.isDirectory())
        return;

    std::set<FileIdentity> visited;
    collect (root, visited, files);

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareNatural (b.getFullPathName()) < 0;
    });
}

juce::String SampleFolder::categoryOf (const juce::File& file) const
{
    const auto parent = file.getParentDirectory();
    if (parent.getFullPathName() == root.getFullPathName())
        return "Uncategorised";

    return parent.getRelativePathFrom (root);
}

} // namespace ambient
