/*
 * Makes a fresh folder under the temp directory, named from a prefix, the process id and a random
 * hex number.
 */
#include "tests/support/TemporaryFolder.h"

#include <unistd.h>

namespace testsupport
{
juce::File uniqueTemporaryFolder (const juce::String& prefix)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (;;)
    {
        const auto name = prefix + "-" + juce::String ((int) ::getpid()) + "-"
                        + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
        const auto folder = temp.getChildFile (name);
        // The existence check matters because createDirectory also succeeds on a folder that is
        // already there; a taken name just draws another number.
        if (! folder.exists() && folder.createDirectory())
            return folder;
    }
}
} // namespace testsupport
