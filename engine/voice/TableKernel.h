#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The inner loops of the wave-table oscillators, written once for any lane width. Each width is
// compiled in a file of its own with the instructions it needs, and the oscillators pick the
// widest one the processor runs. Everything here is a template on the lanes, so that no function
// compiled for a wider instruction set can stand in for a narrower one at link time.
//
// A Lanes type's mulAdd (a, b, c) is a * b + c: the wide lanes fuse it into one rounding, the
// narrow ones multiply and then add, so the two widths' samples differ in their last bits.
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
    typename Lanes::Int phases;
    typename Lanes::Int stepAll;
    uint32_t first;
    uint32_t step;

    TablePhaseRun (uint32_t start, uint32_t stepSize) noexcept
        : phases (Lanes::ramp (start + stepSize, stepSize)),
          stepAll (Lanes::splat ((uint32_t) Lanes::width * stepSize)),
          first (start + stepSize),
          step (stepSize)
    {
    }

    /** The next group's phases, and their table indices into index. */
    forcedinline typename Lanes::Int next (uint32_t* index) noexcept
    {
        for (int k = 0; k < Lanes::width; ++k)
            index[k] = (first + (uint32_t) k * step) >> tableFractionBits;
        first += (uint32_t) Lanes::width * step;
        const auto current = phases;
        phases = Lanes::add (phases, stepAll);
        return current;
    }
};

template <typename Lanes>
forcedinline typename Lanes::Float readTablePhase (const TableVoice& voice, TablePhaseRun<Lanes>& run) noexcept
{
    uint32_t index[Lanes::width];
    const auto phase = run.next (index);
    return Lanes::readRows (voice.rows, index, Lanes::splat (voice.mix), Lanes::fraction (phase));
}

/** Writes value * gain, or adds it to what out holds. */
template <typename Lanes>
forcedinline void storeOrAddTableLanes (float* out, typename Lanes::Float value, typename Lanes::Float gain, bool first) noexcept
{
    Lanes::store (out, first ? Lanes::mul (value, gain) : Lanes::mulAdd (value, gain, Lanes::load (out)));
}

template <typename Lanes>
void addSpreadTableVoice (const TableVoice& voice, float* left, float* right, int groups, bool first) noexcept
{
    TablePhaseRun<Lanes> mid (voice.start[0], voice.step[0]), low (voice.start[1], voice.step[1]),
        high (voice.start[2], voice.step[2]);
    const auto gainLeft = Lanes::splat (voice.gainLeft);
    const auto gainRight = Lanes::splat (voice.gainRight);
    const auto near = Lanes::splat (0.9f), far = Lanes::splat (0.3f);

    for (int g = 0; g < groups; ++g)
    {
        const auto m = readTablePhase (voice, mid);
        const auto l = readTablePhase (voice, low);
        const auto h = readTablePhase (voice, high);
        const auto wetLeft = Lanes::mulAdd (far, h, Lanes::mulAdd (near, l, m));
        const auto wetRight = Lanes::mulAdd (near, h, Lanes::mulAdd (far, l, m));
        storeOrAddTableLanes<Lanes> (left + Lanes::width * g, wetLeft, gainLeft, first);
        storeOrAddTableLanes<Lanes> (right + Lanes::width * g, wetRight, gainRight, first);
    }
}

template <typename Lanes>
void addCycleTableVoice (const TableVoice& voice, float* left, float* right, int groups, bool first) noexcept
{
    TablePhaseRun<Lanes> run (voice.start[0], voice.step[0]);
    const auto gainLeft = Lanes::splat (voice.gainLeft);
    const auto gainRight = Lanes::splat (voice.gainRight);

    for (int g = 0; g < groups; ++g)
    {
        const auto reading = readTablePhase (voice, run);
        storeOrAddTableLanes<Lanes> (left + Lanes::width * g, reading, gainLeft, first);
        storeOrAddTableLanes<Lanes> (right + Lanes::width * g, reading, gainRight, first);
    }
}

template <typename Lanes>
void addTableVoices (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                     float* left, float* right, int count) noexcept
{
    const auto groups = (count + Lanes::width - 1) / Lanes::width;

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
