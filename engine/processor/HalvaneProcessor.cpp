#include "engine/processor/HalvaneProcessor.h"

#include "engine/sources/BuiltInWaves.h"
#include "engine/processor/FactoryPrograms.h"
#include "engine/processor/LevelReader.h"
#include "engine/processor/LoaderJobs.h"
#include "engine/processor/ParameterLayout.h"
#include "engine/sources/SineTable.h"
#include "engine/sources/Textures.h"

namespace halvane
{
HalvaneProcessor::HalvaneProcessor()
    : ambient::BaseProcessor (makeLayout(), "layered pads, from frozen to drifting", 0xffb285f5,
                              factoryPrograms(), 20.0)
{
    // No library at all (no usable folder named): both lists stay rootless and empty, rather
    // than rooted at the file system's top.
    if (const auto library = libraryFolder(); library != juce::File())
    {
        tonalLibrary.root = library.getChildFile ("Tonal");
        textureLibrary.root = library.getChildFile ("Texture");
    }
    aliveFlag = std::make_shared<std::atomic<bool>> (true);
    excludeFromRandom ({ "volume", "voices" });
    pointers.resolve ([this] (const char* id) { return getParameterPointer (id); });

    // The audio thread reads these tables; build them here so that it never does.
    sineTable();
    waveBank();
    textureGain (0);

    tonalLibrary.scan();
    textureLibrary.scan();
    ++sourceGeneration;
    applyProgramSources (0);
    loaderClient.submitBankRender();
    // Last: on Linux the host may construct on a thread other than the one running the timer.
    startTimer (500);
}

HalvaneProcessor::~HalvaneProcessor()
{
    stopTimer();
    // Load results still on their way find the flag false or gone and do nothing.
    *aliveFlag = false;
    aliveFlag.reset();
}

LevelReader::LevelReader (HalvaneProcessor& processor) noexcept : readers (processor.renderer.levelReaders)
{
    readers.fetch_add (1, std::memory_order_relaxed);
}

LevelReader::~LevelReader() { readers.fetch_sub (1, std::memory_order_relaxed); }

void HalvaneProcessor::prepareToPlay (double sampleRate, int)
{
    if (isNonRealtime())
        finishLoadsHere();
    renderer.prepare (sampleRate);
    master.prepare (sampleRate, masterSettings());
}

void HalvaneProcessor::reset()
{
    renderer.reset();
    master.reset();
}

void HalvaneProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto silent = renderer.render (buffer, midi, getPlayHead());
    master.process (buffer, buffer.getNumSamples(), masterSettings(), silent);
}

MasterSettings HalvaneProcessor::masterSettings() const noexcept
{
    MasterSettings settings;
    settings.saturation = *pointers.saturation;
    settings.crush = *pointers.crush;
    settings.tone = *pointers.tone;
    settings.highPass = *pointers.highPass;
    settings.lowPass = *pointers.lowPass;
    settings.reverbSize = *pointers.reverbSize;
    settings.reverbDamping = *pointers.reverbDamping;
    settings.reverbDecay = *pointers.reverbDecay;
    settings.reverbMix = *pointers.reverbMix;
    settings.volume = *pointers.volume;
    settings.shimmer = *pointers.shimmer;
    return settings;
}
} // namespace halvane
