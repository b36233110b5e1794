#pragma once

#include <juce_core/juce_core.h>

// A FIFO named in a folder is the file a loader must never open: reading it blocks until a writer
// comes. Windows has no such files (its named pipes live outside the folders), so there the
// tests leave out their FIFO cases.
namespace testsupport
{
/** True where the system can name a FIFO in a folder. */
bool systemHasFifos() noexcept;

/** Creates a FIFO at the path; true when it was made. Only where systemHasFifos(). */
bool makeFifo (const juce::File& file);
} // namespace testsupport
