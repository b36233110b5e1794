#pragma once

#include <juce_core/juce_core.h>

namespace ambient
{

/** The single background thread shared by every processor instance of the
    module, on which all decoding and rendering jobs run one at a time in the
    order submitted. Created on first use; at module unload its destructor
    asks running jobs to stop and waits up to 5000 ms.

    Any function-local static a job uses must have been created before the
    pool (statics die in reverse order of creation), or it can be destroyed
    under a job that is still running when the module unloads. */
juce::ThreadPool& loaderPool();

/** True inside a job of the loader pool (or of any JUCE pool) that has been
    asked to stop: removed from its pool, or its pool destroyed. False on any
    other thread. Long work in a job asks it now and then and gives up. */
bool currentJobShouldStop();

} // namespace ambient
