/*
 * Builds the instrument's editor: knobs from the layout's caption list, combo boxes for the two
 * sync choices, a filter-type switch, random-start toggles, curves, a drift display, the source
 * bar and one box per layer. layoutBody places every part by its layout cell at the current scale.
 * paint draws the base editor once per pixel size into a cached image. A 33 ms timer polls the
 * processor for source statuses, names, modulation rings, knob dimming and curve repaints. Shown
 * resolves the parameter cells once, so that each tick reads values without looking them up by id.
 */
#include "editors/halvane/HalvaneEditor.h"

#include "editors/framework/controls/ControlText.h"
#include "editors/halvane/HalvaneLayout.h"
#include "editors/halvane/sources/ShownSourceName.h"
#include "engine/processor/HalvaneProcessor.h"
#include "platform/Platform.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/knob/KnobModulation.h"
#include "toolkit/layout/Binding.h"
#include "toolkit/layout/SectionPainting.h"
#include "toolkit/style/StillImage.h"
#include "toolkit/style/Style.h"

namespace halvane
{
namespace
{
// The timer runs every 33 ms, about 30 ticks a second. Knobs that currently have no effect are
// drawn at 45 % alpha.
constexpr juce::uint32 editorCurveColour = 0xff79a8b8;
constexpr int editorTimerMilliseconds = 33;
constexpr float dimmedAlpha = 0.45f;
// These prefixes are indexed by layer (0..2) and match the meters in the voice renderer.
const char* const editorLayerPrefixes[] = { "t1_", "t2_", "tx_" };

const std::atomic<float>* cellOf (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    // The raw cell holds the parameter's real value, not the normalised 0..1 one. An id with no
    // parameter gives null, and the jassert flags it in debug builds.
    auto* cell = parameters.getRawParameterValue (id);
    jassert (cell != nullptr);
    return cell;
}
} // namespace

juce::AudioProcessorEditor* HalvaneProcessor::createEditor()
{
    return new HalvaneEditor (*this);
}

HalvaneEditor::Shown::Shown (juce::AudioProcessorValueTreeState& parameters)
    : driftDepth (cellOf (parameters, "drift_depth")),
      filterDriftDepth (cellOf (parameters, "fdrift_depth")),
      pans { cellOf (parameters, "t1_pan"), cellOf (parameters, "t2_pan"), cellOf (parameters, "tx_pan") },
      unison { cellOf (parameters, "t1_uni"), cellOf (parameters, "t2_uni") },
      driftSync (cellOf (parameters, "drift_sync")),
      filterDriftSync (cellOf (parameters, "fdrift_sync")),
      cutoff (cellOf (parameters, "cutoff")),
      resonance (cellOf (parameters, "reso")),
      filterType (cellOf (parameters, "ftype")),
      envelope { parameters.getParameter ("attack"), parameters.getParameter ("decay"),
                 parameters.getParameter ("sustain"), parameters.getParameter ("release") }
{
}

HalvaneEditor::HalvaneEditor (HalvaneProcessor& processorToShow)
    : ambient::EditorBase (processorToShow),
      processor (processorToShow),
      solvedLayout (HalvaneLayout::describeLayout()),
      sourceBar (HalvaneLayout::sourceItems()),
      driftField (processorToShow),
      filterCurve ([this] (float x) { return curves::filterResponse (x, filterInputs()); }, juce::Colour (editorCurveColour)),
      envelopeCurve ([this] (float x) { return curves::envelopeShape (x, envelopeInputs()); }, juce::Colour (editorCurveColour)),
      filterType ({ "LP", "BP", "HP" }, false),
      t1RandomStart (processorToShow, "t1_rnd", "R.Start"),
      t2RandomStart (processorToShow, "t2_rnd", "R.Start"),
      openFolder (platform::openInFileBrowser),
      shown (processorToShow.parameters)
{
    for (const auto& [id, caption] : HalvaneLayout::knobCaptions())
        addKnob (id, caption, HalvaneLayout::knobRole (id));

    // The filter-type switch is attached only when the "ftype" parameter exists.
    if (auto* type = processor.parameters.getParameter ("ftype"))
        filterType.attach (*type, "ftype");
    addChoice ("drift_sync");
    addChoice ("fdrift_sync");
    tw::layout::bind (t1RandomStart, "t1_rnd", {});
    tw::layout::bind (t2RandomStart, "t2_rnd", {});

    connectSources();
    for (int layer = 0; layer < 3; ++layer)
        makeBox (layer);

    for (auto* view : std::initializer_list<juce::Component*> { &sourceBar, &driftField, &filterCurve, &envelopeCurve,
                                                                &filterType, &t1RandomStart, &t2RandomStart })
        addAndMakeVisible (view);

    initialiseLayout (solvedLayout);

    // The names and statuses are there before the first paint.
    timerCallback();
    startTimer (editorTimerMilliseconds);
}

HalvaneEditor::~HalvaneEditor()
{
    stopTimer();
}

void HalvaneEditor::addKnob (const juce::String& id, const juce::String& caption, int role)
{
    // Knobs are kept with their ids, so knobFor and layoutBody can find them by id.
    auto knob = std::make_unique<ambient::Knob> (processor, id, caption);
    knob->setRole (role);
    tw::layout::bind (*knob, id, {});
    addAndMakeVisible (*knob);
    knobs.emplace_back (id, std::move (knob));
}

void HalvaneEditor::addChoice (const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    jassert (parameter != nullptr);
    auto box = std::make_unique<juce::ComboBox>();
    // The attachment maps by item index, so the items come first.
    box->addItemList (parameter->getAllValueStrings(), 1);
    box->getProperties().set ("twBoxed", true);
    box->setJustificationType (juce::Justification::centred);
    // The attachment is kept in attachments so that it links parameter and box for as long as the
    // editor lives.
    attachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, *box));
    tw::setHelp (*box, parameter->getName (32), ambient::controlText::help (id));
    tw::layout::bind (*box, id, {});
    addAndMakeVisible (*box);
    choices.emplace_back (id, std::move (box));
}

