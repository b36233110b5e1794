#include "tools/fuzz/FuzzInstrument.h"

#include "framework/LoaderPool.h"
#include "framework/RateDivisions.h"
#include "framework/SoundSnapshot.h"
#include "tools/fuzz/FuzzCheck.h"

#include <cmath>
#include <cstdlib>
#include <thread>

namespace fuzz
{
namespace
{
bool within (double value, double low, double high)
{
    return std::isfinite (value) && value >= low && value <= high;
}
} // namespace

FuzzInstrument& FuzzInstrument::get()
{
    static FuzzInstrument fixture;
    return fixture;
}

FuzzInstrument::FuzzInstrument()
    : library ("TW_HALVANE_LIBRARY", home.folder().getChildFile ("Library").getFullPathName())
{
    // Made here, this thread is the message thread: undo steps and posted calls run on it.
    juce::MessageManager::getInstance();
    instrument = std::make_unique<halvane::HalvaneProcessor>();
    settle();

    instrument->getStateInformation (baselineBlock);
    baselineSound = instrument->captureSnapshot();
}

void FuzzInstrument::startOver()
{
    instrument->setStateInformation (baselineBlock.getData(), (int) baselineBlock.getSize());
    settle();
}

void FuzzInstrument::settle()
{
    while (ambient::loaderPool().getNumJobs() > 0)
        std::this_thread::yield();

    // With a call of its own in the queue, the loop delivers everything queued and returns at
    // once, instead of sleeping when nothing else was posted.
    juce::MessageManager::callAsync ([] {});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}

juce::File FuzzInstrument::scratchFile (const juce::String& name) const
{
    return home.folder().getChildFile (name);
}

void FuzzInstrument::writeSeedsIfAsked (const SeedWriter& write)
{
    const auto* folderName = std::getenv ("FUZZ_WRITE_SEEDS");
    if (folderName == nullptr)
        return;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderName);
    require (folder.createDirectory(), "the seed folder could not be made");
    auto& p = *instrument;
    write (p, folder.getChildFile ("init"));

    // Built-in waves and textures, frozen renders, and an empty texture layer.
    for (const auto program : { 3, 12, 20 })
    {
        p.setCurrentProgram (program);
        settle();
        write (p, folder.getChildFile ("program-" + juce::String (program)));
    }

    for (int i = 0; i < 4; ++i)
        p.setVaryRange (i * 3, 0.1f * (float) (i + 1));
    p.vary.rateIndex = 4;
    p.setSource (1, halvane::SourceRef::fromFile (home.folder().getChildFile ("Pad C3.wav")));
    settle();
    write (p, folder.getChildFile ("ranges-and-file"));
    startOver();
}

void FuzzInstrument::requirePlayableSound()
{
    auto& p = *instrument;
    for (auto* parameter : p.getParameters())
    {
        require (within (parameter->getValue(), 0.0, 1.0), "a parameter is not finite or out of range");
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            require (std::isfinite (*p.getParameterPointer (ranged->getParameterID().toRawUTF8())),
                     "an engine cell is not finite");
    }

    for (int i = 0; i < (int) p.vary.parameters.size(); ++i)
        require (within (p.getVaryRange (i), 0.0, 0.5), "a random range is not finite or out of range");
    require (juce::isPositiveAndBelow (p.vary.rateIndex.load(), (int) ambient::rateDivisions().size()),
             "the random rate is not a division");
    // An amount outside 0..1 is kept as stored: every random move is clamped into its range.
    require (std::isfinite (p.getRandomAmount()), "the random amount is not finite");
    require (juce::isPositiveAndBelow (p.getCurrentProgram(), p.getNumPrograms()), "the program index");
}
} // namespace fuzz
