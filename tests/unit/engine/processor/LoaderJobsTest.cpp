#include "engine/sources/FrozenSources.h"
#include "engine/processor/HalvaneProcessor.h"
#include "engine/processor/LoaderJobs.h"
#include "framework/LoaderPool.h"
#include "tests/support/HeldAudioFile.h"
#include "tests/support/SourceFixtures.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace
{
using namespace halvane;
using testsupport::waitUntil;

TEST (LoaderJobs, FileFailuresInTheOrderTheyAreTested)
{
    testsupport::ScratchFolder files;
    (files / "folder.wav").createDirectory();
    (files / "words.wav").replaceWithText ("plain words, no audio");
    testsupport::writeSineWav (files / "three.wav", 2, 3);
    testsupport::writeSineWav (files / "twenty.wav", 2, 20);

    struct Case { juce::String path; const char* error; };
    const Case cases[] = {
        { "", "File not found" },
        { (files / "missing.wav").getFullPathName(), "File not found" },
        { (files / "folder.wav").getFullPathName(), "File not found" },
        { "relative/pad.wav", "File not found" },
        { "C:\\Pads\\pad.wav", "File not found" },
        { (files / "words.wav").getFullPathName(), "Unsupported or unreadable file" },
        { (files / "three.wav").getFullPathName(), "File is empty" },
        { (files / "twenty.wav").getFullPathName(), "File too short" },
    };
    for (const auto& c : cases)
    {
        const auto result = loadFileSource (c.path, false);
        EXPECT_EQ (result.source, nullptr) << c.path;
        EXPECT_EQ (result.error, c.error) << c.path;
    }
}

TEST (LoaderJobs, AFileBecomesAnAnalysedSourceWithBothChannels)
{
    testsupport::ScratchFolder files;
    const auto mono = files / "Mono Pad D2.wav";
    testsupport::writeSineWav (mono, 1, 48000);

    for (const bool isTexture : { false, true })
    {
        const auto result = loadFileSource (mono.getFullPathName(), isTexture);
        ASSERT_NE (result.source, nullptr) << result.error;
        EXPECT_TRUE (result.error.isEmpty());
        const auto& source = *result.source;
        EXPECT_EQ (source.name, "Mono Pad D2");
        EXPECT_EQ (source.path, mono.getFullPathName());
        EXPECT_EQ (source.isTexture, isTexture);
        EXPECT_EQ (source.frozenIndex, -1);
        EXPECT_EQ (source.sampleRate, 48000.0);
        ASSERT_EQ (source.buffer.getNumChannels(), 2);
        EXPECT_EQ (std::memcmp (source.buffer.getReadPointer (0), source.buffer.getReadPointer (1),
                                sizeof (float) * (size_t) source.buffer.getNumSamples()), 0);
        if (! isTexture)
        {
            EXPECT_EQ (source.rootNote, 38);
        }
    }
}

// A result whose processor has gone, or is going, is dropped before anything touches it: the
// processor pointer here is null, so a call through it would crash.
TEST (LoaderJobs, AResultForAProcessorThatHasGoneIsDropped)
{
    auto flag = std::make_shared<std::atomic<bool>> (true);
    LoadRequest request;
    request.alive = flag;

    flag->store (false);
    request.deliver();
    flag.reset();
    request.deliver();
    SUCCEED();
}

/** Holds the loader thread until released, as a long decode would; gives way when the pool asks. */
struct Blocker
{
    std::shared_ptr<juce::WaitableEvent> release = std::make_shared<juce::WaitableEvent>();
    std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>> (false);

    Blocker()
    {
        ambient::loaderPool().addJob ([release = release, started = started]
        {
            *started = true;
            while (! release->wait (2))
                if (juce::ThreadPoolJob::getCurrentThreadPoolJob()->shouldExit())
                    return;
        });
        EXPECT_TRUE (waitUntil ([this] { return started->load(); })) << "the loader never started the blocking job";
    }
    ~Blocker() { release->signal(); }
};

// Whether the deleted processor was the last one or another lives on, its queued jobs go with it
// (they never run), no result of its arrives and nothing else moves.
TEST (LoaderJobs, AProcessorDeletedWithAJobInFlightDropsItsResult)
{
    testsupport::ScratchFolder files;
    testsupport::writeSineWav (files / "late.wav", 2, 96000);

    for (const bool anotherLives : { false, true })
    {
        auto other = anotherLives ? std::make_unique<HalvaneProcessor>() : nullptr;
        const auto otherGeneration = other != nullptr ? other->sourceGeneration.load() : 0;
        const auto otherName = other != nullptr ? other->getSourceStatus (0).name : juce::String();
        {
            Blocker blocker;
            auto processor = std::make_unique<HalvaneProcessor>();
            processor->setSource (0, SourceRef::fromFile (files / "late.wav"));
            processor->setSource (1, SourceRef::frozen (3));
            ASSERT_TRUE (processor->getSourceStatus (0).isLoading);
            processor.reset();
            EXPECT_EQ (ambient::loaderPool().getNumJobs(), 1) << "the blocker only: no job of the processor is left";
        }
        ASSERT_TRUE (testsupport::drainLoaderAndMessages());
        if (other != nullptr)
        {
            EXPECT_EQ (other->sourceGeneration.load(), otherGeneration);
            EXPECT_FALSE (other->getSourceStatus (0).isLoading);
            EXPECT_EQ (other->getSourceStatus (0).name, otherName);
        }
    }
}

// A host releasing one instance while another plays: the released one's running decode of a
// large file stops and is waited for, so none of its jobs is left; the other's load goes on.
TEST (LoaderJobs, AProcessorReleasedWhileItDecodesALargeFileLeavesNoJobBehind)
{
    testsupport::ScratchFolder files;
    testsupport::writeSineWav (files / "large.wav", 2, 60 * 48000);
    testsupport::writeSineWav (files / "small.wav", 2, 9600);
    frozenBank(); // so that the processors' bank jobs end at once

    HalvaneProcessor other;
    auto processor = std::make_unique<HalvaneProcessor>();
    processor->setSource (0, SourceRef::fromFile (files / "large.wav"));
    other.setSource (1, SourceRef::fromFile (files / "small.wav"));
    // The large decode runs (or is about to), the other's small load waits behind it.
    ASSERT_TRUE (waitUntil ([] { return ambient::loaderPool().getNumJobs() <= 2; }));

    processor.reset();
    EXPECT_LE (ambient::loaderPool().getNumJobs(), 1) << "the other's load only";
    ASSERT_TRUE (testsupport::drainLoaderAndMessages());
    EXPECT_EQ (other.getSourceStatus (1).name, "small");
    EXPECT_FALSE (other.getSourceStatus (1).hasError);
}

// A load inside a job that is asked to stop (its processor going, a newer request for its
// layer) gives up, and its job posts nothing.
TEST (LoaderJobs, ALoadGivesUpWhenItsJobIsAskedToStop)
{
    testsupport::ScratchFolder files;
    testsupport::writeSineWav (files / "large.wav", 2, 60 * 48000);

    auto result = std::make_shared<LoadResult>();
    auto done = std::make_shared<std::atomic<bool>> (false);
    ambient::loaderPool().addJob ([path = (files / "large.wav").getFullPathName(), result, done]
    {
        juce::ThreadPoolJob::getCurrentThreadPoolJob()->signalJobShouldExit(); // as the pool would
        *result = loadFileSource (path, false);
        *done = true;
    });
    ASSERT_TRUE (waitUntil ([done] { return done->load(); }));
    EXPECT_EQ (result->source, nullptr);
    EXPECT_EQ (result->error, "Loading stopped");
    EXPECT_TRUE (testsupport::drainLoaderAndMessages());
}

// A decode that runs when its stop is asked ends at the next chunk: the file's reader hands out its
// first chunk and holds the second until the job is asked to stop, so a decode that missed the
// stop would read on, once let go, to the file's end. A released processor waits for that end,
// so no decode of its outlives it; a newer request for the layer does not wait.
TEST (LoaderJobs, ARunningDecodeStopsAtTheNextChunkWhenItsStopIsAsked)
{
    frozenBank(); // so that the processor's bank job ends at once

    struct Case
    {
        const char* stop;
        bool releases;
    };
    const Case cases[] = { { "the processor's release", true }, { "a newer request for the layer", false } };
    for (const auto& c : cases)
    {
        testsupport::ScratchFolder files;
        testsupport::HeldAudioFile held (files / "Slow Pad.held");
        auto processor = std::make_unique<HalvaneProcessor>();
        processor->setSource (0, SourceRef::fromFile (held.file));
        ASSERT_TRUE (held.waitUntilHeld()) << c.stop;

        if (c.releases)
            processor.reset();
        else
            processor->setSource (0, SourceRef::builtIn (2));
        const auto endedWhenAsked = held.closed();
        held.letGo(); // a decode that missed its stop reads on from here
        ASSERT_TRUE (waitUntil ([&] { return held.closed(); })) << c.stop;

        EXPECT_EQ (held.reads(), 2) << c.stop << ": the chunk in hand when the stop came, and none after it";
        if (c.releases)
        {
            EXPECT_TRUE (endedWhenAsked) << "the release came back before its running decode had ended";
        }
        ASSERT_TRUE (testsupport::drainLoaderAndMessages());
        if (processor != nullptr)
        {
            EXPECT_EQ (processor->getSourceStatus (0).statusText, "Built-in");
            EXPECT_FALSE (processor->getSourceStatus (0).hasError);
        }
    }
}

// A newer request for a layer drops the layer's load still queued: its result would be stale.
// Other layers' loads stay.
TEST (LoaderJobs, ANewerRequestForALayerDropsItsQueuedLoad)
{
    testsupport::ScratchFolder files;
    testsupport::writeSineWav (files / "a.wav", 2, 9600);
    testsupport::writeSineWav (files / "b.wav", 2, 9600);
    frozenBank();

    HalvaneProcessor processor;
    ASSERT_TRUE (testsupport::drainLoaderAndMessages());
    {
        Blocker blocker;
        struct Step { int layer; SourceRef ref; int jobsAfter; };
        const Step steps[] = {
            { 0, SourceRef::fromFile (files / "a.wav"), 2 },
            { 0, SourceRef::fromFile (files / "b.wav"), 2 },
            { 1, SourceRef::fromFile (files / "a.wav"), 3 },
            { 0, SourceRef::builtIn (3), 2 },
            { 1, SourceRef::frozen (2), 2 },
            { 2, SourceRef::fromFile (files / "b.wav"), 3 },
        };
        for (const auto& step : steps)
        {
            processor.setSource (step.layer, step.ref);
            EXPECT_EQ (ambient::loaderPool().getNumJobs(), step.jobsAfter) << sourceRefText (step.ref);
        }
    }
    ASSERT_TRUE (testsupport::drainLoaderAndMessages());
    EXPECT_EQ (processor.getSourceStatus (0).statusText, "Built-in");
    EXPECT_EQ (processor.getSourceStatus (1).name, "Whiteout");
    EXPECT_EQ (processor.getSourceStatus (2).name, "b");
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_FALSE (processor.getSourceStatus (layer).isLoading || processor.getSourceStatus (layer).hasError) << layer;
}

// What a plug-in scanner does: processors made and deleted at once, here with loads queued.
TEST (LoaderJobs, TwentyProcessorsMadeAndDeletedWithJobsInFlightLeaveNothingBehind)
{
    testsupport::ScratchFolder files;
    testsupport::writeSineWav (files / "scan.wav", 2, 48000);

    for (int i = 0; i < 20; ++i)
    {
        auto processor = std::make_unique<HalvaneProcessor>();
        processor->setSource (i % 3, SourceRef::fromFile (files / "scan.wav"));
        processor->setSource ((i + 1) % 3, SourceRef::frozen (i % 6));
        if (i % 4 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        processor.reset();
        EXPECT_EQ (ambient::loaderPool().getNumJobs(), 0) << i;
    }
    EXPECT_TRUE (testsupport::drainLoaderAndMessages());
}

TEST (LoaderJobs, AFrozenRequestRendersTheClampedRecipe)
{
    const auto result = loadFrozenSource (7, false);
    ASSERT_NE (result.source, nullptr) << result.error;
    EXPECT_TRUE (result.error.isEmpty());
    EXPECT_EQ (result.source->name, "Permafrost");
    EXPECT_EQ (result.source->frozenIndex, 5);
    EXPECT_TRUE (result.source->path.isEmpty());
    EXPECT_FALSE (result.source->singleCycle);
    EXPECT_EQ (result.source->rootNote, 60);

    const auto* bank = frozenBank();
    ASSERT_NE (bank, nullptr);
    ASSERT_EQ ((int) bank->size(), frozenCount);
    for (int i = 0; i < frozenCount; ++i)
        EXPECT_EQ ((*bank)[(size_t) i]->name, frozenName (i));
    EXPECT_EQ (frozenBank(), bank) << "rendered once";
}

TEST (LoaderJobs, AFrozenSourceInstallsOnALayerAndIsReusedAfterwards)
{
    HalvaneProcessor processor;
    processor.setSource (1, SourceRef::frozen (9));
    EXPECT_EQ (processor.getSource (1), SourceRef::frozen (5));
    EXPECT_EQ (processor.getSourceStatus (1).statusText, "Rendering...");
    EXPECT_EQ (processor.getSourceStatus (1).name, "Permafrost");
    ASSERT_TRUE (waitUntil ([&] { return ! processor.getSourceStatus (1).isLoading; }));

    const auto status = processor.getSourceStatus (1);
    EXPECT_EQ (status.name, "Permafrost");
    EXPECT_EQ (status.statusText, "Built-in, frozen  |  root C4 (default)");
    EXPECT_FALSE (status.hasError);
    EXPECT_TRUE (status.hasRegion);

    processor.setSource (0, SourceRef::frozen (5));
    EXPECT_FALSE (processor.getSourceStatus (0).isLoading) << "the render is reused at once";
    EXPECT_EQ (processor.getSourceStatus (0).name, "Permafrost");
    EXPECT_TRUE (testsupport::drainLoaderAndMessages());
}
} // namespace