ambient::Knob* HalvaneEditor::knobFor (const juce::String& parameterID) const
{
    for (const auto& [id, knob] : knobs)
        if (id == parameterID)
            return knob.get();
    // An id with no knob gives null, and every caller checks for it.
    return nullptr;
}

void HalvaneEditor::layoutBody (juce::Rectangle<int>)
{
    const auto s = scale();
    for (const auto& [cell, knob] : knobs)
        solvedLayout.apply (*knob, cell, s);
    for (const auto& [cell, box] : choices)
        solvedLayout.apply (*box, cell, s);
    solvedLayout.apply (sourceBar, tw::layout::sourceCellName, s);
    solvedLayout.apply (driftField, "movement-trace", s);
    solvedLayout.apply (filterCurve, "filter-curve", s);
    solvedLayout.apply (envelopeCurve, "envelope-curve", s);
    solvedLayout.apply (filterType, "ftype", s);
    solvedLayout.apply (t1RandomStart, "t1_rnd", s);
    solvedLayout.apply (t2RandomStart, "t2_rnd", s);
    for (int layer = 0; layer < 3; ++layer)
    {
        auto& box = *boxes[(size_t) layer];
        // The box's scale is set and it is repainted before it is placed, so it draws at the new
        // scale even when its bounds do not change.
        box.scale = s;
        box.repaint();
        solvedLayout.apply (box, HalvaneLayout::boxCell (layer), s);
    }
}

void HalvaneEditor::paintBody (juce::Graphics& g, juce::Rectangle<int>)
{
    tw::layout::paintSections (solvedLayout, g, scale(), {});
}

void HalvaneEditor::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto k = tw::pixelScale (g);
    // Worked example: an editor of 800×500 at a pixel scale of 2 caches a 1600×1000 image. jmax
    // keeps both sides at least 1.
    const auto pixelWidth = juce::jmax (1, juce::roundToInt ((float) w * k));
    const auto pixelHeight = juce::jmax (1, juce::roundToInt ((float) h * k));

    // EditorBase::paint runs only when the pixel size changes. Every other paint just draws the
    // cached image.
    if (behindComponents.getWidth() != pixelWidth || behindComponents.getHeight() != pixelHeight)
    {
        behindComponents = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
        juce::Graphics still (behindComponents);
        // The transform maps editor coordinates onto image pixels. The jmax guards keep a zero
        // width or height from dividing by zero.
        still.addTransform (juce::AffineTransform::scale ((float) pixelWidth / (float) juce::jmax (w, 1),
                                                          (float) pixelHeight / (float) juce::jmax (h, 1)));
        ambient::EditorBase::paint (still);
    }

    tw::drawStillImage (g, behindComponents, getLocalBounds().toFloat());
}

void HalvaneEditor::timerCallback()
{
    refreshStatuses();
    refreshSourceNames();
    refreshRings();
    refreshDimming();
    refreshCurves();
}

