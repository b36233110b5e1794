#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>

namespace testsupport
{
ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* variableName, const juce::String& value)
    : name (variableName)
{
    if (const auto* old = std::getenv (variableName))
        previous = old;
    ::setenv (variableName, value.toRawUTF8(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (previous)
        ::setenv (name.c_str(), previous->c_str(), 1);
    else
        ::unsetenv (name.c_str());
}

namespace
{
juce::File freshTemporaryFolder()
{
    return uniqueTemporaryFolder ("selvint-home");
}
} // namespace

ScopedTemporaryHome::ScopedTemporaryHome()
    : home (freshTemporaryFolder()),
      homeVariable ("HOME", home.getFullPathName())
{
    documents().createDirectory();
}

ScopedTemporaryHome::~ScopedTemporaryHome()
{
    home.deleteRecursively();
}
} // namespace testsupport
