/*
 * Describes the instrument editor's layout and solves it once. The body has three columns:
 * movement and envelope; layers, FX and filter; and voice and reverb above texture and output side
 * by side. A source-bar row has four items per layer plus a scan button, and the workspace holds
 * one box cell per layer. knobCaptions and knobRole are the tables the editor builds its knobs
 * from. Their roles repeat the size classes that the section tree gives each knob's group.
 * Parameter ids and cell names such as "box-t1" are the keys that bind components to cells.
 */
#include "editors/halvane/HalvaneLayout.h"

#include "toolkit/layout/Builders.h"
#include "toolkit/layout/Solver.h"

namespace halvane
{

namespace
{
    using namespace tw::layout;

    // Each value is both a group's size class and the knob role that knobRole returns for the
    // group's parameters.
    enum Size { large = 0, medium = 1, small = 2 };

    const char* const layerPrefixes[] = { "t1", "t2", "tx" };

    Item choiceWithCaptionAbove (const char* id, int span, int kind, const char* caption)
    {
        return { id, span, kind, caption, true };
    }

    Item button (const juce::String& id)
    {
        return { id, 1, 2, {}, false };
    }

    // Knob groups: the width class follows the size class.
    Group knobs (int size, std::vector<Item> items)
    {
        return { size, std::move (items), size };
    }

    // Two small groups per pane, the second ending in the layer's random-start button instead of a
    // knob; the pane title is the upper-cased prefix, e.g. "T1".
    Pane layerPane (int layer)
    {
        const juce::String prefix (layerPrefixes[layer]);
        return { "layer-" + prefix, prefix.toUpperCase(),
                 { knobs (small, { { prefix + "_vol" }, { prefix + "_pan" }, { prefix + "_uni" } }),
                   knobs (small, { { prefix + "_oct" }, { prefix + "_fine" }, button (prefix + "_rnd") }) },
                 layer, {}, false };
    }

    Node sectionTree()
    {
        auto movement = section ("movement", "Movement",
                                 { knobs (large, { { "drift_depth" }, { "drift_rate" },
                                                   choiceWithCaptionAbove ("drift_sync", 1, 1, "Sync") }),
                                   knobs (large, { { "pitch_drift" }, { "flutter" } }) },
                                 "movement-trace");
        auto envelope = section ("envelope", "Envelope",
                                 { knobs (small, { { "attack" }, { "decay" }, { "sustain" }, { "release" } }) },
                                 "envelope-curve");
        auto layers = section ("layers", "Layers", {});
        // Only T1 and T2 get panes; TX's volume and pan sit in the texture section instead.
        layers.panes = { layerPane (0), layerPane (1) };

        auto fx = section ("fx", "FX",
                           { knobs (small, { { "sat" }, { "crush" }, { "tone" }, { "hp" }, { "lp" } }) });
        auto filter = section ("filter", "Filter",
                               { knobs (small, { { "cutoff" }, { "reso" }, { "fdrift_depth" }, { "fdrift_rate" },
                                                 choiceWithCaptionAbove ("fdrift_sync", 1, 1, "Sync"),
                                                 choiceWithCaptionAbove ("ftype", 2, 5, "Type") }) },
                               "filter-curve");
        auto voice = section ("voice", "Voice",
                              { knobs (small, { { "glide" }, { "vel_sens" }, { "key_track" } }),
                                knobs (small, { { "uni_detune" }, { "uni_width" }, { "voices" } }) });
        auto reverb = section ("reverb", "Reverb",
                               { knobs (small, { { "rev_size" }, { "rev_decay" }, { "rev_damp" }, { "rev_mix" }, { "shimmer" } }) });
        auto texture = section ("texture", "Texture TX", { knobs (medium, { { "tx_vol" }, { "tx_pan" } }) });
        auto output = section ("output", "Output", { knobs (medium, { { "volume" } }) });

        // Texture and output share one row at the bottom of the third column.
        return row ({ column ({ movement, envelope }),
                      column ({ layers, fx, filter }),
                      column ({ voice, reverb, row ({ texture, output }) }) });
    }