void HalvaneEditor::refreshStatuses()
{
    // sourceGeneration only has to change for the statuses to be read again. When it is unchanged,
    // the tick skips all three layers and the box repaints.
    const auto generation = processor.sourceGeneration.load();
    if (generation == shownGeneration)
        return;

    shownGeneration = generation;
    for (int layer = 0; layer < 3; ++layer)
        layers[(size_t) layer] = processor.getSourceStatus (layer);
    for (auto& box : boxes)
        box->repaint();
}

void HalvaneEditor::refreshSourceNames()
{
    static const char* const items[] = { "t1-name", "t2-name", "tx-name" };
    // The names are set on every tick from the statuses last copied. items lines up with the layer
    // order.
    for (size_t layer = 0; layer < layers.size(); ++layer)
        sourceBar.setItemText (items[layer], shownSourceName (layers[layer]));
}

void HalvaneEditor::refreshRings()
{
    const auto& renderer = processor.voiceRenderer();
    // Depths are stored in percent, so drift_depth 50 gives d=0.5.
    const auto d = shown.driftDepth->load() * 0.01f;
    const auto fd = shown.filterDriftDepth->load() * 0.01f;
    const auto moving = d > 0.001f;

    if (auto* cutoff = knobFor ("cutoff"))
        tw::setKnobModulation (cutoff->slider, 0.25f * fd, fd > 0.001f ? renderer.filterDrift.load() / fd : 0.0f);

    for (size_t layer = 0; layer < 3; ++layer)
    {
        const juce::String prefix (editorLayerPrefixes[layer]);
        const auto& meter = renderer.meters[layer];
        if (auto* volume = knobFor (prefix + "vol"))
            tw::setKnobModulation (volume->slider, -0.3f * d, moving ? (1.0f - meter.levelWobble.load()) / (0.8f * d) : 0.0f);
        if (auto* pan = knobFor (prefix + "pan"))
            tw::setKnobModulation (pan->slider, 0.45f * d,
                                   moving ? (meter.livePan.load() - shown.pans[layer]->load() * 0.01f) / (0.9f * d) : 0.0f);
    }
}

void HalvaneEditor::refreshDimming()
{
    const auto alphaFor = [] (bool lit) { return lit ? 1.0f : dimmedAlpha; };
    // Unison knobs are lit when either sampled layer has 2 or more copies (uni above 1.5), because
    // uni 1 means off.
    const auto unison = shown.unison[0]->load() > 1.5f || shown.unison[1]->load() > 1.5f;
    const std::pair<const char*, bool> dimming[] = {
        { "drift_rate", shown.driftSync->load() <= 0.5f },
        { "fdrift_rate", shown.filterDriftSync->load() <= 0.5f },
        { "uni_detune", unison },
        { "uni_width", unison },
    };
    for (const auto& [id, lit] : dimming)
        if (auto* knob = knobFor (id))
            knob->setAlpha (alphaFor (lit));
}

// A curve reads its values anew whenever it paints, so one that JUCE repaints for a reason of
// its own never shows older ones; what each was last repainted for only tells when it must be
// repainted again. The filter curve's plot is a little narrower than the curve, so the drift it
// takes in is a little less than half a pixel's move.
void HalvaneEditor::refreshCurves()
{
    const auto filter = filterInputs();
    // The threshold is in device pixels: a curve 200 wide at a scale of 1.5 is 300 pixels across.
    const auto pixelsAcross = (float) filterCurve.getWidth() * juce::Component::getApproximateScaleFactorForComponent (&filterCurve);
    if (curves::changed (shownFilter, filter, curves::smallestShownDrift (pixelsAcross)))
    {
        shownFilter = filter;
        filterCurve.repaint();
    }

    const auto envelope = envelopeInputs();
    // The envelope uses changed's default tolerance, because it takes no drift into account.
    if (curves::changed (shownEnvelope, envelope))
    {
        shownEnvelope = envelope;
        envelopeCurve.repaint();
    }
}

curves::FilterInputs HalvaneEditor::filterInputs() const
{
    return { shown.cutoff->load(), shown.resonance->load(), shown.filterType->load(),
             processor.voiceRenderer().filterDrift.load() };
}

curves::EnvelopeInputs HalvaneEditor::envelopeInputs() const
{
    const auto& [attack, decay, sustain, release] = shown.envelope;
    return { attack->getValue(), decay->getValue(), sustain->getValue(), release->getValue() };
}
} // namespace halvane
