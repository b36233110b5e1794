/*
 * Tests how source references are parsed, written back as text and compared, then how the
 * processor's three layer slots take built-ins, "none" and files. The slot tests cover status
 * reports, the fallback built-in after a failed load, newer requests beating late results, reuse
 * of recent analyses, retirement of replaced sources, crossfades, repeatable renders and offline
 * preparation. They also cover the audio thread's freedom from allocation and locks, and three
 * threads working together. The Slots fixture gives each test a prepared processor whose library
 * variable points at an empty scratch folder. Its helpers set sources, wait for the loader, render
 * whole blocks and read each layer's feed from the voice renderer. Teardown destroys the
 * processor, then drains loader jobs and queued messages.
 */
#include "engine/processor/HalvaneProcessor.h"
#include "engine/sources/SourcePreviews.h"
#include "engine/sources/Textures.h"
#include "framework/LoaderPool.h"
#include "platform/Platform.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SampleSizeClaim.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SourceFixtures.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
using namespace halvane;
using RefKind = SourceRef::Kind;
using testsupport::waitUntil;

// Shared by every fixture processor and by the sine files written for it.
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// ---------------------------------------------------------------------------------------------
// References as text

TEST (SourceRefText, ParsesEveryFormAndKeepsForeignPaths)
{
    struct Case { const char* text; RefKind kind; int number; const char* path; const char* storedAs; };
    // "NONE" in capitals is a file path, so the keyword match is case-sensitive. "builtin:" with
    // no number means 0, a sign or leading spaces are accepted and trailing text is ignored. A
    // number past the int range stops at 2147483647. "frozen:-1" becomes a file reference with an
    // empty path that writes back as an empty string.
    const Case cases[] = {
        { "none",                RefKind::none,    0,  "",                 "none" },
        { "NONE",                RefKind::file,    0,  "NONE",             "NONE" },
        { "builtin:",            RefKind::builtIn, 0,  "",                 "builtin:0" },
        { "builtin:3",           RefKind::builtIn, 3,  "",                 "builtin:3" },
        { "builtin:+3",          RefKind::builtIn, 3,  "",                 "builtin:3" },
        { "builtin:  -5x",       RefKind::builtIn, -5, "",                 "builtin:-5" },
        { "builtin:99",          RefKind::builtIn, 99, "",                 "builtin:99" },
        { "builtin:99999999999", RefKind::builtIn, 2147483647, "",         "builtin:2147483647" },
        { "frozen:9",            RefKind::frozen,  9,  "",                 "frozen:9" },
        { "frozen:-1",           RefKind::file,    0,  "",                 "" },
        { "/tmp/pads/Warm.wav",  RefKind::file,    0,  "/tmp/pads/Warm.wav", "/tmp/pads/Warm.wav" },
        { "C:\\Pads\\Warm.wav",  RefKind::file,    0,  "C:\\Pads\\Warm.wav", "C:\\Pads\\Warm.wav" },
        { "pads/Warm.wav",       RefKind::file,    0,  "pads/Warm.wav",    "pads/Warm.wav" },
    };
    for (const auto& c : cases)
    {
        const auto ref = parseSourceRef (c.text);
        // An assertion, so a wrong kind stops before fields that belong to another kind are
        // checked.
        ASSERT_EQ (ref.kind(), c.kind) << c.text;
        if (c.kind == RefKind::builtIn)
        {
            EXPECT_EQ (ref.index, c.number) << c.text;
        }
        if (c.kind == RefKind::frozen)
        {
            EXPECT_EQ (ref.frozenIndex, c.number) << c.text;
        }
        // The path is checked for every kind: references that are not files must carry an empty
        // path.
        EXPECT_EQ (ref.file.getFullPathName(), c.path) << c.text;
        EXPECT_EQ (sourceRefText (ref), c.storedAs) << c.text;
    }
    // A default reference is built-in number 0.
    EXPECT_EQ (SourceRef().kind(), RefKind::builtIn);
    EXPECT_EQ (SourceRef().index, 0);
}

