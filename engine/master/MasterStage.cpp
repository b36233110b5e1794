#include "engine/master/MasterStage.h"

#include "engine/dsp/Decibels.h"
#include "engine/dsp/FastMath.h"

#include <cmath>

namespace halvane
{

namespace
{
constexpr float saturationFloor = 0.0001f;
constexpr float shimmerFloor = 0.0001f;
constexpr float crushFloor = 0.001f;
constexpr float filterGlideSeconds = 0.03f;
constexpr float highPassOffBelow = 20.5f;
constexpr float lowPassOffAbove = 19900.0f;

// Damping of the two stages of a fourth-order Butterworth response.
constexpr float butterworthStage1 = 1.8477458f;
constexpr float butterworthStage2 = 0.76534516f;


// The tilt turns the band below 650 Hz down by as many decibels as it turns the band above up.
float toneLowTarget (float tonePercent) noexcept
{
    return std::pow (10.0f, -6.0f * tonePercent / 100.0f / 20.0f);
}

float toneHighTarget (float tonePercent) noexcept
{
    return std::pow (10.0f, 6.0f * tonePercent / 100.0f / 20.0f);
}

/** The saturation's shape at one amount: drive and bias grow with it, and the wet share
    reaches 1 at a sixth. */
struct SaturationCurve
{
    float drive, bias, wet, biasShape, norm;
};

SaturationCurve saturationCurve (float amount) noexcept
{
    SaturationCurve curve;
    curve.drive = 24.0f * amount * amount + 1.0f;
    curve.bias = 0.12f * amount;
    curve.wet = std::min (6.0f * amount, 1.0f);
    curve.biasShape = fastTanh (curve.bias * curve.drive);
    curve.norm = 1.0f / std::sqrt (curve.drive);
    return curve;
}

void startSmoother (juce::SmoothedValue<float>& smoother, double sampleRate, double rampSeconds, float value)
{
    smoother.reset (sampleRate, rampSeconds);
    smoother.setCurrentAndTargetValue (value);
}

/** The smoother's next n values, one step per sample. */
void nextValues (juce::SmoothedValue<float>& smoother, float* out, int n) noexcept
{
    if (! smoother.isSmoothing())
        std::fill_n (out, n, smoother.getTargetValue());
    else
        for (int k = 0; k < n; ++k)
            out[k] = smoother.getNextValue();
}
} // namespace

void MasterStage::prepare (double newSampleRate, const MasterSettings& current)
{
    sampleRate = (float) newSampleRate;

    reverb.prepare (newSampleRate);
    appliedSize = appliedDamping = appliedDecay = 0.0f;

    startSmoother (volumeGain, newSampleRate, 0.05, decibelsToGain (current.volume));
    startSmoother (toneLowGain, newSampleRate, 0.05, toneLowTarget (current.tone));
    startSmoother (toneHighGain, newSampleRate, 0.05, toneHighTarget (current.tone));
    startSmoother (reverbMix, newSampleRate, 0.08, current.reverbMix / 100.0f);
    startSmoother (saturationAmount, newSampleRate, 0.05, current.saturation / 100.0f);
    startSmoother (shimmerAmount, newSampleRate, 0.05, current.shimmer / 100.0f);

    for (auto& split : toneSplit)
        split.coefficient = OnePole::coefficientFor (650.0f, sampleRate);

    for (auto& remover : offsetRemovers)
        remover.coefficient = OnePole::coefficientFor (8.0f, sampleRate);

    shimmerLine.prepare (newSampleRate);

    for (auto& lowPassFilter : shimmerLowPass)
        lowPassFilter.coefficient = OnePole::coefficientFor (7000.0f, sampleRate);

    reset();
}

void MasterStage::reset() noexcept
{
    reverb.reset();

    for (auto* filterPair : { &highPass, &lowPass })
        for (auto& stage : filterPair->stages)
            stage.clearState();

    // Every filter that carries signal is emptied, or a reset stage would still sound.
    for (auto* pole : { &toneSplit[0], &toneSplit[1], &offsetRemovers[0], &offsetRemovers[1],
                        &shimmerLowPass[0], &shimmerLowPass[1] })
        pole->state = 0.0f;

    shimmerLine.clear();

    previousReverb = {};
    crushHeld = {};
    crushCounter = 0.0f;
}

void MasterStage::process (juce::AudioBuffer<float>& buffer, int numSamples, const MasterSettings& settings) noexcept
{
    jassert (buffer.getNumChannels() >= 2 && numSamples <= buffer.getNumSamples());

    const juce::ScopedNoDenormals noDenormals;
    float* const channels[] { buffer.getWritePointer (0), buffer.getWritePointer (1) };

    saturate (channels, numSamples, settings.saturation);
    crush (channels, numSamples, settings.crush);
    tilt (channels, numSamples, settings.tone);
    filter (channels, numSamples, settings);
    applyReverbSettings (settings);
    setTargets (settings);
    reverberate (channels, numSamples);
}

void MasterStage::saturate (float* const* channels, int numSamples, float amountPercent) noexcept
{
    saturationAmount.setTargetValue (amountPercent / 100.0f);

    if (! saturationAmount.isSmoothing() && saturationAmount.getTargetValue() <= 0.0f)
    {
        saturationActive = false;
        return;
    }

    if (! saturationActive)
    {
        saturationActive = true;
        offsetRemovers[0].state = offsetRemovers[1].state = 0.0f;
    }

    for (int done = 0; done < numSamples; done += reverbMaxSpan)
        saturateSpan (channels[0] + done, channels[1] + done, std::min (reverbMaxSpan, numSamples - done));
}

void MasterStage::saturateSpan (float* left, float* right, int n) noexcept
{
    Span amounts;
    nextValues (saturationAmount, amounts.data(), n);

    // Each sample's curve, worked out again only where the amount moves.
    Span drives, biases, wets, biasShapes, norms;
    auto curve = saturationCurve (amounts[0]);

    for (size_t k = 0; k < (size_t) n; ++k)
    {
        if (k > 0 && amounts[k] != amounts[k - 1])
            curve = saturationCurve (amounts[k]);

        drives[k] = curve.drive;
        biases[k] = curve.bias;
        wets[k] = curve.wet;
        biasShapes[k] = curve.biasShape;
        norms[k] = curve.norm;
    }

    Span differences[2];
    float* const channels[] { left, right };

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t k = 0; k < (size_t) n; ++k)
        {
            const auto y = channels[channel][k];
            differences[channel][k] = (fastTanh ((y + biases[k]) * drives[k]) - biasShapes[k]) * norms[k] - y;
        }

