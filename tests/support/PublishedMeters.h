#pragma once

#include "engine/processor/HalvaneProcessor.h"

// The values the audio thread publishes for the editor, written by a test as a block would leave
// them: the held-voice count, each layer's meter and the filter drift.
namespace testsupport
{
inline halvane::BlockRenderer& publishedMeters (halvane::HalvaneProcessor& processor)
{
    // The renderer is the processor's own member; the processor hands it out read-only because
    // nothing but the audio thread may write it, which in a test is the test itself.
    return const_cast<halvane::BlockRenderer&> (processor.voiceRenderer());
}

inline void publishLayer (halvane::HalvaneProcessor& processor, int layer, float pan, float pitch, float level,
                          float wobble = 1.0f)
{
    auto& meter = publishedMeters (processor).meters[(size_t) layer];
    meter.livePan = pan;
    meter.pitchDrift = pitch;
    meter.level = level;
    meter.levelWobble = wobble;
}
} // namespace testsupport
