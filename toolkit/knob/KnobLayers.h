#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>

namespace tw
{

/** The parts of a knob that depend only on its pixel size and sweep, drawn once
    into pictures and reused on every paint.

    A knob repaints whenever its value, modulation or random offset moves, but its
    well, track and shaded body stay the same; as vectors they are most of its
    cost. Two layers are kept:
    - the face: the well, the drop shadow, the rim glint, the recessed track over
      the sweep and, when asked, the faint VARY track outside it;
    - the body: tw::drawKnobBody, lit or not.
    Each is drawn as the knob would draw it, in a square of the knob's side (in
    logical pixels, which the drawing's minimum line widths and the small body's
    look depend on) at the physical resolution, with the knob's centre in the
    middle. The pieces drawn between them in the knob's
    drawing order (value arc, VARY range, modulation ring) lie on other radii or
    over them, so drawing a layer whole gives the same picture.

    Like the body pictures, a cache holding more than 48 layers is emptied before
    the next new one goes in. Message thread only. */
class KnobLayerCache
{
public:
    KnobLayerCache();

    /** Layers for a knob square of the side (logical pixels) drawn at this many pixels. */
    juce::Image face (float side, int pixels, float startAngle, float endAngle, bool varyTrack);
    juce::Image body (float side, int pixels, bool lit);

    size_t size() const noexcept { return layers.size(); }

    static constexpr size_t clearAbove = 48;

private:
    using Key = std::tuple<int, float, int, float, float, bool>; // layer, side, pixels, start, end, flag

    template <typename Paint>
    juce::Image get (const Key& key, float side, int pixels, Paint&& paint);

    std::map<Key, juce::Image> layers;
};

/** The layers of every knob, kept until the module unloads. */
KnobLayerCache& knobLayers();

} // namespace tw
