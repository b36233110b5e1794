#pragma once

#include <juce_events/juce_events.h>

namespace testsupport
{
/** Counts the change messages a broadcaster delivers. They arrive asynchronously and coalesce, so
    read the count through pumped(), which first runs the message loop briefly. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }

    int pumped()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return messages;
    }

    juce::ChangeBroadcaster& broadcaster;
    int messages = 0;
};
} // namespace testsupport
