#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace tw
{

/** A word that may occur in a control's name, and the help sentence it stands for. */
struct HelpKeyword
{
    const char* key;      // lower case
    const char* sentence;
};

/** Generic help sentences for controls that have a name but no help of their own,
    searched in order. A key stands ahead of every key that contains it ("rev mix"
    before "mix"), so the most specific key that occurs in a name is found first;
    the catch-alls "time" and "amount" come last. */
extern const std::array<HelpKeyword, 90> helpKeywords;

/** The sentence of the first key that occurs in the lower-cased name, or an empty
    string when none does. */
juce::String keywordHelp (const juce::String& lowerCaseName);

} // namespace tw