    // The bias's offset is removed from the saturation's own contribution, so that it fades
    // with the wet amount and the dry signal passes untouched when it reaches 0.
    auto removedLeft = offsetRemovers[0].state, removedRight = offsetRemovers[1].state;
    const auto coefficient = offsetRemovers[0].coefficient;

    for (size_t k = 0; k < (size_t) n; ++k)
    {
        if (amounts[k] <= saturationFloor)
            continue;

        removedLeft += (differences[0][k] - removedLeft) * coefficient;
        removedRight += (differences[1][k] - removedRight) * coefficient;
        left[k] += (differences[0][k] - removedLeft) * wets[k];
        right[k] += (differences[1][k] - removedRight) * wets[k];
    }

    offsetRemovers[0].state = removedLeft;
    offsetRemovers[1].state = removedRight;
}

void MasterStage::crush (float* const* channels, int numSamples, float amountPercent) noexcept
{
    const auto amount = amountPercent / 100.0f;

    if (amount <= crushFloor)
        return;

    const auto levels = std::exp2 (15.0f - 12.0f * amount);
    const auto hold = (31.0f * amount * amount + 1.0f) * sampleRate / 44100.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        crushCounter += 1.0f;
        const auto take = crushCounter >= hold;

        if (take)
            crushCounter -= hold;

        for (size_t channel = 0; channel < 2; ++channel)
        {
            auto& y = channels[channel][i];

            if (take)
                crushHeld[channel] = std::round (levels * y) / levels;

            y = crushHeld[channel];
        }
    }
}

