/*
 * Counts what the plug-in does on the audio thread by redirecting the virtual table pointer of one
 * hosted instance's IAudioProcessor interface. A copy of the original table is made once, with its
 * setupProcessing and process entries replaced by countedSetup and countedProcess. These forward
 * to the saved originals inside counted, which adds calls, exceptions, allocations and locks to
 * thread-local tallies. countedProcess also wraps the event lists and parameter-change objects
 * handed in, so work done by the host's own objects is subtracted. The probe's destructor restores
 * the table pointer, and the take functions read and reset the calling thread's tallies.
 */
#include "tests/e2e/ConformanceProbe.h"

#include "tests/support/AllocationCounter.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <array>
#include <mutex>

namespace conformance
{
namespace
{
using Steinberg::tresult;
using Steinberg::Vst::IAudioProcessor;
using Steinberg::Vst::ProcessData;
using Steinberg::Vst::ProcessSetup;
using Entry = void*;

// The Itanium C++ ABI lays out the interface's table as offset-to-top and type info ahead of the
// address point, then FUnknown's three entries, then IAudioProcessor's eight in declaration order.
constexpr int prefixEntries = 2;
// The indices count from the address point: setupProcessing is IAudioProcessor's fifth method
// after FUnknown's three, and process is its seventh.
constexpr int interfaceEntries = 11;
constexpr int setupProcessingEntry = 7;
constexpr int processEntry = 9;

using ProcessFunction = tresult (*) (IAudioProcessor*, ProcessData&);
using SetupFunction = tresult (*) (IAudioProcessor*, ProcessSetup&);

// Each thread has its own tallies, so one thread's process calls never mix with another's, and the
// take functions read only the caller's.
thread_local CallTally processTally, setupTally;

// Holds two prefix words and then eleven entries copied from the first instance's table; an
// attached object is pointed at index prefixEntries, its address point.
std::array<Entry, prefixEntries + interfaceEntries> shimTable {};
// Set once by prepareShimTable; a later instance is attached only if its table pointer equals this
// same address point.
const Entry* originalAddressPoint = nullptr;
ProcessFunction originalProcess = nullptr;
SetupFunction originalSetup = nullptr;
// Guards the one-time fill of the shim table and the saved originals when several sessions attach
// from different threads.
std::mutex tableMutex;

// The first pointer-sized word of a polymorphic object holds its table's address point; it is
// returned by reference so the caller can swap it.
Entry*& tableOf (void* object) noexcept
{
    return *static_cast<Entry**> (object);
}

// What the host's own objects do when the plug-in calls back into them (the event list and the
// parameter queues of JUCE's hosting code take locks of their own) is not the plug-in's doing.
thread_local CallTally hostCallbacks;

// Adds a host-side call's allocations and locks to hostCallbacks, so that counted can subtract
// them from a shim's total when the call happens inside one.
template <typename Call>
auto asHost (Call&& call)
{
    testsupport::AllocationCounter counter;
    auto result = call();
    hostCallbacks.allocations += counter.allocations();
    hostCallbacks.locks += counter.locks();
    return result;
}

// The host objects handed to the plug-in live on the stack of one process call; reference
// counting has nothing to manage.
#define CONFORMANCE_UNCOUNTED_COM                                                                    \
    tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override                  \
    {                                                                                                \
        *obj = nullptr;                                                                              \
        return Steinberg::kNoInterface;                                                              \
    }                                                                                                \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                     \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

// The SDK's interfaces are COM-style: released by reference count, never deleted through a base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class HostQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    CONFORMANCE_UNCOUNTED_COM

    IParamValueQueue* wrap (IParamValueQueue* original) noexcept
    {
        // Returns null for a null original so the plug-in sees no object where the host gave none;
        // the same wrapper is reused every block, pointing at whatever the host passed this time.
        queue = original;
        return original != nullptr ? this : nullptr;
    }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return asHost ([&] { return queue->getParameterId(); }); }
    Steinberg::int32 PLUGIN_API getPointCount() override { return asHost ([&] { return queue->getPointCount(); }); }
    tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset, Steinberg::Vst::ParamValue& value) override
    {
        return asHost ([&] { return queue->getPoint (index, offset, value); });
    }
    tresult PLUGIN_API addPoint (Steinberg::int32 offset, Steinberg::Vst::ParamValue value, Steinberg::int32& index) override
    {
        return asHost ([&] { return queue->addPoint (offset, value, index); });
    }

private:
    IParamValueQueue* queue = nullptr;
};

class HostParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    CONFORMANCE_UNCOUNTED_COM

    IParameterChanges* wrap (IParameterChanges* original) noexcept
    {
        changes = original;
        return original != nullptr ? this : nullptr;
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return asHost ([&] { return changes->getParameterCount(); }); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        // Hands the plug-in a wrapper for the queue as well, so its calls on that queue are also
        // counted as host work.
        return queueFor (index, asHost ([&] { return changes->getParameterData (index); }));
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override
    {
        auto* original = asHost ([&] { return changes->addParameterData (id, index); });
        return queueFor (index, original);
    }

private:
    Steinberg::Vst::IParamValueQueue* queueFor (Steinberg::int32 index, Steinberg::Vst::IParamValueQueue* original) noexcept
    {
        // Indices outside the 256 wrappers, including a negative index, pass the unwrapped
        // original straight through.
        return juce::isPositiveAndBelow (index, (int) queues.size()) ? queues[(size_t) index].wrap (original) : original;
    }

    IParameterChanges* changes = nullptr;
    std::array<HostQueue, 256> queues; // more than the plug-in has parameters to automate
};

