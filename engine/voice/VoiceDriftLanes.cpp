#include "engine/voice/Voice.h"

#include "engine/dsp/simd/FloatLanes.h"
#include "engine/dsp/LibraryFloats.h"

#include <algorithm>
#include <cstddef>

// The drift of a group's voices, four voices to a vector. Every lane computes the very steps
// advanceLayer computes in floats, in its order, so that a voice sounds the same either way.
namespace halvane
{

namespace
{
    constexpr int driftLanes = FloatLanes::count;
    static_assert (offsetof (SmoothRandom, to) == offsetof (SmoothRandom, from) + sizeof (float)
                       && offsetof (SmoothRandom, phase) == offsetof (SmoothRandom, from) + 2 * sizeof (float)
                       && offsetof (SmoothRandom, speed) == offsetof (SmoothRandom, from) + 3 * sizeof (float),
                   "the lanes load a modulator's from, to, phase and speed as four floats in a row");

    FloatLanes absolute (FloatLanes x) noexcept
    {
        return _mm_andnot_ps (_mm_set1_ps (-0.0f), x.v);
    }

    /** where ? a : b, lane by lane. */
    FloatLanes select (__m128 where, FloatLanes a, FloatLanes b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (where, a.v), _mm_andnot_ps (where, b.v));
    }

    /** SmoothRandom::next of four modulators without its wrap, each read through modulatorOf (lane):
        their new phases and values, and the lanes whose phase wraps, which take a new target. */
    struct DriftStep
    {
        FloatLanes phase, value;
        __m128 wraps;
    };

    template <typename ModulatorOf>
    DriftStep stepDrift (ModulatorOf&& modulatorOf, FloatLanes rateHz, FloatLanes dt) noexcept
    {
        // Each modulator's first four fields in a row, turned into one field in each row.
        FloatLanes fields[driftLanes];
        for (int lane = 0; lane < driftLanes; ++lane)
            fields[lane] = _mm_loadu_ps (&modulatorOf (lane).from);
        transpose (fields);
        const auto from = fields[0], to = fields[1], speed = fields[3];

        const auto phase = fields[2] + rateHz * speed * dt;
        const auto t = phase;
        const auto value = from + (to - from) * t * t * (FloatLanes (3.0f) - FloatLanes (2.0f) * t);
        return { phase, value, _mm_cmpge_ps (phase.v, _mm_set1_ps (1.0f)) };
    }

    /** A layer's drift in four voices, stored for their lanes to be taken out one by one. */
    struct LayerDriftLanes
    {
        alignas (16) float levelPhase[driftLanes], levelValue[driftLanes];
        alignas (16) float panPhase[driftLanes], panValue[driftLanes];
        alignas (16) float pitchPhase[driftLanes], pitchValue[driftLanes];
        alignas (16) float wobble[driftLanes], pan[driftLanes], pitch[driftLanes], pitchHz[driftLanes];
        alignas (16) float left[driftLanes], right[driftLanes];
        int silent; // a bit for each lane
    };
}

void Voice::beginMixes (Voice* const* voices, BlockParams* const* params, int numVoices, int count) noexcept
{
    count = std::min (count, maxBlockSize);
    numVoices = std::min (numVoices, maxGroup);

    Voice* calm[maxGroup];
    BlockParams* calmParams[maxGroup];
    int numCalm = 0;

    for (int v = 0; v < numVoices; ++v)
    {
        if (voices[v]->startsSomething (*params[v]))
        {
            voices[v]->beginMix (count, *params[v]);
            continue;
        }
        calm[numCalm] = voices[v];
        calmParams[numCalm] = params[v];
        ++numCalm;
    }

    for (int first = 0; first < numCalm; first += driftLanes)
        beginDriftLanes (calm + first, calmParams + first, std::min (numCalm - first, driftLanes), count);
}

