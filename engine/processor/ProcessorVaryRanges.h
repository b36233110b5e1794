#pragma once

#include "engine/voice/VaryRanges.h"
#include "framework/BaseProcessor.h"

#include <type_traits>

namespace halvane
{

/** The VARY ranges of a framework processor, handed to the block renderer: the processor's
    cells and offsets, drawn with its own random state. It must outlive the renderer. Audio
    thread, as VaryRanges says. */
class ProcessorVaryRanges final : public VaryRanges
{
public:
    explicit ProcessorVaryRanges (ambient::BaseProcessor& owner) noexcept
        : VaryRanges (owner.vary.activeCount), processor (owner)
    {
    }

    float variedValue (const float* cell, const Offsets& offsets) const noexcept override
    {
        return processor.getVariedValue (cell, offsets);
    }

    void drawOffsets (Offsets& offsets) noexcept override
    {
        auto& vary = processor.vary;
        vary.reroll (offsets, vary.rngState);
        for (size_t i = 0; i < offsets.size(); ++i)
            vary.shown[i].store (offsets[i], std::memory_order_relaxed);
    }

private:
    static_assert (std::is_same_v<Offsets, ambient::BaseProcessor::Offsets>, "a voice keeps an offset for every VARY index");

    ambient::BaseProcessor& processor;
};

} // namespace halvane
