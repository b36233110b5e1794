/*
 * Records, in arrival order, every parameter change and gesture begin or end that the hosted
 * processor reports to its listeners, registering on construction and unregistering on
 * destruction. Each callback appends through add under the mutex that take also holds, so events
 * from several threads land in one list. The static helpers then filter a taken list by parameter
 * and check its gesture nesting.
 */
#include "tests/window/HostEvents.h"

namespace window
{
HostEvents::HostEvents (juce::AudioProcessor& hosted) : processor (hosted)
{
    processor.addListener (this);
}

HostEvents::~HostEvents()
{
    processor.removeListener (this);
}

std::vector<HostEvent> HostEvents::take()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The swap hands back everything collected and leaves the list empty, so each event is
    // returned by one take only.
    return std::exchange (events, {});
}

std::vector<HostEvent> HostEvents::of (const std::vector<HostEvent>& all, int parameterIndex)
{
    std::vector<HostEvent> found;
    for (const auto& event : all)
        if (event.parameterIndex == parameterIndex)
            found.push_back (event);
    return found;
}

bool HostEvents::changesInsideGestures (const std::vector<HostEvent>& all, int parameterIndex)
{
    const auto events = of (all, parameterIndex);
    bool open = false, changed = false;
    // Example: begin, change, end, change fails at the last change, which arrives with no gesture
    // open.
    for (const auto& event : events)
    {
        if (event.kind == HostEvent::gestureBegin)
        {
            if (open)
                return false;
            open = true;
        }
        else if (event.kind == HostEvent::gestureEnd)
        {
            if (! open)
                return false;
            open = false;
        }
        else if (! open)
            return false;
        else
            changed = true;
    }
    // Begin then end with no change between gives false, as does a gesture still open at the end.
    return changed && ! open;
}

void HostEvents::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    add ({ HostEvent::change, index, value });
}

void HostEvents::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    add ({ HostEvent::gestureBegin, index, 0.0f });
}

void HostEvents::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    add ({ HostEvent::gestureEnd, index, 0.0f });
}

void HostEvents::add (HostEvent event)
{
    const std::lock_guard<std::mutex> lock (mutex);
    events.push_back (event);
}
} // namespace window
