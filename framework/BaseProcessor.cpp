/*
 * The shared audio processor keeps a varied value cell for each parameter alongside the tree's raw
 * value, and hands the engine pointers to those cells. Each block runs in a fixed order: prepare
 * the channels, draw new VARY offsets at the block's first note-on, rewrite every varied cell as
 * its raw value moved by vary.apply, render, then let hostEchoes catch up. Between blocks,
 * parameterValueChanged keeps a cell current as soon as its parameter moves. setVaryRange clamps
 * ranges and recounts how many are active, which decides whether offsets are drawn at all.
 */
#include "framework/BaseProcessor.h"

#include "platform/Platform.h"

namespace ambient
{
namespace
{
// getParameterPointer hands atomic cells out as float*, which needs the atomic to be lock-free and
// exactly a float's size.
static_assert (sizeof (std::atomic<float>) == sizeof (float) && std::atomic<float>::is_always_lock_free,
               "the engine reads parameter cells as plain floats");

float* asPlainFloat (std::atomic<float>* cell) noexcept
{
    return reinterpret_cast<float*> (cell);
}

std::uint32_t varySeed() noexcept
{
    // Mixes the high-resolution counter into the VARY generator's seed, so separate instances draw
    // different offsets; a zero result is replaced so the seed is never zero.
    const auto seed = (std::uint32_t) platform::highResolutionCounter() ^ 0x5bd1e995u;
    return seed != 0 ? seed : 0x9e3779b9u;
}

// Matches any channel, since the mask drops the low nibble; a note-on with velocity 0 is a
// note-off in MIDI and draws no offsets.
bool isNoteOn (const juce::MidiMessageMetadata& event) noexcept
{
    // A truncated event cannot be a note-on; its velocity byte is not there to read.
    return event.numBytes >= 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] != 0;
}
} // namespace

BaseProcessor::BaseProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                              juce::String descriptionText, juce::uint32 accent,
                              const std::vector<Program>& factoryPrograms, double tail)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", std::move (layout)),
      description (std::move (descriptionText)),
      accentColour (accent),
      hostEchoes (getParameters().size()),
      tailSeconds (tail)
{
    vary.rngState = varySeed();

    // Index 0 is always an Init program with no overrides, so factory program n sits at index n +
    // 1.
    programs.push_back ({ "Init", {} });
    programs.insert (programs.end(), factoryPrograms.begin(), factoryPrograms.end());

    // Level-like ids stay out of randomisation, and the tree starts with a random amount of 0.3.
    excludeFromRandom ({ "output", "gain", "volume", "mix" });
    parameters.state.setProperty ("randomAmount", (double) 0.3f, nullptr);

    vary.rebuild (*this);

    const auto& flat = getParameters();
    // Creates one varied cell per flat parameter, starting at its raw value. A parameter that is
    // not ranged gets a null raw pointer and a cell of 0, which writeVariedValues and
    // parameterValueChanged both pass over. variedIndex maps each cell's address back to its index
    // for getVariedValue.
    variedValues = std::make_unique<std::atomic<float>[]> ((size_t) flat.size());
    for (int i = 0; i < flat.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (flat[i]);
        auto* raw = ranged != nullptr ? parameters.getRawParameterValue (ranged->getParameterID()) : nullptr;
        rawValues.push_back (raw);
        variedValues[(size_t) i].store (raw != nullptr ? raw->load() : 0.0f);
        variedIndex[&variedValues[(size_t) i]] = i;
        // Listening lets parameterValueChanged refresh a cell as soon as its parameter moves,
        // rather than only at the next block.
        if (ranged != nullptr)
            ranged->addListener (this);
    }
}

BaseProcessor::~BaseProcessor()
{
    for (auto* parameter : getParameters())
        parameter->removeListener (this);
    // Once the master reference is cleared, work still queued by callOnMessageThread finds a null
    // processor and is skipped.
    masterReference.clear();
}

const juce::String BaseProcessor::getName() const
{
    return SELVINT_PRODUCT_NAME;
}

