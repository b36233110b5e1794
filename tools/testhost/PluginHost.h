#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A minimal VST 3 host: what a DAW does with the bundle, reduced to loading it, describing it
// and rendering notes offline. The test host program and the end-to-end tests share it.
namespace testhost
{
struct Note
{
    double startSeconds = 0.0;
    double lengthSeconds = 1.0;
    int noteNumber = 60;
    int velocity = 100;
    int channel = 1;
};

struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 256;
    double seconds = 4.0;
};

/** The plug-in descriptions the bundle's factory lists. */
juce::OwnedArray<juce::PluginDescription> describeBundle (const juce::String& bundlePath);

/** Loads the bundle's first plug-in, or returns null and sets the error text. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath,
                                                       double sampleRate, int blockSize,
                                                       juce::String& error);

/** Creates an instance of a plug-in the bundle's factory described, or returns null and sets the
    error text; hosts that open many instances describe the bundle once. */
std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::PluginDescription& description,
                                                           double sampleRate, int blockSize, juce::String& error);

/** The plug-in's parameter whose VST 3 id (as describe lists it) or name (ignoring case) is
    nameOrId, or null. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& nameOrId);

/** Sets a parameter, as a host's user types a value in, to the plug-in's reading of text
    (for example "0.01", "2 kHz" or "On"). */
void setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& text);

/** The index of the program whose number or name (ignoring case) is nameOrIndex, or -1. */
int findProgram (juce::AudioPluginInstance& plugin, const juce::String& nameOrIndex);

/** A MIDI message other than a note, at a time in seconds. */
struct TimedMessage
{
    double seconds = 0.0;
    juce::MidiMessage message;
};

/** Parses a note list, items separated by commas: a note "note:start:length[:velocity]", the
    sustain pedal held "sustain:start:length", a pitch bend "bend:time:value" (-8192..8191, 0 in
    the middle) or a controller "cc:number:time:value" (0..127), times in seconds; false on a
    malformed item. */
bool parseNoteList (const juce::String& text, std::vector<Note>& notes, std::vector<TimedMessage>& messages);

/** The same for a list of notes alone; any other item makes it false. */
bool parseNoteList (const juce::String& text, std::vector<Note>& notes);

/** Reads the note events of a standard MIDI file, in seconds. */
bool readMidiFile (const juce::File& file, std::vector<Note>& notes, juce::String& error);

/** The notes and messages as a MIDI sequence in samples at the given rate. */
juce::MidiBuffer toMidi (const std::vector<Note>& notes, double sampleRate, const std::vector<TimedMessage>& messages = {});

/** One silent block and a turn of the message loop, as a host's threads give them: a plug-in tells
    the host of the changes it makes itself (a program's values) only with a block. The block is
    offline or real-time as what follows plays: an instrument prepared for an offline render may
    first finish loading what the changes asked of it (this one does), and a render that follows
    then starts from the same block every time. */
void settle (juce::AudioPluginInstance& plugin, const RenderSettings& settings, bool offline);

/** Renders the whole MIDI sequence block by block, as a host's audio thread would: offline, as a
    DAW's export does (the instrument, prepared for that, starts with every layer's source loaded
    or failed, so that the same project renders the same on any machine), or in real time, as its
    transport plays, the sources arriving as they load. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& midi,
                                 const RenderSettings& settings, bool offline = true);

/** The plug-in's identity, buses and parameters as text. */
juce::String describe (const juce::PluginDescription& description, juce::AudioPluginInstance& plugin);

/** The plug-in's own state block, unwrapped from the host's VST 3 state (component part). */
juce::MemoryBlock processorStateOf (juce::AudioPluginInstance& plugin);

/** The plug-in's own state block as a tree (invalid when it does not parse). */
juce::ValueTree processorTreeOf (juce::AudioPluginInstance& plugin);

/** The host's VST 3 state of the plug-in with the plug-in's own block replaced by the tree,
    ready for setStateInformation as a project reload would hand it over. */
juce::MemoryBlock hostStateWith (juce::AudioPluginInstance& plugin, const juce::ValueTree& tree);

/** The same with the plug-in's own block given as bytes, which need not parse: what a damaged
    project file hands over. */
juce::MemoryBlock hostStateWithBlock (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block);

/** Writes 24-bit WAV, or 32-bit floating-point WAV, which keeps peaks above full scale. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, bool floatingPoint = false);

/** Writes a picture (of a window, say) as PNG; false for an invalid image or an unwritable file. */
bool writePng (const juce::File& file, const juce::Image& image);
} // namespace testhost
