#include "engine/sources/SampleLibrary.h"

#include "engine/sources/FrozenSources.h"
#include "engine/sources/Textures.h"

namespace halvane
{
namespace
{
// Draws before a pick settles for the first file: enough that a library of two files almost
// never repeats what plays, few enough that the pick is instant.
constexpr int fileDrawAttempts = 8;

int randomBuiltIn (const SourceRef& current, bool isTexture, juce::Random& random)
{
    const auto count = builtInCount (isTexture);
    auto index = random.nextInt (count);
    if (current.kind() == SourceRef::Kind::builtIn && current.index == index && count > 1)
        index = (index + random.nextInt (count - 1) + 1) % count;
    return index;
}

juce::File randomFile (const SourceRef& current, const std::vector<juce::File>& files, juce::Random& random)
{
    if (files.size() == 1)
        return files.front();

    // Only a file reference has a path to avoid; any other source takes the first draw.
    const auto avoided = current.kind() == SourceRef::Kind::file ? current.file.getFullPathName() : juce::String();
    for (int attempt = 0; attempt < fileDrawAttempts; ++attempt)
    {
        const auto& candidate = files[(size_t) random.nextInt ((int) files.size())];
        if (! samePath (candidate.getFullPathName(), avoided))
            return candidate;
    }
    return files.front();
}
} // namespace

juce::File libraryFolderFor (const juce::String& environmentValue, const juce::File& userFolder)
{
    // A relative value would name a different folder for every working directory a host runs in.
    if (juce::File::isAbsolutePath (environmentValue))
        return juce::File (environmentValue);
    if (userFolder == juce::File())
        return {};
    return userFolder.getChildFile ("Library").getChildFile ("Halvane");
}

std::vector<SourceRef> selectableSources (bool isTexture, const std::vector<juce::File>& libraryFiles)
{
    std::vector<SourceRef> sources;
    for (const auto& file : libraryFiles)
        sources.push_back (SourceRef::fromFile (file));
    for (int i = 0; i < builtInCount (isTexture); ++i)
        sources.push_back (SourceRef::builtIn (i));
    if (! isTexture)
        for (int i = 0; i < frozenCount; ++i)
            sources.push_back (SourceRef::frozen (i));
    return sources;
}

int steppedPosition (int position, int count, int delta) noexcept
{
    if (count <= 0)
        return -1;
    if (position < 0 || position >= count)
        return delta < 1 ? count - 1 : 0;

    // A true modulus: a long step backwards must still land inside the list.
    const auto step = (int) (((long long) position + delta) % count);
    return step < 0 ? step + count : step;
}

SourceRef pickRandomSource (const SourceRef& current, bool isTexture, const std::vector<juce::File>& libraryFiles,
                            juce::Random& random)
{
    if (libraryFiles.empty())
        return SourceRef::builtIn (randomBuiltIn (current, isTexture, random));
    return SourceRef::fromFile (randomFile (current, libraryFiles, random));
}
} // namespace halvane
