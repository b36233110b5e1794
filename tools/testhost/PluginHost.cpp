/*
 * Wraps JUCE's VST 3 hosting for the test host: a bundle is described and instantiated, programs
 * and parameters are looked up by name or id, note lists or MIDI files become a sample-timed
 * MidiBuffer, and render plays that buffer through the plug-in block by block into a stereo
 * buffer. The state helpers unwrap and rewrap the plug-in's own block, which the host's VST 3
 * state XML carries as base64 text under its IComponent child. settle and render each prepare the
 * plug-in themselves and release it when they are done.
 */
#include "tools/testhost/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace testhost
{
juce::OwnedArray<juce::PluginDescription> describeBundle (const juce::String& bundlePath)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // The format adds one description per plug-in class the bundle's factory lists; an empty array
    // means none could be found.
    format.findAllTypesForFile (types, bundlePath);
    return types;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath,
                                                       double sampleRate, int blockSize,
                                                       juce::String& error)
{
    const auto types = describeBundle (bundlePath);
    if (types.isEmpty())
    {
        error = "No VST 3 plug-in found in " + bundlePath;
        return nullptr;
    }

    // Only the first description is used, so a bundle listing several plug-ins loads its first.
    return createInstance (*types[0], sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::PluginDescription& description,
                                                           double sampleRate, int blockSize, juce::String& error)
{
    juce::VST3PluginFormat format;
    auto plugin = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
    // A null result can come back with no error text, so a generic message makes sure that a null
    // return from here always carries one.
    if (plugin == nullptr && error.isEmpty())
        error = "The plug-in could not be created";
    return plugin;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& nameOrId)
{
    for (auto* parameter : plugin.getParameters())
    {
        // Only parameters JUCE hosts with an id can match by id, and that test is exact; every
        // parameter can also match by name, ignoring case.
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        if ((hosted != nullptr && hosted->getParameterID() == nameOrId)
            || parameter->getName (1024).equalsIgnoreCase (nameOrId))
            return parameter;
    }
    return nullptr;
}

void setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // The parameter itself turns the text into a normalised value, and setValueNotifyingHost tells
    // its listeners, as a host's own edit does.
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

int findProgram (juce::AudioPluginInstance& plugin, const juce::String& nameOrIndex)
{
    const auto trimmed = nameOrIndex.trim();
    // Text of digits alone is an index and never falls back to a name search: "3" with two
    // programs gives -1 even if a program is named "3".
    if (trimmed.containsOnly ("0123456789") && trimmed.isNotEmpty())
        return juce::isPositiveAndBelow (trimmed.getIntValue(), plugin.getNumPrograms()) ? trimmed.getIntValue() : -1;

    // The first program whose name matches, ignoring case, wins.
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i).equalsIgnoreCase (trimmed))
            return i;
    return -1;
}

namespace
{
/** One item of a note list that is not a note; false when it is malformed. */
bool parseMessage (const juce::StringArray& fields, std::vector<TimedMessage>& messages)
{
    const auto& kind = fields[0];
    const auto number = [&fields] (int i) { return fields[i].trim().getDoubleValue(); };
    // Only the characters of a decimal number pass, so "1.5" and "-2e3" are accepted while "1s" is
    // not.
    const auto isNumber = [&fields] (int i) {
        const auto field = fields[i].trim();
        return field.isNotEmpty() && field.retainCharacters ("+-.0123456789eE") == field;
    };

    // Every field after the kind must look numeric, or the whole item is malformed.
    for (int i = 1; i < fields.size(); ++i)
        if (! isNumber (i))
            return false;

    // The pedal becomes two controller 64 messages on channel 1: "sustain:1:2" gives 127 at 1 s
    // and 0 at 3 s.
    if (kind == "sustain" && fields.size() == 3 && number (1) >= 0.0 && number (2) > 0.0)
    {
        messages.push_back ({ number (1), juce::MidiMessage::controllerEvent (1, 64, 127) });
        messages.push_back ({ number (1) + number (2), juce::MidiMessage::controllerEvent (1, 64, 0) });
        return true;
    }
    if (kind == "bend" && fields.size() == 3 && number (1) >= 0.0 && number (2) >= -8192.0 && number (2) <= 8191.0)
    {
        // Pitch wheel values run from 0 to 16383 with 8192 at rest, so the signed value is
        // shifted: -8192 gives 0, 0 gives 8192 and 8191 gives 16383.
        messages.push_back ({ number (1), juce::MidiMessage::pitchWheel (1, (int) number (2) + 8192) });
        return true;
    }
    // The fields come as number, time, value; number and value are truncated to integers before
    // the 0..127 checks.
    if (kind == "cc" && fields.size() == 4 && juce::isPositiveAndBelow ((int) number (1), 128) && number (2) >= 0.0
        && juce::isPositiveAndBelow ((int) number (3), 128))
    {
        messages.push_back ({ number (2), juce::MidiMessage::controllerEvent (1, (int) number (1), (int) number (3)) });
        return true;
    }
    return false;
}
} // namespace

