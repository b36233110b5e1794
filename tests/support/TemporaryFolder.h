#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** Creates and returns a new folder under the system's temporary folder. Its name carries the
    process id and a random number: tests run as parallel processes, and a name merely unused
    a moment ago can be taken by another process before this one creates it. */
juce::File uniqueTemporaryFolder (const juce::String& prefix);
} // namespace testsupport
