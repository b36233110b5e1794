#include "engine/sources/FrozenSources.h"
#include "engine/processor/HalvaneProcessor.h"
#include "engine/dsp/Xorshift.h"
#include "tools/bench/Bench.h"

#include <memory>

// The instrument rendered offline through its processor, master stage included, at 48 kHz in
// blocks of 256 samples: CPU milliseconds per second of audio.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int seconds = 10;


void setToMaximum (halvane::HalvaneProcessor& processor, const char* id)
{
    processor.getParameter (id)->setValueNotifyingHost (1.0f);
}

double measure (halvane::HalvaneProcessor& processor, int notes)
{
    // Rendered here, before the clock starts, the frozen bank leaves the loader thread nothing
    // to do: rendering it meanwhile on another core would slow this one by a varying amount.
    halvane::frozenBank();
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int n = 0; n < notes; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * n, (juce::uint8) 100), n);
    processor.processBlock (buffer, midi);
    midi.clear();

    const auto blocks = (int) (seconds * rate / blockSize);
    const auto before = bench::threadCpuSeconds();
    for (int b = 0; b < blocks; ++b)
        processor.processBlock (buffer, midi);
    return (bench::threadCpuSeconds() - before) * 1000.0 / seconds;
}

void setWorstCase (halvane::HalvaneProcessor& processor)
{
    for (const auto* id : { "t1_uni", "t2_uni", "drift_depth", "pitch_drift", "flutter", "fdrift_depth" })
        setToMaximum (processor, id);
    processor.getParameter ("tx_vol")->setValueNotifyingHost (processor.getParameter ("tx_vol")->convertTo0to1 (-6.0f));
}

/** What the master stage alone costs while it has sound to work on, at the default settings: a
    processor with no note playing skips it once the tails have ended. */
double masterOnly()
{
    halvane::MasterStage stage;
    const halvane::MasterSettings defaults;
    stage.prepare (rate, defaults);

    // A second of noise, fed round and round.
    const auto noiseBlocks = (int) rate / blockSize;
    juce::AudioBuffer<float> noise (2, noiseBlocks * blockSize), buffer (2, blockSize);
    uint32_t seed = 2463534242u;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, 0.3f * halvane::signedDraw (seed));

    const auto blocks = (int) (seconds * rate / blockSize);
    const auto before = bench::threadCpuSeconds();
    for (int b = 0; b < blocks; ++b)
    {
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, noise, channel, (b % noiseBlocks) * blockSize, blockSize);
        stage.process (buffer, blockSize, defaults);
    }
    return (bench::threadCpuSeconds() - before) * 1000.0 / seconds;
}

BENCH ("processor: default program")
{
    for (const auto notes : { 1, 16 })
    {
        halvane::HalvaneProcessor processor;
        bench::report (juce::String (notes).toStdString() + " held voice(s), default program",
                       measure (processor, notes), "ms CPU per s");
    }
}

BENCH ("processor: worst case")
{
    const auto master = masterOnly();
    halvane::HalvaneProcessor processor;
    setWorstCase (processor);
    const auto total = measure (processor, 16);
    bench::report ("the master stage alone, on noise", master, "ms CPU per s");
    bench::report ("16 voices, unison 4 on both tonal layers, texture on, every drift at max", total, "ms CPU per s");
    bench::report ("  the same, voices alone (less the master stage)", total - master, "ms CPU per s");
}

BENCH ("processor: worst case with VARY")
{
    halvane::HalvaneProcessor processor;
    setWorstCase (processor);
    for (int i = 0; i < ambient::VaryState::maxParameters; ++i)
        processor.setVaryRange (i, 0.3f);
    bench::report ("the worst case with a VARY range on every parameter", measure (processor, 16), "ms CPU per s");
}
} // namespace
