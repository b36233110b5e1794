#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Plays notes through a processor offline, a few samples at a time, so that whatever watches the
// processor between the pieces (an editor's timer, an animated view, a bench) sees it as it would
// while a host plays the notes in real time.
namespace testhost
{
class PhrasePlayer
{
public:
    /** Prepares the processor for stereo at the rate and the piece size, for the notes of a
        note list ("note:start:length[:velocity]", as --notes takes them) that loops after length
        seconds. */
    PhrasePlayer (juce::AudioProcessor& processor, const juce::String& notes, double lengthSeconds,
                  double sampleRate, int pieceSamples);

    /** Renders the next piece, starting the notes over when their length has passed. */
    void advance();

    /** Renders pieces until the phrase has reached a moment, in seconds from its start. */
    void playTo (double seconds);

    double sampleRate() const noexcept { return rate; }

private:
    juce::AudioProcessor& processor;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer;
    double rate;
    int length;
    int position = 0;
};
} // namespace testhost
