#include "engine/master/MasterStage.h"

#include "engine/dsp/Decibels.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/RepeatedSteps.h"
#include "engine/dsp/TinyStates.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <emmintrin.h>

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

/** Whether all n samples are zero (of either sign), four at a time. */
bool isSilence (const float* samples, int n) noexcept
{
    const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    auto any = _mm_setzero_ps();
    int k = 0;

    for (; k + 4 <= n; k += 4)
        any = _mm_or_ps (any, _mm_and_ps (_mm_loadu_ps (samples + k), magnitude));

    for (; k < n; ++k)
        any = _mm_or_ps (any, _mm_and_ps (_mm_load_ss (samples + k), magnitude));

    return _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_castps_si128 (any), _mm_setzero_si128())) == 0xffff;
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
    targetsOf = {};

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

void MasterStage::process (juce::AudioBuffer<float>& buffer, int numSamples, const MasterSettings& settings,
                           bool silentInput) noexcept
{
    jassert (buffer.getNumChannels() >= 2 && numSamples <= buffer.getNumSamples());

    const juce::ScopedNoDenormals noDenormals;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    beginBlock (numSamples, settings);

    skipped = skipsSilence && settled() && (silentInput || (isSilence (left, numSamples) && isSilence (right, numSamples)));
    if (skipped)
    {
        // The whole chain would give positive zeros.
        std::fill_n (left, numSamples, 0.0f);
        std::fill_n (right, numSamples, 0.0f);
        return skipSilence (numSamples);
    }

    for (int done = 0; done < numSamples;)
    {
        const auto n = std::min (numSamples - done, reverb.spanLength());
        auto* spanLeft = left + done;
        auto* spanRight = right + done;

        if (saturationActive)
            saturateSpan (spanLeft, spanRight, n);
        if (crushActive)
            crushSpan (spanLeft, spanRight, n);
        if (toneActive)
            tiltSpan (spanLeft, spanRight, n);
        if (highPass.active || lowPass.active)
            filterSpan (spanLeft, spanRight, n);
        reverberateSpan (spanLeft, spanRight, n);

        if (reverb.atSegmentEnd())
            flushTinyStates();

        done += n;
    }
}

void MasterStage::beginBlock (int numSamples, const MasterSettings& settings) noexcept
{
    saturationAmount.setTargetValue (settings.saturation / 100.0f);
    const auto wasSaturating = saturationActive;
    saturationActive = saturationAmount.isSmoothing() || saturationAmount.getTargetValue() > 0.0f;
    if (saturationActive && ! wasSaturating)
        offsetRemovers[0].state = offsetRemovers[1].state = 0.0f;

    // Crush reads its amount once per block, without smoothing.
    const auto crushAmount = settings.crush / 100.0f;
    crushActive = crushAmount > crushFloor;
    if (crushActive)
    {
        crushLevels = std::exp2 (15.0f - 12.0f * crushAmount);
        crushHold = (31.0f * crushAmount * crushAmount + 1.0f) * sampleRate / 44100.0f;
    }

    // The targets in decibels are converted again only when they move.
    if (settings.tone != targetsOf.tone)
    {
        targetsOf.tone = settings.tone;
        toneLowGain.setTargetValue (toneLowTarget (settings.tone));
        toneHighGain.setTargetValue (toneHighTarget (settings.tone));
    }

    // Level and still, the tilt passes the signal as it is and its split is left behind. When
    // the tone moves again both gains start out equal, so the stale split has no weight in the
    // output by the time it has caught up (a quarter of a millisecond).
    toneActive = toneLowGain.isSmoothing() || toneHighGain.isSmoothing()
                 || toneLowGain.getTargetValue() != 1.0f || toneHighGain.getTargetValue() != 1.0f;

    const auto highPassWanted = settings.highPass > highPassOffBelow;
    const auto lowPassWanted = settings.lowPass < lowPassOffAbove;
    if (highPassWanted || lowPassWanted)
    {
        // A glide in log frequency with a 30 ms time constant, the same for any block size.
        const auto glide = 1.0f - std::exp (-(float) numSamples / (sampleRate * filterGlideSeconds));
        highPass.update (highPassWanted, settings.highPass, glide, sampleRate);
        lowPass.update (lowPassWanted, settings.lowPass, glide, sampleRate);
    }
    else
    {
        highPass.active = lowPass.active = false;
    }

    applyReverbSettings (settings);
    reverbMix.setTargetValue (settings.reverbMix / 100.0f);
    shimmerAmount.setTargetValue (settings.shimmer / 100.0f);

    if (settings.volume != targetsOf.volume)
    {
        targetsOf.volume = settings.volume;
        volumeGain.setTargetValue (decibelsToGain (settings.volume));
    }
}

