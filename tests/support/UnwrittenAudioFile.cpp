/*
 * Lets tests make audio files that open but whose reads succeed without writing any samples: each
 * is a plain stereo sine WAV with an .unwritten extension, which a format registered with the
 * module's manager takes.
 */
#include "tests/support/UnwrittenAudioFile.h"
#include "tests/support/SourceFixtures.h"
#include "tests/support/WavStandIn.h"

#include "engine/sources/AudioFileDecoder.h"

namespace testsupport
{
namespace
{
constexpr auto extension = ".unwritten";

class UnwrittenReader final : public WavStandInReader
{
public:
    using WavStandInReader::WavStandInReader;

    // Every read reports success while leaving the destination buffers untouched.
    bool readSamples (int* const*, int, int, juce::int64, int) override { return true; }
};

/** Opens every file of its extension. */
class UnwrittenFormat final : public WavStandInFormat
{
public:
    UnwrittenFormat() : WavStandInFormat ("Unwritten", extension) {}

private:
    bool takes (juce::InputStream& stream) override
    {
        const auto* fileStream = dynamic_cast<const juce::FileInputStream*> (&stream);
        // Streams not opened from a file are refused, so the same bytes in memory are not taken.
        return fileStream != nullptr && fileStream->getFile().hasFileExtension (extension);
    }

    juce::AudioFormatReader* standIn (std::unique_ptr<juce::AudioFormatReader> wavReader) override
    {
        return new UnwrittenReader (std::move (wavReader));
    }
};

/** Registers the format once with the module's own (which owns it). */
void registerUnwrittenFormat()
{
    // The static's initialiser runs once, so repeated calls register a single format; false keeps
    // it from becoming the default.
    static const bool registered = []
    {
        halvane::formatManager().registerFormat (new UnwrittenFormat(), false);
        return true;
    }();
    (void) registered;
}
} // namespace

void writeUnwrittenAudioFile (const juce::File& file, int frames)
{
    // The caller's file name must end in .unwritten for the format to take the file when it is
    // opened.
    registerUnwrittenFormat();
    writeSineWav (file, 2, frames);
}
} // namespace testsupport
