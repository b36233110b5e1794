#pragma once

#include "editors/framework/base/EditorBase.h"
#include "editors/framework/controls/Knob.h"
#include "editors/framework/controls/ParamButton.h"
#include "editors/halvane/views/DriftField.h"
#include "editors/halvane/views/EditorCurves.h"
#include "editors/halvane/views/LayerBox.h"
#include "engine/sources/LayerSlot.h"
#include "engine/sources/SourceRef.h"
#include "toolkit/buttons/ChoiceButtons.h"
#include "toolkit/layout/Editor.h"
#include "toolkit/scopes/Curve.h"
#include "toolkit/sources/SourceBar.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace halvane
{
class HalvaneProcessor;

/** The instrument's own editor: under the editor base's header, the source bar of the three
    layers, the three layer boxes, and the sections of knobs, choices and buttons with the
    movement view and the filter and envelope curves, every one placed by its cell of the layout
    solved once at construction and scaled with the window.

    It pulls what it shows: a 33 ms timer copies the layers' statuses when the processor's source
    generation has moved, writes the source names (with "! " after a failed load), draws the
    drift of the newest voice as rings on the cutoff and on the layers' volume and pan knobs,
    dims the knobs that have no effect at the moment (a drift rate synced to the tempo, the
    unison spread while no tonal layer uses unison), and repaints a curve when a value its shape
    reads has changed since it was last shown (by a knob, automation or a program; the filter
    drift once it shifts the curve by half a pixel), and only then.

    Every source change it starts (the source menu, stepping, the file dialog, a drop on the
    editor's thirds, on the source bar or on a layer box, a layer box's dice and empty buttons)
    is one undoable step. The menu's and the dialog's results that arrive after the editor is
    gone are dropped. Message thread only. */
class HalvaneEditor : public ambient::EditorBase,
                      public tw::layout::Editor,
                      private juce::Timer
{
public:
    explicit HalvaneEditor (HalvaneProcessor& processor);
    ~HalvaneEditor() override;

    const tw::layout::Result& layout() const override { return solvedLayout; }

    void layoutBody (juce::Rectangle<int> body) override;
    void paintBody (juce::Graphics& g, juce::Rectangle<int> body) override;

    /** Draws what lies behind the components (backdrop, header band, section panels, titles and
        captions), which never changes at a size, from a picture made once per size and pixel
        density: a knob's ring repainted 30 times a second costs a copy of its rectangle. */
    void paint (juce::Graphics& g) override;

    /** One tick of the live displays; the timer calls it every 33 ms. */
    void timerCallback() override;

    /** The knob that shows a parameter, or null. */
    ambient::Knob* knobFor (const juce::String& parameterID) const;

    /** The source menu of the current layer, shown beside that layer's name in the source bar. */
    void showMenu();
    /** What a source menu's result does for the current layer, with the library's files as the
        menu listed them. */
    void handleMenuResult (int id, const std::vector<juce::File>& files);

    /** One undoable source change of the current layer. */
    void choose (const SourceRef& ref);
    /** Chooses a file for the current layer; the callers have checked it. */
    void chooseFile (const juce::File& file);
    /** Opens the file dialog for the current layer. */
    void browse();
    /** What the file dialog's result does: a path naming an existing file is chosen. */
    void handleChosenFile (const juce::File& file);

    /** What a click on a source-bar item does: scan, step, or the source menu. */
    void sourceBarClicked (const juce::String& itemID);

    HalvaneProcessor& processor;
    const tw::layout::Result solvedLayout;
    tw::SourceBar sourceBar;
    /** The layer (0 T1, 1 T2, 2 TX) that the next source choice, dialog or drop applies to. */
    int currentLayer = 0;
    /** The source generation last copied into layers. */
    int shownGeneration = -1;
    std::array<SourceStatus, 3> layers;
    DriftField driftField;
    tw::scope::Curve filterCurve;
    tw::scope::Curve envelopeCurve;
    tw::ChoiceButtons filterType;
    ambient::ParamButton t1RandomStart;
    ambient::ParamButton t2RandomStart;
    std::array<std::unique_ptr<LayerBox>, 3> boxes;
    std::vector<std::pair<juce::String, std::unique_ptr<ambient::Knob>>> knobs;
    std::vector<std::pair<juce::String, std::unique_ptr<juce::ComboBox>>> choices;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> attachments;
    std::unique_ptr<juce::FileChooser> chooser;

    /** Opens a folder in the system's file browser; tests replace it so that nothing starts. */
    std::function<void (const juce::File&)> openFolder;

private:
    void addKnob (const juce::String& id, const juce::String& caption, int role);
    void addChoice (const juce::String& id);
    void makeBox (int layer);
    void connectSources();
    /** One undoable source change of a layer. */
    void chooseFor (int layer, const SourceRef& ref);

    void refreshStatuses();
    void refreshSourceNames();
    void refreshRings();
    void refreshDimming();
    void refreshCurves();

    curves::FilterInputs filterInputs() const;
    curves::EnvelopeInputs envelopeInputs() const;

    /** The parameters the live displays read, found once: values in their own units, and the
        envelope's as 0..1 positions. */
    struct Shown
    {
        explicit Shown (juce::AudioProcessorValueTreeState& parameters);

        const std::atomic<float>* driftDepth;
        const std::atomic<float>* filterDriftDepth;
        std::array<const std::atomic<float>*, 3> pans;
        std::array<const std::atomic<float>*, 2> unison;
        const std::atomic<float>* driftSync;
        const std::atomic<float>* filterDriftSync;
        const std::atomic<float>* cutoff;
        const std::atomic<float>* resonance;
        const std::atomic<float>* filterType;
        std::array<const juce::RangedAudioParameter*, 4> envelope; // attack, decay, sustain, release
    };
    const Shown shown;
    /** What each curve was last repainted for. */
    curves::FilterInputs shownFilter;
    curves::EnvelopeInputs shownEnvelope;
    juce::Image behindComponents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvaneEditor)
};
} // namespace halvane