bool MasterStage::settled() const noexcept
{
    for (const auto* smoother : { &saturationAmount, &toneLowGain, &toneHighGain, &shimmerAmount, &reverbMix, &volumeGain })
        if (smoother->isSmoothing())
            return false;

    const auto zero = [] (const auto& states) { return std::all_of (std::begin (states), std::end (states), [] (float x) { return x == 0.0f; }); };
    const auto filterSilent = [&zero] (const GlidingFilter& f)
    {
        return ! f.active || std::all_of (f.stages.begin(), f.stages.end(), [&zero] (const StereoSvf& s) { return zero (s.ic1) && zero (s.ic2); });
    };
    const auto shimmerOn = shimmerAmount.getTargetValue() * 0.5f > shimmerFloor;

    return reverb.isSilent() && zero (previousReverb)
        && (! saturationActive || (offsetRemovers[0].state == 0.0f && offsetRemovers[1].state == 0.0f))
        && (! crushActive || zero (crushHeld))
        && (! toneActive || (toneSplit[0].state == 0.0f && toneSplit[1].state == 0.0f))
        && filterSilent (highPass) && filterSilent (lowPass)
        && shimmerOn == shimmerActive
        && (! shimmerActive || (shimmerLine.isSilent() && shimmerLowPass[0].state == 0.0f && shimmerLowPass[1].state == 0.0f));
}

void MasterStage::skipSilence (int numSamples) noexcept
{
    // Every stage would pass the silence on; only what keeps time moves.
    if (crushActive)
        crushCounter = stepRepeatedly (crushCounter, 1.0f, numSamples, std::numeric_limits<float>::lowest(), crushHold,
                                       [hold = crushHold] (float counter) { return counter - hold; });
    if (shimmerActive)
        shimmerLine.skipSilence (numSamples);
    reverb.skipSilence (numSamples);
}

void MasterStage::flushTinyStates() noexcept
{
    for (auto* pole : { &toneSplit[0], &toneSplit[1], &offsetRemovers[0], &offsetRemovers[1],
                        &shimmerLowPass[0], &shimmerLowPass[1] })
        pole->state = flushTiny (pole->state);

    for (auto* filterPair : { &highPass, &lowPass })
        for (auto& stage : filterPair->stages)
            for (int channel = 0; channel < 2; ++channel)
            {
                stage.ic1[channel] = flushTiny (stage.ic1[channel]);
                stage.ic2[channel] = flushTiny (stage.ic2[channel]);
            }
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

void MasterStage::crushSpan (float* left, float* right, int n) noexcept
{
    float* const channels[] { left, right };

    for (int i = 0; i < n; ++i)
    {
        crushCounter += 1.0f;
        const auto take = crushCounter >= crushHold;

        if (take)
            crushCounter -= crushHold;

        for (size_t channel = 0; channel < 2; ++channel)
        {
            auto& y = channels[channel][i];

            if (take)
                crushHeld[channel] = std::round (crushLevels * y) / crushLevels;

            y = crushHeld[channel];
        }
    }
}

void MasterStage::tiltSpan (float* left, float* right, int n) noexcept
{
    Span lowGains, highGains;
    nextValues (toneLowGain, lowGains.data(), n);
    nextValues (toneHighGain, highGains.data(), n);
    const auto coefficient = toneSplit[0].coefficient;
    auto lowLeft = toneSplit[0].state, lowRight = toneSplit[1].state;

    // Both channels in one loop, so that their filters' chains run side by side.
    for (size_t k = 0; k < (size_t) n; ++k)
    {
        lowLeft += (left[k] - lowLeft) * coefficient;
        lowRight += (right[k] - lowRight) * coefficient;
        left[k] = (left[k] - lowLeft) * highGains[k] + lowLeft * lowGains[k];
        right[k] = (right[k] - lowRight) * highGains[k] + lowRight * lowGains[k];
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

void MasterStage::filterSpan (float* left, float* right, int n) noexcept
{
    // Worked on copies: the stores to the samples could alias the filters' states, which would
    // then be reloaded for every sample. Both channels run in one loop, side by side.
    auto high = highPass.stages;
    auto low = lowPass.stages;
    const auto highActive = highPass.active, lowActive = lowPass.active;
    float* const channels[] { left, right };

    for (int i = 0; i < n; ++i)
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

void MasterStage::shimmer (const Span& wetLeft, const Span& wetRight, Span& shimmerLeft, Span& shimmerRight, int n) noexcept
{
    // Off for the whole span, as by default: the runs below would all give silence.
    if (! shimmerAmount.isSmoothing() && ! (shimmerAmount.getTargetValue() * 0.5f > shimmerFloor))
    {
        shimmerActive = false;
        std::fill_n (shimmerLeft.begin(), n, 0.0f);
        std::fill_n (shimmerRight.begin(), n, 0.0f);
        return;
    }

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

    const auto wasSilent = reverb.isSilent();
    reverb.feedSpan (inLeft.data(), inRight.data(), n);
    previousReverb = { wetLeft[(size_t) n - 1], wetRight[(size_t) n - 1] };

    // The shimmer only ever heard the reverb, so when the reverb's tail ends, so does the shimmer's.
    if (reverb.isSilent() && ! wasSilent)
    {
        shimmerLine.clear();
        shimmerLowPass[0].state = shimmerLowPass[1].state = 0.0f;
        previousReverb = {};
    }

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
