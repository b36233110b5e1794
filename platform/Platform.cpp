#include "platform/Platform.h"

#include <algorithm>
#include <memory>
#include <vector>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#else
 #include <sys/stat.h>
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

bool hasAVX2AndFMA() noexcept
{
   #if JUCE_MINGW
    // JUCE 7.0.5 asks MinGW builds' processor for AVX2 with whatever sub-leaf its previous
    // question left behind, and so never finds it; GCC's own check asks properly.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
   #else
    return juce::SystemStats::hasAVX2() && juce::SystemStats::hasFMA3();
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

#if JUCE_WINDOWS
bool isRegularFile (const juce::File& file)
{
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> fileIdentity (const juce::File& file)
{
    auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;

    BY_HANDLE_FILE_INFORMATION info {};
    const auto ok = GetFileInformationByHandle (handle, &info);
    CloseHandle (handle);
    if (! ok)
        return std::nullopt;
    return std::make_pair ((std::uint64_t) info.dwVolumeSerialNumber,
                           ((std::uint64_t) info.nFileIndexHigh << 32) | info.nFileIndexLow);
}
#else
bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> fileIdentity (const juce::File& file)
{
    struct stat info {};
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    return std::make_pair ((std::uint64_t) info.st_dev, (std::uint64_t) info.st_ino);
}
#endif

void openInFileBrowser (const juce::File& folder)
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE's startAsProcess hands the path to /bin/sh inside double quotes, which still expand
    // "$(...)" and backticks. xdg-open gets the path as its one argument instead; when it is
    // missing the child exits and nothing else happens. Finished children are reaped at the
    // next launch, so that none lingers as a zombie in the host.
    static std::vector<std::unique_ptr<juce::ChildProcess>> launched;
    launched.erase (std::remove_if (launched.begin(), launched.end(), [] (auto& child) { return ! child->isRunning(); }),
                    launched.end());

    auto child = std::make_unique<juce::ChildProcess>();
    if (child->start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0))
        launched.push_back (std::move (child));
   #elif JUCE_WINDOWS
    // The shell opens the folder itself: no command line is built.
    ShellExecuteW (nullptr, L"open", folder.getFullPathName().toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);
   #else
    folder.startAsProcess();
   #endif
}
} // namespace platform
