// A console host for the built bundle: prints what a DAW sees, renders notes to a WAV file, and
// opens the plug-in's editor in a window while the notes play in real time.
//
//   testhost <bundle.vst3> [--info] [--rate HZ] [--block N] [--seconds S]
//            [--program NAME|NUMBER] [--param NAME|ID=VALUE]...
//            [--midi FILE.mid | --notes "note:start:length[:velocity],..." | --demo] [--out FILE.wav [--float]]
//            [--editor [--show S] [--screenshot FILE.png [--shot-at S] [--must-move CELL] [--give-up-after S]]]
//
// --must-move takes a second picture a second after the first, once the notes have played on for
// a second too (FILE-later.png), and fails unless the pixels of the instrument editor's layout
// cell CELL differ between the two. The window stays open until its pictures are taken, whatever
// --show says; after that, --show S closes it S seconds after it opened, and without --show it
// closes at once. Without --screenshot it stays until it is closed, or for --show seconds.
// Pictures that are still not taken two minutes after they were due (or --give-up-after S
// seconds after the window opened) fail the run, saying what they waited for, rather than wait
// for ever on a stalled audio thread.
//
// The note list may also hold "sustain:start:length", "bend:time:value" and "cc:number:time:value"
// items. The program is selected first, then each parameter is set in turn, as a host's user would.

#include "tools/testhost/DemoPhrase.h"
#include "tools/testhost/EditorWindow.h"
#include "tools/testhost/MessageLoop.h"
#include "tools/testhost/PictureChange.h"
#include "tools/testhost/PluginHost.h"
#include "tools/testhost/RealTimePlayer.h"
#include "tools/xdisplay/QuietXErrors.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "testhost: " << message << std::endl;
    return 1;
}

/** How long after the screenshot --must-move takes its second picture, on the clock and in the
    notes played. */
constexpr double laterShotSeconds = 1.0;

/** How long after they are due the window waits for its pictures: far longer than a loaded
    machine holds the audio thread back (the second picture waits for a second of the notes), so
    that only an audio thread that has stalled keeps them from being taken by then. */
constexpr double pictureGraceSeconds = 120.0;

struct Options
{
    juce::String bundle, notes, midiFile, outFile, screenshotFile, movingCell;
    bool info = false, editor = false, demo = false, secondsGiven = false;
    double showSeconds = 0.0; // 0: until the window is closed
    double shotAtSeconds = 5.0;
    double giveUpSeconds = 0.0; // 0: pictureGraceSeconds after the pictures are due
    testhost::RenderSettings render;
    juce::String program;
    juce::StringArray parameters; // "name or id=value"
    bool floatingPoint = false;
};

/** Whether every pixel is the first one's: what the X server gives for a window that is not on
    its screen, which must not pass for a picture of the editor. */
bool isOneColour (const juce::Image& picture)
{
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    const auto first = pixels.getPixelColour (0, 0);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y) != first)
                return false;
    return true;
}

bool parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };

        if (arg == "--info")          options.info = true;
        else if (arg == "--rate")     options.render.sampleRate = value().getDoubleValue();
        else if (arg == "--block")    options.render.blockSize = value().getIntValue();
        else if (arg == "--seconds")  { options.render.seconds = value().getDoubleValue(); options.secondsGiven = true; }
        else if (arg == "--notes")    options.notes = value();
        else if (arg == "--midi")     options.midiFile = value();
        else if (arg == "--out")      options.outFile = value();
        else if (arg == "--demo")     options.demo = true;
        else if (arg == "--editor")   options.editor = true;
        else if (arg == "--show")     options.showSeconds = value().getDoubleValue();
        else if (arg == "--screenshot") options.screenshotFile = value();
        else if (arg == "--shot-at")  options.shotAtSeconds = value().getDoubleValue();
        else if (arg == "--must-move") options.movingCell = value();
        else if (arg == "--give-up-after") options.giveUpSeconds = value().getDoubleValue();
        else if (arg == "--program")  options.program = value();
        else if (arg == "--param")    options.parameters.add (value());
        else if (arg == "--float")    options.floatingPoint = true;
        else if (arg.startsWith ("--")) { error = "unknown option " + arg; return false; }
        else                          options.bundle = arg;
    }

    if (options.demo)
    {
        options.notes = testhost::demoPhrase;
        if (! options.secondsGiven)
            options.render.seconds = testhost::demoPhraseSeconds;
    }

    if (options.bundle.isEmpty())
        error = "name the .vst3 bundle to load";
    else if (options.render.sampleRate < 8000.0 || options.render.sampleRate > 384000.0)
        error = "--rate must lie between 8000 and 384000";
    else if (options.render.blockSize < 1 || options.render.blockSize > 65536)
        error = "--block must lie between 1 and 65536";
    else if (options.render.seconds <= 0.0 || options.render.seconds > 3600.0)
        error = "--seconds must lie between 0 and 3600";
    else if (options.showSeconds < 0.0 || options.shotAtSeconds < 0.0 || options.giveUpSeconds < 0.0)
        error = "--show, --shot-at and --give-up-after take seconds";
    else if ((options.movingCell.isNotEmpty() || options.giveUpSeconds > 0.0) && options.screenshotFile.isEmpty())
        error = "--must-move and --give-up-after need --screenshot";
    else if (! options.editor && (options.screenshotFile.isNotEmpty() || options.showSeconds > 0.0))
        error = "--show and --screenshot need --editor";
    return error.isEmpty();
}