void MasterStage::tilt (float* const* channels, int numSamples, float tonePercent) noexcept
{
    toneLowGain.setTargetValue (toneLowTarget (tonePercent));
    toneHighGain.setTargetValue (toneHighTarget (tonePercent));

    // Level and still, the tilt passes the signal as it is and its split is left behind. When
    // the tone moves again both gains start out equal, so the stale split has no weight in the
    // output by the time it has caught up (a quarter of a millisecond).
    if (! toneLowGain.isSmoothing() && ! toneHighGain.isSmoothing()
        && toneLowGain.getTargetValue() == 1.0f && toneHighGain.getTargetValue() == 1.0f)
        return;

    std::array<float, reverbMaxSpan> lowGains, highGains;
    const auto coefficient = toneSplit[0].coefficient;
    auto lowLeft = toneSplit[0].state, lowRight = toneSplit[1].state;

    for (int done = 0; done < numSamples; done += reverbMaxSpan)
    {
        const auto n = std::min (reverbMaxSpan, numSamples - done);
        nextValues (toneLowGain, lowGains.data(), n);
        nextValues (toneHighGain, highGains.data(), n);
        auto* left = channels[0] + done;
        auto* right = channels[1] + done;

        // Both channels in one loop, so that their filters' chains run side by side.
        for (size_t k = 0; k < (size_t) n; ++k)
        {
            lowLeft += (left[k] - lowLeft) * coefficient;
            lowRight += (right[k] - lowRight) * coefficient;
            left[k] = (left[k] - lowLeft) * highGains[k] + lowLeft * lowGains[k];
            right[k] = (right[k] - lowRight) * highGains[k] + lowRight * lowGains[k];
        }
    }

    toneSplit[0].state = lowLeft;
    toneSplit[1].state = lowRight;
}

void MasterStage::GlidingFilter::update (bool wanted, float target, float glide, float rate) noexcept
{
    if (! wanted)
    {
        active = false;
        return;
    }

    if (! active)
    {
        active = true;
        cutoff = target;

        for (auto& stage : stages)
            stage.clearState();
    }

    cutoff *= std::pow (target / cutoff, glide);

    const auto gain = svfGain (cutoff, rate);
    stages[0].setCoefficients (gain, butterworthStage1);
    stages[1].setCoefficients (gain, butterworthStage2);
}

void MasterStage::filter (float* const* channels, int numSamples, const MasterSettings& settings) noexcept
{
    // A glide in log frequency with a 30 ms time constant, the same for any block size.
    const auto glide = 1.0f - std::exp (-(float) numSamples / (sampleRate * filterGlideSeconds));
    highPass.update (settings.highPass > highPassOffBelow, settings.highPass, glide, sampleRate);
    lowPass.update (settings.lowPass < lowPassOffAbove, settings.lowPass, glide, sampleRate);

    if (! highPass.active && ! lowPass.active)
        return;

    // Worked on copies: the stores to the samples could alias the filters' states, which would
    // then be reloaded for every sample. Both channels run in one loop, side by side.
    auto high = highPass.stages;
    auto low = lowPass.stages;
    const auto highActive = highPass.active, lowActive = lowPass.active;

    for (int i = 0; i < numSamples; ++i)
        for (int channel = 0; channel < 2; ++channel)
        {
            auto y = channels[channel][i];

            if (highActive)
                y = high[1].highPass (channel, high[0].highPass (channel, y));

            if (lowActive)
                y = low[1].lowPass (channel, low[0].lowPass (channel, y));

            channels[channel][i] = y;
        }

    highPass.stages = high;
    lowPass.stages = low;
}

void MasterStage::applyReverbSettings (const MasterSettings& settings) noexcept
{
    const auto size = settings.reverbSize / 100.0f;

    if (size == appliedSize && settings.reverbDamping == appliedDamping && settings.reverbDecay == appliedDecay)
        return;

    // Below half a second the decay follows the size ("Auto").
    const auto decaySeconds = settings.reverbDecay >= 0.5f ? settings.reverbDecay
                                                           : 10.0f * size * std::sqrt (size) + 1.2f;
    reverb.setParameters (2.3f * size + 0.4f, decaySeconds, settings.reverbDamping, 0.5f, 0.8f, 70.0f,
                          30.0f * size + 5.0f);

    appliedSize = size;
    appliedDamping = settings.reverbDamping;
    appliedDecay = settings.reverbDecay;
}

