#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace ambient
{
/** The host change gesture that a control holds open over a drag, on one parameter or on several
    together, and the one owner of its end.

    A host may close the window or destroy the instance while the mouse button is still held (by a
    key shortcut, or on closing the project): the control then goes without its mouse-up. Whatever
    is still open ends when the gesture goes, so the host never sees a begin without its end, and a
    host that writes automation in touch mode never keeps a parameter touched. The parameters must
    outlive it, as a processor outlives its editor. Message thread only. */
class ParameterGesture
{
public:
    /** The parameters, in the order their gestures begin and end. */
    explicit ParameterGesture (std::vector<juce::AudioProcessorParameter*> parameters);
    ~ParameterGesture();

    /** Begins the gesture on each parameter in turn; nothing while it is open. */
    void begin();

    /** Ends the open gesture on each parameter in turn; nothing while none is open. */
    void end();

private:
    const std::vector<juce::AudioProcessorParameter*> parameters;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterGesture)
};
} // namespace ambient
