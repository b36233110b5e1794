/*
 * Assigns voices to notes. take first cuts the oldest held voices until the new note fits, then
 * picks an idle voice or steals the oldest one, copying the stolen voice into a free fading slot
 * so it finishes its fade there. Serials from serialCounter order voices by age, and a fading copy
 * keeps its source's serial. Note-offs, the pedal and releaseAll change only key and release
 * state.
 */
#include "engine/voice/VoicePool.h"

namespace halvane
{

namespace
{
    /** The voices' seeds: a fixed linear congruential sequence. */
    uint32_t voiceSeed (uint32_t& sequence) noexcept
    {
        const auto seed = sequence;
        sequence = sequence * 1664525u + 1013904223u;
        // A zero seed becomes 1, so no voice is seeded with zero; the sequence advances either
        // way.
        return seed == 0 ? 1u : seed;
    }
}

VoicePool::VoicePool() noexcept
{
    uint32_t sequence = 625341585u;
    for (auto& v : voices)
        v.seed = voiceSeed (sequence);
}

void VoicePool::prepare (double sampleRate)
{
    for (auto& v : voices)
    {
        v.prepare (sampleRate);
        v.hardCut();
    }
}

void VoicePool::reset() noexcept
{
    // The pedal stays as its last event set it: the foot on it has not moved, and a host that
    // lifts it on a stop sends the controller itself.
    for (auto& v : voices)
    {
        v.hardCut();
        v.keyDown = false;
        v.cutting = false;
    }
}

//==============================================================================
VoicePool::Taken VoicePool::take (int polyphony, float sampleRate) noexcept
{
    makeRoom (polyphony, sampleRate);
    const auto taken = chooseVoice (sampleRate);
    serials[(size_t) taken.slot] = ++serialCounter;
    return taken;
}

void VoicePool::makeRoom (int polyphony, float sampleRate) noexcept
{
    // Each pass cuts one held voice and counts one fewer. With polyphony 4 and 5 held, it cuts
    // twice (5, 4, then 3 held), leaving room for the new note.
    for (auto held = countHeld(); held >= polyphony; --held)
    {
        int oldest = -1;
        for (int i = 0; i < numSlots; ++i)
            if (voices[(size_t) i].isHeld() && (oldest < 0 || serials[(size_t) i] < serials[(size_t) oldest]))
                oldest = i;

        if (oldest < 0)
            return;

        voices[(size_t) oldest].cut (sampleRate);
    }
}

VoicePool::Taken VoicePool::chooseVoice (float sampleRate) noexcept
{
    // Only the first numVoices slots are offered to a note; the slots past them receive only
    // fading copies.
    for (int i = 0; i < numVoices; ++i)
        if (voices[(size_t) i].isIdle())
            return { i, -1 };

    // Every voice is busy, so the one with the lowest serial is stolen; its sound is copied out
    // before the hard cut silences it.
    int oldest = 0;
    for (int i = 1; i < numVoices; ++i)
        if (serials[(size_t) i] < serials[(size_t) oldest])
            oldest = i;

    const auto fadedTo = fadeElsewhere (oldest, sampleRate);
    voices[(size_t) oldest].hardCut();
    return { oldest, fadedTo };
}

int VoicePool::fadeElsewhere (int slot, float sampleRate) noexcept
{
    for (auto other = numVoices; other < numSlots; ++other)
    {
        auto& fading = voices[(size_t) other];
        if (! fading.isIdle())
            continue;

        fading = voices[(size_t) slot];
        markSounding (other);
        serials[(size_t) other] = serials[(size_t) slot];
        // A voice already being cut keeps its running fade instead of starting a new one.
        if (! fading.cutting)
            fading.cut (sampleRate);
        return other;
    }

    return -1;
}

//==============================================================================
void VoicePool::noteOff (int note) noexcept
{
    for (auto& v : voices)
    {
        if (v.isHeld() && v.note == note && v.keyDown)
        {
            v.keyDown = false;
            if (! pedal)
                v.release();
        }
    }
}

void VoicePool::setPedal (bool down) noexcept
{
    pedal = down;
    if (down)
        return;

    for (auto& v : voices)
        if (! v.isIdle() && ! v.keyDown)
            v.release();
}

void VoicePool::releaseAll() noexcept
{
    for (auto& v : voices)
    {
        v.keyDown = false;
        v.release();
    }
}

} // namespace halvane
