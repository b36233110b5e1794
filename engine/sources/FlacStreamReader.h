#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace halvane
{

/** A reader of FLAC streams that finds where a stream really ends. JUCE's own FLAC reader fills
    whatever a stream lacks with silence, so that a file cut short, or one of nothing but its
    header, reads as the length the header claims. This one reads forward from the start only;
    when the stream runs out before that length it fills the rest of the read with silence, as
    JUCE's does, and lowers lengthInSamples to the frames the stream held. A stream that does not
    say its length claims as many frames as a reader can be asked for, until it ends. Frames the
    decoder cannot read are skipped; when the stream holds bytes after its header (a frame cut
    short, or damaged ones) and not one frame of them can be read, the first read fails, so that
    such a stream is not taken for one that ends after its header.

    Takes over the stream; null, with the stream deleted, when it is not FLAC. The samples are
    JUCE's FLAC reader's to the bit. Loader thread (any one thread per reader). */
std::unique_ptr<juce::AudioFormatReader> createFlacStreamReader (juce::InputStream* stream);

} // namespace halvane
