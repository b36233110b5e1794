/*
 * Keeps a ring of up to 512 samples fed by the sampler on each tick, and paints those within two
 * seconds of the newest as glowing lines, newest at the right. tick advances the trace's own
 * clock, stores a sample only when its serial is positive and new, and repaints. paint builds one
 * path for the main value and one for each index into the extras.
 */
#include "toolkit/scopes/Trace.h"

#include "toolkit/scopes/ScopePainting.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"

#include <cmath>

namespace tw::scope
{

namespace
{
float clampedUnit (float v) { return withinRange (-1.0f, 1.0f, v); }
} // namespace

Trace::Trace (Sampler samplerToUse, juce::Colour lineColour)
    : sampler (std::move (samplerToUse)), colour (lineColour)
{
    jassert (sampler != nullptr);
}

const Trace::TrailPoint& Trace::point (int age) const
{
    jassert (age >= 0 && age < count);
    // head is the next free slot, so age 0 is head - 1; the double modulo keeps negative indices
    // in range, so head 0 and age 0 give slot 511.
    return points[(size_t) (((head - 1 - age) % capacity + capacity) % capacity)];
}

void Trace::tick (double seconds)
{
    sinceNewest += seconds;
    // sinceSampled keeps growing over ticks that bring nothing new, so the sampler always sees the
    // time since the last stored sample.
    sinceSampled += seconds;
    clock += seconds;

    const auto sample = sampler (sinceSampled);
    // A serial of 0 or below, or a repeat of the last one, stores nothing, so the trail stands
    // still.
    if (sample.serial > 0 && sample.serial != lastSerial)
        store (sample);

    repaint();
}

void Trace::store (const Sample& sample)
{
    lastSerial = sample.serial;
    sinceNewest = 0.0;
    sinceSampled = 0.0;
    newestLive = sample.live;
    newestTime = clock;

    auto& slot = points[(size_t) head];
    slot.value = clampedUnit (sample.value);
    slot.time = clock;
    slot.extras.assign (sample.extras.begin(), sample.extras.end()); // reuses the slot's storage
    for (auto& extra : slot.extras)
        extra = clampedUnit (extra);

    // Once count reaches capacity, head wraps around and each new sample overwrites the oldest.
    head = (head + 1) % capacity;
    count = juce::jmin (count + 1, capacity);
}

juce::Path Trace::line (int index, float right, float middle, float width, float height) const
{
    juce::Path path;
    bool started = false;
    for (int j = 0; j < count; ++j)
    {
        // j = 0 is the oldest stored point, so each path runs from left to right.
        const auto& p = points[(size_t) ((head - count + j + capacity) % capacity)];
        const auto age = newestTime - p.time;
        // Points older than span are skipped; for an extra line, so are points with too few
        // extras, and the path joins straight across the gap.
        if (age > span || (index > 0 && (int) p.extras.size() < index))
            continue;

        const auto value = index == 0 ? p.value : p.extras[(size_t) index - 1];
        // Age 0 lands on the right edge and age span on the left; a value of ±1 reaches 0.46 of
        // the height from the middle.
        const juce::Point<float> at (right - (float) (age / span) * width, middle - height * value * 0.46f);
        if (started)
            path.lineTo (at);
        else
            path.startNewSubPath (at);
        started = true;
    }
    return path;
}

void Trace::paint (juce::Graphics& g)
{
    const auto u = unit();
    drawScopePanel (g, getLocalBounds().toFloat(), u);

    const auto left = 4.0f * u, top = 4.0f * u;
    const auto width = juce::jmax (0.0f, (float) getWidth() - 8.0f * u);
    const auto height = juce::jmax (0.0f, (float) getHeight() - 8.0f * u);
    const auto right = left + width, middle = top + height / 2.0f;

    if (width > 0.0f)
    {
        g.setColour (juce::Colour (palette::secondaryText).withAlpha ((juce::uint8) 0x2e));
        g.fillRect (left, std::round (middle), width, 1.0f);
    }

    size_t lines = 1;
    // The line count is taken over all 512 slots, including unused and stale ones, so a line may
    // have no points; empty paths are skipped.
    for (const auto& p : points)
        lines = juce::jmax (lines, p.extras.size() + 1);

    // The trace is bright only within 0.1 s of a live newest sample; otherwise it is drawn at
    // alpha 115.
    const auto alpha = (juce::uint8) (sinceNewest < 0.1 && newestLive ? 255 : 115);
    for (int i = 0; i < (int) lines; ++i)
    {
        const auto path = line (i, right, middle, width, height);
        if (! path.isEmpty())
            drawTrace (g, path, (i == 0 ? colour : accent (i)).withAlpha (alpha), u);
    }
}

} // namespace tw::scope
