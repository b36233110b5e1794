// libFuzzer target: decoding and analysing audio from untrusted bytes must end in a playable
// source or one of the failure texts, never a crash, a hang or an unbounded allocation. Built by
// tools/fuzz/CMakeLists.txt, run by tools/fuzz/run.

#include "engine/sources/AudioFileDecoder.h"
#include "engine/sources/SourceAnalysis.h"
#include "tools/fuzz/FuzzCheck.h"

#include <cmath>
#include <cstdint>

namespace
{
using fuzz::require;

// The analysis failure text, compared as text with what decoding and analysis return.
const char* const tooShort = "File too short";

bool isFailureText (const juce::String& error)
{
    using namespace halvane::loadFailure;
    // Any other error text, including an empty one, counts as a failure without its text.
    return error == unreadable || error == empty || error == tooShort;
}

void requirePlayable (const halvane::LoadedSource& source)
{
    for (int c = 0; c < source.buffer.getNumChannels(); ++c)
        for (int k = 0; k < source.frames; ++k)
            require (std::isfinite (source.buffer.getSample (c, k)), "non-finite sample in the loop");
    for (auto v : source.mipTable)
        require (std::isfinite (v), "non-finite mip table");
    for (auto v : source.preview)
        require (std::isfinite (v), "non-finite preview");
    require (source.overview.size() == 512, "overview size");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    juce::String error;
    // Decoded straight from the fuzzer's bytes in memory, with no file.
    const auto data = halvane::decodeAudioData (bytes, size, error);
    if (data == nullptr)
    {
        require (isFailureText (error), "failure without its text");
        return 0;
    }

    require (data->buffer.getNumChannels() == 2, "decoded data is not two channels");
    // 60 × 384,000 = 23,040,000 frames, a minute at the highest rate.
    require (data->buffer.getNumSamples() <= (int) (60 * 384000), "more than a minute at the highest rate");
    require (data->overview.size() == 2048, "overview size");

    // Each decoded input is analysed twice, as a tonal source and as a texture, both from the same
    // shared data.
    for (const bool isTexture : { false, true })
    {
        juce::String analysisError;
        if (const auto source = halvane::analyseSource (data, "Fuzz C4", {}, isTexture, analysisError, -1))
            requirePlayable (*source);
        else
            require (analysisError == tooShort, "analysis failed without its text");
    }
    return 0;
}
