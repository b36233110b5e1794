/*
 * Builds the instrument on the framework's processor base, handing it the parameter layout and the
 * factory programs. Construction resolves the parameter cells, bumps the source generation and
 * applies program 0's sources before the half-second timer starts.
 */
#include "engine/HalvaneProcessor.h"

#include "engine/FactoryPrograms.h"
#include "engine/ParameterLayout.h"

namespace halvane
{
HalvaneProcessor::HalvaneProcessor()
    : ambient::BaseProcessor (makeLayout(), "layered pads, from frozen to drifting", 0xffb285f5,
                              factoryPrograms(), 20.0)
{
    aliveFlag = std::make_shared<bool> (true);
    excludeFromRandom ({ "volume", "voices" });
    pointers.resolve (*this);
    ++sourceGeneration;
    applyProgramSources (0);
    startTimer (500);
}

HalvaneProcessor::~HalvaneProcessor()
{
    // The timer is stopped before the shared flag turns false.
    stopTimer();
    *aliveFlag = false;
    aliveFlag.reset();
}

void HalvaneProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = (float) newSampleRate;
}

void HalvaneProcessor::reset() {}

void HalvaneProcessor::renderBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

void HalvaneProcessor::timerCallback() {}
} // namespace halvane