bool parseNoteList (const juce::String& text, std::vector<Note>& notes, std::vector<TimedMessage>& messages)
{
    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto fields = juce::StringArray::fromTokens (item.trim(), ":", "");
        if (fields.isEmpty())
            return false;
        // A first field holding anything but digits, such as "sustain" or "-60", goes to
        // parseMessage, where a kind it does not know fails the item.
        if (! fields[0].containsOnly ("0123456789"))
        {
            if (! parseMessage (fields, messages))
                return false;
            continue;
        }
        // A note takes three or four fields; an extra field fails rather than being ignored.
        if (fields.size() < 3 || fields.size() > 4)
            return false;

        Note note;
        note.noteNumber = fields[0].getIntValue();
        note.startSeconds = fields[1].getDoubleValue();
        note.lengthSeconds = fields[2].getDoubleValue();
        if (fields.size() == 4)
            note.velocity = fields[3].getIntValue();

        // Note numbers run from 0 to 127 and velocities from 0 to 127, zero included; a start may
        // be 0, but a length must be positive.
        if (! juce::isPositiveAndBelow (note.noteNumber, 128) || note.startSeconds < 0.0
            || note.lengthSeconds <= 0.0 || ! juce::isPositiveAndNotGreaterThan (note.velocity, 127))
            return false;
        notes.push_back (note);
    }
    // A list that yields neither notes nor messages counts as a failure; after any failure, the
    // items parsed before the bad one stay in the vectors.
    return ! notes.empty() || ! messages.empty();
}

bool parseNoteList (const juce::String& text, std::vector<Note>& notes)
{
    std::vector<TimedMessage> messages;
    // The messages land in a local vector and are discarded; any one of them turns the result
    // false, though the notes read so far stay.
    return parseNoteList (text, notes, messages) && messages.empty();
}

bool readMidiFile (const juce::File& file, std::vector<Note>& notes, juce::String& error)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;
    if (! stream.openedOk() || ! midiFile.readFrom (stream))
    {
        error = "Not a readable MIDI file: " + file.getFullPathName();
        return false;
    }

    // Timestamps become seconds through the file's tempo map before pairs are matched, so the note
    // lengths below come out in seconds.
    midiFile.convertTimestampTicksToSeconds();
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
    {
        // Each track is copied because updateMatchedPairs links note-ons to their note-offs in the
        // sequence it is called on; the notes of all tracks end up in one list, each keeping its
        // channel.
        juce::MidiMessageSequence sequence (*midiFile.getTrack (track));
        sequence.updateMatchedPairs();
        for (const auto* event : sequence)
        {
            if (! event->message.isNoteOn())
                continue;
            // A note-on with no matching note-off lasts one second, and the 0.001 floor gives a
            // note-off at the same time as its note-on a positive length.
            const auto end = event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp()
                                                             : event->message.getTimeStamp() + 1.0;
            notes.push_back ({ event->message.getTimeStamp(),
                               juce::jmax (0.001, end - event->message.getTimeStamp()),
                               event->message.getNoteNumber(),
                               (int) event->message.getVelocity(),
                               event->message.getChannel() });
        }
    }
    return true;
}

juce::MidiBuffer toMidi (const std::vector<Note>& notes, double sampleRate, const std::vector<TimedMessage>& messages)
{
    // Seconds round to the nearest sample: 0.5 s at 48000 Hz is sample 24000.
    const auto at = [sampleRate] (double seconds) { return (int) std::llround (seconds * sampleRate); };
    juce::MidiBuffer midi;
    // Controllers first, so that a pedal or a bend at a note's sample applies to that note.
    for (const auto& timed : messages)
        midi.addEvent (timed.message, at (timed.seconds));
    for (const auto& note : notes)
    {
        midi.addEvent (juce::MidiMessage::noteOn (note.channel, note.noteNumber, (juce::uint8) note.velocity), at (note.startSeconds));
        midi.addEvent (juce::MidiMessage::noteOff (note.channel, note.noteNumber), at (note.startSeconds + note.lengthSeconds));
    }
    return midi;
}

