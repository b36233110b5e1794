#include "framework/LoaderPool.h"

namespace ambient
{

juce::ThreadPool& loaderPool()
{
    // One thread, not one per core: decoding and rendering never compete with
    // the host's audio threads for more than one core, and jobs of every
    // instance run strictly one after another. JUCE 7 names its pool threads
    // "Pool"; it offers no way to give them the loader's own name.
    static juce::ThreadPool pool (1);
    return pool;
}

bool currentJobShouldStop()
{
    const auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
    return job != nullptr && job->shouldExit();
}

} // namespace ambient