void MasterStage::setTargets (const MasterSettings& settings) noexcept
{
    reverbMix.setTargetValue (settings.reverbMix / 100.0f);
    volumeGain.setTargetValue (decibelsToGain (settings.volume));
    shimmerAmount.setTargetValue (settings.shimmer / 100.0f);
}

void MasterStage::reverberate (float* const* channels, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const auto n = std::min (numSamples - done, reverb.spanLength());
        reverberateSpan (channels[0] + done, channels[1] + done, n);
        done += n;
    }
}

void MasterStage::shimmer (const Span& wetLeft, const Span& wetRight, Span& shimmerLeft, Span& shimmerRight, int n) noexcept
{
    Span amounts;
    nextValues (shimmerAmount, amounts.data(), n);

    // The lines hear the reverb one sample late: its output of the sample before.
    Span inputs[2];
    inputs[0][0] = previousReverb[0];
    inputs[1][0] = previousReverb[1];
    std::copy_n (wetLeft.begin(), n - 1, inputs[0].begin() + 1);
    std::copy_n (wetRight.begin(), n - 1, inputs[1].begin() + 1);

    Span* const outputs[] { &shimmerLeft, &shimmerRight };

    for (int start = 0, end = 0; start < n; start = end)
    {
        // A run of samples where the shimmer is all on or all off.
        const auto on = amounts[(size_t) start] * 0.5f > shimmerFloor;
        end = start + 1;
        while (end < n && (amounts[(size_t) end] * 0.5f > shimmerFloor) == on)
            ++end;

        if (! on)
        {
            shimmerActive = false;
            for (auto* out : outputs)
                std::fill (out->begin() + start, out->begin() + end, 0.0f);
            continue;
        }

        if (! shimmerActive)
        {
            shimmerActive = true;
            shimmerLine.clear();
        }

        const float* const runInputs[] { inputs[0].data() + start, inputs[1].data() + start };
        float* const runOutputs[] { shimmerLeft.data() + start, shimmerRight.data() + start };
        shimmerLine.process (runInputs, runOutputs, end - start);

        OnePole::lowPass (shimmerLowPass[0], shimmerLowPass[1], runOutputs[0], runOutputs[1], end - start);

        for (auto* out : outputs)
            for (auto k = (size_t) start; k < (size_t) end; ++k)
                (*out)[k] = fastTanh ((*out)[k] * (amounts[k] * 0.5f));
    }
}

void MasterStage::reverberateSpan (float* left, float* right, int n) noexcept
{
    Span wetLeft, wetRight, shimmerLeft, shimmerRight, inLeft, inRight;
    reverb.renderSpan (wetLeft.data(), wetRight.data(), n);
    shimmer (wetLeft, wetRight, shimmerLeft, shimmerRight, n);

    // The shimmer feeds across the channels.
    for (size_t k = 0; k < (size_t) n; ++k)
    {
        inLeft[k] = left[k] + shimmerRight[k];
        inRight[k] = right[k] + shimmerLeft[k];
    }

    reverb.feedSpan (inLeft.data(), inRight.data(), n);
    previousReverb = { wetLeft[(size_t) n - 1], wetRight[(size_t) n - 1] };

    Span mixes, gains;
    nextValues (reverbMix, mixes.data(), n);
    nextValues (volumeGain, gains.data(), n);

    for (size_t k = 0; k < (size_t) n; ++k)
    {
        left[k] = ((1.0f - 0.5f * mixes[k]) * left[k] + mixes[k] * wetLeft[k]) * gains[k];
        right[k] = ((1.0f - 0.5f * mixes[k]) * right[k] + mixes[k] * wetRight[k]) * gains[k];
    }
}

} // namespace halvane
