#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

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

/** A fresh temporary folder that is HOME for the life of the scope, so that Documents, and with
    it the maker's user folder, lie inside it. Deleted with everything in it afterwards. */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome();
    ~ScopedTemporaryHome();

    const juce::File& folder() const noexcept { return home; }
    juce::File documents() const { return home.getChildFile ("Documents"); }

private:
    juce::File home;
    ScopedEnvironmentVariable homeVariable;

    JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryHome)
};
} // namespace testsupport
