#pragma once

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace testsupport
{
/** Counts the change messages a broadcaster delivers. They arrive asynchronously and coalesce, so
    read the count through pumped(), which first delivers every message posted so far. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }

    int pumped()
    {
        EXPECT_TRUE (deliverPostedMessages());
        return messages;
    }

    juce::ChangeBroadcaster& broadcaster;
    int messages = 0;
};
} // namespace testsupport
