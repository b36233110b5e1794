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
#include <optional>

namespace halvane
{
namespace
{
const char* const renderStopped = "Render stopped";

/** The longest a client's end waits for its running job. A job sees a stop within a chunk of
    decoding, a pass of analysis over a minute of audio or a slice of a render, all well under
    this even in a sanitizer build; only a decoder stuck inside one call could take longer, and
    then the host should not hang on it: the job goes on alone, touching nothing of the client's
    and posting nothing, and the pool waits for it at module unload. */
constexpr int stopTimeoutMs = 2000;

constexpr int noLayer = -1;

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

/** A job of the loader pool that knows whose it is and for which layer. */
class LoaderJob final : public juce::ThreadPoolJob
{
public:
    LoaderJob (const LoaderClient& owner, int jobLayer, std::function<void()> jobWork)
        : juce::ThreadPoolJob ("loader"), client (&owner), layer (jobLayer), work (std::move (jobWork))
    {
    }

    JobStatus runJob() override
    {
        // The loader thread has no flush-to-zero of its own; analysis and renders need it.
        const juce::ScopedNoDenormals noDenormals;
        work();
        return jobHasFinished;
    }

    const LoaderClient* const client;
    const int layer;

private:
    const std::function<void()> work;
};

/** A client's jobs: all of them, or those of one layer. */
struct JobsOf final : juce::ThreadPool::JobSelector
{
    JobsOf (const LoaderClient& owner, std::optional<int> onlyLayer) : client (&owner), layer (onlyLayer) {}

    bool isJobSuitable (juce::ThreadPoolJob* job) override
    {
        const auto* loaderJob = dynamic_cast<const LoaderJob*> (job);
        return loaderJob != nullptr && loaderJob->client == client && (! layer || loaderJob->layer == *layer);
    }

    const LoaderClient* const client;
    const std::optional<int> layer;
};

/** A load's work, run so that its result comes back as the completed request, unless the job
    was stopped: then nobody wants it. */
std::function<void()> answering (LoadRequest request, std::function<LoadResult()> load)
{
    return [request = std::move (request), load = std::move (load)]() mutable
    {
        auto result = guarded (load);
        if (ambient::currentJobShouldStop())
            return;
        request.source = std::move (result.source);
        request.error = std::move (result.error);
        juce::MessageManager::callAsync ([request = std::move (request)] { request.deliver(); });
    };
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
    auto data = decodeAudioFile (path, result.error, ambient::currentJobShouldStop);
    const auto name = data != nullptr ? data->name : juce::String();
    result.source = analyseSource (std::move (data), name, path, isTexture, result.error, -1,
                                   ambient::currentJobShouldStop);
    if (ambient::currentJobShouldStop())
        return { nullptr, loadFailure::stopped };

    // Looked at again: the file may have gone while it was decoded. The source, if any, decides.
    if (! ambient::existingFileAt (path))
        result.error = loadFailure::notFound;
    return result;
}

LoadResult loadFrozenSource (int recipe, bool isTexture)
{
    const auto r = std::clamp (recipe, 0, frozenCount - 1);
    const auto* bank = frozenBank (ambient::currentJobShouldStop);
    if (bank == nullptr)
        return { nullptr, renderStopped };

    LoadResult result;
    result.source = analyseSource ((*bank)[(size_t) r], frozenName (r), {}, isTexture, result.error, r,
                                   ambient::currentJobShouldStop);
    if (ambient::currentJobShouldStop())
        return { nullptr, renderStopped };
    return result;
}

void loadHere (LoadRequest request, int recipe, bool isTexture)
{
    if (recipe >= 0)
        request.path = {};
    auto result = guarded ([&request, recipe, isTexture]
    {
        return recipe >= 0 ? loadFrozenSource (recipe, isTexture) : loadFileSource (request.path, isTexture);
    });
    request.source = std::move (result.source);
    request.error = std::move (result.error);
    request.deliver();
}

LoaderClient::LoaderClient()
{
    // Made before the pool where possible: statics die in the reverse order of their making. The
    // bank's render reads the recipes; the bank itself is made by that render, but a job holds
    // its own share of the render it reads.
    formatManager();
    frozenRecipes();
    ambient::loaderPool();
}

LoaderClient::~LoaderClient()
{
    JobsOf mine (*this, std::nullopt);
    ambient::loaderPool().removeAllJobs (true, stopTimeoutMs, &mine);
}

void LoaderClient::submitFileJob (LoadRequest request, bool isTexture)
{
    const auto layer = request.layer;
    auto path = request.path;
    submit (layer, answering (std::move (request), [path, isTexture] { return loadFileSource (path, isTexture); }));
}

void LoaderClient::submitFrozenJob (LoadRequest request, int recipe, bool isTexture)
{
    const auto layer = request.layer;
    request.path = {};
    submit (layer, answering (std::move (request), [recipe, isTexture] { return loadFrozenSource (recipe, isTexture); }));
}

void LoaderClient::submitBankRender()
{
    submit (noLayer, [] { frozenBank (ambient::currentJobShouldStop); });
}

void LoaderClient::stopJobs (int layer)
{
    JobsOf layerJobs (*this, layer);
    ambient::loaderPool().removeAllJobs (true, 0, &layerJobs);
}

void LoaderClient::submit (int layer, std::function<void()> work)
{
    ambient::loaderPool().addJob (new LoaderJob (*this, layer, std::move (work)), true);
}

} // namespace halvane
