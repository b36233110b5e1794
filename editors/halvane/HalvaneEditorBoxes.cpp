#include "editors/halvane/HalvaneEditor.h"

#include "editors/framework/base/AudioFileDrops.h"
#include "editors/framework/controls/ParameterGesture.h"
#include "editors/halvane/HalvaneLayout.h"
#include "editors/halvane/sources/ShownSourceName.h"
#include "editors/halvane/views/LayerRegion.h"
#include "engine/processor/HalvaneProcessor.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/layout/Binding.h"
#include "toolkit/style/Style.h"

#include <memory>

// The instrument editor's side of the layer boxes: what each box reads (its layer's status as the
// editor last copied it, the play region's parameters) and what its actions do.
namespace halvane
{
namespace
{
const char* const boxLayerPrefixes[] = { "t1_", "t2_", "tx_" };
const char* const boxBadges[] = { "T1", "T2", "TX" };
} // namespace

void HalvaneEditor::makeBox (int layer)
{
    const juce::String prefix (boxLayerPrefixes[layer]), badge (boxBadges[layer]);
    const auto startID = prefix + "start", lengthID = prefix + "len";
    auto* start = processor.parameters.getParameter (startID);
    auto* length = processor.parameters.getParameter (lengthID);
    const auto* startCell = processor.parameters.getRawParameterValue (startID);
    const auto* lengthCell = processor.parameters.getRawParameterValue (lengthID);
    jassert (start != nullptr && length != nullptr);
    // The editor outlives its boxes, so the callbacks may hold its status copy by reference.
    const auto& status = layers[(size_t) layer];

    tw::scope::WaveSource source;
    source.fillLane = [&status] (int, float* levels, int count)
    {
        static const std::vector<float> nothing;
        LayerBox::resample (status.isEmpty ? nothing : status.overview, levels, count);
    };
    source.region = [startCell, lengthCell] { return layerRegion::fromPercent (startCell->load(), lengthCell->load()); };
    source.setRegion = [start, length] (float s, float e) { layerRegion::write (*start, *length, s, e); };
    // A drag of either edge is one gesture on the start, then the length. The two callbacks share
    // it and go with the box, so a box that goes mid-drag (the editor closed while the button is
    // held) ends the gesture as it goes.
    auto gesture = std::make_shared<ambient::ParameterGesture> (std::vector<juce::AudioProcessorParameter*> { start, length });
    source.beginRegionDrag = [gesture] (int) { gesture->begin(); };
    source.endRegionDrag = [gesture] (int) { gesture->end(); };
    source.regionEditable = [&status] { return status.hasRegion && ! status.isEmpty; };

    tw::SampleBox::Actions actions;
    actions.accepts = [] (const juce::File& file) { return ambient::isAcceptableAudioFile (file.getFullPathName()); };
    actions.load = [this, layer] (const juce::File& file)
    {
        currentLayer = layer;
        chooseFile (file);
    };
    actions.clear = [this, layer] { chooseFor (layer, SourceRef::none()); };
    actions.dice = [this, layer] { processor.diceSource (layer); };
    actions.browse = [this, layer]
    {
        currentLayer = layer;
        browse();
    };
    actions.caption = [badge, &status] { return badge + "  " + shownSourceName (status); };
    actions.isEmpty = [&status] { return status.isEmpty; };

    LayerBox::Display display { [&status]() -> const std::vector<float>& { return status.overview; },
                                source.region, source.regionEditable, actions.caption,
                                [this] { return shownGeneration; } };

    auto box = std::make_unique<LayerBox> (std::move (source), std::move (actions), tw::accent (layer), processor,
                                           std::move (display));
    tw::setHelp (*box, badge + " sample",
                 "Drop an audio file here; drag the blue edges to loop only part of a file or frozen source");
    tw::layout::bindMany (*box, { startID, lengthID }, HalvaneLayout::boxCell (layer));
    addAndMakeVisible (*box);
    boxes[(size_t) layer] = std::move (box);
}
} // namespace halvane
