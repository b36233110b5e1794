#include "framework/SampleFiles.h"

#include <sys/stat.h>

namespace ambient
{

bool hasSampleExtension (const juce::File& file)
{
    return file.hasFileExtension (sampleExtensions);
}

namespace
{
/** JUCE tells files from folders only; the file kind and identity need stat. */
std::optional<struct stat> statusOf (const juce::File& file)
{
    struct stat info {};
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;

    return info;
}
} // namespace

bool isRegularFile (const juce::File& file)
{
    const auto status = statusOf (file);
    return status && S_ISREG (status->st_mode);
}

std::optional<FileIdentity> identityOf (const juce::File& file)
{
    const auto status = statusOf (file);
    if (! status)
        return std::nullopt;

    return FileIdentity { (uint64_t) status->st_dev, (uint64_t) status->st_ino };
}

std::optional<juce::File> existingFileAt (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return std::nullopt;

    juce::File file (path);
    if (! file.existsAsFile())
        return std::nullopt;

    return file;
}

} // namespace ambient