TEST (SourceRefText, ComparesAsTheFileSystemDoes)
{
    struct Case { const char* a; const char* b; bool same; };
    // Two paths differing only in letter case count as equal only where the platform's file names
    // ignore case.
    const Case cases[] = {
        { "none", "none", true },           { "none", "builtin:0", false },
        { "builtin:3", "builtin:3", true }, { "builtin:3", "builtin:4", false },
        { "frozen:2", "frozen:2", true },   { "frozen:2", "builtin:2", false },
        { "/a/Pad.wav", "/a/Pad.wav", true }, { "/a/Pad.wav", "/a/pad.wav", ! juce::File::areFileNamesCaseSensitive() },
        { "/a/Pad.wav", "frozen:0", false },
    };
    for (const auto& c : cases)
    {
        // Both operators are checked, with the operands swapped, so == and != must agree in either
        // order.
        EXPECT_EQ (parseSourceRef (c.a) == parseSourceRef (c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ (parseSourceRef (c.b) != parseSourceRef (c.a), ! c.same) << c.a << " / " << c.b;
    }
}

TEST (SourceRefText, NamesWithoutExtension)
{
    struct Case { const char* path; const char* name; };
    // Only the last extension is removed ("a.b.flac" gives "a.b"), a name that starts with a dot
    // is kept whole, backslashes split Windows paths on any system, and an empty path gives an
    // empty name.
    const Case cases[] = {
        { "/lib/Bass A1/pad.wav", "pad" }, { "C:\\Pads\\Warm C3.wav", "Warm C3" },
        { "/lib/a.b.flac", "a.b" },        { "/lib/.hidden", ".hidden" }, { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nameWithoutExtension (c.path), c.name) << c.path;

    // A full path of this system, with its own separators.
    const auto own = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Pads").getChildFile ("Warm C3.wav");
    EXPECT_EQ (nameWithoutExtension (own.getFullPathName()), "Warm C3") << own.getFullPathName();
}

// ---------------------------------------------------------------------------------------------
// The processor's slots


struct Flags
{
    // Filled positionally in braces, so the order here must match the order expectFlags checks.
    bool isBuiltIn, isLoading, hasError, isEmpty, hasRegion;
};

void expectFlags (const SourceStatus& s, Flags f, const std::string& where)
{
    EXPECT_EQ (s.isBuiltIn, f.isBuiltIn) << where;
    EXPECT_EQ (s.isLoading, f.isLoading) << where;
    EXPECT_EQ (s.hasError, f.hasError) << where;
    EXPECT_EQ (s.isEmpty, f.isEmpty) << where;
    EXPECT_EQ (s.hasRegion, f.hasRegion) << where;
}

/** A prepared processor with an empty library, its files in a scratch folder. */
class Slots : public ::testing::Test
{
protected:
    // The environment variable holds for the fixture's life. The scratch folder is declared before
    // it, so it exists when this initializer reads its path.
    Slots() : library ("TW_HALVANE_LIBRARY", (files / "Library").getFullPathName()) {}

    void SetUp() override
    {
        (files / "Library").createDirectory();
        freshInstance();
    }

    void freshInstance()
    {
        processor = std::make_unique<HalvaneProcessor>();
        // The rate and block size are set as the host would report them, then the processor is
        // prepared at the same values.
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    void TearDown() override
    {
        processor.reset();
        // The drain must finish, or the test fails.
        ASSERT_TRUE (testsupport::drainLoaderAndMessages());
    }

    // Defaults give one second of stereo 220 Hz sine at the test rate.
    juce::File wav (const char* name, int channels = 2, int frames = 48000, double frequency = 220.0)
    {
        const auto file = files / name;
        testsupport::writeSineWav (file, channels, frames, rate, frequency);
        return file;
    }

    void set (int layer, const juce::String& text) { processor->setSource (layer, parseSourceRef (text)); }
    void set (int layer, const juce::File& file) { processor->setSource (layer, SourceRef::fromFile (file)); }
    SourceStatus status (int layer) const { return processor->getSourceStatus (layer); }

    bool waitLoaded (int layer)
    {
        // False if waitUntil gives up before the layer stops loading.
        return waitUntil ([this, layer] { return ! processor->getSourceStatus (layer).isLoading; });
    }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor->getParameter (id);
        // Takes a plain parameter value and converts it to the 0..1 range the host uses.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Renders seconds of audio (at least one block), with midi at the start of the first block. */
    juce::AudioBuffer<float> render (double seconds, const juce::MidiBuffer& first = {})
    {
        // For example, 0.05 s is 2400 samples, or 9.375 blocks of 256, so 10 blocks (2560 samples)
        // are rendered. 0.1 s gives 19 blocks.
        const auto blocks = std::max (1, (int) std::ceil (seconds * rate / blockSize));
        juce::AudioBuffer<float> out (2, blocks * blockSize), block (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            // Only the first block receives the given MIDI; later blocks get an empty buffer.
            if (b == 0)
                midi = first;
            processor->processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        }
        return out;
    }

    // The audio thread's view of a layer. Its index and none fields change only once a block has
    // been rendered.
    const LayerFeed& feed (int layer) const { return processor->voiceRenderer().feed (layer); }

    testsupport::ScratchFolder files;
    testsupport::ScopedEnvironmentVariable library;
    std::unique_ptr<HalvaneProcessor> processor;
};

TEST_F (Slots, BuiltInsAndNoneSwitchAtOnceWithClampedNumbers)
{
    struct Case { int layer; const char* text; const char* stored; int plays; const char* name; };
    // Out-of-range numbers clamp per layer: 99 gives 7 on layers 0 and 1 but 6 on layer 2, and
    // negatives give 0. The same number names a different sound on layer 2.
    const Case cases[] = {
        { 0, "builtin:99", "builtin:7", 7, "Sub Drone" },   { 0, "builtin:-5", "builtin:0", 0, "Pure Sine" },
        { 1, "builtin:+3", "builtin:3", 3, "Hollow Pulse" }, { 2, "builtin:99", "builtin:6", 6, "Tape Hiss" },
        { 2, "builtin:", "builtin:0", 0, "Air" },
    };
    for (const auto& c : cases)
    {
        const auto generation = processor->sourceGeneration.load();
        set (c.layer, c.text);
        // Every accepted setSource raises the generation by exactly one.
        EXPECT_EQ (processor->sourceGeneration.load(), generation + 1) << c.text;
        EXPECT_EQ (sourceRefText (processor->getSource (c.layer)), c.stored) << c.text;

        const auto s = status (c.layer);
        EXPECT_EQ (s.name, c.name) << c.text;
        EXPECT_EQ (s.statusText, "Built-in") << c.text;
        // The first wavePreview argument is true only for layer 2.
        EXPECT_EQ (s.preview, wavePreview (c.layer == 2, c.plays)) << c.text;
        EXPECT_EQ (s.overview.size(), 512u) << c.text;
        // A built-in takes effect at once: no loading state, no error.
        expectFlags (s, { true, false, false, false, false }, c.text);

        // A render lets the audio thread pick up the change before its feed is read.
        render (0.05);
        EXPECT_EQ (feed (c.layer).index, c.plays) << c.text;
        EXPECT_FALSE (feed (c.layer).none) << c.text;
    }

    set (1, "none");
    const auto s = status (1);
    EXPECT_EQ (s.name, "Empty");
    EXPECT_EQ (s.statusText, "No source: the layer is silent");
    expectFlags (s, { false, false, false, true, false }, "none");
    render (0.05);
    EXPECT_TRUE (feed (1).none);

    // Outside 0..2 nothing happens.
    const auto generation = processor->sourceGeneration.load();
    // Layers outside 0..2 are ignored without raising the generation.
    set (3, "builtin:1");
    set (-1, "none");
    EXPECT_EQ (processor->sourceGeneration.load(), generation);
}

// Every failure plays the layer's fallback built-in and keeps the reference as asked.
TEST_F (Slots, FailedLoadsPlayTheFallbackAndKeepTheReference)
{
    (files / "folder.wav").createDirectory();
    (files / "text.wav").replaceWithText ("not audio at all, just words");
    // Twenty frames, which the loader rejects as too short.
    const auto tooShort = wav ("short.wav", 2, 20);
    const auto missing = (files / "gone.wav").getFullPathName();

    struct Case { int layer; juce::String text; const char* error; const char* name; const char* fallback; int plays; };
    // Fallbacks depend on the layer: built-in 1 on layer 0, 0 on layer 1 and 1 on layer 2. A
    // folder named like a WAV file, and the empty path that "frozen:-1" parses to, both report
    // "File not found".
    const Case cases[] = {
        { 2, missing,                                 "File not found", "gone", "Pink Mist", 1 },
        { 0, "frozen:-1",                             "File not found", "", "Warm Saw", 1 },
        { 1, "pads/Warm.wav",                         "File not found", "Warm", "Pure Sine", 0 },
        { 0, "C:\\Pads\\Warm C3.wav",                 "File not found", "Warm C3", "Warm Saw", 1 },
        { 1, (files / "folder.wav").getFullPathName(), "File not found", "folder", "Pure Sine", 0 },
        { 0, (files / "text.wav").getFullPathName(),  "Unsupported or unreadable file", "text", "Warm Saw", 1 },
        { 2, tooShort.getFullPathName(),              "File too short", "short", "Pink Mist", 1 },
    };
    for (const auto& c : cases)
    {
        // Starting each case from built-in 4 means the fallback seen afterwards cannot be left
        // over from the previous case.
        set (c.layer, "builtin:4");
        set (c.layer, c.text);
        const auto loading = status (c.layer);
        // A file request reports loading at once, no longer built-in, and with no error yet.
        expectFlags (loading, { false, true, false, false, false }, c.text.toStdString());
        EXPECT_EQ (loading.statusText, "Loading...");

        ASSERT_TRUE (waitLoaded (c.layer)) << c.text;
        const auto s = status (c.layer);
        EXPECT_EQ (s.statusText, juce::String (c.error) + " - playing built-in " + c.fallback) << c.text;
        EXPECT_EQ (s.name, c.name) << c.text;
        EXPECT_EQ (s.preview, wavePreview (c.layer == 2, c.plays)) << c.text;
        // After a failure the slot is flagged as built-in and as having an error.
        expectFlags (s, { true, false, true, false, false }, c.text.toStdString());
        // Both sides go through parse and write, so "frozen:-1" is compared as the empty text it
        // stores.
        EXPECT_EQ (sourceRefText (processor->getSource (c.layer)), sourceRefText (parseSourceRef (c.text))) << c.text;

        render (0.05);
        EXPECT_EQ (feed (c.layer).index, c.plays) << c.text;
    }
}

TEST_F (Slots, InstalledSourcesDescribeThemselves)
{
    // A file under Library/Tonal/Strings is described by its folder "Strings"; one directly in
    // Tonal is "Uncategorised".
    auto tonal = files.dir.getChildFile ("Library/Tonal/Strings");
    ASSERT_TRUE (tonal.createDirectory());
    testsupport::writeSineWav (tonal.getChildFile ("Bowed A2.wav"), 2, 48000, rate);
    testsupport::writeSineWav (tonal.getParentDirectory().getChildFile ("loose.wav"), 1, 48000, rate);

    struct Case { int layer; juce::File file; const char* name; const char* text; bool region; };
    const Case cases[] = {
        { 0, wav ("Pad C3.wav"),           "Pad C3",   "External file  |  root C3", true },
        { 1, wav ("pad.wav"),              "pad",      "External file  |  root C4 (default)", true },
        { 0, wav ("cycle.wav", 1, 2048),   "cycle",    "External file  |  single cycle", false },
        { 2, wav ("hiss.wav"),             "hiss",     "External file", true },
        { 0, tonal.getChildFile ("Bowed A2.wav"), "Bowed A2", "Strings  |  root A2", true },
        { 1, tonal.getParentDirectory().getChildFile ("loose.wav"), "loose", "Uncategorised  |  root C4 (default)", true },
    };
    for (const auto& c : cases)
    {
        set (c.layer, c.file);
        // The name is known before loading finishes.
        EXPECT_EQ (status (c.layer).name, c.name);
        ASSERT_TRUE (waitLoaded (c.layer)) << c.name;
        const auto s = status (c.layer);
        EXPECT_EQ (s.name, c.name);
        EXPECT_EQ (s.statusText, c.text) << c.name;
        // Previews hold 128 points and overviews 512.
        EXPECT_EQ (s.preview.size(), 128u) << c.name;
        EXPECT_EQ (s.overview.size(), 512u) << c.name;
        expectFlags (s, { false, false, false, false, c.region }, c.name);
        EXPECT_EQ (processor->getSource (c.layer), SourceRef::fromFile (c.file));
    }
}

// The newest request wins: an older result arriving later is dropped without a trace.
TEST_F (Slots, ALateResultIsDroppedWhenANewerRequestCameFirst)
{
    const auto x = wav ("x.wav"), y = wav ("y.wav");
    struct Case { juce::String second; const char* plays; int installs; };
    const Case cases[] = {
        { x.getFullPathName(), "x", 1 }, { y.getFullPathName(), "y", 1 },
        { "builtin:4", "Choir Stack", 0 }, { "none", "Empty", 0 },
    };
    for (const auto& c : cases)
    {
        processor = std::make_unique<HalvaneProcessor>(); // nothing recent
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
        const auto generation = processor->sourceGeneration.load();

        set (0, x);
        // The second request is made while x is still loading, so x's result arrives after it.
        set (0, c.second);
        ASSERT_TRUE (testsupport::drainLoaderAndMessages());

        // Two requests, then one install per result that still matched.
        EXPECT_EQ (processor->sourceGeneration.load(), generation + 2 + c.installs) << c.second;
        EXPECT_EQ (status (0).name, c.plays) << c.second;
        EXPECT_FALSE (status (0).isLoading);
        render (0.05);
        // A negative feed index is taken to mean a file is playing rather than a built-in.
        EXPECT_EQ (feed (0).index < 0, c.installs == 1) << c.second;
    }
}

TEST_F (Slots, RecentSourcesAreReusedOnlyForTheSameKindAndOnlyTheLastSix)
{
    std::vector<juce::File> seven;
    // Seven files loaded one after another on layer 0 fill the recent list.
    for (int i = 0; i < 7; ++i)
    {
        seven.push_back (wav (("recent" + juce::String (i) + ".wav").toRawUTF8()));
        set (0, seven.back());
        ASSERT_TRUE (waitLoaded (0));
        ASSERT_FALSE (status (0).hasError);
    }

    struct Case { int layer; int file; bool reused; };
    const Case cases[] = {
        { 0, 6, true }, { 0, 1, true }, { 1, 2, true }, // any tonal layer
        { 2, 3, false },                                 // a texture is analysed again
        { 0, 0, false },                                 // pushed out by the seventh
    };
    for (const auto& c : cases)
    {
        set (c.layer, seven[(size_t) c.file]);
        EXPECT_EQ (status (c.layer).isLoading, ! c.reused) << c.layer << " " << c.file;
        if (c.reused)
        {
            EXPECT_EQ (status (c.layer).name, "recent" + juce::String (c.file));
        }
        ASSERT_TRUE (waitLoaded (c.layer));
    }
}

// A replaced source lives at least a second, and as long as the audio thread plays it.
TEST_F (Slots, RetiredSourcesOutliveTheAudioThreadsUse)
{
    set (0, wav ("a.wav"));
    ASSERT_TRUE (waitLoaded (0));
    render (0.1); // the audio thread now plays the file

    const auto before = platform::millisecondCounter();
    set (0, "builtin:2");
    const auto after = platform::millisecondCounter();
    // Replacing a playing file retires it rather than freeing it.
    ASSERT_EQ (processor->retiredSourceCount(), 1);

    // Even five seconds later it is kept, since the audio thread has not rendered since the
    // change.
    processor->releaseRetiredSources (after + 5000);
    EXPECT_EQ (processor->retiredSourceCount(), 1) << "still reported in use";

    render (0.1); // faded over to the built-in
    // The argument is the current time in milliseconds. before + 999 is less than a second after
    // the retirement, while after + 1000 is at least a second after it.
    processor->releaseRetiredSources (before + 999);
    EXPECT_EQ (processor->retiredSourceCount(), 1) << "retired less than a second ago";
    processor->releaseRetiredSources (after + 1000);
    EXPECT_EQ (processor->retiredSourceCount(), 0);
}

/** The largest magnitude of the left channel in each 2 ms window: longer than half a period of
    middle C, so that every window holds a crest. */
std::vector<float> windowPeaks (const juce::AudioBuffer<float>& audio)
{
    constexpr int window = 96;
    std::vector<float> peaks;
    // A trailing part shorter than a window is dropped: 0.1 s renders 4864 samples, giving 50
    // windows.
    for (int w = 0; w + window <= audio.getNumSamples(); w += window)
        peaks.push_back (audio.getMagnitude (0, w, window));
    return peaks;
}

// A source change fades the old source out and the new one in, never cutting the sound.
TEST_F (Slots, ASourceChangeCrossfadesInTheOutput)
{
    // Reverb and every drift and flutter are zeroed, so the held note's level is steady enough to
    // compare windows against.
    for (const auto* id : { "rev_mix", "drift_depth", "pitch_drift", "flutter", "fdrift_depth" })
        setParameter (id, 0.0f);
    setParameter ("attack", 0.001f);
    setParameter ("sustain", 100.0f);
    setParameter ("release", 0.0f);
    const auto file = wav ("tone.wav", 2, 96000, 330.0);
    set (0, file);
    ASSERT_TRUE (waitLoaded (0)); // now among the recent sources

    struct Case { const char* to; bool sounds; };
    const Case cases[] = { { "builtin:3", true }, { "file", true }, { "none", false } };
    for (const auto& c : cases)
    {
        // Each case starts from built-in 0 on layer 0 with the other layers silent, so only layer
        // 0 is heard.
        set (0, "builtin:0");
        set (1, "none");
        set (2, "none");
        juce::MidiBuffer noteOn;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        const auto held = render (0.5, noteOn);
        // The held level is the peak of the last 4800 samples (0.1 s).
        const auto level = held.getMagnitude (0, held.getNumSamples() - 4800, 4800);
        ASSERT_GT (level, 0.01f);

        if (juce::String (c.to) == "file")
            set (0, file);
        else
            set (0, c.to);
        const auto peaks = windowPeaks (render (0.1));

        // The first 2 ms window must still hold over 60% of the held level, so the old source
        // fades out rather than stopping.
        EXPECT_GT (peaks[0], 0.6f * level) << c.to << ": the old source was cut";
        // The fade takes 12 ms each way: the dip lies within the first 20 ms.
        const auto dip = *std::min_element (peaks.begin(), peaks.begin() + 10);
        EXPECT_LT (dip, 0.25f * level) << c.to;
        const auto late = peaks.back();
        if (c.sounds)
        {
            EXPECT_GT (late, 0.05f * level) << c.to;
        }
        else
        {
            // Switching to "none" must end in near silence.
            EXPECT_LT (late, 1.0e-4f) << c.to;
        }

        juce::MidiBuffer allOff;
        allOff.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        // All sound off and half a second of rendering clear the voice before the next case.
        render (0.5, allOff);
    }
}

/** Leaves blocks of the size that decoding frames of stereo takes freed on the loader thread's
    heap, filled with fill: what a long session leaves there, different every time. */
void dirtyTheLoaderHeap (int frames, float fill)
{
    // The job runs on the loader pool, so the eight stereo buffers are allocated, filled and freed
    // on that thread's heap.
    ambient::loaderPool().addJob ([frames, fill]
    {
        std::vector<juce::AudioBuffer<float>> blocks;
        for (int i = 0; i < 8; ++i)
        {
            blocks.emplace_back (2, frames);
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (blocks.back().getWritePointer (c), fill, frames);
        }
    });
}

// A 12-bit file, which its reader writes no sample of, once played whatever the loader thread's
// heap held: no two renders of the same project were alike.
TEST_F (Slots, TheSameFileRendersTheSameEveryTime)
{
    setParameter ("attack", 0.001f);
    struct Case { const char* name; std::uint16_t bits; bool loads; };
    for (const auto& c : { Case { "12-bit.wav", 12, false }, Case { "16-bit.wav", 16, true } })
    {
        constexpr int frames = 6000;
        juce::MemoryBlock bytes;
        const auto file = wav (c.name, 2, frames);
        ASSERT_TRUE (file.loadFileAsData (bytes));
        // The header's sample size is set to 12 or 16 bits. The 12-bit file must fail and fall
        // back, while the 16-bit file must load.
        testsupport::claimSampleSize (bytes, c.bits);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        std::vector<juce::AudioBuffer<float>> renders;
        // Two fills of opposite sign leave different heap contents before each load.
        for (const float fill : { 0.25f, -0.75f })
        {
            freshInstance(); // as when the project is opened again
            dirtyTheLoaderHeap (frames, fill);
            set (0, file);
            ASSERT_TRUE (waitLoaded (0)) << c.name;
            EXPECT_EQ (status (0).hasError, ! c.loads) << c.name;
            EXPECT_EQ (status (0).statusText.startsWith ("Unsupported or unreadable file - playing built-in"), ! c.loads)
                << c.name;

            juce::MidiBuffer noteOn;
            noteOn.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
            renders.push_back (render (0.3, noteOn));
        }

        const auto& first = renders[0];
        const auto& second = renders[1];
        // The first render must be audible, so two silences cannot pass as equal.
        ASSERT_GT (first.getMagnitude (0, first.getNumSamples()), 0.01f) << c.name;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (first.getReadPointer (ch), second.getReadPointer (ch),
                                    sizeof (float) * (size_t) first.getNumSamples()), 0) << c.name << ", channel " << ch;
    }
}

// An offline render starts with every layer's source in place, however far the loader has got
// with it: still at work, or its answers already on their way to the message thread, where they
// must then change nothing. Prepared for real time, the processor leaves the loads to the loader.
TEST_F (Slots, PreparedForAnOfflineRenderEveryLayerHasItsSourceOrItsFallback)
{
    // Layers 0 and 1 are expected to load, while layer 2 asks for a missing file.
    const juce::String asked[] = { wav ("pad.wav").getFullPathName(), "frozen:2", (files / "gone.wav").getFullPathName() };
    const bool fails[] = { false, false, true };

    struct Case { const char* what; bool offline; bool answersOnTheirWay; };
    const Case cases[] = {
        { "real time", false, false },
        { "offline, the loader still at work", true, false },
        { "offline, its answers on their way", true, true },
    };
    for (const auto& c : cases)
    {
        freshInstance();
        for (int layer = 0; layer < 3; ++layer)
            set (layer, asked[layer]);
        if (c.answersOnTheirWay)
        {
            // The loader finishes, but no messages are dispatched, so its results wait in the
            // message queue.
            ASSERT_TRUE (testsupport::pollUntil ([] { return ambient::loaderPool().getNumJobs() == 0; }));
        }

        // Offline mode is set before prepareToPlay, which then settles every layer.
        processor->setNonRealtime (c.offline);
        processor->prepareToPlay (rate, blockSize);
        const auto generation = processor->sourceGeneration.load();
        for (int layer = 0; layer < 3; ++layer)
        {
            const auto s = status (layer);
            // In real time every layer is still loading; offline none is, and only the missing
            // file shows an error.
            EXPECT_EQ (s.isLoading, ! c.offline) << c.what << ", layer " << layer;
            EXPECT_EQ (s.hasError, c.offline && fails[layer]) << c.what << ", layer " << layer;
        }
        if (! c.offline)
            continue;

        ASSERT_TRUE (testsupport::drainLoaderAndMessages());
        // The queued answers, once dispatched, must neither raise the generation nor retire
        // anything.
        EXPECT_EQ (processor->sourceGeneration.load(), generation) << c.what;
        EXPECT_EQ (processor->retiredSourceCount(), 0) << c.what;
        render (0.05);
        for (int layer = 0; layer < 3; ++layer)
            EXPECT_EQ (feed (layer).index < 0, ! fails[layer]) << c.what << ", layer " << layer;
    }
}

// The audio thread's side of every kind of change allocates nothing and takes no lock.
TEST_F (Slots, RenderingAcrossSourceChangesAllocatesNothing)
{
    set (0, wav ("one.wav"));
    ASSERT_TRUE (waitLoaded (0));
    set (2, wav ("two.wav"));
    ASSERT_TRUE (waitLoaded (2));

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (64);
    const juce::String changes[] = { "builtin:5", "none", (files / "one.wav").getFullPathName(), "builtin:1" };

    size_t allocations = 0, locks = 0;
    for (int step = 0; step < 48; ++step)
    {
        // Three layers and four changes share no factor, so every layer gets every change every 12
        // steps, four times over.
        set (step % 3, changes[step % 4]);
        midi.clear();
        if (step % 12 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + step / 4, (juce::uint8) 100), 0);
        for (int b = 0; b < 4; ++b)
        {
            // A counter per block leaves setSource on the test thread, which may allocate, out of
            // the count.
            testsupport::AllocationCounter counter;
            processor->processBlock (block, midi);
            allocations += counter.allocations();
            locks += counter.locks();
            // The note goes only to the first of the four blocks.
            midi.clear();
        }
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}

// Exists for the sanitizers, the thread sanitizer above all: the audio thread renders and a host
// thread restores sources while the message thread changes them, installs results and releases
// retired ones.
TEST_F (Slots, ThreeThreadsMeetOnlyThroughTheHandOverAndTheLock)
{
    const auto one = wav ("one.wav"), two = wav ("two.wav");
    std::atomic<bool> stop { false };

    // Renders until stopped, with a new note every 50 blocks.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; ! stop; ++b)
        {
            midi.clear();
            if (b % 50 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + b % 12, (juce::uint8) 100), 0);
            processor->processBlock (block, midi);
        }
    });
    std::thread host ([&]
    {
        for (int i = 0; i < 200 && ! stop; ++i)
        {
            // Even steps set built-in i % 7 and odd steps the file two, cycling through the
            // layers.
            processor->setSource (i % 3, i % 2 == 0 ? SourceRef::builtIn (i % 7) : SourceRef::fromFile (two));
            juce::Thread::sleep (1);
        }
    });

    // A fixed seed gives the same sequence of changes on every run.
    juce::Random random (7);
    const juce::String choices[] = { "builtin:1", "none", one.getFullPathName(), "frozen:2", "/nowhere/x.wav" };
    for (int i = 0; i < 300; ++i)
    {
        set (random.nextInt (3), choices[random.nextInt (5)]);
        // One millisecond of the message loop lets loader results be installed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        // A time two seconds ahead counts every retired source as over a second old, so any the
        // audio thread no longer uses can go.
        processor->releaseRetiredSources (platform::millisecondCounter() + 2000);
        (void) processor->getSourceStatus (random.nextInt (3));
    }

    // The host thread is joined before stop is set, so all 200 of its changes run while the audio
    // thread keeps rendering.
    host.join();
    stop = true;
    audio.join();
}
} // namespace