    SourceItem sourceItem (const juce::String& id, const juce::String& text, int kind,
                           float width, int naturalWidth, int colourIndex = -1)
    {
        return { id, text, kind, width, naturalWidth, {}, colourIndex };
    }
}

tw::layout::Result HalvaneLayout::describeLayout()
{
    Description description;
    description.title = "Halvane";
    description.bands = { sectionTree() };
    description.wideLeft = true;
    description.wideRight = true;
    description.sourceWidth = 0;
    description.workHeight = 96;
    description.sourceItems = sourceItems();

    // One workspace item per layer, named by boxCell, so the boxes' bindings in the editor find
    // their cells.
    for (int layer = 0; layer < 3; ++layer)
        description.workItems.push_back ({ 0, boxCell (layer), 0.0f, false, 0 });

    return solve (std::move (description));
}

// Lists exactly the knob items of sectionTree in tree order. The random-start buttons and the sync
// and type choices are left out. Captions such as "Volume" repeat because the section or pane
// title tells the layers apart.
std::vector<std::pair<juce::String, juce::String>> HalvaneLayout::knobCaptions()
{
    return { { "drift_depth", "Drift Depth" }, { "drift_rate", "Drift Rate" },
             { "pitch_drift", "Pitch Drift" }, { "flutter", "Flutter" },
             { "attack", "Attack" }, { "decay", "Decay" }, { "sustain", "Sustain" }, { "release", "Release" },
             { "t1_vol", "Volume" }, { "t1_pan", "Pan" }, { "t1_uni", "Unison" }, { "t1_oct", "Octave" }, { "t1_fine", "Fine" },
             { "t2_vol", "Volume" }, { "t2_pan", "Pan" }, { "t2_uni", "Unison" }, { "t2_oct", "Octave" }, { "t2_fine", "Fine" },
             { "sat", "Saturate" }, { "crush", "Crush" }, { "tone", "Tone" }, { "hp", "High-pass" }, { "lp", "Low-pass" },
             { "cutoff", "Cutoff" }, { "reso", "Reso" }, { "fdrift_depth", "Drift" }, { "fdrift_rate", "Drift Rate" },
             { "glide", "Glide" }, { "vel_sens", "Velocity" }, { "key_track", "Key Track" },
             { "uni_detune", "Detune" }, { "uni_width", "Width" }, { "voices", "Voices" },
             { "rev_size", "Size" }, { "rev_decay", "Decay" }, { "rev_damp", "Damping" }, { "rev_mix", "Mix" },
             { "shimmer", "Shimmer" },
             { "tx_vol", "Volume" }, { "tx_pan", "Pan" }, { "volume", "Volume" } };
}

// Mirrors sectionTree's group sizes: the four movement knobs are large, texture and output are
// medium, and any other id is small, e.g. "cutoff" gives 2.
int HalvaneLayout::knobRole (const juce::String& parameterID)
{
    // Static, so each list is built on the first call only.
    static const juce::StringArray largeKnobs { "drift_depth", "drift_rate", "pitch_drift", "flutter" };
    static const juce::StringArray mediumKnobs { "tx_vol", "tx_pan", "volume" };

    if (largeKnobs.contains (parameterID))
        return large;

    return mediumKnobs.contains (parameterID) ? medium : small;
}

std::vector<tw::layout::SourceItem> HalvaneLayout::sourceItems()
{
    constexpr int prevNextKind = 8, nameKind = 1, scanKind = 3;
    std::vector<SourceItem> items;

    for (int layer = 0; layer < 3; ++layer)
    {
        const juce::String prefix (layerPrefixes[layer]);

        // A gap comes before every layer but the first, so the row has 4 + 5 + 5 items, then a gap
        // and SCAN: 16 in all.
        if (layer > 0)
            items.push_back (sourceItem (prefix + "-gap", {}, SourceItem::gapKind, 8.0f, 60));

        // Only the badge passes the layer as its colour index; the other items keep the default
        // -1.
        items.push_back (sourceItem (prefix + "-badge", prefix.toUpperCase(), SourceItem::badgeKind, 22.0f, 0, layer));
        items.push_back (sourceItem (prefix + "-prev", "<", prevNextKind, 24.0f, 60));
        items.push_back (sourceItem (prefix + "-name", "Source", nameKind, 0.0f, 170));
        items.push_back (sourceItem (prefix + "-next", ">", prevNextKind, 24.0f, 60));
    }

    items.push_back (sourceItem ("source-gap", {}, SourceItem::gapKind, 8.0f, 60));
    items.push_back (sourceItem ("scan", "SCAN", scanKind, 60.0f, 60));
    return items;
}

juce::String HalvaneLayout::boxCell (int layer)
{
    // Any layer other than 0 or 1, negatives included, maps to "box-tx".
    return "box-" + juce::String (layerPrefixes[layer == 0 || layer == 1 ? layer : 2]);
}

} // namespace halvane
