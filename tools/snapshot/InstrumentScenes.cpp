/*
 * Builds scenes of two of the instrument's views, the movement field and a layer box, each with
 * its own processor and on the ground it sits on in the editor. The drift field is fed five
 * seconds of made-up meter values through the processor's renderer. The layer box gets a synthetic
 * overview, a fixed region and actions that do nothing, so nothing is loaded. Sizes come from the
 * cells of the solved layout.
 */
#include "tools/snapshot/ControlScenes.h"

#include "editors/halvane/HalvaneLayout.h"
#include "editors/halvane/views/DriftField.h"
#include "editors/halvane/views/LayerBox.h"
#include "engine/processor/HalvaneProcessor.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"

#include <cmath>

namespace snapshot
{
namespace
{
/** The size of a cell of the instrument's solved layout, in units. */
juce::Point<int> cellSize (const juce::String& name)
{
    // The layout is solved once and kept; a name that is not among its cells falls back to 200 by
    // 100.
    static const auto layout = halvane::HalvaneLayout::describeLayout();
    for (const auto& cell : layout.cells)
        if (cell.name == name)
            return { juce::roundToInt (cell.w), juce::roundToInt (cell.h) };
    return { 200, 100 };
}

/** One of the instrument's views with the processor it reads, on the ground it sits on in the
    editor: a section's panel, or the editor's darkened backdrop. */
template <typename View>
class InstrumentView : public juce::Component
{
public:
    // The processor member is declared first, so it is built before make receives it and destroyed
    // after the view.
    InstrumentView (std::function<std::unique_ptr<View> (halvane::HalvaneProcessor&)> make, juce::Point<int> size, bool onPanel)
        : view (make (processor)), panel (onPanel)
    {
        setLookAndFeel (&sceneLookAndFeel());
        addAndMakeVisible (*view);
        // There is a 12-pixel margin on each side: a 300 by 120 cell gives a 324 by 144 component.
        view->setBounds (12, 12, size.x, size.y);
        setSize (size.x + 24, size.y + 24);
    }

    ~InstrumentView() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        if (panel)
            g.fillAll (juce::Colour (tw::palette::panel));
        else
            paintEditorBackground (g, getLocalBounds().toFloat());
    }

