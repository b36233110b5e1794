#include "toolkit/knob/KnobLayers.h"

#include "toolkit/knob/KnobRenderer.h"

namespace tw
{

namespace
{
enum LayerKind { faceLayer, bodyLayer };

constexpr float layerDesignSide = 60.0f; // a layer is the knob's square: 60 units
} // namespace

KnobLayerCache::KnobLayerCache()
{
    // As for the body pictures: JUCE's image counters must be made before a static cache.
    juce::Image counted (juce::Image::ARGB, 1, 1, true, juce::NativeImageType());
}

template <typename Paint>
juce::Image KnobLayerCache::get (const Key& key, float side, int pixels, Paint&& paint)
{
    if (const auto hit = layers.find (key); hit != layers.end())
        return hit->second;

    if (layers.size() > clearAbove)
        layers.clear();

    const auto n = juce::jmax (1, pixels);
    juce::Image layer (juce::Image::ARGB, n, n, true, juce::NativeImageType());
    {
        // Drawn in the knob's own logical pixels, scaled to the layer's resolution as the screen would.
        juce::Graphics g (layer);
        g.addTransform (juce::AffineTransform::scale ((float) n / side));
        paint (g, juce::Point<float> (side / 2.0f, side / 2.0f), side / layerDesignSide);
    }
    return layers.emplace (key, layer).first->second;
}

juce::Image KnobLayerCache::face (float side, int pixels, float startAngle, float endAngle, bool varyTrack)
{
    return get ({ faceLayer, side, pixels, startAngle, endAngle, varyTrack }, side, pixels,
                [&] (juce::Graphics& g, juce::Point<float> centre, float unit)
                {
                    drawKnobFace (g, centre, unit, startAngle, endAngle, varyTrack);
                });
}

juce::Image KnobLayerCache::body (float side, int pixels, bool lit)
{
    return get ({ bodyLayer, side, pixels, 0.0f, 0.0f, lit }, side, pixels,
                [&] (juce::Graphics& g, juce::Point<float> centre, float unit)
                {
                    drawKnobBody (g, centre, unit, lit);
                });
}

KnobLayerCache& knobLayers()
{
    static KnobLayerCache cache;
    return cache;
}

} // namespace tw
