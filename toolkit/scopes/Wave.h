#pragma once

#include "toolkit/animation/AnimatedComponent.h"

#include <functional>
#include <utility>
#include <vector>

namespace tw::scope
{

/** Where a wave view reads what it draws and reports region edits. Any callback may be
    empty; each line says what an empty one means. Positions are fractions 0..1 of the sound
    (clamped when drawn); an edge is 0 for the region's start and 1 for its end. */
struct WaveSource
{
    std::function<int()> laneCount;                                  // one lane; below 2 also one
    std::function<int()> activeLane;                                 // -1: no lane singled out
    std::function<float()> playhead;                                 // no playhead
    std::function<void (int lane, float* levels, int count)> fillLane; // no bars: write count levels 0..1
    std::function<std::vector<float>()> markers;                     // no markers
    std::function<std::pair<float, float>()> region;                 // no region is drawn or dragged
    std::function<void (float start, float end)> setRegion;          // the region cannot be dragged
    std::function<void (int edge)> beginRegionDrag;                  // nothing is reported
    std::function<void (int edge)> endRegionDrag;                    // nothing is reported
    std::function<bool()> regionEditable;                            // true
};

/** A dark scope showing level bars of one or more lanes of a sound, with a playhead, markers
    and a region whose edges the user drags. It owns no sound data: it reads everything through
    its WaveSource, on every paint, and repaints on every frame.

    A press within 10 units of a region edge grabs that edge (the start on a tie); dragging it
    keeps the start at or before the end. */
class Wave : public AnimatedComponent
{
public:
    Wave (WaveSource source, juce::Colour colour);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The edge being dragged, -1 when none. */
    int draggedEdge() const noexcept { return dragHandle; }

private:
    /** Whether the region is shown and may be dragged. */
    bool regionShown() const;

    void paintLane (juce::Graphics& g, int lane, int activeLane, juce::Rectangle<float> plot, float laneWidth, float u);
    void paintRegion (juce::Graphics& g, juce::Rectangle<float> plot, float u) const;

    WaveSource source;
    juce::Colour colour;
    std::vector<float> levels;        // refilled on every paint
    juce::RectangleList<float> bars;  // likewise; kept to reuse its storage
    int dragHandle = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Wave)
};

} // namespace tw::scope
