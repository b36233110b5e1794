#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace halvane
{

/** What one layer should play: nothing, a built-in wave or texture, a frozen render or an
    audio file. The saved state stores it as text (sourceRefText / parseSourceRef). */
struct SourceRef
{
    enum class Kind { none, builtIn, frozen, file };

    /** The layer plays built-in number index (a wave on T1/T2, a texture on TX). */
    bool isBuiltIn = true;
    int32_t index = 0;
    /** The audio file to play. A path that is not absolute on this system (a state saved on
        another one) is kept as it stands, so that the state still names it; it never names a
        file here and fails to load with "File not found". */
    juce::File file;
    /** Frozen recipe number; -1 when the reference is not a frozen one. */
    int32_t frozenIndex = -1;
    /** The layer is empty and silent. */
    bool isNone = false;

    /** none, else built-in, else frozen (frozenIndex >= 0), else file (even with an empty path). */
    Kind kind() const noexcept;

    static SourceRef none();
    static SourceRef builtIn (int32_t number);
    static SourceRef frozen (int32_t recipe);
    static SourceRef fromFile (const juce::File& audioFile);
};

/** Same source: both none; or, neither none, equal isBuiltIn and frozenIndex and, for a built-in,
    equal index, for a file, equal paths as this file system compares them. */
bool operator== (const SourceRef& a, const SourceRef& b);
bool operator!= (const SourceRef& a, const SourceRef& b);

/** "none", "builtin:" or "frozen:" and the number, or the file's full path. */
juce::String sourceRefText (const SourceRef& ref);

/** Reads sourceRefText's form: exactly "none"; "builtin:" or "frozen:" followed by an integer
    (leading blanks and a sign allowed, reading stops at the first non-digit, no digits give 0);
    anything else is a file path. Numbers are not range-checked here. */
SourceRef parseSourceRef (const juce::String& text);

/** Whether two full paths name the same file name as this file system compares names (letter
    case counts on Linux, not on Windows or macOS). */
bool samePath (const juce::String& a, const juce::String& b);

/** The file name of a path without its extension: the text after the last separator of this
    system (a backslash on Windows, a slash elsewhere), up to the last full stop after it. A path
    from another system (not absolute here) is split at either kind of separator. */
juce::String nameWithoutExtension (const juce::String& path);

} // namespace halvane