void Voice::beginDriftLanes (Voice* const* voices, BlockParams* const* params, int numVoices, int count) noexcept
{
    // Lanes past the voices repeat the last of them: read, never written back.
    const auto each = [numVoices] (auto get)
    {
        const auto at = [numVoices] (int lane) { return std::min (lane, numVoices - 1); };
        return FloatLanes (_mm_setr_ps (get (at (0)), get (at (1)), get (at (2)), get (at (3))));
    };
    // Voices without VARY offsets all read the block's own record: one value for every lane.
    const auto shared = std::all_of (params, params + numVoices, [params] (const BlockParams* p) { return p == params[0]; });
    const auto ofParams = [&] (float BlockParams::* field)
    {
        return shared ? FloatLanes (params[0]->*field) : each ([&] (int v) { return params[v]->*field; });
    };

    for (int v = 0; v < numVoices; ++v)
        voices[v]->advanceGlide ((float) count / params[v]->sampleRate, params[v]->glide);

    const auto dt = (float) count / ofParams (&BlockParams::sampleRate);
    const auto pitchBend = ofParams (&BlockParams::pitchBend);
    const auto frequency = each ([voices] (int v) { return voices[v]->frequency; });
    const auto glide = each ([voices] (int v) { return voices[v]->glideOffset; });
    const auto rate = ofParams (&BlockParams::driftRate);
    const auto depth = ofParams (&BlockParams::driftDepth);
    const auto pitchDepth = ofParams (&BlockParams::pitchDrift);
    const auto flutter = ofParams (&BlockParams::flutter);
    const FloatLanes one (1.0f), zero (0.0f);
    auto wraps = _mm_setzero_ps(); // the voices whose drift takes a new target: beginMix draws it

    const auto voiceOf = [voices, numVoices] (int lane) -> Voice& { return *voices[std::min (lane, numVoices - 1)]; };
    const auto move = [&] (int j, SmoothRandom LayerState::* modulator, FloatLanes rateHz, float* phaseOut, float* valueOut)
    {
        const auto step = stepDrift ([&] (int lane) -> SmoothRandom& { return voiceOf (lane).layers[(size_t) j].*modulator; },
                                     rateHz, dt);
        wraps = _mm_or_ps (wraps, step.wraps);
        _mm_store_ps (phaseOut, step.phase.v);
        _mm_store_ps (valueOut, step.value.v);
        return step.value;
    };

    LayerDriftLanes drift[numLayers];
    for (int j = 0; j < numLayers; ++j)
    {
        auto& out = drift[j];
        const auto ofBlock = [&] (float LayerBlock::* field)
        {
            return shared ? FloatLanes (params[0]->layers[(size_t) j].*field)
                          : each ([&] (int v) { return params[v]->layers[(size_t) j].*field; });
        };
        const auto ofLayer = [&] (float LayerState::* field)
        {
            return each ([&] (int v) { return voices[v]->layers[(size_t) j].*field; });
        };

        const auto levelValue = move (j, &LayerState::levelModulator, rate, out.levelPhase, out.levelValue);
        const auto panValue = move (j, &LayerState::panModulator, FloatLanes (0.8f) * rate, out.panPhase, out.panValue);
        const auto wobble = one - (levelValue * 0.5f + 0.5f) * depth * 0.8f;
        // std::clamp (x, -1, 1) as the library takes it: min (max (x, -1), 1).
        const auto unclamped = depth * 0.9f * panValue + ofBlock (&LayerBlock::pan);
        const FloatLanes pan = _mm_min_ps (one.v, _mm_max_ps (_mm_set1_ps (-1.0f), unclamped.v));

        if (j != textureLayer)
        {
            const auto pitchValue = move (j, &LayerState::pitchModulator, FloatLanes (0.6f) * rate, out.pitchPhase, out.pitchValue);
            const auto pitchDrift = pitchValue * pitchDepth + flutter;
            _mm_store_ps (out.pitch, pitchDrift.v);
            // semitonesOff and the pitch advanceLayers takes from it.
            const auto semitones = ofBlock (&LayerBlock::pitchOffset) + pitchBend + pitchDrift * 0.01f + glide;
            _mm_store_ps (out.pitchHz, (frequency * exp2FloatLanes (semitones / 12.0f)).v);
        }

        const auto gain = wobble * ofBlock (&LayerBlock::gain) * ofBlock (&LayerBlock::crossfadeGain);
        const auto left = gain * select (_mm_cmpgt_ps (pan.v, zero.v), one - pan, one);
        const auto right = gain * select (_mm_cmplt_ps (pan.v, zero.v), one + pan, one);

        // std::max of the four as the library takes it: a later one replaces the largest so far
        // where that is less than it.
        auto largest = absolute (ofLayer (&LayerState::lastLeftGain));
        for (const auto next : { absolute (ofLayer (&LayerState::lastRightGain)), absolute (left), absolute (right) })
            largest = _mm_max_ps (next.v, largest.v);

        _mm_store_ps (out.wobble, wobble.v);
        _mm_store_ps (out.pan, pan.v);
        _mm_store_ps (out.left, left.v);
        _mm_store_ps (out.right, right.v);
        out.silent = _mm_movemask_ps (_mm_cmplt_ps (largest.v, _mm_set1_ps (silentGain)));
    }

    const auto wrapped = _mm_movemask_ps (wraps);

    // The filter's drift and settings, as updateFilter takes them in endMix. A voice whose filter
    // drift takes a new target leaves them to endMix, which draws it after any draw of its layers.
    const auto filterStep = stepDrift ([&] (int lane) -> SmoothRandom& { return voiceOf (lane).filterDrift; },
                                       ofParams (&BlockParams::filterDriftRate), dt);
    const auto filterDepth = ofParams (&BlockParams::filterDriftDepth);
    const auto fromMiddleC = each ([voices] (int v) { return (float) (voices[v]->note - 60); });
    alignas (16) float filterPhase[driftLanes], filterValue[driftLanes], filterShown[driftLanes], octaves[driftLanes];
    _mm_store_ps (filterPhase, filterStep.phase.v);
    _mm_store_ps (filterValue, filterStep.value.v);
    _mm_store_ps (filterShown, (filterStep.value * filterDepth).v);
    _mm_store_ps (octaves, (fromMiddleC * ofParams (&BlockParams::keyTracking) / 12.0f
                            + filterDepth * 2.5f * filterStep.value).v);
    const auto filterWrapped = _mm_movemask_ps (filterStep.wraps);

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *voices[v];
        auto& own = *params[v];

        if ((wrapped & (1 << v)) != 0)
        {
            voice.advanceLayers (count, own);
            continue;
        }

        for (int j = 0; j < numLayers; ++j)
        {
            const auto& in = drift[j];
            auto& layer = voice.layers[(size_t) j];
            layer.levelModulator.phase = in.levelPhase[v];
            layer.levelModulator.value = in.levelValue[v];
            layer.panModulator.phase = in.panPhase[v];
            layer.panModulator.value = in.panValue[v];
            layer.levelWobble = in.wobble[v];
            layer.livePan = in.pan[v];

            auto& gains = j == textureLayer ? voice.textureGains : voice.tonalPlans[(size_t) j].gains;
            gains.left = in.left[v];
            gains.right = in.right[v];
            gains.silent = (in.silent & (1 << v)) != 0;

            if (j == textureLayer)
                continue;

            layer.pitchModulator.phase = in.pitchPhase[v];
            layer.pitchModulator.value = in.pitchValue[v];
            layer.pitchDrift = in.pitch[v];
        }

        for (int j = 0; j < textureLayer; ++j)
        {
            voice.planLayer (j, own);
            auto& plan = voice.tonalPlans[(size_t) j];
            if (plan.voices > 0)
                plan.pitch = drift[j].pitchHz[v];
        }
        voice.planTexture (own);

        if ((filterWrapped & (1 << v)) == 0)
        {
            voice.filterDrift.phase = filterPhase[v];
            voice.filterDrift.value = filterValue[v];
            voice.filterDriftValue = filterShown[v];
            voice.filterPlan = { own.cutoff, octaves[v], own.resonance, own.sampleRate };
            voice.filterPlanned = true;
        }
    }
}

} // namespace halvane
