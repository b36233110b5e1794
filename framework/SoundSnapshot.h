#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace ambient
{
/** The names of the parameter tree that the state block, sound snapshots and presets share. */
namespace treeIds
{
inline const juce::Identifier params { "PARAMS" };
inline const juce::Identifier extra { "EXTRA" };
inline const juce::Identifier vary { "VARY" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
inline const juce::Identifier randomAmount { "randomAmount" };
inline const juce::Identifier preset { "preset" };
inline const juce::Identifier presetName { "presetName" };
} // namespace treeIds

/** The random amount a tree without a usable one stands for (0.3 as a float, widened). */
constexpr double defaultRandomAmount = (double) 0.3f;

/** True when the two snapshots describe the same sound: equal "EXTRA" and "VARY" children and the
    same parameter ids with values within 1e-5 of max(|value|, 1). Root properties are ignored. */
bool snapshotsEqual (const juce::ValueTree& a, const juce::ValueTree& b);

/** A number read from a tree that came from outside: empty when it is not finite, so that "nan"
    or "inf" counts as missing. A missing property reads as 0. */
std::optional<double> finiteNumber (const juce::var& value);
} // namespace ambient
