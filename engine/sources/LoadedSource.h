#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace halvane
{

/** An analysed, ready-to-play source: a decoded file or a frozen render. Made
    in one allocation by the analysis on the loader thread and never changed
    afterwards, so the audio thread may read it through a published pointer
    without a lock. */
struct LoadedSource
{
    /** The file name without extension, or the frozen recipe's name. */
    juce::String name;
    /** The file's full path; empty for a frozen render. */
    juce::String path;
    bool isTexture = false;
    /** A tonal source of at most 4096 frames, played as one wave cycle from mipTable. */
    bool singleCycle = false;
    /** Two channels of frames samples: the crossfaded loop with the loudness
        gain applied; empty for a single cycle. */
    juce::AudioBuffer<float> buffer;
    /** Loop length in frames; 0 for a single cycle. */
    int32_t frames = 0;
    double sampleRate = 44100.0;
    float rootFrequency = 261.63f;
    int32_t rootNote = 60;
    /** The root note was read from name. */
    bool rootFromName = false;
    /** Frozen recipe number; -1 for a file. */
    int32_t frozenIndex = -1;
    /** Single cycle only: 11 levels of 2049 points, levelled (see MipSet). */
    std::vector<float> mipTable;
    /** Single cycle only: mipTable arranged for the oscillators (see arrangeLevelPairs). */
    std::vector<float> levelPairs;
    float cycleFactor = 1.0f;
    /** 128 points, peak 1: one period of a tonal source, 20 ms of a texture. */
    std::vector<float> preview;
    /** 512 points over the whole source, peak 1. */
    std::vector<float> overview;
};

} // namespace halvane
