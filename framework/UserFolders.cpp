#include "framework/UserFolders.h"

#include "platform/Platform.h"

namespace ambient
{

juce::File userFolder()
{
    // Without a Documents folder there is no user folder at all: a child of the
    // empty path would be a folder at the file-system root.
    const auto documents = platform::documentsFolder();
    if (documents == juce::File())
        return {};

    return documents.getChildFile ("Tarnwell Sounds");
}

juce::String documentsLabel (const char* tail)
{
    return juce::String ("Documents") + juce::String::fromUTF8 (tail);
}

} // namespace ambient
