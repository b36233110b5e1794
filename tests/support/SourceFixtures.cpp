#include "tests/support/SourceFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include "framework/LoaderPool.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace testsupport
{
ScratchFolder::ScratchFolder()
    : dir (uniqueTemporaryFolder ("source-test"))
{
    dir.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    dir.deleteRecursively();
}

void writeSineWav (const juce::File& file, int channels, int frames, double sampleRate, double frequency)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));

    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, (unsigned) channels, 16, {}, 0));
    jassert (writer != nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

bool drainLoaderAndMessages()
{
    if (! pumpUntil ([] { return ambient::loaderPool().getNumJobs() == 0; }))
        return false;

    // Posted after every earlier message, so that once it runs they have all been delivered.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return pumpUntil ([delivered] { return *delivered; });
}
} // namespace testsupport
