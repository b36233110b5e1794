/*
 * Hosts the VST 3 bundle as a track would, sends it blocks, and sums what each block returned into
 * an AudioRecord. The record holds block and sample counts, non-finite samples, the peak,
 * parameter changes and the probe's tally of the plug-in's own process calls. A Session creates
 * the instance and its probe and prepares it; process and play send blocks, each followed by
 * check, and takeRecord hands the record over and feeds its peak into a process-wide summary.
 * CaseScope counts a case as passed if the running test gained no failure during its lifetime, and
 * an environment registered on first use prints the per-area summary after all tests.
 */
#include "tests/e2e/ConformanceSession.h"

#include "tests/support/HostedParameters.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace conformance
{
namespace
{
// Counts the failed parts of the running test so far; outside a test it gives 0.
int failureCount()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return 0;
    const auto* result = info->result();
    int failures = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failures += result->GetTestPartResult (i).failed() ? 1 : 0;
    return failures;
}

struct AreaTally
{
    int run = 0;
    int passed = 0;
    std::vector<std::string> failed;
};

// Shared by every CaseScope and by notePeak, possibly across threads; the mutex guards areas and
// peak.
struct Summary
{
    std::mutex mutex;
    std::map<std::string, AreaTally> areas;
    float peak = 0.0f;
};

Summary& summary()
{
    static Summary instance;
    return instance;
}

// Prints what the conformance cases of this run came to, once every test has finished.
class SummaryPrinter : public ::testing::Environment
{
public:
    void TearDown() override
    {
        auto& s = summary();
        const std::lock_guard<std::mutex> lock (s.mutex);
        // Nothing is printed when no CaseScope ran, for example when a filter selected no
        // conformance case.
        if (s.areas.empty())
            return;

        AreaTally total;
        std::printf ("\nConformance summary\n%-14s %9s %7s\n", "area", "cases run", "passed");
        for (const auto& [area, tally] : s.areas)
        {
            std::printf ("%-14s %9d %7d\n", area.c_str(), tally.run, tally.passed);
            for (const auto& name : tally.failed)
                std::printf ("  failed: %s\n", name.c_str());
            total.run += tally.run;
            total.passed += tally.passed;
        }
        std::printf ("%-14s %9d %7d\nhighest peak %.3f (bound %.1f)\n\n", "total", total.run, total.passed,
                     (double) s.peak, (double) peakBound);
        std::fflush (stdout);
    }
};

// Registered by the first case that runs, once the test framework is up, rather than while the
// program's statics are still being built.
void registerSummaryPrinter()
{
    // The function-local static makes registration happen once; gtest owns the environment and
    // calls TearDown after the last test.
    [[maybe_unused]] static auto* const printer = ::testing::AddGlobalTestEnvironment (new SummaryPrinter);
}

} // namespace

//==============================================================================
Session::Session (double sampleRate, int maximumBlockSize, bool offline)
{
    // Described once, as a host's plug-in list does; every session creates from that description.
    static const auto types = testhost::describeBundle (SELVINT_VST3_BUNDLE);
    // This message stays as the failure text when describing the bundle found no plug-in types.
    juce::String error = "no plug-in in " SELVINT_VST3_BUNDLE;
    if (! types.isEmpty())
        plugin = testhost::createInstance (*types[0], sampleRate, maximumBlockSize, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return;
    }
    // The probe is attached before prepare, so the setupProcessing call that preparing causes is
    // counted.
    probe = std::make_unique<PluginCallProbe> (*plugin);
    EXPECT_TRUE (probe->isAttached()) << "the probe found no audio-processor interface";
    prepare (sampleRate, maximumBlockSize, offline);
}

Session::~Session()
{
    if (plugin != nullptr)
        plugin->releaseResources();
    // Resetting here restores the table while the instance is still alive, which the probe
    // requires.
    probe.reset();
}

void Session::prepare (double sampleRate, int maximumBlockSize, bool offline)
{
    // Not setRateAndBufferSizeDetails first: JUCE's host skips a prepare whose rate and size it
    // already holds, and the plug-in would get blocks larger than it was told of.
    plugin->setNonRealtime (offline);
    plugin->prepareToPlay (sampleRate, maximumBlockSize);
    // At least two channels, because check always reads channels 0 and 1; sizing the buffer here
    // lets process run without allocating.
    block.setSize (juce::jmax (2, plugin->getTotalNumOutputChannels()), maximumBlockSize, false, true, false);
    // Reserved up front so that copying a block's events in process does not grow the buffer
    // mid-block.
    blockMidi.ensureSize (16384);
}

