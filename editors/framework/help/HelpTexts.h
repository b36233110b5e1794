#pragma once

#include <juce_core/juce_core.h>

namespace ambient
{

/** The help sentence for a parameter of a product ("Halvane" for this
    instrument): the entry for the id itself, else the entry for the longest
    ending of the id ("t1_vol" finds "vol"); empty when there is none. */
juce::String helpText (const juce::String& product, const juce::String& parameterId);

} // namespace ambient
