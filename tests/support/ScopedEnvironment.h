#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Tests that touch the user's folders or the library variable point them at temporary places and
// put everything back afterwards, so that no test ever writes into the real user folders.
namespace testsupport
{
/** Sets an environment variable for the life of the scope, then restores (or unsets) it. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* name, const juce::String& value);
    ~ScopedEnvironmentVariable();

private:
    std::string name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** Points the user's Documents and Music folders at "Documents" and "Music" inside a folder for
    the life of the scope, then back. On Linux through HOME, below which JUCE finds them; on
    Windows through the shell's folder settings, which every process shares: there the scope
    also holds a lock of the same reach, so that tests running side by side take turns. */
class ScopedUserFolders
{
public:
    explicit ScopedUserFolders (const juce::File& home);
    ~ScopedUserFolders();

private:
   #if JUCE_WINDOWS
    void* turn = nullptr;
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> previous;
   #else
    ScopedEnvironmentVariable homeVariable;
    ScopedEnvironmentVariable settingsBackend;
   #endif

    JUCE_DECLARE_NON_COPYABLE (ScopedUserFolders)
};

/** A fresh temporary folder that holds the user's folders for the life of the scope, so that
    Documents, and with it the maker's user folder, lie inside it. Deleted with everything in it
    afterwards. */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome();
    ~ScopedTemporaryHome();

    const juce::File& folder() const noexcept { return home; }
    juce::File documents() const { return home.getChildFile ("Documents"); }

private:
    juce::File home;
    ScopedUserFolders userFolders;

    JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryHome)
};
} // namespace testsupport
