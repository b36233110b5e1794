#include "tools/testhost/MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's Linux message loop step, declared as JUCE's own plug-in client declares it: serves one
// batch of events and messages, sleeping until there is one unless told to return at once.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testhost
{
void runMessageLoopFor (int milliseconds)
{
    // A timer due at the end wakes the loop should nothing else come. It lives here rather than
    // as a call after a delay, which would be left behind, never freed, when the loop ends first.
    struct Wake : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } wake;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    wake.startTimer (juce::jmax (1, milliseconds));
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}
} // namespace testhost