    halvane::HalvaneProcessor processor;
    std::unique_ptr<View> view;

private:
    bool panel;
};

/** Five seconds of the meters a held chord leaves behind: each layer wanders in pan and pitch at
    a pace of its own, TX without pitch; then, when the chord has ended, one more frame. */
void drift (halvane::HalvaneProcessor& processor, halvane::DriftField& field, bool stillSounding)
{
    // The meters are written directly through a const_cast of the renderer, with no audio
    // rendered; 300 frames of 1/60 s make five seconds.
    auto& renderer = const_cast<halvane::BlockRenderer&> (processor.voiceRenderer());
    renderer.heldVoices = 3;
    for (int frame = 0; frame < 300; ++frame)
    {
        const auto t = (float) frame / 60.0f;
        for (int layer = 0; layer < 3; ++layer)
        {
            // Each layer moves at its own pace, 0.37, 0.60 and 0.83 for layers 0, 1 and 2; layer 1
            // is pushed left by 0.25 and the others right by 0.15.
            const auto k = 0.37f + 0.23f * (float) layer;
            auto& m = renderer.meters[(size_t) layer];
            m.livePan = 0.55f * std::sin (t * k + (float) layer * 2.1f) + (layer == 1 ? -0.25f : 0.15f);
            // Layer 2's pitch stays at 0, and the levels centre on 0.10, 0.17 and 0.24 with a
            // swing of 0.04.
            m.pitchDrift = layer == 2 ? 0.0f : 7.0f * std::sin (t * (k + 0.5f) + (float) layer) + 2.5f * std::sin (t * 2.3f);
            m.level = 0.1f + 0.07f * (float) layer + 0.04f * std::sin (t * 1.3f);
        }
        field.tick (1.0 / 60.0);
    }
    if (! stillSounding)
    {
        // Dropping the held voices and ticking once more gives the frame just after the chord
        // ends.
        renderer.heldVoices = 0;
        field.tick (1.0 / 60.0);
    }
}

std::unique_ptr<juce::Component> driftFieldScene (bool sounding)
{
    auto scene = std::make_unique<InstrumentView<halvane::DriftField>> (
        [] (halvane::HalvaneProcessor& p) { return std::make_unique<halvane::DriftField> (p); }, cellSize ("movement-trace"), true);
    drift (scene->processor, *scene->view, sounding);
    return scene;
}

/** A long pad's overview: a swell with a slow tremble, 512 points of 0..1. */
const std::vector<float>& padOverview()
{
    static const auto points = []
    {
        std::vector<float> v (512);
        for (size_t i = 0; i < v.size(); ++i)
        {
            const auto t = (float) i / (float) v.size();
            // The envelope rises over the first tenth and falls over the last 35 percent: at t
            // 0.05 it is 0.5, at t 0.9 about 0.29, and 1 in between.
            const auto envelope = juce::jmin (1.0f, t / 0.1f) * juce::jmin (1.0f, (1.0f - t) / 0.35f);
            // The tremble can reach 0.72 + 0.2 + 0.08, exactly 1, and jlimit keeps every point
            // within 0..1.
            v[i] = juce::jlimit (0.0f, 1.0f, envelope * (0.72f + 0.2f * std::sin (t * 19.0f) + 0.08f * std::sin (t * 71.0f)));
        }
        return v;
    }();
    return points;
}

struct BoxLook
{
    int layer;
    juce::String caption;
    bool empty, region, dragging;
};

std::unique_ptr<juce::Component> layerBoxScene (BoxLook look)
{
    const auto make = [look] (halvane::HalvaneProcessor& processor)
    {
        tw::SampleBox::Actions actions;
        actions.load = [] (const juce::File&) {};
        actions.clear = [] {};
        actions.dice = [] {};
        actions.isEmpty = [look] { return look.empty; };
        halvane::LayerBox::Display display {
            []() -> const std::vector<float>& { return padOverview(); },
            [] { return std::make_pair (0.18f, 0.74f); },
            [look] { return look.region; },
            [look] { return look.caption; },
            [] { return 0; },
        };
        tw::scope::WaveSource source;
        // The region callbacks are copied into the wave source before display is moved into the
        // box, since after the move they could no longer be read from display.
        source.region = display.region;
        source.regionEditable = display.regionShown;
        auto box = std::make_unique<halvane::LayerBox> (std::move (source), std::move (actions), tw::accent (look.layer), processor,
                                                        std::move (display));
        box->scale = 1.0f;
        return box;
    };
    auto scene = std::make_unique<InstrumentView<halvane::LayerBox>> (make, cellSize ("box-t1"), false);
    // Only a dragging look starts a file drag, at 100, 40 inside the box, so that box is painted
    // mid-drag.
    if (look.dragging)
        scene->view->fileDragEnter ({ "/music/pad.wav" }, 100, 40);
    return scene;
}
} // namespace

std::vector<Scene> instrumentScenes()
{
    // The BoxLook fields run layer, caption, empty, region, dragging; the error scene shows its
    // fallback only through the caption text.
    return {
        { "drift-field", 2.0f, [] { return driftFieldScene (true); } },
        { "drift-field-silent", 2.0f, [] { return driftFieldScene (false); } },
        { "layer-box-region", 2.0f, [] { return layerBoxScene ({ 0, "T1  Slow Glass (frozen)", false, true, false }); } },
        { "layer-box-cycle", 2.0f, [] { return layerBoxScene ({ 1, "T2  Warm Saw", false, false, false }); } },
        { "layer-box-empty-drag", 2.0f, [] { return layerBoxScene ({ 2, "TX", true, true, true }); } },
        { "layer-box-error", 2.0f, [] { return layerBoxScene ({ 2, "TX  ! File not found - playing built-in Pink Mist", false, false, false }); } },
    };
}
} // namespace snapshot