class HostEventList final : public Steinberg::Vst::IEventList
{
public:
    CONFORMANCE_UNCOUNTED_COM

    IEventList* wrap (IEventList* original) noexcept
    {
        events = original;
        return original != nullptr ? this : nullptr;
    }

    Steinberg::int32 PLUGIN_API getEventCount() override { return asHost ([&] { return events->getEventCount(); }); }
    tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        return asHost ([&] { return events->getEvent (index, e); });
    }
    tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) override { return asHost ([&] { return events->addEvent (e); }); }

private:
    IEventList* events = nullptr;
};

#pragma GCC diagnostic pop
#undef CONFORMANCE_UNCOUNTED_COM

template <typename Call>
tresult counted (CallTally& tally, Call&& call)
{
    // Takes a snapshot of the host-callback counts so only host work done during this call is
    // subtracted: 3 allocations seen in all, with 1 made by a wrapped queue, leaves 2 charged to
    // the plug-in.
    const auto hostAtStart = hostCallbacks;
    testsupport::AllocationCounter counter;
    // An exception that escapes the plug-in is counted, and the host gets kInternalError back as
    // the result.
    tresult result = Steinberg::kInternalError;
    try
    {
        result = call();
    }
    catch (...)
    {
        ++tally.exceptions;
    }
    // The call is counted whether or not it threw, so calls still matches blocks sent.
    ++tally.calls;
    tally.allocations += counter.allocations() - (hostCallbacks.allocations - hostAtStart.allocations);
    tally.locks += counter.locks() - (hostCallbacks.locks - hostAtStart.locks);
    return result;
}

tresult countedProcess (IAudioProcessor* self, ProcessData& data)
{
    // One set per thread, made before any counting, serves every block that thread sends.
    thread_local HostParameterChanges inputChanges, outputChanges;
    thread_local HostEventList inputEvents, outputEvents;

    // The plug-in receives a copy with the four host objects replaced by wrappers; the host's own
    // ProcessData is left as it was.
    auto forPlugin = data;
    forPlugin.inputParameterChanges = inputChanges.wrap (data.inputParameterChanges);
    forPlugin.outputParameterChanges = outputChanges.wrap (data.outputParameterChanges);
    forPlugin.inputEvents = inputEvents.wrap (data.inputEvents);
    forPlugin.outputEvents = outputEvents.wrap (data.outputEvents);
    return counted (processTally, [&] { return originalProcess (self, forPlugin); });
}

tresult countedSetup (IAudioProcessor* self, ProcessSetup& setup)
{
    return counted (setupTally, [&] { return originalSetup (self, setup); });
}

// Every instance of the bundle's class shares one table, so one shim table serves them all.
bool prepareShimTable (const Entry* addressPoint)
{
    const std::lock_guard<std::mutex> lock (tableMutex);
    // Only the first instance's table is copied.
    if (originalAddressPoint == nullptr)
    {
        // The two prefix words are copied as well, so offset-to-top and type info match the
        // original for anything that reads them.
        std::copy (addressPoint - prefixEntries, addressPoint + interfaceEntries, shimTable.begin());
        originalAddressPoint = addressPoint;
        originalProcess = reinterpret_cast<ProcessFunction> (addressPoint[processEntry]);
        originalSetup = reinterpret_cast<SetupFunction> (addressPoint[setupProcessingEntry]);
        shimTable[prefixEntries + processEntry] = reinterpret_cast<Entry> (&countedProcess);
        shimTable[prefixEntries + setupProcessingEntry] = reinterpret_cast<Entry> (&countedSetup);
    }
    // True only for an instance sharing the first instance's address point; an instance with any
    // other table is left unprobed.
    return originalAddressPoint == addressPoint;
}
} // namespace

// Finds the VST 3 component through JUCE's extensions visitor. If the instance is not VST 3,
// offers no IAudioProcessor, or has a different table, the probe stays detached and isAttached
// returns false.
PluginCallProbe::PluginCallProbe (juce::AudioPluginInstance& plugin)
{
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::FUnknown*> (client.getIComponentPtr());
        }
        Steinberg::FUnknown* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    auto* component = visitor.component;
    if (component == nullptr)
        return;

    IAudioProcessor* processor = nullptr;
    if (component->queryInterface (IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk || processor == nullptr)
        return;
    processor->release(); // the host keeps it alive; the probe only borrows it

    auto*& table = tableOf (processor);
    if (! prepareShimTable (table))
        return;

    object = processor;
    originalTable = table;
    // From here on, every call through this object's IAudioProcessor table reaches the shims.
    table = shimTable.data() + prefixEntries;
}

PluginCallProbe::~PluginCallProbe()
{
    // Only a probe that attached restores the table, putting back the pointer it saw at
    // construction.
    if (object != nullptr)
        tableOf (object) = static_cast<Entry*> (originalTable);
}

CallTally PluginCallProbe::takeProcessTally() noexcept
{
    // Hands back the calling thread's tally and zeroes it in one step.
    return std::exchange (processTally, {});
}

CallTally PluginCallProbe::takeSetupTally() noexcept
{
    return std::exchange (setupTally, {});
}
} // namespace conformance
