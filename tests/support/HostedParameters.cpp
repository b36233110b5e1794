/*
 * Finds the hosted plug-in's parameter for an instrument id by name. The names come once from a
 * local processor built with the instrument's layout, and a hosted parameter matches when its
 * name, cut to 64 characters, is equal.
 */
#include "tests/support/HostedParameters.h"

#include "engine/processor/ParameterLayout.h"
#include "tests/support/ParameterHost.h"

#include <map>

namespace testsupport
{
namespace
{
// The names the host shows, keyed by the instrument's parameter ids.
const std::map<juce::String, juce::String>& parameterNames()
{
    // Built on first use and kept; the host and tree exist only to create the parameters whose
    // names are read.
    static const auto names = [] {
        ParameterHost host;
        juce::AudioProcessorValueTreeState tree (host, nullptr, "PARAMS", halvane::makeLayout());
        std::map<juce::String, juce::String> result;
        for (auto* parameter : host.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                result[ranged->getParameterID()] = ranged->getName (64);
        return result;
    }();
    return names;
}
} // namespace

juce::AudioProcessorParameter* hostedParameter (juce::AudioProcessor& hosted, const juce::String& id)
{
    const auto found = parameterNames().find (id);
    if (found == parameterNames().end())
        return nullptr;
    // The first name that matches wins; null when no hosted parameter carries that name.
    for (auto* parameter : hosted.getParameters())
        if (parameter->getName (64) == found->second)
            return parameter;
    return nullptr;
}
} // namespace testsupport
