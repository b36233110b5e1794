/*
 * Creates a temporary tree of empty .wav files in 50 folders, times a scan of it and the building
 * of the source list from the result on a steady clock, then deletes the tree.
 */
#include "tools/bench/Bench.h"

#include "engine/sources/SampleLibrary.h"
#include "framework/SampleFolder.h"

#include <chrono>

// How long the message thread spends on a rescan of a large library and on building a layer's
// source list from it.
BENCH ("library scan")
{
    constexpr int fileCount = 5000;
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("selvint-library", "");
    // i % 50 deals the files out round robin, 100 per folder; the files are empty, so only the
    // walk through the tree is timed, not any reading of audio.
    for (int i = 0; i < fileCount; ++i)
        root.getChildFile ("Folder " + juce::String (i % 50)).getChildFile ("pad " + juce::String (i) + ".wav").create();

    ambient::SampleFolder folder { root, {} };
    const auto start = std::chrono::steady_clock::now();
    folder.scan();
    const auto scanned = std::chrono::steady_clock::now();
    const auto list = halvane::selectableSources (false, folder.files);
    const auto listed = std::chrono::steady_clock::now();

    // Shows how many of the 5000 files the scan found, next to the times.
    bench::report ("files found of 5000", (double) folder.files.size(), "files");
    bench::report ("scan of 5000 files", std::chrono::duration<double, std::milli> (scanned - start).count(), "ms");
    bench::report ("source list of 5000 files", std::chrono::duration<double, std::milli> (listed - scanned).count(), "ms");
    root.deleteRecursively();
}
