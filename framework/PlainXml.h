#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace ambient
{
/** The element that text (UTF-8, ending at length or at a zero byte) holds when it is XML of
    the plain kind the framework writes, as a person may also have left it after editing it in a
    text editor: an optional byte-order mark and declaration, then one root element of
    ASCII-named elements with quoted attributes (each at most once in a tag, "base64:x" counting
    as x) and text, using only the predefined and numeric character entities, with comments
    wherever JUCE's reader skips them, and with no DTD, CDATA section or processing instruction,
    nested at most maxDepth deep. Null for any other text or one that does not parse.

    JUCE's XML reader recurses once per nesting level and expands entities declared in a DTD, so
    a crafted text can exhaust the stack. Within this subset the reader sees the very structure
    that the check measures, so outside text that passes it is safe to hand to the reader, which
    gets it without the byte-order mark (it would take that for text). */
std::unique_ptr<juce::XmlElement> parsePlainXml (const char* text, std::size_t length, int maxDepth);
} // namespace ambient
