#pragma once

#include "engine/voice/Voice.h"

#include <array>
#include <atomic>

namespace halvane
{

/** The VARY ranges as the voices see them: whether any parameter carries one, a parameter's
    value moved by a voice's own offsets within its range, and fresh offsets for a note. The
    processor keeps the ranges (the user sets them on the message thread) and provides this, so
    that the block renderer needs nothing else of it.

    Everything here is called on the audio thread: it takes no lock, allocates nothing and
    throws nothing. */
class VaryRanges
{
public:
    /** One offset per parameter that may carry a range, as a voice keeps them. */
    using Offsets = std::array<float, Voice::maxVaryOffsets>;

    virtual ~VaryRanges() = default;

    /** Whether any parameter carries a range. Inline: the render loop asks it for every voice
        with offsets of its own, in every sub-block. */
    bool active() const noexcept { return activeCount.load (std::memory_order_relaxed) >= 1; }

    /** The value of the parameter whose value cell this is, moved by the given offsets instead
        of the block's. */
    virtual float variedValue (const float* cell, const Offsets& offsets) const noexcept = 0;

    /** Draws a note's own offsets into offsets and shows them on the knobs. */
    virtual void drawOffsets (Offsets& offsets) noexcept = 0;

protected:
    /** count: how many parameters carry a range, kept up to date by the owner of the ranges. */
    explicit VaryRanges (const std::atomic<int>& count) noexcept : activeCount (count) {}

private:
    const std::atomic<int>& activeCount;
};

} // namespace halvane
