/*
 * Forwards file checks to JUCE and the platform layer, and turns a path text into a file only when
 * that path is absolute and names an existing file.
 */
#include "framework/SampleFiles.h"

#include "platform/Platform.h"

namespace ambient
{

bool hasSampleExtension (const juce::File& file)
{
    return file.hasFileExtension (sampleExtensions);
}

bool isRegularFile (const juce::File& file)
{
    return platform::isRegularFile (file);
}

std::optional<FileIdentity> identityOf (const juce::File& file)
{
    return platform::fileIdentity (file);
}

std::optional<juce::File> existingFileAt (const juce::String& path)
{
    // A relative path is rejected here, so it never reaches the File constructor, which expects a
    // full path.
    if (! juce::File::isAbsolutePath (path))
        return std::nullopt;

    juce::File file (path);
    if (! file.existsAsFile())
        return std::nullopt;

    return file;
}

} // namespace ambient
