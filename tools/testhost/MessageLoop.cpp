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
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    // A message due at the end wakes the loop should nothing else come.
    juce::Timer::callAfterDelay (juce::jmax (0, milliseconds), [] {});
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}
} // namespace testhost
