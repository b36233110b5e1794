#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The note material the conformance cases play.
namespace conformance
{
/** A four-note chord struck at the start and released after heldSamples (never when negative). */
inline juce::MidiBuffer chord (int heldSamples, int channel = 1)
{
    juce::MidiBuffer midi;
    for (const int note : { 48, 55, 60, 64 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 110), 0);
        if (heldSamples >= 0)
            midi.addEvent (juce::MidiMessage::noteOff (channel, note), heldSamples);
    }
    return midi;
}

/** A chord struck a quarter of the way through every second: held notes that keep changing. */
inline juce::MidiBuffer rollingChords (double sampleRate, double seconds, juce::Random& random)
{
    juce::MidiBuffer midi;
    const auto step = (int) (sampleRate / 4.0);
    const auto total = (int) (sampleRate * seconds);
    for (int start = 0; start < total; start += step)
        for (int voice = 0; voice < 3; ++voice)
        {
            const auto note = 36 + random.nextInt (48);
            const auto velocity = 1 + random.nextInt (127);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), start + voice);
            midi.addEvent (juce::MidiMessage::noteOff (1, note), start + step * (1 + random.nextInt (6)));
        }
    return midi;
}
} // namespace conformance
