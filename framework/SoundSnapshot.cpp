/*
 * Compares two parameter snapshot trees for the same sound, and reads numbers from outside trees
 * while rejecting non-finite values.
 */
#include "framework/SoundSnapshot.h"

#include <cmath>

namespace ambient
{
namespace
{
bool childrenEquivalent (const juce::ValueTree& a, const juce::ValueTree& b, const juce::Identifier& type)
{
    const auto childOfA = a.getChildWithName (type);
    const auto childOfB = b.getChildWithName (type);
    // When either child is missing, the trees match only if both are missing.
    if (! childOfA.isValid() || ! childOfB.isValid())
        return childOfA.isValid() == childOfB.isValid();
    return childOfA.isEquivalentTo (childOfB);
}

// The tolerance is relative with a floor of 1. For 1000 against 1000.005 the difference 0.005 is
// within 1e-5 × 1000 = 0.01, and for 0.1 against 0.100005 it is within 1e-5.
bool valuesClose (const juce::var& a, const juce::var& b)
{
    const auto va = (double) a;
    const auto vb = (double) b;
    // Written so that a NaN on either side counts as a difference.
    return std::abs (va - vb) <= 1e-5 * juce::jmax (std::abs (va), 1.0);
}
} // namespace

bool snapshotsEqual (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (! childrenEquivalent (a, b, treeIds::extra) || ! childrenEquivalent (a, b, treeIds::vary))
        return false;

    int parametersOfA = 0;
    for (const auto& child : a)
    {
        if (! child.hasProperty (treeIds::id))
            continue;

        // Parameters are matched by id rather than by position, so child order does not matter,
        // but each parameter of a must exist in b.
        const auto match = b.getChildWithProperty (treeIds::id, child.getProperty (treeIds::id));
        if (! match.isValid() || ! valuesClose (child.getProperty (treeIds::value), match.getProperty (treeIds::value)))
            return false;
        ++parametersOfA;
    }

    // Counting b's parameters catches extra parameters in b, which the loop over a cannot see.
    int parametersOfB = 0;
    for (const auto& child : b)
        if (child.hasProperty (treeIds::id))
            ++parametersOfB;

    return parametersOfA == parametersOfB;
}

std::optional<double> finiteNumber (const juce::var& value)
{
    const auto number = (double) value;
    if (! std::isfinite (number))
        return std::nullopt;
    return number;
}
} // namespace ambient
