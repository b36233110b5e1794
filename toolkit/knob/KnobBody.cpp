#include "toolkit/knob/KnobBody.h"

#include "toolkit/style/ImageResampling.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Resources.h"

namespace tw
{

namespace
{
constexpr int smallPictureServesUpTo = 96;

juce::Image decodedBody (const char* resourceName)
{
    int size = 0;
    const auto* data = findResource (resourceName, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

/** Each picture is decoded once, on first use; a failed decode stays a null image. */
const juce::Image& smallBodyPicture()
{
    static const auto picture = decodedBody ("knobbodysmall_png");
    return picture;
}

const juce::Image& largeBodyPicture()
{
    static const auto picture = decodedBody ("knobbody_png");
    return picture;
}

juce::Image resampledBody (int size)
{
    const auto& small = smallBodyPicture();
    const auto& source = size <= smallPictureServesUpTo && small.isValid() ? small : largeBodyPicture();
    return source.isValid() ? resampleSmoothly (source, size, size) : renderKnobBody (size);
}

juce::Rectangle<float> bodyDisc (float c, float cy, float radius)
{
    return { c - radius, cy - radius, 2.0f * radius, 2.0f * radius };
}
} // namespace

KnobBodyCache::KnobBodyCache()
{
    // JUCE counts live images for its debug leak report in statics of its own. Making
    // one here creates those counters before a static cache is complete, so they are
    // destroyed after it and report no false leak when the module unloads.
    juce::Image counted (juce::Image::ARGB, 1, 1, true, juce::NativeImageType());
}

juce::Image KnobBodyCache::get (int pixelSize)
{
    const auto size = juce::jlimit (smallestSize, largestSize, pixelSize);

    if (const auto hit = images.find (size); hit != images.end())
        return hit->second;

    // The rule is checked before the insert: the cache reaches 49 sizes, and the 50th empties it.
    if (images.size() > clearAbove)
        images.clear();

    return images.emplace (size, resampledBody (size)).first->second;
}

juce::Image knobBody (int pixelSize)
{
    // The pictures come first, so that the cache goes before them when the module unloads.
    smallBodyPicture();
    largeBodyPicture();
    static KnobBodyCache cache;
    return cache.get (pixelSize);
}

juce::Image renderKnobBody (int pixelSize)
{
    const auto d = (float) pixelSize;
    const auto c = d / 2.0f, r = 0.375f * d, rc = 0.92f * r;
    const juce::Colour black (palette::black), white (palette::white);

    juce::Image image (juce::Image::ARGB, pixelSize, pixelSize, true, juce::NativeImageType());
    juce::Graphics g (image);

    for (int i = 4; i >= 1; --i)
    {
        g.setColour (juce::Colour (0xff2a1c12).withAlpha ((juce::uint8) 0x12));
        g.fillEllipse (bodyDisc (c, c + 0.07f * r * (float) i, r + 0.035f * r * (float) i));
    }

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (palette::knobLight), c - r,
                                                       juce::Colour (palette::knobDeep), c + r));
    g.fillEllipse (bodyDisc (c, c, r));

    g.setGradientFill (juce::ColourGradient::vertical (white.withAlpha ((juce::uint8) 0x47), c - r, white.withAlpha (0.0f), c));
    g.drawEllipse (bodyDisc (c, c, 0.97f * r), 0.05f * r);

    g.setColour (black.withAlpha ((juce::uint8) 0x38));
    g.fillEllipse (bodyDisc (c, c + 0.03f * r, rc + 0.025f * r));

    juce::ColourGradient cap (juce::Colour (palette::knobCap), c - 0.35f * rc, c - 0.45f * rc,
                              juce::Colour (palette::knobShadow), c + 0.6f * rc, c + 0.9f * rc, true);
    cap.addColour (0.55, juce::Colour (palette::knobMid));
    g.setGradientFill (cap);
    g.fillEllipse (bodyDisc (c, c, rc));

    g.setColour (juce::Colour (0xff8e7e71).withAlpha ((juce::uint8) 0x8c));
    g.drawEllipse (bodyDisc (c, c, rc - 0.008f * r), juce::jmax (0.016f * r, 1.0f));
    return image;
}

} // namespace tw
