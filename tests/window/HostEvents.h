#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <vector>

// What the host sees of the hosted instance while a person uses its editor: parameter changes and
// change gestures, in the order they arrive, from whichever thread they come.
namespace window
{
struct HostEvent
{
    enum Kind { change, gestureBegin, gestureEnd };

    Kind kind = change;
    int parameterIndex = -1; // the hosted instance's index
    float value = 0.0f;      // normalised, for a change
};

class HostEvents : private juce::AudioProcessorListener
{
public:
    explicit HostEvents (juce::AudioProcessor& hosted);
    ~HostEvents() override;

    /** Everything since the last take, oldest first. */
    std::vector<HostEvent> take();

    /** The events of one parameter, oldest first. */
    static std::vector<HostEvent> of (const std::vector<HostEvent>& events, int parameterIndex);

    /** Whether the parameter's events form gestures around its changes: a begin first, an end last, at
        least one change between, and every begin closed by an end before the next begins. */
    static bool changesInsideGestures (const std::vector<HostEvent>& events, int parameterIndex);

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void add (HostEvent event);

    juce::AudioProcessor& processor;
    std::mutex mutex;
    std::vector<HostEvent> events;
};
} // namespace window
