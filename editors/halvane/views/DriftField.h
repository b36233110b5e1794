#pragma once

#include "engine/processor/LevelReader.h"
#include "toolkit/scopes/Trace.h"

#include <array>
#include <atomic>
#include <vector>

namespace halvane
{
class HalvaneProcessor;

/** The "Movement" view: where the three layers T1, T2 and TX really are. Left-right is each
    layer's drifting pan, up-down its pitch drift in cents on a square-root scale (so that small
    drifts move visibly and the whole range reaches the edge), and light is its level, all as the
    newest held voice has them; behind each layer's dot a short trail shows its recent path.

    It reads the meters that the audio thread publishes after every block and two parameter
    cells, once per display frame, and repaints only when a position, the activity or the
    vertical range changed, and at most 60 times a second, so a silent instrument costs no
    repaints. Only what moved is repainted: between two stored points a layer's head (the newest
    segment, the dot with its glow, and the label) where it was and is, and when a point is
    stored the stretch of the layer's trail as well. While no voice sounds nothing is sampled:
    the trails and dots stay where they were, dimmed.

    It is a trace only in how it is ticked and placed: its own tick and paint replace the
    trace's sampling and trail. Everything that does not move is drawn once into a picture at
    the display's pixel density. Message thread only. */
class DriftField : public tw::scope::Trace
{
public:
    /** One layer's position: pan -1..1, pitch drift in cents, level as published. */
    struct Position
    {
        float pan = 0.0f;
        float pitch = 0.0f;
        float level = 0.0f;
    };

    /** A layer's recent positions, a new one at most every storeInterval seconds. */
    struct Trail
    {
        static constexpr int capacity = 64;

        std::array<Position, capacity> points {};
        int head = 0;  // the next slot
        int count = 0;

        void add (Position p) noexcept;
        /** The k-th oldest stored position, k from 0 to count - 1. */
        const Position& oldest (int k) const noexcept;
    };

    static constexpr double storeInterval = 1.0 / 12.0;
    /** The shortest time between two repaints: a little under a 60 Hz frame. */
    static constexpr double minimumRepaintInterval = 0.9 / 60.0;

    explicit DriftField (HalvaneProcessor& processor);

    void tick (double seconds) override;
    void paint (juce::Graphics& g) override;

    /** The vertical range in cents for the current "pitch_drift" and "flutter" values. */
    float verticalRange() const;
    static float verticalRangeFor (float pitchDrift, float flutter) noexcept;

    /** The area the positions are mapped into, for a view of w x h at drawing unit u. */
    static juce::Rectangle<float> plotArea (float w, float h, float u) noexcept;

    /** Where a position lies in a plot area with a vertical range in cents. */
    static juce::Point<float> locate (Position p, juce::Rectangle<float> plot, float range) noexcept;

    /** Where a dot's label goes in a view of w x h: beside the dot on the side away from the
        plot's middle line, to the dot's left when the right side meets a label placed before,
        and kept inside the view's 3-unit rim. */
    static juce::Rectangle<float> labelBounds (juce::Point<float> dot, float middle, float w, float h, float u,
                                               const std::vector<juce::Rectangle<float>>& placed) noexcept;

    /** The still parts: panel, backdrop, glow, centre lines, ticks and the L and R labels. */
    static void drawBackground (juce::Graphics& g, juce::Rectangle<float> bounds, float u);

    const Trail& trail (int layer) const noexcept { return trails[(size_t) layer]; }
    Position current (int layer) const noexcept { return positions[(size_t) layer]; }
    bool isActive() const noexcept { return active; }

    /** The still parts as last drawn, in physical pixels; null before the first paint. */
    const juce::Image& background() const noexcept { return backgroundImage; }

protected:
    /** How a tick asks for a picture of the areas that changed (the whole view, or the old and
        new places of the heads and trails that moved, possibly none); tests count them here. */
    virtual void requestRepaint (const juce::RectangleList<int>& areas)
    {
        for (const auto& area : areas)
            repaint (area);
    }

private:
    /** What moves on every frame for one layer: the trail's newest segment, from its last stored
        point to the dot, the dot in its glow, and the label. */
    struct Head
    {
        bool shown = false; // a layer with nothing stored has no head
        juce::Point<float> from, dot;
        float level = 0.0f; // 0..1, how strongly the dot glows
        juce::Rectangle<float> label;

        /** Everything the head paints, for a view at drawing unit u. */
        juce::Rectangle<float> bounds (float u) const noexcept;
    };

    /** The heads of the three layers as paint() would draw them now. */
    std::array<Head, 3> heads (float u, juce::Rectangle<float> plot, float range) const;
    /** The area a layer's stored points cover with their strokes. */
    juce::Rectangle<float> trailBounds (int layer, float u, juce::Rectangle<float> plot, float range) const;
    /** The areas a repaint must cover for what moved since the last one; remembers the heads and
        trails as shown. */
    juce::RectangleList<int> changedAreas (bool whole);

    /** Segments first to last (1 is the oldest; the last, count, ends at the current position)
        of a layer's trail. */
    void paintSegments (juce::Graphics& g, int layer, juce::Rectangle<float> plot, float range, float brightness,
                        float u, int first, int last) const;
    void paintHead (juce::Graphics& g, int layer, const Head& layerHead, juce::Rectangle<float> plot, float range,
                    float brightness, float u);
    /** A label's letters, laid out once per font size and box. */
    const juce::GlyphArrangement& labelGlyphs (int layer, float u, juce::Rectangle<float> box);

    HalvaneProcessor& processor;
    LevelReader levelReader { processor };
    std::array<Trail, 3> trails;
    std::array<Position, 3> positions;
    bool active = false;
    bool seeded = false;
    double clock = 0.0;
    double sinceRepaint = minimumRepaintInterval;
    bool repaintPending = false;
    /** The whole view changed since the last repaint: the activity or the range. */
    bool wholePending = true;
    std::array<int, 3> storedPoints {}; // counts each layer's stored points
    std::array<int, 3> shownStoredPoints {};
    std::array<juce::Rectangle<float>, 3> shownHeads, shownTrails;
    juce::Rectangle<int> shownBounds;
    float shownUnit = 0.0f;
    struct Label
    {
        juce::GlyphArrangement glyphs;
        float unit = 0.0f;
        juce::Rectangle<float> box;
    };
    std::array<Label, 3> labels;
    float lastRange = 0.0f;
    juce::Image backgroundImage;
    /** The background with the trails up to their last stored points, which change only when a
        point is stored (12 times a second), drawn at the background's size. */
    juce::Image trailsImage;
    int trailsVersion = 0;      // counts stored points
    struct
    {
        int version = -1;
        float range = 0.0f, brightness = 0.0f;
    } drawnTrails;
    const std::atomic<float>* pitchDriftCell = nullptr;
    const std::atomic<float>* flutterCell = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriftField)
};
} // namespace halvane
