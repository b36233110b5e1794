#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace testsupport
{
namespace
{
// Windows' C library has no setenv; _putenv_s also sets what GetEnvironmentVariable reads.
void setVariable (const char* name, const char* value)
{
   #if JUCE_WINDOWS
    _putenv_s (name, value);
   #else
    ::setenv (name, value, 1);
   #endif
}

void unsetVariable (const char* name)
{
   #if JUCE_WINDOWS
    _putenv_s (name, ""); // an empty value removes it there
   #else
    ::unsetenv (name);
   #endif
}
} // namespace

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* variableName, const juce::String& value)
    : name (variableName)
{
    if (const auto* old = std::getenv (variableName))
        previous = old;
    setVariable (variableName, value.toRawUTF8());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (previous)
        setVariable (name.c_str(), previous->c_str());
    else
        unsetVariable (name.c_str());
}

#if JUCE_WINDOWS
namespace
{
// The shell reads the user's folders from here on every call; Wine's default values are
// "%USERPROFILE%\\Documents" and the like.
const wchar_t* const shellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const std::pair<const wchar_t*, const char*> redirectedFolders[] = { { L"Personal", "Documents" }, { L"My Music", "Music" } };

std::optional<std::wstring> readValue (HKEY key, const wchar_t* name)
{
    wchar_t value[1024] {};
    DWORD size = sizeof (value) - sizeof (wchar_t);
    if (RegQueryValueExW (key, name, nullptr, nullptr, reinterpret_cast<BYTE*> (value), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring (value);
}

void writeValue (HKEY key, const wchar_t* name, const std::optional<std::wstring>& value)
{
    if (! value)
    {
        RegDeleteValueW (key, name);
        return;
    }
    RegSetValueExW (key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*> (value->c_str()),
                    (DWORD) ((value->size() + 1) * sizeof (wchar_t)));
}

template <typename Use>
void withShellFolders (Use&& use)
{
    HKEY key {};
    if (RegCreateKeyExW (HKEY_CURRENT_USER, shellFoldersKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    use (key);
    RegCloseKey (key);
}
} // namespace

ScopedUserFolders::ScopedUserFolders (const juce::File& home)
    : turn (CreateMutexW (nullptr, FALSE, L"selvint tests: the user's folders"))
{
    // A holder that died leaves the lock abandoned, which still hands it over.
    if (turn != nullptr)
        WaitForSingleObject (turn, INFINITE);
    withShellFolders ([&] (HKEY key)
    {
        for (const auto& [name, child] : redirectedFolders)
        {
            previous.emplace_back (name, readValue (key, name));
            writeValue (key, name, std::wstring (home.getChildFile (child).getFullPathName().toWideCharPointer()));
        }
    });
}

ScopedUserFolders::~ScopedUserFolders()
{
    withShellFolders ([&] (HKEY key)
    {
        for (const auto& [name, value] : previous)
            writeValue (key, name.c_str(), value);
    });
    if (turn != nullptr)
    {
        ReleaseMutex (turn);
        CloseHandle (turn);
    }
}
#else
// JUCE asks gsettings for the desktop's theme in a child process that it stops waiting for after
// 200 ms; through dconf that child writes its user file below HOME, so on a loaded machine a file
// the test did not make appears in the home after the test has cleared it. An in-memory backend
// writes nothing.
ScopedUserFolders::ScopedUserFolders (const juce::File& home)
    : homeVariable ("HOME", home.getFullPathName()),
      settingsBackend ("GSETTINGS_BACKEND", "memory")
{
}

ScopedUserFolders::~ScopedUserFolders() = default;
#endif

namespace
{
juce::File freshTemporaryFolder()
{
    return uniqueTemporaryFolder ("selvint-home");
}
} // namespace

ScopedTemporaryHome::ScopedTemporaryHome()
    : home (freshTemporaryFolder()),
      userFolders (home)
{
    documents().createDirectory();
}

ScopedTemporaryHome::~ScopedTemporaryHome()
{
    home.deleteRecursively();
}
} // namespace testsupport
