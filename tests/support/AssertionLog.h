#pragma once

#include <juce_core/juce_core.h>

#include <iostream>
#include <sstream>

namespace testsupport
{
/** The JUCE assertions that fail for as long as it lives, read from what JUCE writes of them to
    the error stream (as a debug build on Linux does, a loaded plug-in's JUCE too: it shares the
    process's C++ library). Elsewhere, and in a release build, it finds none. */
class AssertionLog
{
public:
    AssertionLog() : previous (std::cerr.rdbuf (captured.rdbuf())) {}
    ~AssertionLog() { std::cerr.rdbuf (previous); }

    /** The lines that report a failed assertion, one per line; empty when none did. */
    juce::String assertions() const
    {
        juce::StringArray found;
        for (const auto& line : juce::StringArray::fromLines (juce::String (captured.str())))
            if (line.contains ("JUCE Assertion failure"))
                found.add (line);
        return found.joinIntoString ("\n");
    }

private:
    std::stringstream captured;
    std::streambuf* previous;

    JUCE_DECLARE_NON_COPYABLE (AssertionLog)
};
} // namespace testsupport
