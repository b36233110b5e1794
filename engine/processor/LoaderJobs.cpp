#include "engine/processor/LoaderJobs.h"

#include "engine/sources/AudioFileDecoder.h"
#include "engine/sources/FrozenSources.h"
#include "engine/processor/HalvaneProcessor.h"
#include "engine/sources/SourceAnalysis.h"
#include "framework/LoaderPool.h"
#include "framework/SampleFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace halvane
{
namespace
{
const char* const renderStopped = "Render stopped";

/** As long as the pool itself waits for a job at module unload. */
constexpr int drainTimeoutMs = 5000;

/** Runs a job's work so that nothing escapes the loader thread: a failed allocation for a
    huge file is an unreadable file, not a crash of the host. */
LoadResult guarded (const std::function<LoadResult()>& work)
{
    try
    {
        return work();
    }
    catch (...)
    {
        return { nullptr, loadFailure::unreadable };
    }
}

void submit (LoadRequest request, std::function<LoadResult()> work)
{
    ambient::loaderPool().addJob ([request = std::move (request), work = std::move (work)]() mutable
    {
        // The loader thread has no flush-to-zero of its own; analysis and renders need it.
        const juce::ScopedNoDenormals noDenormals;
        auto result = guarded (work);
        request.source = std::move (result.source);
        request.error = std::move (result.error);
        juce::MessageManager::callAsync ([request = std::move (request)] { request.deliver(); });
    });
}

struct Clients
{
    std::mutex lock;
    int count = 0;
};

Clients& clients()
{
    static Clients instance;
    return instance;
}
} // namespace

void LoadRequest::deliver() const
{
    const auto flag = alive.lock();
    if (flag != nullptr && flag->load())
        processor->finishLoad (layer, serial, source, error, path);
}

LoadResult loadFileSource (const juce::String& path, bool isTexture)
{
    LoadResult result;
    auto data = decodeAudioFile (path, result.error);
    const auto name = data != nullptr ? data->name : juce::String();
    result.source = analyseSource (std::move (data), name, path, isTexture, result.error, -1);

    // Looked at again: the file may have gone while it was decoded. The source, if any, decides.
    if (! ambient::existingFileAt (path))
        result.error = loadFailure::notFound;
    return result;
}

LoadResult loadFrozenSource (int recipe, bool isTexture)
{
    const auto r = std::clamp (recipe, 0, frozenCount - 1);
    const auto* bank = frozenBank();
    if (bank == nullptr)
        return { nullptr, renderStopped };

    LoadResult result;
    result.source = analyseSource ((*bank)[(size_t) r], frozenName (r), {}, isTexture, result.error, r);
    return result;
}

void submitFileJob (LoadRequest request, bool isTexture)
{
    auto path = request.path;
    submit (std::move (request), [path, isTexture] { return loadFileSource (path, isTexture); });
}

void submitFrozenJob (LoadRequest request, int recipe, bool isTexture)
{
    request.path = {};
    submit (std::move (request), [recipe, isTexture] { return loadFrozenSource (recipe, isTexture); });
}

void submitBankRender()
{
    ambient::loaderPool().addJob ([]
    {
        const juce::ScopedNoDenormals noDenormals;
        frozenBank();
    });
}

LoaderClient::LoaderClient()
{
    const std::lock_guard<std::mutex> guard (clients().lock);
    ++clients().count;
    // Made before the pool where possible: statics die in the reverse order of their making.
    formatManager();
    ambient::loaderPool();
}

LoaderClient::~LoaderClient()
{
    const std::lock_guard<std::mutex> guard (clients().lock);
    if (--clients().count == 0)
        ambient::loaderPool().removeAllJobs (true, drainTimeoutMs);
}

} // namespace halvane
