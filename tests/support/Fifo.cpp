/*
 * Windows reports no FIFOs and makes none; elsewhere mkfifo makes one with mode 0600.
 */
#include "tests/support/Fifo.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace testsupport
{
#if JUCE_WINDOWS
bool systemHasFifos() noexcept { return false; }
bool makeFifo (const juce::File&) { return false; }
#else
bool systemHasFifos() noexcept { return true; }
bool makeFifo (const juce::File& file) { return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; }
#endif
} // namespace testsupport
