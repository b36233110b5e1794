/*
 * Turns the Linux-style paths of test tables into this system's paths, and relative paths back
 * into slashes for comparison.
 */
#include "tests/support/SystemPaths.h"

namespace testsupport
{
juce::File systemFile (const juce::String& unixPath)
{
   #if JUCE_WINDOWS
    return juce::File ("C:" + withSystemSeparators (unixPath));
   #else
    return juce::File (unixPath);
   #endif
}

juce::String withSystemPaths (const juce::String& text)
{
    auto words = juce::StringArray::fromTokens (text, " ", "");
    for (auto& word : words)
        if (word.startsWithChar ('/'))
            word = systemFile (word).getFullPathName();
    return words.joinIntoString (" ");
}

juce::String withSystemSeparators (const juce::String& relativePath)
{
    return relativePath.replaceCharacter ('/', juce::File::getSeparatorChar());
}

juce::String relativePathWithSlashes (const juce::File& file, const juce::File& folder)
{
    // The inverse of withSystemSeparators, so expected relative paths can be written with slashes
    // on every system.
    return file.getRelativePathFrom (folder).replaceCharacter (juce::File::getSeparatorChar(), '/');
}
} // namespace testsupport
