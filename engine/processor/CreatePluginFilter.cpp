#include "engine/processor/HalvaneProcessor.h"

// The hook through which JUCE's plug-in client creates the instrument for the host.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new halvane::HalvaneProcessor();
}
