/*
 * Produces the editor's backdrop picture. It is decoded from the embedded resources once, its
 * centre is cropped to the requested aspect ratio, it is resampled to size, cached per size, and
 * drawn under a radial darkening.
 */
#include "toolkit/style/Backdrop.h"

#include "toolkit/style/ImageResampling.h"
#include "toolkit/style/Resources.h"
#include "toolkit/style/ScaledImageCache.h"
#include "toolkit/style/Style.h"

#include <map>

namespace tw
{

namespace
{
/** Each named picture decoded once; a failed decode is remembered as a null image. */
juce::Image decoded (const char* name)
{
    // Keyed by resource name. A failed decode is stored too, so a missing picture is looked up
    // only once.
    static std::map<juce::String, juce::Image> sources;

    const auto found = sources.find (name);
    if (found != sources.end())
        return found->second;

    int size = 0;
    const auto* data = findResource (name, size);
    auto image = data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
    sources.emplace (name, image);
    return image;
}
} // namespace

// The scale k is the larger of the two ratios, so the crop covers the target. For a 1000x500
// source and a 200x200 target, k = max(0.4, 0.2) = 0.4, the crop is 500x500, and it sits at (250,
// 0).
juce::Rectangle<int> coverCrop (int sourceWidth, int sourceHeight, int width, int height)
{
    const auto k = juce::jmax ((float) height / (float) sourceHeight, (float) width / (float) sourceWidth);
    // Extreme aspect ratios would round a side to nothing; keep one pixel.
    const auto cw = juce::jlimit (1, sourceWidth, juce::roundToInt ((float) width / k));
    const auto ch = juce::jlimit (1, sourceHeight, juce::roundToInt ((float) height / k));
    return { (sourceWidth - cw) / 2, (sourceHeight - ch) / 2, cw, ch };
}

juce::Image scaleToCover (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    const auto crop = coverCrop (source.getWidth(), source.getHeight(), width, height);
    return resampleSmoothly (source.getClippedImage (crop), width, height);
}

juce::Image backdrop (int width, int height)
{
    static ScaledImageCache cache (25);
    static const char* const name = "backdrop_jpg";

    return cache.get (name, width, height, [&] { return scaleToCover (decoded (name), width, height); });
}

void drawBackdrop (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    // The request is in device pixels: on a context with scale 2, a 300x200 area asks for a
    // 600x400 picture, which is then drawn back into the 300x200 area.
    const auto k = pixelScale (g);
    const auto picture = backdrop (juce::roundToInt (area.getWidth() * k), juce::roundToInt (area.getHeight() * k));
    if (picture.isValid())
    {
        g.setOpacity (opacity);
        g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
        // The opacity is restored so the vignette below is not faded by it.
        g.setOpacity (1.0f);
    }

    // Black runs from alpha 0x1a at the centre to 0xd9 at the top-left corner, and the radius
    // reaches every corner. It is drawn whether or not the picture loaded.
    g.setGradientFill ({ juce::Colours::black.withAlpha ((juce::uint8) 0x1a), area.getCentreX(), area.getCentreY(),
                         juce::Colours::black.withAlpha ((juce::uint8) 0xd9), area.getX(), area.getY(), true });
    g.fillRect (area);
}

} // namespace tw
