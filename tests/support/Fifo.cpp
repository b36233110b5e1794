#include "tests/support/Fifo.h"

#if ! defined (_WIN32)
 #include <sys/stat.h>
#endif

namespace testsupport
{
#if defined (_WIN32)
bool systemHasFifos() noexcept { return false; }
bool makeFifo (const juce::File&) { return false; }
#else
bool systemHasFifos() noexcept { return true; }
bool makeFifo (const juce::File& file) { return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; }
#endif
} // namespace testsupport
