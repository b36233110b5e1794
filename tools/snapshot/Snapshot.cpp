/*
 * Paints a component and its children into an offscreen image at a chosen scale, and saves an
 * image as a PNG file.
 */
#include "tools/snapshot/Snapshot.h"

namespace snapshot
{
juce::Image paint (juce::Component& component, float scale)
{
    // The image is sized in device pixels and starts fully transparent: at scale 2, a 420 by 64
    // component gives an 840 by 128 image.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace snapshot
