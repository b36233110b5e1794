#include "framework/BaseProcessor.h"

#include "framework/ParameterChanges.h"
#include "framework/PlainXml.h"
#include "framework/SoundSnapshot.h"

namespace ambient
{
namespace
{
// Our own blocks nest two levels deep; the margin leaves room for richer extra state.
constexpr int maxStateNesting = 32;
// "VC2!", which JUCE's binary XML starts with.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

// Gives the tree a freshly written "EXTRA" child and the current VARY ranges, as its last two children.
void writeExtraAndVary (BaseProcessor& processor, juce::ValueTree& tree)
{
    tree.removeChild (tree.getChildWithName (treeIds::extra), nullptr);
    juce::ValueTree extra (treeIds::extra);
    processor.saveExtraState (extra);
    tree.appendChild (extra, nullptr);
    processor.vary.write (tree);
}

// The XML of a block, read as JUCE's reader of binary XML reads it (after the magic and length, at
// most length bytes), when it is plain XML.
std::unique_ptr<juce::XmlElement> readPlainXmlBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};
    const auto declared = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto length = juce::jmin (sizeInBytes - 8, declared);
    if (length <= 0)
        return {};
    return parsePlainXml (static_cast<const char*> (data) + 8, (std::size_t) length, maxStateNesting);
}

// The block's tree when it is a readable parameter tree of this type, else an invalid tree.
juce::ValueTree readStateBlock (const void* data, int sizeInBytes, const juce::Identifier& type)
{
    const auto xml = readPlainXmlBlock (data, sizeInBytes);
    if (xml == nullptr || xml->getTagName() != type.toString())
        return {};
    return juce::ValueTree::fromXml (*xml);
}

// Keeps once what a restore reads once. A parameter entry counts as missing when its value is not
// a finite number, so that "nan" or "inf" from a project file can never reach a parameter and
// silence the instrument, and when an earlier entry has its id; of "EXTRA" and "VARY" only the
// first counts, and neither is a parameter entry, whatever id it carries. JUCE and the framework
// read only the first of each, and saving and capturing replace only the first "EXTRA" and
// "VARY": a repeat left in the live tree would come back in their place at the next restore, or
// make every snapshot of the sound differ from itself.
void keepWhatIsReadOnce (juce::ValueTree& tree)
{
    std::set<juce::String> seenIds;
    std::set<juce::Identifier> seenChildren;
    for (int i = 0; i < tree.getNumChildren();)
    {
        auto child = tree.getChild (i);
        auto usable = true;
        if (child.hasType (treeIds::extra) || child.hasType (treeIds::vary))
        {
            usable = seenChildren.insert (child.getType()).second;
            child.removeProperty (treeIds::id, nullptr);
        }
        else if (child.hasProperty (treeIds::id))
        {
            usable = finiteNumber (child.getProperty (treeIds::value))
                     && seenIds.insert (child.getProperty (treeIds::id).toString()).second;
        }

        if (usable)
            ++i;
        else
            tree.removeChild (i, nullptr);
    }
}

std::vector<juce::RangedAudioParameter*> parametersWithoutEntry (const juce::AudioProcessor& processor,
                                                                const juce::ValueTree& tree)
{
    std::set<juce::String> present;
    for (const auto& child : tree)
        if (child.hasProperty (treeIds::id))
            present.insert (child.getProperty (treeIds::id).toString());

    std::vector<juce::RangedAudioParameter*> missing;
    for (auto* parameter : rangedParameters (processor))
        if (present.count (parameter->getParameterID()) == 0)
            missing.push_back (parameter);
    return missing;
}

// An index the program list does not have would make the host's program parameter load another
// program over the restored sound, so it reads as "Init".
int checkedProgramIndex (const juce::ValueTree& tree, int numPrograms)
{
    const auto stored = finiteNumber (tree.getProperty (treeIds::preset));
    const auto index = stored ? (int) juce::jlimit (-1.0, (double) numPrograms, *stored) : 0;
    return juce::isPositiveAndBelow (index, numPrograms) ? index : 0;
}
} // namespace

//==============================================================================
juce::ValueTree BaseProcessor::captureSnapshot()
{
    auto snapshot = parameters.copyState();
    snapshot.removeProperty (treeIds::randomAmount, nullptr);
    snapshot.removeProperty (treeIds::presetName, nullptr);
    writeExtraAndVary (*this, snapshot);
    return snapshot;
}

void BaseProcessor::applySnapshot (const juce::ValueTree& snapshot)
{
    for (auto* parameter : rangedParameters (*this))
    {
        const auto entry = snapshot.getChildWithProperty (treeIds::id, parameter->getParameterID());
        const auto value = entry.isValid() ? finiteNumber (entry.getProperty (treeIds::value)) : std::nullopt;
        if (value)
            setInGesture (*parameter, parameter->convertTo0to1 ((float) *value));
        else if (parameter->getValue() != parameter->getDefaultValue())
            setInGesture (*parameter, parameter->getDefaultValue());
    }

    loadExtraState (snapshot.getChildWithName (treeIds::extra));
    vary.read (snapshot.getChildWithName (treeIds::vary));
}

//==============================================================================
void BaseProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto state = [this] {
        const juce::ScopedLock lock (liveTreeLock);
        return parameters.copyState();
    }();
    state.setProperty (treeIds::preset, currentProgram.load(), nullptr);
    state.setProperty (treeIds::presetName, getPresetName(), nullptr);
    writeExtraAndVary (*this, state);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void BaseProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto restored = readStateBlock (data, sizeInBytes, parameters.state.getType());
    if (! restored.isValid())
        return;

    // Everything is read from the restored tree before it becomes the live one, so that nothing
    // here reads the live tree while the message thread may be writing to it.
    keepWhatIsReadOnce (restored);
    const auto missing = parametersWithoutEntry (*this, restored);
    const auto program = checkedProgramIndex (restored, (int) programs.size());
    const auto name = restored.getProperty (treeIds::presetName, "Init").toString();
    const auto extra = restored.getChildWithName (treeIds::extra);
    const auto varyRanges = restored.getChildWithName (treeIds::vary);

    const auto amount = finiteNumber (restored.getProperty (treeIds::randomAmount, defaultRandomAmount));
    restored.setProperty (treeIds::randomAmount, amount.value_or (defaultRandomAmount), nullptr);
    restored.setProperty (treeIds::preset, program, nullptr);

    {
        const juce::ScopedLock lock (liveTreeLock);
        parameters.replaceState (restored);
    }
    for (auto* parameter : missing)
        if (parameter->getValue() != parameter->getDefaultValue())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    hostEchoes.noteRestore (getParameters());
    currentProgram.store (program);
    setPresetName (name);
    loadExtraState (extra);
    vary.read (varyRanges);
    callOnMessageThread ([] (BaseProcessor& processor) { processor.resetHistory(); });
}
} // namespace ambient
