#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace ambient
{
/** Keeps a host's parameter edits from being overwritten by the echo of a program that the host
    loaded from a thread other than the message thread.

    JUCE 7's VST 3 wrapper tells the host of a change made off the message thread only with the
    next block, as an output parameter change, and a host hands that to the plug-in's controller,
    which sets the parameter to it once more. A parameter the host set in between (a program
    selected, then an Attack typed in) would fall back to the program's value. So that the last
    change wins, the block after such a load tells the host again of every parameter that neither
    it nor the load before it set: the wrapper then carries the value the parameter holds. The load
    before counts too, because its echo may still be on its way to the controller. (A restored
    state needs none of this: the wrapper keeps its changes to itself and the host reads them from
    the controller. A restore that comes between a load and its block is no edit of the host's,
    and is not told again: that would take the locks for it.)

    That block's renewed telling takes each such parameter's listener lock, as the wrapper does for
    every change the host hands over; a block that follows no such load, or one the host did not
    interrupt, only reads one flag. */
class HostEchoGuard
{
public:
    /** Sized for the processor's flat parameter list, which must not change afterwards. */
    explicit HostEchoGuard (int numParameters);

    /** After a program load off the message thread: remembers what it gave each parameter and
        asks the next block to catch up. */
    void noteProgramLoad (const juce::Array<juce::AudioProcessorParameter*>& parameters) noexcept;

    /** After a restored state: remembers what it gave each parameter as a load's, so that the
        next block does not take a restore that came before it for the host's edits. */
    void noteRestore (const juce::Array<juce::AudioProcessorParameter*>& parameters) noexcept;

    /** Audio thread, at the end of a block: after such a load, tells the listeners again of every
        parameter that holds a value neither of the last two loads (or restores) set. */
    void catchUp (const juce::Array<juce::AudioProcessorParameter*>& parameters) noexcept;

private:
    void remember (const juce::Array<juce::AudioProcessorParameter*>& parameters) noexcept;

    const int count;
    std::unique_ptr<std::atomic<float>[]> latest, earlier; // normalised; NaN where never set
    std::atomic<bool> pending { false };
};
} // namespace ambient
