#include "toolkit/style/ScaledImageCache.h"

#include <algorithm>

namespace tw
{

ScaledImageCache::ScaledImageCache (size_t maximumEntries) : capacity (juce::jmax ((size_t) 1, maximumEntries))
{
    // JUCE counts live images for its debug leak report in statics of its own. Making
    // one image here creates those counters before a static cache is complete, so
    // they are destroyed after it and report no false leak when the module unloads.
    juce::Image counted (juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
}

juce::Image ScaledImageCache::get (const juce::String& name, int width, int height,
                                   const std::function<juce::Image()>& make)
{
    const auto hit = std::find_if (entries.begin(), entries.end(), [&] (const Entry& entry)
    {
        return entry.width == width && entry.height == height && entry.name == name;
    });

    if (hit != entries.end())
        return hit->image;

    if (entries.size() >= capacity)
        entries.pop_front();

    entries.push_back ({ name, width, height, make() });
    return entries.back().image;
}

} // namespace tw
