/*
 * Plays a looping note phrase through a processor in fixed pieces: the constructor turns the notes
 * into sample-timed MIDI and prepares the processor, advance renders one piece, and playTo repeats
 * advance up to a moment.
 */
#include "tools/testhost/PhrasePlayer.h"

#include "tools/testhost/PluginHost.h"

namespace testhost
{
PhrasePlayer::PhrasePlayer (juce::AudioProcessor& processorToPlay, const juce::String& notes, double lengthSeconds,
                            double sampleRate, int pieceSamples)
    : processor (processorToPlay),
      buffer (2, pieceSamples),
      rate (sampleRate),
      length (juce::jmax (pieceSamples, (int) (lengthSeconds * sampleRate)))
{
    std::vector<Note> parsed;
    parseNoteList (notes, parsed);
    midi = toMidi (parsed, sampleRate);
    processor.setRateAndBufferSizeDetails (sampleRate, pieceSamples);
    processor.prepareToPlay (sampleRate, pieceSamples);
}

void PhrasePlayer::advance()
{
    const auto samples = buffer.getNumSamples();
    // A piece that would run past the end restarts at zero instead: with a length of 1000 and
    // pieces of 256, pieces start at 0, 256, 512, then 0 again.
    if (position + samples > length)
        position = 0;

    juce::MidiBuffer piece;
    piece.addEvents (midi, position, samples, -position);
    buffer.clear();
    processor.processBlock (buffer, piece);
    position += samples;
}

void PhrasePlayer::playTo (double seconds)
{
    const auto target = juce::jmin (length, (int) (seconds * rate));
    while (position + buffer.getNumSamples() <= target)
        advance();
}
} // namespace testhost