// The program, then each parameter in turn; false, naming what was not found, on the first miss.
bool applySound (juce::AudioPluginInstance& plugin, const Options& options, juce::String& error)
{
    if (options.program.isNotEmpty())
    {
        const auto index = testhost::findProgram (plugin, options.program);
        if (index < 0)
        {
            error = "no program \"" + options.program + "\"";
            return false;
        }
        plugin.setCurrentProgram (index);
    }

    for (const auto& setting : options.parameters)
    {
        auto* parameter = testhost::findParameter (plugin, setting.upToLastOccurrenceOf ("=", false, false).trim());
        if (parameter == nullptr || ! setting.contains ("="))
        {
            error = "--param takes NAME=VALUE or ID=VALUE for a parameter --info lists, not \"" + setting + "\"";
            return false;
        }
        testhost::setParameterFromText (*parameter, setting.fromLastOccurrenceOf ("=", false, false).trim());
    }
    return true;
}

/** Takes a picture of the plug-in's view from the screen and writes it; an invalid image, having
    said why, when there is none to write. */
juce::Image takePicture (const testhost::EditorWindow& window, const juce::File& file)
{
    const auto picture = window.picture();
    if (picture.isValid() && isOneColour (picture))
    {
        fail ("the screenshot shows one colour only: is the window larger than the screen?");
        return {};
    }
    if (! testhost::writePng (file, picture))
    {
        fail ("could not take or write the screenshot " + file.getFullPathName());
        return {};
    }
    std::cout << "screenshot " << file.getFullPathName() << " (" << picture.getWidth() << " x "
              << picture.getHeight() << ", from the X server)" << std::endl;
    return picture;
}

/** Whether the editor's layout cell shows other pixels in the later picture; says what it found. */
bool cellMoved (const juce::Image& first, const juce::Image& later, const juce::String& cellName)
{
    const auto cell = testhost::editorCell (cellName, first.getWidth());
    juce::String fault;
    if (cell.isEmpty())
        fault = "the editor's layout has no cell \"" + cellName + "\"";
    else if (later.getBounds() != first.getBounds())
        fault = "the later picture has another size";
    else
    {
        const auto changed = testhost::changedPixels (first, later, cell);
        std::cout << cellName << " " << cell.toString() << ": " << changed << " of " << cell.getWidth() * cell.getHeight()
                  << " pixels changed in " << laterShotSeconds << " s" << std::endl;
        if (changed == 0)
            fault = cellName + " stood still between the two pictures";
    }
    if (fault.isEmpty())
        return true;
    fail (fault);
    return false;
}

/** Why the window gave up on its pictures: the first was not taken by then, or the audio thread
    had not played the blocks that the second waits for. */
juce::String missedPictures (double waitedSeconds, double firstDueSeconds, bool firstTaken,
                             std::int64_t blocksSinceFirst, std::int64_t blocksForSecond)
{
    const auto gaveUp = "gave up on the screenshots after " + juce::String (waitedSeconds, 1) + " s: ";
    if (! firstTaken)
        return gaveUp + "the first, due at " + juce::String (firstDueSeconds) + " s, was not taken";
    return gaveUp + "the audio thread played " + juce::String (blocksSinceFirst) + " of the "
           + juce::String (blocksForSecond) + " blocks after the first that the second waits for";
}

