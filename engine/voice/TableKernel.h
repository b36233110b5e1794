#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The inner loops of the wave-table oscillators, a vector kernel written once on the lanes of
// engine/dsp/simd and built in TableKernelNarrow.cpp and TableKernelWide.cpp (see its README).
namespace halvane
{

/** A phase in fixed point, as a fraction of 2^32 of a period: the top 11 bits index one of the
    2048 table points and the rest interpolate, and whole periods fall away in the unsigned
    arithmetic, so a phase never needs wrapping. */
constexpr int tableFractionBits = 32 - 11;

constexpr int maxTablePhases = 3;

/** The most samples a loop writes at once. */
constexpr int widestTableGroup = 8;

/** One unison voice of a wavetable layer, set up for one sub-block: the rows of the level pair
    it reads (see arrangeLevelPairs) and their mix, its phases' fixed-point starts and steps, and
    its gains. A built-in wave has three phases, a single cycle one. */
struct TableVoice
{
    const float* rows = nullptr;
    float mix = 0.0f;
    uint32_t start[maxTablePhases] {};
    uint32_t step[maxTablePhases] {};
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

/** Writes (firstWrites) or adds count samples of the sum of numVoices table voices of phases
    phases each, in whole groups of lanes: left and right must hold count rounded up to a
    multiple of widestTableGroup. A voice of three phases spreads them, the lower one leaning
    left and the upper one right; a voice of one plays it on both sides. */
using TableVoiceAdder = void (*) (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                                  float* left, float* right, int count);

/** Four lanes in SSE2, which every processor the instrument runs on has. */
void addTableVoicesNarrow (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                           float* left, float* right, int count) noexcept;

/** Eight lanes in AVX2 with fused multiply-adds: call it only where the processor has both. */
void addTableVoicesWide (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                         float* left, float* right, int count) noexcept;

/** Successive runs of one phase, a group of lanes at a time. The table indices come from the same
    phases stepped in plain integers, which is cheaper than taking them out of the lanes. The
    small steps are forced inline: a call per group, with its vectors passed through memory,
    costs more than the group's reading. */
template <typename Lanes>
struct TablePhaseRun
{
    using Int = typename Lanes::Int;

    Int phases;
    Int stepAll;
    uint32_t first;
    uint32_t step;

    TablePhaseRun (uint32_t start, uint32_t stepSize) noexcept
        : phases (Int::ramp (start + stepSize, stepSize)),
          stepAll ((uint32_t) Lanes::count * stepSize),
          first (start + stepSize),
          step (stepSize)
    {
    }

    /** The next group's phases, and their table indices into index. */
    forcedinline Int next (uint32_t* index) noexcept
    {
        for (int k = 0; k < Lanes::count; ++k)
            index[k] = (first + (uint32_t) k * step) >> tableFractionBits;
        first += (uint32_t) Lanes::count * step;
        const auto current = phases;
        phases = phases + stepAll;
        return current;
    }
};

/** Both levels of a group's samples, mixed and interpolated. Two rows at a time become the mixed
    level's point and step for two samples; where the lanes have more than one quarter, rows k
    and k + 4 share a register, so that the shuffles within each quarter leave the samples in
    order. */
template <typename Lanes>
forcedinline Lanes readTableRows (const float* rows, const uint32_t* index, Lanes mix, Lanes t) noexcept
{
    const auto rowsAt = [rows, index] (int k) { return Lanes::fromQuarters ([=] (int q) { return rows + 4 * index[k + 4 * q]; }); };
    const auto mixed = [mix] (Lanes a, Lanes b) { return mulAdd (mix, highPairs (a, b), lowPairs (a, b)); };
    const auto pairs01 = mixed (rowsAt (0), rowsAt (1));
    const auto pairs23 = mixed (rowsAt (2), rowsAt (3));
    return mulAdd (t, oddLanes (pairs01, pairs23), evenLanes (pairs01, pairs23));
}

template <typename Lanes>
forcedinline Lanes readTablePhase (const TableVoice& voice, TablePhaseRun<Lanes>& run) noexcept
{
    using Int = typename Lanes::Int;
    uint32_t index[Lanes::count];
    const auto phase = run.next (index);
    const auto fraction = (phase & Int ((1u << tableFractionBits) - 1)).toFloat() * Lanes (1.0f / (float) (1 << tableFractionBits));
    return readTableRows (voice.rows, index, Lanes (voice.mix), fraction);
}

/** Writes value * gain, or adds it to what out holds. */
template <typename Lanes>
forcedinline void storeOrAddTableLanes (float* out, Lanes value, Lanes gain, bool first) noexcept
{
    Lanes::store (out, first ? value * gain : mulAdd (value, gain, Lanes::load (out)));
}

// Both kinds of voice are forced inline into the loop over the voices, which then keeps its
// constants in registers from one voice to the next.
template <typename Lanes>
forcedinline void addSpreadTableVoice (const TableVoice& voice, float* left, float* right, int groups, bool first) noexcept
{
    TablePhaseRun<Lanes> mid (voice.start[0], voice.step[0]), low (voice.start[1], voice.step[1]),
        high (voice.start[2], voice.step[2]);
    const Lanes gainLeft (voice.gainLeft), gainRight (voice.gainRight);
    const Lanes near (0.9f), far (0.3f);

    for (int g = 0; g < groups; ++g)
    {
        const auto m = readTablePhase (voice, mid);
        const auto l = readTablePhase (voice, low);
        const auto h = readTablePhase (voice, high);
        const auto wetLeft = mulAdd (far, h, mulAdd (near, l, m));
        const auto wetRight = mulAdd (near, h, mulAdd (far, l, m));
        storeOrAddTableLanes<Lanes> (left + Lanes::count * g, wetLeft, gainLeft, first);
        storeOrAddTableLanes<Lanes> (right + Lanes::count * g, wetRight, gainRight, first);
    }
}

template <typename Lanes>
forcedinline void addCycleTableVoice (const TableVoice& voice, float* left, float* right, int groups, bool first) noexcept
{
    TablePhaseRun<Lanes> run (voice.start[0], voice.step[0]);
    const Lanes gainLeft (voice.gainLeft), gainRight (voice.gainRight);

    for (int g = 0; g < groups; ++g)
    {
        const auto reading = readTablePhase (voice, run);
        storeOrAddTableLanes<Lanes> (left + Lanes::count * g, reading, gainLeft, first);
        storeOrAddTableLanes<Lanes> (right + Lanes::count * g, reading, gainRight, first);
    }
}

template <typename Lanes>
void addTableVoices (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                     float* left, float* right, int count) noexcept
{
    static_assert (Lanes::count <= widestTableGroup);
    const auto groups = (count + Lanes::count - 1) / Lanes::count;

    for (int v = 0; v < numVoices; ++v)
    {
        const auto first = firstWrites && v == 0;
        if (phases == maxTablePhases)
            addSpreadTableVoice<Lanes> (voices[v], left, right, groups, first);
        else
            addCycleTableVoice<Lanes> (voices[v], left, right, groups, first);
    }
}

} // namespace halvane
