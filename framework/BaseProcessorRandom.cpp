/*
 * Moves the processor's ranged parameters by random amounts, either for the whole sound or for a
 * named section, and can also dice a layer's sources. Each move runs inside performUndoable, so
 * one undo takes the whole move back. The strength is a property of the live state tree, read and
 * written under liveTreeLock. captureSnapshot drops that property, so undo and redo never change
 * it.
 */
#include "framework/BaseProcessor.h"

#include "framework/ParameterChanges.h"
#include "framework/SoundSnapshot.h"

#include <cmath>

namespace ambient
{
void randomiseParameter (juce::RangedAudioParameter& parameter, float amount, juce::Random& random)
{
    const auto r = random.nextFloat();

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        if (amount > r)
            setInGesture (parameter, parameter.convertTo0to1 ((float) random.nextInt (choice->choices.size())));
        return;
    }

    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        // A switch flips with half the chance a choice has of being picked anew: at amount 1 it
        // flips when r is below 0.5.
        if (r < amount * 0.5f)
            setInGesture (parameter, parameter.getValue() > 0.5f ? 0.0f : 1.0f);
        return;
    }

    // Example: value 0.4, amount 0.5 and r 0.9 give 0.4 + 0.8 × 0.5 = 0.8; a move past either end
    // stops at 0 or 1.
    setInGesture (parameter, juce::jlimit (0.0f, 1.0f, parameter.getValue() + (2.0f * r - 1.0f) * amount));
}

bool BaseProcessor::isRandomisable (const juce::String& parameterId) const
{
    return excludedFromRandom.count (parameterId) == 0;
}

// An amount above 1 from a restored state still gives values inside each range, because every
// move is clamped; only a non-finite one would spread into the parameters, so it reads as the
// default, as does one too large for a float, which would become infinite.
float BaseProcessor::getRandomAmount() const
{
    const juce::ScopedLock lock (liveTreeLock);
    const auto stored = parameters.state.getProperty (treeIds::randomAmount);
    const auto amount = stored.isVoid() ? std::nullopt : finiteNumber (stored);
    const auto value = (float) amount.value_or (defaultRandomAmount);
    return std::isfinite (value) ? value : (float) defaultRandomAmount;
}

void BaseProcessor::setRandomAmount (float amount)
{
    const auto clamped = std::isfinite (amount) ? juce::jlimit (0.0, 1.0, (double) amount) : defaultRandomAmount;
    const juce::ScopedLock lock (liveTreeLock);
    parameters.state.setProperty (treeIds::randomAmount, clamped, nullptr);
}

void BaseProcessor::randomize()
{
    const auto amount = getRandomAmount();
    performUndoable ([this, amount] {
        for (auto* parameter : rangedParameters (*this))
            if (isRandomisable (parameter->getParameterID()))
                randomiseParameter (*parameter, amount, random);
    });
}

void BaseProcessor::randomizeSection (const juce::StringArray& parameterIds)
{
    const auto amount = getRandomAmount();
    performUndoable ([this, amount, &parameterIds] {
        for (auto* parameter : rangedParameters (*this))
        {
            const auto id = parameter->getParameterID();
            // Ids that the processor does not have are ignored, and a parameter excluded from
            // randomising stays put even when its id is named.
            if (parameterIds.contains (id) && isRandomisable (id))
                randomiseParameter (*parameter, amount, random);
        }
    });
}

void BaseProcessor::diceSource (int layer)
{
    performUndoable ([this, layer] { diceSources (layer, random); });
}
} // namespace ambient