void settle (juce::AudioPluginInstance& plugin, const RenderSettings& settings, bool offline)
{
    // The buffer has as many channels as the plug-in outputs, but never fewer than two.
    juce::AudioBuffer<float> block (juce::jmax (2, plugin.getTotalNumOutputChannels()), settings.blockSize);
    juce::MidiBuffer none;
    // The plug-in learns the mode before prepareToPlay, so it prepares for offline or real-time
    // rendering as the caller asks.
    plugin.setNonRealtime (offline);
    plugin.setRateAndBufferSizeDetails (settings.sampleRate, settings.blockSize);
    plugin.prepareToPlay (settings.sampleRate, settings.blockSize);
    // One silent block is what lets the plug-in report changes it made itself to the host.
    plugin.processBlock (block, none);
    plugin.releaseResources();
    // Fifty milliseconds of the message loop let messages posted during that block be delivered
    // before the caller goes on.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& midi,
                                 const RenderSettings& settings, bool offline)
{
    // Four seconds at 48000 Hz give 192000 samples, 750 blocks of 256; at 1000 samples the last
    // block is 232 long.
    const auto totalSamples = (int) std::llround (settings.seconds * settings.sampleRate);
    const auto channels = juce::jmax (2, plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (2, totalSamples);
    juce::AudioBuffer<float> block (channels, settings.blockSize);
    juce::MidiBuffer blockMidi;

    plugin.setNonRealtime (offline);
    plugin.setRateAndBufferSizeDetails (settings.sampleRate, settings.blockSize);
    plugin.prepareToPlay (settings.sampleRate, settings.blockSize);

    for (int start = 0; start < totalSamples; start += settings.blockSize)
    {
        const auto length = juce::jmin (settings.blockSize, totalSamples - start);
        // With avoidReallocating set, shrinking the last block reuses the memory; its content is
        // not kept, and the clear below zeroes it anyway.
        block.setSize (channels, length, false, false, true);
        block.clear();
        blockMidi.clear();
        // Events in the block's range are copied and shifted by -start to the block's own sample
        // numbers; events at or past totalSamples are never sent, so a note-off beyond the end is
        // dropped.
        blockMidi.addEvents (midi, start, length, -start);

        plugin.processBlock (block, blockMidi);

        // Only the first two output channels reach the result; any further channels are dropped.
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, juce::jmin (channel, channels - 1), 0, length);
    }

    plugin.releaseResources();
    return output;
}

juce::String describe (const juce::PluginDescription& description, juce::AudioPluginInstance& plugin)
{
    juce::String text;
    text << "name: " << description.name << "\n"
         << "vendor: " << description.manufacturerName << "\n"
         << "version: " << description.version << "\n"
         << "category: " << description.category << "\n"
         << "instrument: " << (description.isInstrument ? "yes" : "no") << "\n"
         << "identifier: " << description.createIdentifierString() << "\n"
         << "midi in: " << (plugin.acceptsMidi() ? "yes" : "no") << "\n"
         << "midi out: " << (plugin.producesMidi() ? "yes" : "no") << "\n";

    // Input buses are listed first, then output buses, each with its layout.
    for (const bool isInput : { true, false })
        for (int i = 0; i < plugin.getBusCount (isInput); ++i)
            if (auto* bus = plugin.getBus (isInput, i))
                text << (isInput ? "input bus: " : "output bus: ") << bus->getName() << " ("
                     << bus->getCurrentLayout().getDescription() << ")\n";

    const auto& parameters = plugin.getParameters();
    text << "parameters: " << parameters.size() << "\n";
    for (auto* parameter : parameters)
    {
        // Parameters JUCE does not host with an id are listed by their index, which findParameter
        // matches only if it is also the parameter's name.
        const auto id = [parameter]() -> juce::String {
            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                return withId->getParameterID();
            return juce::String (parameter->getParameterIndex());
        }();
        if (parameter->getName (64).startsWith ("MIDI CC "))
            continue; // 2,080 of them; counted above
        text << "  " << id << " \"" << parameter->getName (64) << "\" = "
             << parameter->getCurrentValueAsText() << "\n";
    }
    return text;
}

juce::MemoryBlock processorStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, component;
    plugin.getStateInformation (hostState);
    // Missing XML or a missing IComponent child gives an empty block.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

juce::ValueTree processorTreeOf (juce::AudioPluginInstance& plugin)
{
    const auto block = processorStateOf (plugin);
    // The plug-in's block is read as JUCE's binary-wrapped XML; a block in any other format gives
    // an invalid tree.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

juce::MemoryBlock hostStateWith (juce::AudioPluginInstance& plugin, const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    // An invalid tree makes no XML, and the result is then an empty block.
    if (xml == nullptr)
        return {};
    juce::MemoryBlock ours;
    juce::AudioProcessor::copyXmlToBinary (*xml, ours);
    return hostStateWithBlock (plugin, ours);
}

juce::MemoryBlock hostStateWithBlock (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    juce::MemoryBlock hostState, result;
    // The plug-in's current host state supplies everything but the component block, so all its
    // other parts are carried over as they are.
    plugin.getStateInformation (hostState);
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    // Host state that does not parse gives an empty block.
    if (head == nullptr)
        return result;

    // Without an IComponent child the head is written back unchanged, so the result holds the
    // plug-in's current state rather than the block.
    if (auto* component = head->getChildByName ("IComponent"))
    {
        component->deleteAllTextElements();
        component->addTextElement (block.toBase64Encoding());
    }
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, bool floatingPoint)
{
    // The old file is deleted first, since JUCE's file output stream writes at the end of an
    // existing file.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), floatingPoint ? 32 : 24, {}, 0));
    // When no writer is made, the stream is still owned here and is freed on return.
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    // The writer finishes the file's header when it is destroyed on return.
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool writePng (const juce::File& file, const juce::Image& image)
{
    // Deleting first keeps the stream from appending to an old picture.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // The stream is opened before the image is checked, so an invalid image still leaves an empty
    // file behind.
    return image.isValid() && out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace testhost
