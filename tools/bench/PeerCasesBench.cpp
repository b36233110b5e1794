#include "engine/sources/FrozenSources.h"
#include "engine/processor/HalvaneProcessor.h"
#include "tools/bench/Bench.h"

#include <algorithm>
#include <string>

// The cases the instrument is compared with other synthesizers on, played as the side-by-side
// benchmark host plays them, so that the figures can be followed without the other instruments:
// the default program holding a C major chord from C3 (velocity 100, struck again every 4 s), and
// an instance with no note sounding, before its first note and once the tails of one have died
// away. 48 kHz, blocks of 256 samples; CPU milliseconds of the rendering thread per second of
// audio, the best of three rounds, since other work on the machine only ever adds time.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int seconds = 20;
constexpr int rounds = 3;
constexpr juce::int64 strikeSamples = 4 * (juce::int64) rate;


/** C3 E3 G3 C4 E4 G4 ... */
int chordNote (int index)
{
    static constexpr int triad[] = { 0, 4, 7 };
    return 48 + 12 * (index / 3) + triad[index % 3];
}

/** One instance playing its chord (or nothing) block after block, on the calling thread. */
class Player
{
public:
    explicit Player (int chordNotes) : notes (chordNotes)
    {
        // Rendered before any clock starts, the frozen bank leaves the loader thread nothing to
        // do while this one is timed.
        halvane::frozenBank();
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    /** Renders the given number of samples, striking the chord on every multiple of 4 s. */
    void play (juce::int64 samples)
    {
        for (const auto end = position + samples; position < end; position += blockSize)
        {
            midi.clear();
            for (auto strike = (position + strikeSamples - 1) / strikeSamples * strikeSamples;
                 strike < position + blockSize && notes > 0; strike += strikeSamples)
                addStrike ((int) (strike - position), strike > 0);
            processor.processBlock (buffer, midi);
        }
    }

    /** Lets go of the chord and renders silence for the given number of seconds. */
    void releaseFor (double silentSeconds)
    {
        midi.clear();
        for (int n = 0; n < notes; ++n)
            midi.addEvent (juce::MidiMessage::noteOff (1, chordNote (n)), 0);
        processor.processBlock (buffer, midi);
        notes = 0;
        play ((juce::int64) (silentSeconds * rate));
    }

    /** CPU ms per s of audio over the next stretch, the best of a few rounds. */
    double measure()
    {
        auto best = 1.0e9;
        for (int round = 0; round < rounds; ++round)
        {
            const auto before = bench::threadCpuSeconds();
            play (seconds * (juce::int64) rate);
            best = std::min (best, (bench::threadCpuSeconds() - before) * 1000.0 / seconds);
        }
        return best;
    }

private:
    void addStrike (int offset, bool again)
    {
        if (again)
            for (int n = 0; n < notes; ++n)
                midi.addEvent (juce::MidiMessage::noteOff (1, chordNote (n)), offset);
        for (int n = 0; n < notes; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, chordNote (n), (juce::uint8) 100), offset);
    }

    halvane::HalvaneProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    int notes;
};

BENCH ("processor: chord")
{
    for (const auto notes : { 4, 8 })
    {
        Player player (notes);
        bench::report (std::to_string (notes) + "-note chord, default program, struck every 4 s", player.measure(),
                       "ms CPU per s");
    }
}

BENCH ("processor: idle")
{
    {
        Player player (0);
        bench::report ("no note yet", player.measure(), "ms CPU per s");
    }
    {
        // The default program's release (4 s) and its reverb's tail, decaying 60 dB in 5.9 s.
        Player player (8);
        player.play ((juce::int64) (4 * rate));
        player.releaseFor (40.0);
        bench::report ("40 s after an 8-note chord ended", player.measure(), "ms CPU per s");
    }
}
} // namespace
