#pragma once

#include <atomic>

namespace halvane
{

struct LoadedSource;

/** The lock-free meeting point of one layer's source: the message thread publishes what the
    layer should play, the audio thread reports the loaded source it plays now, so that a
    replaced source is freed only once the audio thread has let go of it. */
struct SourceHandOver
{
    /** The installed loaded source, or null after it was retired. Stored before requestedIndex. */
    std::atomic<const LoadedSource*> audioSource { nullptr };
    /** >= 0 plays that built-in number; loadedSource plays audioSource; emptySource is silence. */
    std::atomic<int> requestedIndex { 0 };
    /** Written only by the audio thread. */
    std::atomic<const LoadedSource*> sourceInUse { nullptr };

    static constexpr int loadedSource = -1;
    static constexpr int emptySource = -3;
};

} // namespace halvane