bool BaseProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The output must be stereo; the input may be absent, mono or stereo, and prepareChannels
    // handles each case.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled() || input == juce::AudioChannelSet::mono()
        || input == juce::AudioChannelSet::stereo();
}

//==============================================================================
void BaseProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    prepareChannels (buffer);
    // With fewer than two channels nothing is drawn or rendered, but host echoes still catch up
    // below.
    if (buffer.getNumChannels() >= 2)
    {
        // Read once, so that both steps see the same answer while a range is being set.
        const auto varying = vary.activeCount.load (std::memory_order_relaxed) > 0;
        drawBlockOffsets (midi, varying);
        writeVariedValues (varying);
        renderBlock (buffer, midi);
    }

    // Last, close to where the wrapper gathers what it tells the host.
    hostEchoes.catchUp (getParameters());
}

void BaseProcessor::callOnMessageThread (std::function<void (BaseProcessor&)> work)
{
    // The master reference is made on first use, and calls may come from several host threads.
    static juce::CriticalSection referenceLock;
    juce::WeakReference<BaseProcessor> weakThis;
    {
        const juce::ScopedLock lock (referenceLock);
        weakThis = this;
    }

    juce::MessageManager::callAsync ([weakThis, work = std::move (work)] {
        if (auto* processor = weakThis.get())
            work (*processor);
    });
}

void BaseProcessor::noteProgramLoaded() noexcept
{
    // Only a load made off the message thread is noted for the next block.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        hostEchoes.noteProgramLoad (getParameters());
}