// Shows the editor the way a DAW does while its transport plays the notes in a loop: the audio
// thread renders at the sample clock's pace and the message thread runs the window.
int showEditor (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& sequence, const Options& options)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return fail ("--editor needs an X display; without one, run the host under xvfb-run -a");

    const auto& settings = options.render;
    testhost::RealTimePlayer player (plugin, sequence, (int) std::llround (settings.seconds * settings.sampleRate), settings);
    bool closed = false;
    auto window = std::make_unique<testhost::EditorWindow> (plugin, [&closed] { closed = true; });
    if (window->getEditor() == nullptr)
        return fail ("the plug-in made no editor");

    player.start();
    const auto opened = juce::Time::getMillisecondCounterHiRes();
    const auto elapsed = [opened] { return (juce::Time::getMillisecondCounterHiRes() - opened) / 1000.0; };
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.screenshotFile);
    bool shot = options.screenshotFile.isEmpty();
    bool shotLater = options.movingCell.isEmpty();
    juce::Image first;
    std::int64_t blocksAtFirst = 0;
    const auto blocksPerLaterShot = (std::int64_t) std::ceil (laterShotSeconds * settings.sampleRate / settings.blockSize);
    int result = 0;
    // The pictures keep the window open, since the second waits for the notes, which a loaded
    // machine holds back: no time set on the clock may close it first, but a ceiling far beyond
    // them gives up.
    const auto shownLongEnough = [&]
    {
        return options.showSeconds > 0.0 ? elapsed() >= options.showSeconds : options.screenshotFile.isNotEmpty();
    };
    const auto giveUpAt = options.giveUpSeconds > 0.0
                              ? options.giveUpSeconds
                              : options.shotAtSeconds + (shotLater ? 0.0 : laterShotSeconds) + pictureGraceSeconds;
    bool gaveUp = false;
    while (! closed && ! gaveUp && ! (shot && shotLater && shownLongEnough()))
    {
        testhost::runMessageLoopFor (20);
        if (! shot && elapsed() >= options.shotAtSeconds)
        {
            shot = true;
            first = takePicture (*window, file);
            result = first.isValid() ? result : 1;
            shotLater = shotLater || ! first.isValid();
            blocksAtFirst = player.stats().blocks;
        }
        // A second apart on the clock and in the phrase: on a loaded machine the audio thread may
        // stall, and then what the views show stands still with it.
        if (shot && ! shotLater && elapsed() >= options.shotAtSeconds + laterShotSeconds
            && player.stats().blocks - blocksAtFirst >= blocksPerLaterShot)
        {
            shotLater = true;
            const auto later = takePicture (*window, file.getSiblingFile (file.getFileNameWithoutExtension() + "-later"
                                                                          + file.getFileExtension()));
            result = later.isValid() && cellMoved (first, later, options.movingCell) ? result : 1;
        }
        // Said at once: an audio thread stuck inside the plug-in may hold up stopping it below.
        gaveUp = ! (shot && shotLater) && elapsed() >= giveUpAt;
        if (gaveUp)
            result = fail (missedPictures (elapsed(), options.shotAtSeconds, shot,
                                           player.stats().blocks - blocksAtFirst, blocksPerLaterShot));
    }

    // A DAW closes the editor while its transport still runs.
    window.reset();
    player.stop();
    const auto stats = player.stats();
    std::cout << "editor shown for " << juce::String (elapsed(), 1) << " s while playing: " << stats.blocks
              << " blocks, " << stats.dropouts << " dropouts" << std::endl;
    if (! gaveUp && (! shot || ! shotLater))
        return fail ("the window was closed before its screenshots were taken");
    return result;
}

float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peak = juce::jmax (peak, audio.getMagnitude (channel, 0, audio.getNumSamples()));
    return peak;
}

/** The RMS level over all channels together. */
float rmsOf (const juce::AudioBuffer<float>& audio)
{
    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        sum += juce::square ((double) audio.getRMSLevel (channel, 0, audio.getNumSamples()));
    return (float) std::sqrt (sum / juce::jmax (1, audio.getNumChannels()));
}

juce::String levelText (float level)
{
    return juce::String (juce::Decibels::gainToDecibels (level, -200.0f), 2) + " dBFS (" + juce::String (level, 4) + ")";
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
    if (! applySound (*plugin, options, error))
        return fail (error);
    // Offline before a render, which then starts with the sources the sound asked for; the
    // editor's real-time playing takes them as they arrive, as a DAW's transport does.
    if (options.program.isNotEmpty() || ! options.parameters.isEmpty())
        testhost::settle (*plugin, options.render, options.outFile.isNotEmpty());

    if (options.info)
        std::cout << testhost::describe (*types[0], *plugin);

    if (options.outFile.isEmpty() && ! options.editor)
        return 0;

    std::vector<testhost::Note> notes;
    std::vector<testhost::TimedMessage> messages;
    if (options.midiFile.isNotEmpty())
    {
        if (! testhost::readMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (options.midiFile), notes, error))
            return fail (error);
    }
    else if (! testhost::parseNoteList (options.notes.isNotEmpty() ? options.notes : "60:0:2", notes, messages))
        return fail ("--notes takes note:start:length[:velocity], sustain:start:length, bend:time:value "
                     "and cc:number:time:value items, separated by commas");
    const auto sequence = testhost::toMidi (notes, options.render.sampleRate, messages);

    if (options.outFile.isNotEmpty())
    {
        const auto audio = testhost::render (*plugin, sequence, options.render);
        const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.outFile);
        if (! testhost::writeWav (outFile, audio, options.render.sampleRate, options.floatingPoint))
            return fail ("could not write " + outFile.getFullPathName());

        std::cout << "wrote " << outFile.getFullPathName() << "\n"
                  << "length: " << juce::String (audio.getNumSamples() / options.render.sampleRate, 3) << " s\n"
                  << "peak: " << levelText (peakOf (audio)) << "\n"
                  << "rms: " << levelText (rmsOf (audio)) << "\n";
    }

    const auto result = options.editor ? showEditor (*plugin, sequence, options) : 0;
    plugin.reset();
    return result;
}
