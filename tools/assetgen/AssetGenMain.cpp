/*
 * Renders the backdrop and two knob-body images with the asset painters. It writes them into a
 * folder, given on the command line relative to the working directory or set at build time, as one
 * JPEG and two PNGs. It stops at the first failure and exits with 1.
 */
#include "tools/assetgen/BackdropPainter.h"
#include "tools/assetgen/KnobBodyPainter.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    bool write (const juce::Image& image, juce::ImageFileFormat& format, const juce::File& file)
    {
        // JUCE's FileOutputStream appends to a file that already exists, so the old file is
        // deleted first to get a fresh image.
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! format.writeImageToStream (image, out))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return false;
        }

        out.flush();
        std::cout << file.getFullPathName() << ": " << image.getWidth() << " x " << image.getHeight()
                  << ", " << out.getPosition() << " bytes\n";
        return true;
    }
}

/** Writes backdrop.jpg, knob-body.png and knob-body-small.png into the folder given
    as the first argument (resources/ of the source tree when none is given). */
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File (SELVINT_RESOURCES_DIR);

    if (! folder.createDirectory())
    {
        std::cerr << "could not create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.8f);
    juce::PNGImageFormat png;

    // The && chain stops at the first file that fails, and the files after it are not written.
    const auto ok = write (assetgen::paintBackdrop (1600, 1000), jpeg, folder.getChildFile ("backdrop.jpg"))
                 && write (assetgen::paintKnobBody (512), png, folder.getChildFile ("knob-body.png"))
                 && write (assetgen::paintKnobBody (256), png, folder.getChildFile ("knob-body-small.png"));
    return ok ? 0 : 1;
}
