#pragma once

#include "engine/sources/LoadedSource.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace halvane
{

class HalvaneProcessor;

/** What a loader job makes: a playable source, or null and the reason. */
struct LoadResult
{
    std::shared_ptr<LoadedSource> source;
    /** Empty on success; may be set beside a source (a file deleted after it was decoded). */
    juce::String error;
};

/** A loader job's result on its way back to the message thread, with what identifies the
    request it answers. The job never dereferences processor; deliver() does, and only while
    alive still reads true. */
struct LoadRequest
{
    HalvaneProcessor* processor = nullptr;
    std::weak_ptr<const std::atomic<bool>> alive;
    std::shared_ptr<LoadedSource> source;
    juce::String error;
    int layer = 0;
    int serial = 0;
    /** The file's full path; empty for a frozen render. */
    juce::String path;

    /** Message thread: hands the result to the processor unless it has gone. */
    void deliver() const;
};

/** Decodes at most the first 60 s of an audio file and analyses it. Failures, in the order
    tested: "File not found", "Unsupported or unreadable file", "File is empty", "File too
    short". Never throws. Loader thread. */
LoadResult loadFileSource (const juce::String& path, bool isTexture);

/** Analyses the render of a recipe (clamped to the table) from the frozen bank, rendering the
    bank first if nobody has. Loader thread. */
LoadResult loadFrozenSource (int recipe, bool isTexture);

/** Queues loadFileSource for request.path on the loader thread; its result comes back to the
    message thread as the completed request. */
void submitFileJob (LoadRequest request, bool isTexture);

/** The same for a frozen recipe. */
void submitFrozenJob (LoadRequest request, int recipe, bool isTexture);

/** Queues the frozen bank's one render, so that later frozen requests find it ready. */
void submitBankRender();

/** Held by each processor: keeps the loader jobs inside the lifetime of the processors that
    start them. When the last client goes, running jobs are asked to stop (the bank render
    stops at once) and waited for, and queued ones are dropped, so that no job still runs when
    the module unloads and destroys the statics the jobs use (the format manager, the bank),
    which were created after the pool. */
class LoaderClient
{
public:
    LoaderClient();
    ~LoaderClient();

    LoaderClient (const LoaderClient&) = delete;
    LoaderClient& operator= (const LoaderClient&) = delete;
};

} // namespace halvane
