#pragma once

#include "engine/sources/LoadedSource.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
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

/** A load's result on its way back to the processor (from a loader job through the message
    thread, or from loadHere), with what identifies the request it answers. The load never
    dereferences processor; deliver() does, and only while alive still reads true. */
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

    /** Hands the result to the processor unless it has gone: on the message thread, or on the
        thread that ran the load itself (loadHere). */
    void deliver() const;
};

/** Decodes at most the first 60 s of an audio file and analyses it. Failures, in the order
    tested: "File not found", "Unsupported or unreadable file", "File is empty", "File too
    short". Inside a loader job that is asked to stop, gives up within a chunk of decoding or a
    pass of analysis and returns no source and "Loading stopped". Never throws. The loader
    thread, or a host's through loadHere. */
LoadResult loadFileSource (const juce::String& path, bool isTexture);

/** Analyses the render of a recipe (clamped to the table) from the frozen bank, rendering the
    bank first if nobody has (or waiting for whoever renders it). The loader thread, or a host's
    through loadHere. */
LoadResult loadFrozenSource (int recipe, bool isTexture);

/** Runs on the calling thread the load that a request's job would run on the loader thread (the
    frozen recipe when recipe >= 0, else the request's file) and delivers its result there and
    then: for a host's call that must find the layer's source installed or failed when it returns.
    Never throws. Any thread but the audio thread. */
void loadHere (LoadRequest request, int recipe, bool isTexture);

/** Held by each processor: the loader jobs it starts are its own. A job asked to stop gives up
    within a chunk of decoding or rendering and posts no result, since whoever stopped it no
    longer wants one. When the client goes it stops every job of its own, dropping those still
    queued, and waits for the running one to end: no job outlives its processor, so none still
    runs when the module unloads and destroys the statics the jobs use (the format manager, the
    bank), which were created after the pool. Jobs of other clients go on untouched. Message
    thread or a host thread, as the processor's own calls. */
class LoaderClient
{
public:
    LoaderClient();
    ~LoaderClient();

    /** Queues loadFileSource for request.path on the loader thread; its result comes back to the
        message thread as the completed request. */
    void submitFileJob (LoadRequest request, bool isTexture);

    /** The same for a frozen recipe. */
    void submitFrozenJob (LoadRequest request, int recipe, bool isTexture);

    /** Queues the frozen bank's one render, so that later frozen requests find it ready. */
    void submitBankRender();

    /** Stops this client's jobs for a layer, whose results a newer request has made stale: a
        queued one never runs, a running one gives up soon. Returns at once. */
    void stopJobs (int layer);

    LoaderClient (const LoaderClient&) = delete;
    LoaderClient& operator= (const LoaderClient&) = delete;

private:
    void submit (int layer, std::function<void()> work);
};

} // namespace halvane
