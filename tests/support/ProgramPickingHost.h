#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace testsupport
{
/** A host that picks programs and counts what the processor tells it of them (its display
    updates): while the host's own call is still on the stack, which a host that holds a lock
    across the call and takes it again when told freezes on, and afterwards. Picks from any thread;
    the counts may be read from any thread once the calls have returned. */
class ProgramPickingHost : private juce::AudioProcessorListener
{
public:
    explicit ProgramPickingHost (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ProgramPickingHost() override { processor.removeListener (this); }

    void pick (int program)
    {
        inCall = true;
        processor.setCurrentProgram (program);
        inCall = false;
    }

    std::atomic<int> toldInCall { 0 }, toldAfter { 0 }, toldOffTheMessageThread { 0 };

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override
    {
        ++(inCall ? toldInCall : toldAfter);
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++toldOffTheMessageThread;
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> inCall { false };
};
} // namespace testsupport
