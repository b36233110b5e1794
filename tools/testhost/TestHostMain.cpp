// A console host for the built bundle: prints what a DAW sees and renders notes to a WAV file.
//
//   testhost <bundle.vst3> [--info] [--rate HZ] [--block N] [--seconds S]
//            [--midi FILE.mid | --notes "note:start:length[:velocity],..."] [--out FILE.wav]

#include "tools/testhost/PluginHost.h"
#include "tools/xdisplay/QuietXErrors.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "testhost: " << message << std::endl;
    return 1;
}

struct Options
{
    juce::String bundle, notes, midiFile, outFile;
    bool info = false;
    testhost::RenderSettings render;
};

bool parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };

        if (arg == "--info")          options.info = true;
        else if (arg == "--rate")     options.render.sampleRate = value().getDoubleValue();
        else if (arg == "--block")    options.render.blockSize = value().getIntValue();
        else if (arg == "--seconds")  options.render.seconds = value().getDoubleValue();
        else if (arg == "--notes")    options.notes = value();
        else if (arg == "--midi")     options.midiFile = value();
        else if (arg == "--out")      options.outFile = value();
        else if (arg.startsWith ("--")) { error = "unknown option " + arg; return false; }
        else                          options.bundle = arg;
    }

    if (options.bundle.isEmpty())
        error = "name the .vst3 bundle to load";
    else if (options.render.sampleRate < 8000.0 || options.render.sampleRate > 384000.0)
        error = "--rate must lie between 8000 and 384000";
    else if (options.render.blockSize < 1 || options.render.blockSize > 65536)
        error = "--block must lie between 1 and 65536";
    else if (options.render.seconds <= 0.0 || options.render.seconds > 3600.0)
        error = "--seconds must lie between 0 and 3600";
    return error.isEmpty();
}

float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peak = juce::jmax (peak, audio.getMagnitude (channel, 0, audio.getNumSamples()));
    return peak;
}
} // namespace

int main (int argc, char** argv)
{
    xdisplay::ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String error;
    if (! parse (args, options, error))
        return fail (error);

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (options.bundle);
    const auto types = testhost::describeBundle (bundle.getFullPathName());
    if (types.isEmpty())
        return fail ("no VST 3 plug-in found in " + bundle.getFullPathName());

    auto plugin = testhost::loadPlugin (bundle.getFullPathName(), options.render.sampleRate,
                                        options.render.blockSize, error);
    if (plugin == nullptr)
        return fail (error);

    if (options.info)
        std::cout << testhost::describe (*types[0], *plugin);

    if (options.outFile.isEmpty())
        return 0;

    std::vector<testhost::Note> notes;
    if (options.midiFile.isNotEmpty())
    {
        if (! testhost::readMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (options.midiFile), notes, error))
            return fail (error);
    }
    else if (! testhost::parseNoteList (options.notes.isNotEmpty() ? options.notes : "60:0:2", notes))
        return fail ("--notes takes note:start:length[:velocity] items, separated by commas");

    const auto audio = testhost::render (*plugin, testhost::toMidi (notes, options.render.sampleRate), options.render);
    const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.outFile);
    if (! testhost::writeWav (outFile, audio, options.render.sampleRate))
        return fail ("could not write " + outFile.getFullPathName());

    const auto peak = peakOf (audio);
    std::cout << "wrote " << outFile.getFullPathName() << "\n"
              << "length: " << juce::String (audio.getNumSamples() / options.render.sampleRate, 3) << " s\n"
              << "peak: " << juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 2) << " dBFS ("
              << juce::String (peak, 4) << ")\n";
    plugin.reset();
    return 0;
}
