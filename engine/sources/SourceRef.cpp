/*
 * Converts layer source references to and from the text kept in saved state and compares them.
 * kind() derives the kind from the flags in priority order, and the factories set the flags so
 * that each kind comes out. parseSourceRef recognises an exact "none" and two numbered prefixes
 * and takes anything else as a path, which sourceRefText reverses. samePath and
 * nameWithoutExtension follow this file system's rules for names and separators.
 */
#include "engine/sources/SourceRef.h"

#include <algorithm>
#include <limits>

namespace halvane
{
namespace
{
const char* const noneText = "none";
const char* const builtInPrefix = "builtin:";
const char* const frozenPrefix = "frozen:";

/** The integer at the start of text after blanks, with an optional sign; saturates at the int32
    range. Written out because juce::String::getIntValue rejects a leading '+'. */
int32_t leadingInteger (juce::String::CharPointerType p)
{
    // Only spaces and tabs are skipped.
    while (*p == ' ' || *p == '\t')
        ++p;

    const auto negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // One past the int32 maximum, so "-2147483648" keeps its exact magnitude; capping on each
    // digit keeps long digit runs from overflowing int64: "99999999999" caps at 2147483648, then
    // limits to 2147483647.
    constexpr int64_t limit = (int64_t) std::numeric_limits<int32_t>::max() + 1;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min (magnitude * 10 + (int64_t) (*p - '0'), limit);

    const auto value = negative ? -magnitude : magnitude;
    return (int32_t) juce::jlimit ((int64_t) std::numeric_limits<int32_t>::min(),
                                   (int64_t) std::numeric_limits<int32_t>::max(), value);
}

int32_t numberAfterColon (const juce::String& text)
{
    // Called only after a prefix ending in a colon, so the first colon is the prefix's:
    // "builtin:+3" gives 3, "builtin:x" gives 0.
    return leadingInteger (text.getCharPointer() + text.indexOfChar (':') + 1);
}
} // namespace

SourceRef::Kind SourceRef::kind() const noexcept
{
    if (isNone)
        return Kind::none;
    if (isBuiltIn)
        return Kind::builtIn;
    return frozenIndex >= 0 ? Kind::frozen : Kind::file;
}

SourceRef SourceRef::none()
{
    SourceRef ref;
    // builtIn() relies on the defaults instead: isBuiltIn true, frozenIndex -1, isNone false.
    ref.isBuiltIn = false;
    ref.isNone = true;
    return ref;
}

SourceRef SourceRef::builtIn (int32_t number)
{
    SourceRef ref;
    ref.index = number;
    return ref;
}

SourceRef SourceRef::frozen (int32_t recipe)
{
    SourceRef ref;
    ref.isBuiltIn = false;
    // kind() reports frozen only for recipe >= 0; a negative recipe makes the reference a file
    // with an empty path.
    ref.frozenIndex = recipe;
    return ref;
}

SourceRef SourceRef::fromFile (const juce::File& audioFile)
{
    SourceRef ref;
    ref.isBuiltIn = false;
    ref.file = audioFile;
    return ref;
}

bool operator== (const SourceRef& a, const SourceRef& b)
{
    if (a.isNone || b.isNone)
        return a.isNone == b.isNone;

    // kind() depends only on isNone, isBuiltIn and the sign of frozenIndex, so once these match,
    // a.kind() is b.kind() as well.
    if (a.isBuiltIn != b.isBuiltIn || a.frozenIndex != b.frozenIndex)
        return false;

    switch (a.kind())
    {
        case SourceRef::Kind::builtIn: return a.index == b.index;
        case SourceRef::Kind::file:    return samePath (a.file.getFullPathName(), b.file.getFullPathName());
        case SourceRef::Kind::frozen:
        case SourceRef::Kind::none:    break;
    }
    // Frozen references match on frozenIndex alone; their file fields are not compared.
    return true;
}

bool operator!= (const SourceRef& a, const SourceRef& b)
{
    return ! (a == b);
}

juce::String sourceRefText (const SourceRef& ref)
{
    switch (ref.kind())
    {
        case SourceRef::Kind::none:    return noneText;
        case SourceRef::Kind::builtIn: return builtInPrefix + juce::String (ref.index);
        case SourceRef::Kind::frozen:  return frozenPrefix + juce::String (ref.frozenIndex);
        case SourceRef::Kind::file:    break;
    }
    return ref.file.getFullPathName();
}

SourceRef parseSourceRef (const juce::String& text)
{
    // Exact match: "None" or " none" is read as a file path.
    if (text == noneText)
        return SourceRef::none();
    if (text.startsWith (builtInPrefix))
        return SourceRef::builtIn (numberAfterColon (text));
    if (text.startsWith (frozenPrefix))
        return SourceRef::frozen (numberAfterColon (text));

    // juce::File would resolve a relative path against the working directory (and assert).
    return SourceRef::fromFile (juce::File::isAbsolutePath (text) ? juce::File (text)
                                                                   : juce::File::createFileWithoutCheckingPath (text));
}

bool samePath (const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase (b);
}

juce::String nameWithoutExtension (const juce::String& path)
{
    // This system's separator ends the folders of its own paths; a path that is not absolute here
    // came from another system, whose separator may be either.
    auto start = path.lastIndexOfChar (juce::File::getSeparatorChar());
    if (! juce::File::isAbsolutePath (path))
        start = std::max ({ start, path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\') });
    ++start;

    const auto dot = path.lastIndexOfChar ('.');
    // A dot at or before the start, in a folder name or leading the name, is no extension:
    // "/x/.hidden" gives ".hidden", "/a/b.c/name" gives "name".
    return path.substring (start, dot > start ? dot : path.length());
}

} // namespace halvane
