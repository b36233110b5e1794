#pragma once

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// What a processor told its host and its change listeners: parameter changes, gestures, host
// display updates and change messages. Change messages and host display updates arrive
// asynchronously; read them through changeMessages() and hostDisplayUpdates(), which first deliver
// every message posted so far.
namespace testsupport
{
class ProcessorEvents : private juce::AudioProcessorListener, private juce::ChangeListener
{
public:
    template <typename Processor>
    explicit ProcessorEvents (Processor& p) : processor (p), broadcaster (p)
    {
        processor.addListener (this);
        broadcaster.addChangeListener (this);
    }

    ~ProcessorEvents() override
    {
        processor.removeListener (this);
        broadcaster.removeChangeListener (this);
    }

    int changeMessages()
    {
        EXPECT_TRUE (deliverPostedMessages());
        return changes;
    }

    const std::vector<juce::AudioProcessorListener::ChangeDetails>& hostDisplayUpdates()
    {
        EXPECT_TRUE (deliverPostedMessages());
        return displayUpdates;
    }

    std::vector<int> parameterChanges, gestureBegins, gestureEnds;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { parameterChanges.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { displayUpdates.push_back (details); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestureBegins.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestureEnds.push_back (index); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }

    juce::AudioProcessor& processor;
    juce::ChangeBroadcaster& broadcaster;
    std::vector<juce::AudioProcessorListener::ChangeDetails> displayUpdates;
    int changes = 0;
};
} // namespace testsupport
