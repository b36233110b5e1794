#include "platform/Platform.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#endif

namespace platform
{
namespace
{
#if JUCE_WINDOWS
juce::File shellFolder (int csidl)
{
    WCHAR path[MAX_PATH + 256] {};
    if (SHGetSpecialFolderPathW (nullptr, path, csidl, FALSE))
        return juce::File (juce::String (path));
    return {};
}
#endif
} // namespace

juce::File documentsFolder()
{
   #if JUCE_WINDOWS
    return shellFolder (CSIDL_PERSONAL);
   #else
    // JUCE reads XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs and falls back to ~/Documents.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
   #endif
}

juce::File musicFolder()
{
   #if JUCE_WINDOWS
    return shellFolder (CSIDL_MYMUSIC);
   #else
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
   #endif
}

juce::String environmentVariable (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

std::uint64_t highResolutionCounter() noexcept
{
   #if JUCE_WINDOWS
    LARGE_INTEGER ticks;
    QueryPerformanceCounter (&ticks);
    return (std::uint64_t) ticks.QuadPart;
   #else
    return (std::uint64_t) juce::Time::getHighResolutionTicks();
   #endif
}

std::uint64_t highResolutionTicksPerSecond() noexcept
{
   #if JUCE_WINDOWS
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency (&frequency);
    return (std::uint64_t) frequency.QuadPart;
   #else
    return (std::uint64_t) juce::Time::getHighResolutionTicksPerSecond();
   #endif
}

std::uint32_t millisecondCounter() noexcept
{
   #if JUCE_WINDOWS
    return (std::uint32_t) GetTickCount();
   #else
    return juce::Time::getMillisecondCounter();
   #endif
}

void openInFileBrowser (const juce::File& folder)
{
    folder.startAsProcess();
}
} // namespace platform