void Session::process (int numSamples, const juce::MidiBuffer& midi, bool bypassed)
{
    jassert (numSamples <= block.getNumSamples() || block.getNumSamples() == 0);
    // A view over the first numSamples of the preallocated buffer, so a short or zero-length block
    // costs no allocation.
    juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), block.getNumChannels(), numSamples);
    view.clear();
    blockMidi.clear();
    // Copies every event unshifted into the session's own buffer, so whatever the plug-in does to
    // blockMidi leaves the caller's buffer intact.
    blockMidi.addEvents (midi, 0, -1, 0);

    if (bypassed)
        plugin->processBlockBypassed (view, blockMidi);
    else
        plugin->processBlock (view, blockMidi);
    check (numSamples);
}

void Session::play (const juce::MidiBuffer& sequence, int totalSamples, int blockSize)
{
    juce::MidiBuffer slice;
    slice.ensureSize ((size_t) sequence.data.size());
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, totalSamples - start);
        slice.clear();
        // Events at sequence positions in [start, start + length) move to block-relative offsets:
        // a note-off at 3072 with 256-sample blocks lands at offset 0 of the block starting at
        // 3072.
        slice.addEvents (sequence, start, length, -start);
        process (length, slice);
    }
}

void Session::check (int numSamples) noexcept
{
    // The tally is taken after every block, so each process call is charged to the session that
    // sent it.
    const auto tally = PluginCallProbe::takeProcessTally();
    record.process.calls += tally.calls;
    record.process.allocations += tally.allocations;
    record.process.locks += tally.locks;
    record.process.exceptions += tally.exceptions;
    ++record.blocks;
    record.samples += (size_t) numSamples;

    // Only the first two channels are scanned; the buffer always has at least two.
    for (int channel = 0; channel < 2; ++channel)
        for (const auto* sample = block.getReadPointer (channel), *end = sample + numSamples; sample != end; ++sample)
        {
            if (! std::isfinite (*sample))
                ++record.nonFinite;
            else
                record.peak = juce::jmax (record.peak, std::abs (*sample));
        }
}

AudioRecord Session::takeRecord() noexcept
{
    notePeak (record.peak);
    return std::exchange (record, {});
}

// Nudges the parameter found under "cutoff" by 0.01 away from the nearer end and then back,
// sending an empty block after each change, and then discards the record; that parameter must
// exist.
void Session::warmUpThread()
{
    auto* cell = parameter ("cutoff");
    const auto value = cell->getValue();
    for (const auto nudged : { value < 0.5f ? value + 0.01f : value - 0.01f, value })
    {
        automate (*cell, nudged);
        process (0);
    }
    record = {};
}

void Session::automate (juce::AudioProcessorParameter& hosted, float normalisedValue)
{
    hosted.setValue (normalisedValue);
    // Counting the change lets expectClean allow one wrapper lock for it.
    ++record.parameterChanges;
}

juce::AudioProcessorParameter* Session::parameter (const juce::String& id) const
{
    return testsupport::hostedParameter (*plugin, id);
}

void Session::expectClean (const AudioRecord& record, const std::string& what, std::size_t wrapperAllocations)
{
    EXPECT_EQ (record.nonFinite, 0u) << what << ": samples that are NaN or infinite";
    EXPECT_LE (record.peak, peakBound) << what << ": peak";
    EXPECT_EQ (record.process.exceptions, 0u) << what << ": exceptions out of process";
    EXPECT_LE (record.process.allocations, wrapperAllocations) << what << ": allocations inside process";
    // The lock allowance is one per block plus one per parameter change: 10 blocks with 52 changes
    // allow 62 locks.
    EXPECT_LE (record.process.locks, wrapperLocksPerBlock * record.process.calls
                                         + wrapperLocksPerParameterChange * record.parameterChanges)
        << what << ": locks inside process";
    // Every block sent must have reached the plug-in's process exactly once.
    EXPECT_EQ (record.process.calls, record.blocks) << what << ": blocks that reached the plug-in";
}

//==============================================================================
CaseScope::CaseScope (const char* areaName, std::string caseName)
    : area (areaName), name (std::move (caseName)), failuresAtStart (failureCount())
{
    registerSummaryPrinter();
}

CaseScope::~CaseScope()
{
    // Passed means the test's failure count did not change between construction and destruction,
    // whatever failed before this case.
    const auto passed = failureCount() == failuresAtStart;
    auto& s = summary();
    const std::lock_guard<std::mutex> lock (s.mutex);
    // The area's entry is created on first use, so areas appear in the summary only once a case in
    // them has run.
    auto& tally = s.areas[area];
    ++tally.run;
    if (passed)
        ++tally.passed;
    else
        tally.failed.push_back (name);
}

void notePeak (float peak)
{
    auto& s = summary();
    const std::lock_guard<std::mutex> lock (s.mutex);
    s.peak = juce::jmax (s.peak, peak);
}
} // namespace conformance
