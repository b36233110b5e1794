#pragma once

#include <cstddef>

namespace ambient
{
/** Whether text (UTF-8, ending at length or at a zero byte) is XML of the plain kind the framework
    writes: an optional declaration, then one root element of ASCII-named elements with quoted
    attributes (each at most once in a tag, "base64:x" counting as x) and text, using only the
    predefined and numeric character entities, with no DTD, comment, CDATA section or processing
    instruction, nested at most maxDepth deep.

    JUCE's XML reader recurses once per nesting level and expands entities declared in a DTD, so
    a crafted text can exhaust the stack. Within this subset the reader sees the very structure
    that this check measures, so outside text that passes it is safe to hand to the reader. */
bool isPlainXml (const char* text, std::size_t length, int maxDepth);
} // namespace ambient
