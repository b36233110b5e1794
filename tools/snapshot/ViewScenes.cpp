/*
 * Builds the scenes of the live views, each standing alone on the ground it has in the editor.
 * Most go through alone, which places one view at a 12-pixel margin and hands it to Grounded.
 * Grounded owns the views, gives them the scene look and feel, and paints the panel colour or the
 * editor backdrop behind them. The data comes from fixed lambdas: a seeded pad overview shared by
 * the wave and sample-box scenes, a sine trace advanced three seconds before painting, and a
 * computed filter response for the curve.
 */
#include "tools/snapshot/ControlScenes.h"

#include "editors/halvane/HalvaneLayout.h"
#include "toolkit/buttons/ChoiceButtons.h"
#include "toolkit/scopes/Curve.h"
#include "toolkit/scopes/ScopePainting.h"
#include "toolkit/scopes/Trace.h"
#include "toolkit/scopes/Wave.h"
#include "toolkit/sources/SampleBox.h"
#include "toolkit/sources/SourceBar.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"

#include <cmath>

namespace snapshot
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** Where a view sits in the editor: inside a section's panel (scopes, choices), or on the
    editor's darkened backdrop (the source bar and the layer boxes of the workspace). */
enum class Ground { panel, backdrop };

/** Views with a margin on their ground, drawn with the toolkit's look and feel. */
class Grounded : public juce::Component
{
public:
    Grounded (std::vector<std::unique_ptr<juce::Component>> viewsToShow, Ground where, int width, int height)
        : views (std::move (viewsToShow)), ground (where)
    {
        // Views without a look and feel of their own find the scene's through this parent.
        setLookAndFeel (&sceneLookAndFeel());
        for (auto& view : views)
            addAndMakeVisible (*view);
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override
    {
        if (ground == Ground::backdrop)
            paintEditorBackground (g, getLocalBounds().toFloat());
        else
            g.fillAll (juce::Colour (tw::palette::panel));
    }

private:
    std::vector<std::unique_ptr<juce::Component>> views;
    Ground ground;
};

template <typename View>
std::unique_ptr<juce::Component> alone (std::unique_ptr<View> view, Ground ground, int width, int height)
{
    // The ground is 24 larger than the view in each direction, so a 392 by 98 view gives a 416 by
    // 122 scene.
    view->setBounds (12, 12, width, height);
    std::vector<std::unique_ptr<juce::Component>> views;
    views.push_back (std::move (view));
    return std::make_unique<Grounded> (std::move (views), ground, width + 24, height + 24);
}

/** A slow, uneven swell: the overview of a long pad sample, 2048 bins of 0..1. */
std::vector<float> padOverview()
{
    std::vector<float> bins (2048);
    // The fixed seed keeps the random ripple, and so the pictures, the same on every run.
    juce::Random random (17);
    for (size_t i = 0; i < bins.size(); ++i)
    {
        const auto t = (float) i / (float) bins.size();
        // The envelope rises over the first 12% and falls over the last 30%. At bin 1024 (t = 0.5)
        // it is 1, and the swell is 0.7 because both sines are zero. The bin then falls between
        // 0.595 and 0.7, depending on the random factor.
        const auto envelope = juce::jmin (1.0f, t / 0.12f) * juce::jmin (1.0f, (1.0f - t) / 0.3f);
        const auto swell = 0.7f + 0.22f * std::sin (t * twoPi * 3.0f) + 0.08f * std::sin (t * twoPi * 11.0f);
        bins[i] = juce::jlimit (0.0f, 1.0f, envelope * swell * (0.85f + 0.15f * random.nextFloat()));
    }
    return bins;
}

/** Fills a lane from an overview, every bar slot reading one bin, as the instrument does. */
void fillFrom (const std::vector<float>& overview, float* levels, int count)
{
    // Slot i reads bin i·n/count with integer division. With 2048 bins and 392 slots, slot 100
    // reads bin 522. The jmin keeps the index at most n − 1.
    const auto n = (int) overview.size();
    for (int i = 0; i < count; ++i)
        levels[i] = overview[(size_t) juce::jmin (i * n / count, n - 1)];
}

std::unique_ptr<juce::Component> traceScene()
{
    // A main value and two extra lines, sampled at 60 frames a second for three seconds.
    auto frame = std::make_shared<int> (0);
    // The frame count lives in a shared_ptr, so the copied lambda advances one count on every call
    // and reports it as the serial.
    auto trace = std::make_unique<tw::scope::Trace> ([frame] (double)
    {
        const auto t = (float) ++*frame / 60.0f;
        tw::scope::Sample s;
        s.value = 0.55f * std::sin (t * 1.7f) + 0.2f * std::sin (t * 5.3f);
        s.serial = *frame;
        s.live = true;
        s.extras = { 0.6f * std::sin (t * 1.1f + 2.0f), 0.35f * std::sin (t * 2.9f + 4.0f) - 0.3f };
        return s;
    }, tw::accent (3));
    trace->scale = 1.0f;
    trace->setSize (400, 120);
    // The trace is advanced through its three seconds before the scene is returned, so it is
    // painted with that history.
    for (int i = 0; i < 180; ++i)
        trace->tick (1.0 / 60.0);
    return alone (std::move (trace), Ground::panel, 400, 120);
}

std::unique_ptr<juce::Component> waveScene()
{
    // Being static, the overview is computed once and can be read by the lambdas below without a
    // capture.
    static const auto overview = padOverview();
    tw::scope::WaveSource source;
    source.laneCount = [] { return 2; };
    source.activeLane = [] { return 0; };
    source.playhead = [] { return 0.42f; };
    source.fillLane = [] (int lane, float* levels, int count)
    {
        // Lane 1 is lane 0 at 70%, so a bin of 0.6 draws 0.42.
        fillFrom (overview, levels, count);
        if (lane == 1)
            for (int i = 0; i < count; ++i)
                levels[i] *= 0.7f;
    };
    source.markers = [] { return std::vector<float> { 0.9f }; };
    source.region = [] { return std::make_pair (0.18f, 0.64f); };
    // setRegion ignores edits, so the region stays at 0.18..0.64.
    source.setRegion = [] (float, float) {};
    auto wave = std::make_unique<tw::scope::Wave> (std::move (source), tw::accent (1));
    wave->scale = 1.0f;
    return alone (std::move (wave), Ground::panel, 392, 98);
}

std::unique_ptr<juce::Component> curveScene()
{
    // A resonant low-pass response from 20 Hz to 20 kHz, cutoff 1 kHz, on a -30..18 dB scale.
    auto curve = std::make_unique<tw::scope::Curve> ([] (float x)
    {
        // x maps logarithmically onto 20 Hz..20 kHz, and w is frequency over the 1 kHz cutoff. At
        // x ≈ 0.566, w = 1, so h = q = 2.2, about 6.85 dB, which returns (6.85 + 30) / 48 ≈ 0.77.
        // At x = 1, w = 20 and h ≈ 0.0025, about −52 dB, which is clamped to −30 and returns 0.
        const auto w = 20.0f * std::pow (1000.0f, x) / 1000.0f;
        const auto q = 2.2f;
        const auto h = 1.0f / std::sqrt (std::pow (1.0f - w * w, 2.0f) + std::pow (w / q, 2.0f));
        // The 1e-5 floor keeps log10 away from zero; the clamp and the division map −30..18 dB
        // onto 0..1.
        const auto dB = juce::jlimit (-30.0f, 18.0f, 20.0f * std::log10 (juce::jmax (h, 1.0e-5f)));
        return (dB + 30.0f) / 48.0f;
    }, tw::accent (1));
    return alone (std::move (curve), Ground::panel, 220, 48);
}

std::unique_ptr<juce::Component> statusScene()
{
    // The empty-box prompt in a box of the instrument's size, a smaller one, and one too narrow for any text.
    const struct { float x, y, w, h, u; } boxes[] = { { 12, 12, 392, 98, 1.0f }, { 12, 122, 220, 60, 1.0f }, { 244, 122, 36, 60, 1.0f } };
    auto painted = std::make_unique<Painted> ([boxes] (juce::Graphics& g, juce::Rectangle<float>)
    {
        g.fillAll (juce::Colour (tw::palette::panel));
        for (const auto& b : boxes)
        {
            const juce::Rectangle<float> area (b.x, b.y, b.w, b.h);
            tw::scope::drawScopePanel (g, area, b.u);
            // The prompt gets the panel less a 3·u inset on each side, so the 36 by 60 box leaves
            // it 30 by 54.
            tw::scope::drawStatus (g, area.reduced (3.0f * b.u), "Drop audio here or click to load", b.u);
        }
    });
    painted->setSize (416, 194);
    return painted;
}

std::unique_ptr<juce::Component> choiceScene()
{
    std::vector<std::unique_ptr<juce::Component>> strips;
    for (int lit = 0; lit < 3; ++lit)
    {
        auto strip = std::make_unique<tw::ChoiceButtons> (juce::StringArray { "LP", "BP", "HP" }, false);
        strip->setSelected (lit);
        strip->setBounds (12, 12 + 34 * lit, 120, 24);
        strips.push_back (std::move (strip));
    }
    // Sync and Mono are turned on by reaching into the strip's child buttons, without sending a
    // notification.
    auto toggles = std::make_unique<tw::ChoiceButtons> (juce::StringArray { "Sync", "Retrig", "Mono", "Wide" }, true);
    toggles->setBounds (150, 12, 220, 24);
    for (const auto index : { 0, 2 })
        dynamic_cast<juce::Button*> (toggles->getChildComponent (index))->setToggleState (true, juce::dontSendNotification);
    strips.push_back (std::move (toggles));
    // 382 by 116 leaves a 12-pixel margin past the toggle strip, which ends at x = 370, and past
    // the third strip, which ends at y = 104.
    return std::make_unique<Grounded> (std::move (strips), Ground::panel, 382, 116);
}

std::unique_ptr<juce::Component> sourceBarScene()
{
    auto bar = std::make_unique<tw::SourceBar> (halvane::HalvaneLayout::sourceItems());
    bar->setItemText ("t1-name", "Glass Choir");
    bar->setItemText ("t2-name", "Warm Saw");
    bar->setItemText ("tx-name", "! File not found - playing built-in Air");
    return alone (std::move (bar), Ground::backdrop, 1192, 40);
}

std::unique_ptr<juce::Component> sampleBoxScene (bool empty, bool dragging)
{
    static const auto overview = padOverview();
    tw::scope::WaveSource source;
    // An empty box gets all-zero levels instead of the overview, and regionEditable reports false
    // for it.
    source.fillLane = [empty] (int, float* levels, int count)
    {
        if (empty)
            std::fill (levels, levels + count, 0.0f);
        else
            fillFrom (overview, levels, count);
    };
    source.region = [] { return std::make_pair (0.22f, 0.71f); };
    source.setRegion = [] (float, float) {};
    source.regionEditable = [empty] { return ! empty; };

    tw::SampleBox::Actions actions;
    actions.load = [] (const juce::File&) {};
    actions.clear = [] {};
    actions.dice = [] {};
    actions.caption = [empty] { return juce::String (empty ? "T2" : "T2  Glass Choir"); };
    actions.isEmpty = [empty] { return empty; };

    auto box = std::make_unique<tw::SampleBox> (std::move (source), std::move (actions), tw::accent (1), "Drop audio here or click to load");
    box->scale = 1.0f;
    box->setSize (392, 98);
    // Calling fileDragEnter directly at (200, 50), near the box's middle, puts the box into its
    // drag-over state with no real drag.
    if (dragging)
        box->fileDragEnter ({ "/music/pad.wav" }, 200, 50);
    return alone (std::move (box), Ground::backdrop, 392, 98);
}
} // namespace

// The source bar, 1216 wide with its margins, is the only view shot at scale 1.
std::vector<Scene> viewScenes()
{
    return {
        { "trace", 2.0f, traceScene },
        { "wave", 2.0f, waveScene },
        { "curve", 2.0f, curveScene },
        { "status", 2.0f, statusScene },
        { "choice-buttons", 2.0f, choiceScene },
        { "source-bar", 1.0f, sourceBarScene },
        { "sample-box-empty", 2.0f, [] { return sampleBoxScene (true, false); } },
        { "sample-box-loaded", 2.0f, [] { return sampleBoxScene (false, false); } },
        { "sample-box-drag", 2.0f, [] { return sampleBoxScene (true, true); } },
    };
}
} // namespace snapshot
