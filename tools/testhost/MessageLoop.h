#pragma once

// The host's message loop as a DAW runs it: asleep until an event or a message comes, rather than
// waking every millisecond to look, as JUCE's runDispatchLoopUntil does. An open editor's messages
// run on this thread, so what the loop itself costs would otherwise count as the editor's cost.
// Message thread only; JUCE's GUI must be initialised.
namespace testhost
{
/** Serves events and messages for this long, then returns. */
void runMessageLoopFor (int milliseconds);
} // namespace testhost
