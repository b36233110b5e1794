#pragma once

#include "engine/voice/Voice.h"

#include <array>
#include <cstdint>

namespace halvane
{

/** The twenty voices, the slots beside them where a voice taken from its note fades out, and
    which of them plays what. A note-on first cuts the oldest held voices (8 ms fades) until the
    new note keeps within the polyphony, then takes the first idle voice, or else the oldest of
    all twenty; rather than silencing what that one was playing at once (a click), it lets it
    finish its 8 ms fade in a fading slot of its own. Only when every fading slot is busy too
    does a hard cut remain. Note-offs and the sustain pedal release the voices; a voice counts as
    held while it sounds and is not being cut, releasing or not.

    Each slot keeps the serial of its voice's note-on, which orders them by age, and a mark while
    its voice may sound, so that the scans over the slots pass the idle ones by without touching
    their voices, which lie cold in memory.

    Everything but construction and prepare() runs on the audio thread and allocates nothing. */
class VoicePool
{
public:
    static constexpr int numVoices = 20;
    /** Slots past the twenty voices, where a voice taken by a note-on fades out. */
    static constexpr int numFadingSlots = numVoices;
    static constexpr int numSlots = numVoices + numFadingSlots;

    /** Gives every voice its seed from a fixed sequence, so that every new instance sounds alike. */
    VoicePool() noexcept;

    /** Prepares every voice for the sample rate and silences it. */
    void prepare (double sampleRate);

    /** Silences every voice and lets go of its key; the pedal stays. */
    void reset() noexcept;

    /** The slot of a note-on's voice, and the fading slot where what it played goes on fading
        out (-1 for none). */
    struct Taken
    {
        int slot;
        int fadedTo;
    };

    /** Makes room for a new note within polyphony held voices and takes a voice for it, with the
        next serial; the caller starts the voice and then marks it sounding. sampleRate times the
        cuts' fades. */
    Taken take (int polyphony, float sampleRate) noexcept;

    /** Marks a slot whose voice has started, for the scans. */
    void markSounding (int slot) noexcept { mayBeSounding |= uint64_t { 1 } << slot; }

    /** Lets go of the key of every held voice playing note, and releases it unless the pedal is down. */
    void noteOff (int note) noexcept;

    /** Lifting the pedal releases every sounding voice whose key is up. */
    void setPedal (bool down) noexcept;

    /** Lets go of every key and releases every voice, whatever the pedal. */
    void releaseAll() noexcept;

    // Inline, as the renderer asks them every block.
    bool anySounding() const noexcept
    {
        auto sounding = false;
        forEachMarked ([this, &sounding] (int i) { sounding = sounding || ! voices[(size_t) i].isIdle(); });
        return sounding;
    }

    int countHeld() const noexcept
    {
        int held = 0;
        forEachMarked ([this, &held] (int i) { held += voices[(size_t) i].isHeld() ? 1 : 0; });
        return held;
    }

    /** The slot of the held voice with the latest note-on, or -1 when none is held. */
    int newestHeld() const noexcept
    {
        int newest = -1;
        forEachMarked ([this, &newest] (int i)
                       {
                           if (voices[(size_t) i].isHeld() && (newest < 0 || serials[(size_t) i] > serials[(size_t) newest]))
                               newest = i;
                       });
        return newest;
    }

    /** Calls visit (slot) for each slot whose voice sounds, in the order of the slots, and drops
        the marks of the ones it finds idle. Inline: the render loop goes through it every
        sub-block. */
    template <typename Visit>
    void forEachSounding (Visit&& visit) noexcept
    {
        for (auto bits = mayBeSounding; bits != 0; bits &= bits - 1)
        {
            const auto slot = lowestBit (bits);
            if (voices[(size_t) slot].isIdle())
            {
                mayBeSounding &= ~(uint64_t { 1 } << slot);
                continue;
            }

            visit (slot);
        }
    }

    Voice& operator[] (int slot) noexcept { return voices[(size_t) slot]; }
    const Voice& operator[] (int slot) const noexcept { return voices[(size_t) slot]; }
    auto begin() noexcept { return voices.begin(); }
    auto end() noexcept { return voices.end(); }

    uint64_t serial (int slot) const noexcept { return serials[(size_t) slot]; }
    bool pedalDown() const noexcept { return pedal; }

private:
    /** The index of the lowest set bit of bits, which is not 0. */
    static int lowestBit (uint64_t bits) noexcept { return __builtin_ctzll (bits); }

    /** Calls visit (slot) for each marked slot, in the order of the slots. */
    template <typename Visit>
    void forEachMarked (Visit&& visit) const noexcept
    {
        for (auto bits = mayBeSounding; bits != 0; bits &= bits - 1)
            visit (lowestBit (bits));
    }

    void makeRoom (int polyphony, float sampleRate) noexcept;
    Taken chooseVoice (float sampleRate) noexcept;
    int fadeElsewhere (int slot, float sampleRate) noexcept;

    std::array<Voice, numSlots> voices;
    std::array<uint64_t, numSlots> serials {};
    // A bit for each slot that may sound: set wherever a voice starts or moves in, cleared once a
    // scan finds it idle.
    uint64_t mayBeSounding = 0;
    static_assert (numSlots <= 64, "a bit for each slot");
    uint64_t serialCounter = 0;
    bool pedal = false;
};

} // namespace halvane
