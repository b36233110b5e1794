#include "framework/PlainXml.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <set>
#include <string_view>

namespace ambient
{
namespace
{
constexpr const char* byteOrderMark = "\xef\xbb\xbf";
constexpr const char* commentStart = "<!--";
constexpr const char* commentEnd = "-->";

class PlainXmlScanner
{
public:
    PlainXmlScanner (const char* textToScan, std::size_t length) : text (textToScan), end (textToScan + length)
    {
        // The reader stops at a zero byte, so the check does too.
        if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
            end = zero;
        // Text editors may start a UTF-8 file with a byte-order mark; it is no part of the XML.
        if (startsWith (byteOrderMark))
            text = pos = text + std::strlen (byteOrderMark);
    }

    /** Where the XML starts and ends: past the byte-order mark, up to the first zero byte. */
    const char* xmlStart() const noexcept { return text; }
    const char* xmlEnd() const noexcept { return end; }

    bool scan (int maxDepth)
    {
        if (! juce::CharPointer_UTF8::isValidString (text, (int) (end - text)))
            return false;

        if (! skipSpaceAndComments())
            return false;
        if (startsWith ("<?xml"))
        {
            const auto* close = find ("?>");
            if (close == nullptr)
                return false;
            pos = close + 2;
        }

        int depth = 0;
        do
        {
            if (! skipText() || ! consume ('<'))
                return false;

            if (consume ('/'))
            {
                if (depth == 0 || ! skipName() || (skipSpace(), ! consume ('>')))
                    return false;
                --depth;
                continue;
            }

            bool opensChildren = false;
            if (! skipTag (opensChildren))
                return false;
            if (opensChildren && ++depth > maxDepth)
                return false;
        } while (depth > 0);

        return true;
    }

private:
    static bool isNameChar (char c) noexcept
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool atEnd() const noexcept { return pos >= end; }
    char peek() const noexcept { return atEnd() ? 0 : *pos; }

    bool consume (char c) noexcept
    {
        if (peek() != c)
            return false;
        ++pos;
        return true;
    }

    bool startsWith (const char* literal) const noexcept
    {
        const auto length = std::strlen (literal);
        return (std::size_t) (end - pos) >= length && std::memcmp (pos, literal, length) == 0;
    }

    const char* find (const char* literal) const noexcept
    {
        const auto length = std::strlen (literal);
        for (const auto* p = pos; (std::size_t) (end - p) >= length; ++p)
            if (std::memcmp (p, literal, length) == 0)
                return p;
        return nullptr;
    }

    void skipSpace() noexcept
    {
        while (! atEnd() && isSpace (*pos))
            ++pos;
    }

    // The reader skips a comment wherever it skips white space, and inside text; like the reader,
    // a comment ends at the first "-->". False for a comment that never ends.
    bool skipComment() noexcept
    {
        pos += std::strlen (commentStart);
        const auto* close = find (commentEnd);
        if (close == nullptr)
            return false;
        pos = close + std::strlen (commentEnd);
        return true;
    }

    bool skipSpaceAndComments() noexcept
    {
        for (skipSpace(); startsWith (commentStart); skipSpace())
            if (! skipComment())
                return false;
        return true;
    }

    bool skipName() noexcept
    {
        const auto* start = pos;
        while (! atEnd() && ! (static_cast<unsigned char> (*pos) & 0x80) && isNameChar (*pos))
            ++pos;
        return pos != start;
    }

    // The reader consumes exactly these entities; any other could run past a quote or a tag.
    bool skipEntity() noexcept
    {
        for (const auto* named : { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" })
        {
            if (startsWith (named))
            {
                pos += std::strlen (named);
                return true;
            }
        }

        if (! startsWith ("&#"))
            return false;
        pos += 2;
        const bool hex = consume ('x');
        std::uint32_t code = 0;
        int digits = 0;
        for (; ! atEnd() && *pos != ';' && digits < 7; ++pos, ++digits)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) *pos)
                                   : (*pos >= '0' && *pos <= '9' ? *pos - '0' : -1);
            if (digit < 0)
                return false;
            code = code * (hex ? 16u : 10u) + (std::uint32_t) digit;
        }
        return digits > 0 && consume (';') && code > 0 && code <= 0x10ffff;
    }

    bool skipText() noexcept
    {
        while (! atEnd())
        {
            if (*pos == '<')
            {
                if (! startsWith (commentStart))
                    return true;
                if (! skipComment())
                    return false;
            }
            else if (*pos != '&')
                ++pos;
            else if (! skipEntity())
                return false;
        }
        return true;
    }

    bool skipQuotedValue() noexcept
    {
        const auto quote = peek();
        if (quote != '"' && quote != '\'')
            return false;
        ++pos;
        while (! atEnd() && *pos != quote)
        {
            if (*pos == '<')
                return false;
            if (*pos != '&')
                ++pos;
            else if (! skipEntity())
                return false;
        }
        return consume (quote);
    }

    // After '<': the name and attributes up to "/>" or ">".
    bool skipTag (bool& opensChildren)
    {
        if (! skipName())
            return false;

        std::set<std::string_view> attributes;
        for (;;)
        {
            skipSpace();
            if (startsWith ("/>"))
            {
                pos += 2;
                opensChildren = false;
                return true;
            }
            if (consume ('>'))
            {
                opensChildren = true;
                return true;
            }
            const auto* name = pos;
            if (! skipName() || ! attributes.insert (propertyName (name, pos)).second)
                return false;
            skipSpace();
            if (! consume ('='))
                return false;
            skipSpace();
            if (! skipQuotedValue())
                return false;
        }
    }

    // The property an attribute becomes in a value tree: JUCE reads "base64:x" as binary data
    // named x. A tree keeps a property given twice twice, reads the first and writes the last,
    // so that a restored sound would change when it is saved.
    static std::string_view propertyName (const char* start, const char* end) noexcept
    {
        constexpr std::string_view binaryPrefix ("base64:");
        std::string_view name (start, (std::size_t) (end - start));
        if (name.substr (0, binaryPrefix.size()) == binaryPrefix)
            name.remove_prefix (binaryPrefix.size());
        return name;
    }

    const char* text;
    const char* end;
    const char* pos = text;
};
} // namespace

std::unique_ptr<juce::XmlElement> parsePlainXml (const char* text, std::size_t length, int maxDepth)
{
    if (text == nullptr)
        return {};

    PlainXmlScanner scanner (text, length);
    if (! scanner.scan (maxDepth))
        return {};
    return juce::parseXML (juce::String::fromUTF8 (scanner.xmlStart(), (int) (scanner.xmlEnd() - scanner.xmlStart())));
}
} // namespace ambient