void BaseProcessor::prepareChannels (juce::AudioBuffer<float>& buffer) const noexcept
{
    const auto inputs = getTotalNumInputChannels();
    // Channel 0's mono input is copied into channel 1, which fills that channel, so nothing is
    // cleared.
    if (inputs == 1 && buffer.getNumChannels() > 1)
    {
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
        return;
    }

    // Only channels the buffer really has: a host may hand over fewer than the bus declares.
    const auto end = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    // Channels from the input count upward are outputs with no input behind them and are cleared.
    // With no input both stereo channels are cleared; with a stereo input, neither is.
    for (int channel = inputs; channel < end; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void BaseProcessor::drawBlockOffsets (const juce::MidiBuffer& midi, bool varying) noexcept
{
    // With no range set, offsets are zeroed every block, so a range switched off leaves no old
    // offset behind.
    if (! varying)
    {
        // Only the parameters that can carry a range ever read an offset.
        const auto count = juce::jmin ((int) vary.parameters.size(), VaryState::maxParameters);
        for (int i = 0; i < count; ++i)
            vary.offsets[(size_t) i].store (0.0f, std::memory_order_relaxed);
        return;
    }

    // Only the block's first note-on draws new offsets, so notes starting in one block share them;
    // blocks without a note-on keep the last ones. shown copies them for getShownOffset.
    for (const auto event : midi)
    {
        if (! isNoteOn (event))
            continue;

        vary.reroll (vary.offsets, vary.rngState);
        const auto shownCount = juce::jmin ((int) vary.parameters.size(), VaryState::maxParameters);
        for (int i = 0; i < shownCount; ++i)
            vary.shown[(size_t) i].store (vary.offsets[(size_t) i].load (std::memory_order_relaxed),
                                          std::memory_order_relaxed);
        return;
    }
}

void BaseProcessor::writeVariedValues (bool varying) noexcept
{
    // Without a range every offset is zero and leaves its value as it is. The loop reads its
    // bounds once: the stores could otherwise alias them.
    if (! varying)
    {
        const auto* raws = rawValues.data();
        auto* cells = variedValues.get();
        for (size_t i = 0, count = rawValues.size(); i < count; ++i)
            if (auto* raw = raws[i])
                cells[i].store (raw->load (std::memory_order_relaxed), std::memory_order_relaxed);
        return;
    }

    // Each cell becomes its raw value moved by that parameter's offset through vary.apply, so
    // fresh raw values pick up the last drawn offsets.
    for (size_t i = 0; i < rawValues.size(); ++i)
        if (auto* raw = rawValues[i])
            variedValues[i].store (vary.apply ((int) i, raw->load (std::memory_order_relaxed), vary.offsets),
                                   std::memory_order_relaxed);
}

void BaseProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    // Indices beyond the cells, or without a raw value, are ignored; that check is what lets the
    // cast below assume a ranged parameter.
    if (! juce::isPositiveAndBelow (parameterIndex, (int) rawValues.size()) || rawValues[(size_t) parameterIndex] == nullptr)
        return;

    auto* ranged = static_cast<juce::RangedAudioParameter*> (getParameters()[parameterIndex]);
    // newValue arrives normalised and is converted to the parameter's own units before the offset
    // is applied.
    variedValues[(size_t) parameterIndex].store (
        vary.apply (parameterIndex, ranged->convertFrom0to1 (newValue), vary.offsets), std::memory_order_relaxed);
}

//==============================================================================
float* BaseProcessor::getParameterPointer (const char* parameterId)
{
    // A parameter that takes VARY ranges gets its varied cell; any other parameter gets the tree's
    // raw value.
    const auto index = vary.indexOf (parameterId);
    if (index >= 0)
        return asPlainFloat (&variedValues[(size_t) index]);

    if (auto* raw = parameters.getRawParameterValue (parameterId))
        return asPlainFloat (raw);
    return nullptr;
}

int BaseProcessor::flatIndexOfCell (const float* cell) const noexcept
{
    const auto found = variedIndex.find (cell);
    return found != variedIndex.end() ? found->second : -1;
}

float BaseProcessor::getVariedValue (const float* cell, const Offsets& offsetsToUse) const noexcept
{
    const auto index = flatIndexOfCell (cell);
    // A cell that is not in variedIndex, such as a raw tree value, is read as it stands, with no
    // offset.
    if (index < 0)
        return *cell;

    auto* raw = rawValues[(size_t) index];
    return raw != nullptr ? vary.apply (index, raw->load (std::memory_order_relaxed), offsetsToUse) : *cell;
}

juce::RangedAudioParameter* BaseProcessor::getParameter (const char* parameterId) const
{
    return parameters.getParameter (parameterId);
}

//==============================================================================
float BaseProcessor::getVaryRange (int varyIndex) const noexcept
{
    return juce::isPositiveAndBelow (varyIndex, VaryState::maxParameters) ? vary.ranges[(size_t) varyIndex].load() : 0.0f;
}

void BaseProcessor::setVaryRange (int varyIndex, float range)
{
    if (! juce::isPositiveAndBelow (varyIndex, juce::jmin ((int) vary.parameters.size(), VaryState::maxParameters))
        || vary.parameters[(size_t) varyIndex] == nullptr)
        return;

    // A non-finite range becomes 0 and others are clamped to [0, 0.5], so 0.8 becomes 0.5.
    // activeCount is recounted only when a range crosses zero, since only that changes whether any
    // range is active.
    const auto clamped = std::isfinite (range) ? juce::jlimit (0.0f, 0.5f, range) : 0.0f;
    const auto old = vary.ranges[(size_t) varyIndex].exchange (clamped);
    if ((old > 0.0f) != (clamped > 0.0f))
        vary.updateActiveCount();
}

float BaseProcessor::getShownOffset (int varyIndex) const noexcept
{
    return juce::isPositiveAndBelow (varyIndex, VaryState::maxParameters) ? vary.shown[(size_t) varyIndex].load() : 0.0f;
}

void BaseProcessor::excludeFromRandom (std::initializer_list<const char*> ids)
{
    for (auto* id : ids)
        excludedFromRandom.insert (id);
}

juce::String BaseProcessor::getPresetName() const
{
    // The name is a string shared across threads, so it is read and written under the lock, never
    // while half-written.
    const juce::ScopedLock lock (presetNameLock);
    return presetName;
}

void BaseProcessor::setPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (presetNameLock);
    presetName = name;
}
} // namespace ambient
