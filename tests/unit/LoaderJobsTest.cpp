/*
 * Tests the loader path that turns a file, or a built-in frozen recipe, into a source.
 * loadFileSource() and loadFrozenSource() are called directly for their results and errors.
 * HalvaneProcessor's setSource() is driven to check what a layer shows while a job runs and after
 * it ends. Other tests hold the shared loader pool busy with a Blocker and delete processors while
 * their jobs wait. They then drain the pool and the message queue, and check that no job is left
 * behind and that no stray result reaches a living processor.
 */
#include "engine/sources/FrozenSources.h"
#include "engine/processor/HalvaneProcessor.h"
#include "engine/processor/LoaderJobs.h"
#include "framework/LoaderPool.h"
#include "tests/support/SourceFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace
{
using namespace halvane;
using testsupport::pumpUntil;

TEST (LoaderJobs, FileFailuresInTheOrderTheyAreTested)
{
    testsupport::ScratchFolder files;
    (files / "folder.wav").createDirectory();
    (files / "words.wav").replaceWithText ("plain words, no audio");
    testsupport::writeSineWav (files / "three.wav", 2, 3);
    testsupport::writeSineWav (files / "twenty.wav", 2, 20);

    struct Case { juce::String path; const char* error; };
    // The first check that fails decides the message. A blank, missing, directory, relative or
    // Windows-style path each reads as not found. Text named .wav fails as unreadable. The
    // readable sines fail only on length: three frames count as empty and twenty as too short.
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
    // A one-channel file, so the memcmp below shows that the mono channel was copied into both
    // channels.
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
        // -1 marks a source from a file; a frozen source carries its recipe index instead.
        EXPECT_EQ (source.frozenIndex, -1);
        EXPECT_EQ (source.sampleRate, 48000.0);
        ASSERT_EQ (source.buffer.getNumChannels(), 2);
        EXPECT_EQ (std::memcmp (source.buffer.getReadPointer (0), source.buffer.getReadPointer (1),
                                sizeof (float) * (size_t) source.buffer.getNumSamples()), 0);
        // The root note is checked only for a non-texture source; 38 is the D2 in the file name,
        // counting C4 as 60.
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
    // Two cases in turn: first a flag that reads false, then no flag at all once its last owner
    // lets it go. SUCCEED only marks that neither deliver() call crashed.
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
    // Held through shared pointers, so the job's copies stay valid however late it ends relative
    // to the Blocker.
    std::shared_ptr<juce::WaitableEvent> release = std::make_shared<juce::WaitableEvent>();
    std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>> (false);

    Blocker()
    {
        ambient::loaderPool().addJob ([release = release, started = started]
        {
            *started = true;
            // Waits in 2 ms slices, so a pool that asks its jobs to exit is obeyed within about
            // that time.
            while (! release->wait (2))
                if (juce::ThreadPoolJob::getCurrentThreadPoolJob()->shouldExit())
                    return;
        });
        // Waits until the job is running, so any job added afterwards queues behind it.
        pumpUntil ([this] { return started->load(); });
    }
    ~Blocker() { release->signal(); }
};

// Whether the deleted processor was the last one (its jobs are stopped and dropped at once) or
// another lives on (its job runs to the end later), its result is dropped and nothing else moves.
TEST (LoaderJobs, AProcessorDeletedWithAJobInFlightDropsItsResult)
{
    testsupport::ScratchFolder files;
    testsupport::writeSineWav (files / "late.wav", 2, 96000);

    for (const bool anotherLives : { false, true })
    {
        auto other = anotherLives ? std::make_unique<HalvaneProcessor>() : nullptr;
        // Recorded before the blocked load, so the end of the test can show the other processor
        // unchanged.
        const auto otherGeneration = other != nullptr ? other->sourceGeneration.load() : 0;
        const auto otherName = other != nullptr ? other->getSourceStatus (0).name : juce::String();
        {
            Blocker blocker;
            auto processor = std::make_unique<HalvaneProcessor>();
            processor->setSource (0, SourceRef::fromFile (files / "late.wav"));
            processor->setSource (1, SourceRef::frozen (3));
            // The blocker keeps the load queued, so the layer must still show loading when its
            // processor is deleted.
            ASSERT_TRUE (processor->getSourceStatus (0).isLoading);
            processor.reset();

            if (! anotherLives)
            {
                // A zero count means the blocker's own job was dropped as well.
                EXPECT_EQ (ambient::loaderPool().getNumJobs(), 0) << "the last processor leaves no job behind";
            }
        }
        // The blocker is released on leaving the scope above; the drain then lets any job that
        // still ran finish, and lets its posted result arrive.
        ASSERT_TRUE (testsupport::drainLoaderAndMessages());
        if (other != nullptr)
        {
            EXPECT_EQ (other->sourceGeneration.load(), otherGeneration);
            EXPECT_FALSE (other->getSourceStatus (0).isLoading);
            EXPECT_EQ (other->getSourceStatus (0).name, otherName);
        }
    }
}

// What a plug-in scanner does: processors made and deleted at once, here with loads queued.
TEST (LoaderJobs, TwentyProcessorsMadeAndDeletedWithJobsInFlightLeaveNothingBehind)
{
    testsupport::ScratchFolder files;
    testsupport::writeSineWav (files / "scan.wav", 2, 48000);

    // Each round varies the layer (i % 3) and the frozen index. Every fourth round runs the
    // message loop for 1 ms, so some jobs start before the delete. The pool must be empty after
    // each deletion, not only at the end.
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
    // Index 7 is out of range and is clamped to 5, as 9 is below.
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
    // The bank holds frozenCount sources in index order, each named as frozenName() gives.
    ASSERT_EQ ((int) bank->size(), frozenCount);
    for (int i = 0; i < frozenCount; ++i)
        EXPECT_EQ ((*bank)[(size_t) i]->name, frozenName (i));
    EXPECT_EQ (frozenBank(), bank) << "rendered once";
}

TEST (LoaderJobs, AFrozenSourceInstallsOnALayerAndIsReusedAfterwards)
{
    HalvaneProcessor processor;
    // While the render runs, the layer already shows the clamped recipe's name.
    processor.setSource (1, SourceRef::frozen (9));
    EXPECT_EQ (processor.getSource (1), SourceRef::frozen (5));
    EXPECT_EQ (processor.getSourceStatus (1).statusText, "Rendering...");
    EXPECT_EQ (processor.getSourceStatus (1).name, "Permafrost");
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.getSourceStatus (1).isLoading; }));

    const auto status = processor.getSourceStatus (1);
    EXPECT_EQ (status.name, "Permafrost");
    EXPECT_EQ (status.statusText, "Built-in, frozen  |  root C4 (default)");
    EXPECT_FALSE (status.hasError);
    EXPECT_TRUE (status.hasRegion);

    // A second layer asking for the same recipe takes the rendered bank without starting a job.
    processor.setSource (0, SourceRef::frozen (5));
    EXPECT_FALSE (processor.getSourceStatus (0).isLoading) << "the render is reused at once";
    EXPECT_EQ (processor.getSourceStatus (0).name, "Permafrost");
    EXPECT_TRUE (testsupport::drainLoaderAndMessages());
}
} // namespace
