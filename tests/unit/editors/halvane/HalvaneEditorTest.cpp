/*
 * Each test gets a fresh temporary library, a scratch folder, a HalvaneProcessor and the editor
 * that createEditor returns. Members are built in declaration order, so the library and the folder
 * exist before the processor, and the editor is built last. The helpers read what the editor
 * shows: knob slider properties written by the timer, the source bar's name buttons, and a layer
 * box's named buttons. setPlain writes parameters in their plain units, and waitForLoads blocks
 * until the loader has finished every layer. Tests that read statuses call timerCallback after the
 * loads, because the editor only copies them on a tick.
 */
#include "editors/framework/base/AudioFileDrops.h"
#include "editors/halvane/HalvaneEditor.h"
#include "editors/halvane/HalvaneLayout.h"
#include "editors/halvane/sources/SourceMenu.h"
#include "engine/processor/HalvaneProcessor.h"
#include "tests/support/AssertionLog.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/Pixels.h"
#include "tests/support/PlainValues.h"
#include "tests/support/ProcessorEvents.h"
#include "tests/support/PublishedMeters.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SourceFixtures.h"
#include "tests/support/TemporaryLibrary.h"
#include "tests/support/TextsInBoxes.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// The instrument editor against a real processor, headless: what it builds and where it puts it,
// what its timer shows, and where each source choice, drop and layer-box action lands. The timer
// is called directly; menus and dialogs are answered through their result handlers.
namespace
{
using halvane::HalvaneEditor;
using halvane::SourceRef;

class HalvaneEditorTest : public ::testing::Test
{
protected:
    // Converts the plain value through the parameter's own range before setting it, so a test can
    // write "cutoff" as 927 Hz. The ASSERT ends only this helper when the id is unknown.
    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The editor's timer writes values such as modDepth and modValue into the slider's property
    // set; this reads one back as a double.
    static double property (ambient::Knob& knob, const char* name)
    {
        return (double) knob.slider.getProperties()[name];
    }

    // Uses the editor's own id lookup, recording a failure that names the id when nothing is
    // found.
    ambient::Knob& knob (const juce::String& id) const
    {
        auto* found = editor->knobFor (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Layers 0, 1 and 2 map to the T1, T2 and TX name buttons of the source bar. If there is no
    // button, it returns "(no button)", so a comparison fails with readable text.
    juce::String shownName (int layer) const
    {
        static const char* const items[] = { "t1-name", "t2-name", "tx-name" };
        auto* button = dynamic_cast<juce::Button*> (editor->sourceBar.controlFor (items[layer]));
        return button != nullptr ? button->getButtonText() : juce::String ("(no button)");
    }

    /** The layer's source as the state block keeps it. */
    juce::String sourceOf (int layer) const { return halvane::sourceRefText (processor.getSource (layer)); }

    // Polls until none of the three layers reports isLoading; the test fails if the wait gives up.
    void waitForLoads()
    {
        ASSERT_TRUE (testsupport::waitUntil ([this]
        {
            for (int layer = 0; layer < 3; ++layer)
                if (processor.getSourceStatus (layer).isLoading)
                    return false;
            return true;
        }));
    }

    // Searches only the box's direct children, by component name. Returns null if no child matches
    // or the match is not a button.
    juce::Button* boxButton (int layer, const juce::String& name) const
    {
        for (auto* child : editor->boxes[(size_t) layer]->getChildren())
            if (child->getName() == name)
                return dynamic_cast<juce::Button*> (child);
        return nullptr;
    }

    const testsupport::TemporaryLibrary library;
    const testsupport::ScratchFolder scratch;
    halvane::HalvaneProcessor processor;
    // The dynamic_cast gives null if createEditor returns another editor type; the first test
    // asserts that it does not.
    std::unique_ptr<HalvaneEditor> editor { dynamic_cast<HalvaneEditor*> (processor.createEditor()) };
};

TEST_F (HalvaneEditorTest, OpensWithEveryControlAtTheDesignSizeAndTheSourceNamesShown)
{
    ASSERT_NE (editor, nullptr) << "createEditor gives the instrument's own editor";
    EXPECT_EQ (editor->knobs.size(), 41u);
    EXPECT_EQ (editor->choices.size(), 2u);
    EXPECT_EQ (editor->attachments.size(), 2u);
    // The editor opens at its design size, 1216×704.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1216, 704));

    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The size limits run from 730×422 to 3040×1760, and the fixed ratio keeps the design's
    // 1216/704 (about 1.727).
    EXPECT_EQ (limits->getMinimumWidth(), 730);
    EXPECT_EQ (limits->getMinimumHeight(), 422);
    EXPECT_EQ (limits->getMaximumWidth(), 3040);
    EXPECT_EQ (limits->getMaximumHeight(), 1760);
    EXPECT_NEAR (limits->getFixedAspectRatio(), 1216.0 / 704.0, 1.0e-9);

    // Each pair is a knob id and the value the editor stores in the "twKnobRole" property of its
    // slider.
    const std::pair<const char*, int> roles[] = { { "pitch_drift", 0 }, { "drift_depth", 0 }, { "tx_pan", 1 },
                                                  { "volume", 1 }, { "cutoff", 2 }, { "t1_fine", 2 } };
    for (const auto& [id, role] : roles)
        EXPECT_EQ ((int) knob (id).slider.getProperties()["twKnobRole"], role) << id;

    const std::pair<const char*, const char*> helpNames[] = { { "drift_sync", "Drift Sync" }, { "fdrift_sync", "Filter Drift Sync" } };
    for (size_t i = 0; i < editor->choices.size(); ++i)
    {
        auto& [id, box] = editor->choices[i];
        EXPECT_EQ (id, helpNames[i].first);
        EXPECT_EQ (box->getProperties()["twHelpName"].toString(), helpNames[i].second);
        // Each combo box starts with "Free" under item id 1 and lists one item per value string of
        // its parameter.
        EXPECT_EQ (box->getItemId (0), 1);
        EXPECT_EQ (box->getItemText (0), "Free");
        EXPECT_EQ (box->getNumItems(), processor.parameters.getParameter (id)->getAllValueStrings().size());
    }

    // The constructor's own tick: the names are there before the first paint.
    for (int layer = 0; layer < 3; ++layer)
    {
        EXPECT_TRUE (editor->layers[(size_t) layer].name.isNotEmpty());
        EXPECT_EQ (shownName (layer), editor->layers[(size_t) layer].name);
    }
}

TEST_F (HalvaneEditorTest, AtTwiceTheDesignSizeEveryComponentIsItsCellTimesTwo)
{
    // 2432×1408 is exactly twice the design size, so scale() must be 2.
    editor->setSize (2432, 1408);
    EXPECT_FLOAT_EQ (editor->scale(), 2.0f);

    // Builds the expected bounds from the solved layout cell. Each edge is doubled and rounded on
    // its own, rather than x and width separately. For example, x 10.3 and w 20.4 give left 21 and
    // right round(61.4) = 61, so neighbours that share an edge still meet.
    const auto cellTimesTwo = [this] (const juce::String& name)
    {
        const auto* cell = editor->solvedLayout.findCell (name);
        EXPECT_NE (cell, nullptr) << name;
        if (cell == nullptr)
            return juce::Rectangle<int>();
        const auto edge = [] (float v) { return (int) std::nearbyint (2.0f * v); };
        return juce::Rectangle<int>::leftTopRightBottom (edge (cell->x), edge (cell->y), edge (cell->x + cell->w),
                                                         edge (cell->y + cell->h));
    };

    for (const auto& [cell, knob] : editor->knobs)
        EXPECT_EQ (knob->getBounds(), cellTimesTwo (cell)) << cell;
    for (const auto& [cell, box] : editor->choices)
        EXPECT_EQ (box->getBounds(), cellTimesTwo (cell)) << cell;
    const std::pair<juce::Component*, const char*> views[] = {
        { &editor->sourceBar, tw::layout::sourceCellName }, { &editor->driftField, "movement-trace" },
        { &editor->filterCurve, "filter-curve" }, { &editor->envelopeCurve, "envelope-curve" },
        { &editor->filterType, "ftype" }, { &editor->t1RandomStart, "t1_rnd" }, { &editor->t2RandomStart, "t2_rnd" },
    };
    for (const auto& [component, cell] : views)
        EXPECT_EQ (component->getBounds(), cellTimesTwo (cell)) << cell;
    for (int layer = 0; layer < 3; ++layer)
    {
        EXPECT_EQ (editor->boxes[(size_t) layer]->getBounds(), cellTimesTwo (halvane::HalvaneLayout::boxCell (layer)));
        // The boxes draw with their own scale field, which must follow the editor's.
        EXPECT_FLOAT_EQ (editor->boxes[(size_t) layer]->scale, 2.0f);
    }
}

// At the smallest size the editor allows, at its design size and at twice it, every knob's caption,
// the layout's captions and the source bar's badges lie whole in their boxes, measured in the fonts
// and boxes that their painting uses.
TEST_F (HalvaneEditorTest, EveryCaptionAndBadgeFitsItsBoxAtTheSmallestSizeAndAtOneAndTwoTimes)
{
    const auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The three sizes are the constrainer's minimum, the design size and twice the design size.
    for (const auto& size : { juce::Point<int> (limits->getMinimumWidth(), limits->getMinimumHeight()),
                              juce::Point<int> (1216, 704), juce::Point<int> (2432, 1408) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);

        int captions = 0, badges = 0;
        for (const auto& text : testsupport::textsInBoxes (*editor))
        {
            captions += text.what.contains ("caption") ? 1 : 0;
            badges += text.what.endsWith ("-badge") ? 1 : 0;
        }
        // The 41 knob captions plus every caption of the solved layout, and one badge for each of
        // the three layers.
        EXPECT_EQ (captions, 41 + (int) editor->solvedLayout.captions.size());
        EXPECT_EQ (badges, 3);
        // textsNotFitting returns an empty string when every measured text lies whole in its box.
        EXPECT_EQ (testsupport::textsNotFitting (*editor), juce::String());
    }
}

TEST_F (HalvaneEditorTest, TheTimerDrawsTheNewestVoicesDriftAsRings)
{
    // Drift depth 50, filter drift depth 40 and T2 pan 20 are all in plain units.
    setPlain ("drift_depth", 50.0f);
    setPlain ("fdrift_depth", 40.0f);
    setPlain ("t2_pan", 20.0f);
    testsupport::publishedMeters (processor).filterDrift = 0.2f;
    testsupport::publishLayer (processor, 0, 0.9f, 0.0f, 0.1f, 0.8f);  // pan far beyond the drift's reach
    testsupport::publishLayer (processor, 1, 0.2f + 0.45f * -0.5f, 0.0f, 0.1f, 0.6f);

    editor->timerCallback();

    // Filter drift depth 40 scales to 0.4 × 0.25 = 0.1. The published filter drift of 0.2 over the
    // 0.4 depth gives the value 0.5.
    EXPECT_NEAR (property (knob ("cutoff"), "modDepth"), 0.25 * 0.4, 1.0e-6);
    EXPECT_NEAR (property (knob ("cutoff"), "modValue"), 0.5, 1.0e-6);
    EXPECT_NEAR (property (knob ("t1_vol"), "modDepth"), -0.15, 1.0e-6);
    EXPECT_NEAR (property (knob ("t1_vol"), "modValue"), 0.2 / 0.4, 1.0e-5);
    // With drift depth 50, the pan ring reaches 0.225 (0.45 × 0.5). The published pan of 0.9 lies
    // beyond that ring.
    EXPECT_NEAR (property (knob ("t1_pan"), "modDepth"), 0.225, 1.0e-6);
    EXPECT_DOUBLE_EQ (property (knob ("t1_pan"), "modValue"), 1.0) << "a value beyond the ring is clamped";
    EXPECT_NEAR (property (knob ("t2_vol"), "modValue"), 1.0, 1.0e-5);
    // Layer 1 was published at 0.2 − 0.225. Measured from T2's own pan of 0.2, that is −0.225,
    // which is −0.5 of the 0.225 reach.
    EXPECT_NEAR (property (knob ("t2_pan"), "modValue"), -0.5, 1.0e-5) << "measured from the layer's own pan";

    // Without drift the rings close; a tiny filter drift depth gives a tiny ring at rest.
    setPlain ("drift_depth", 0.0f);
    setPlain ("fdrift_depth", 0.05f);
    editor->timerCallback();
    for (const auto* id : { "t1_vol", "t1_pan", "t2_vol", "t2_pan", "tx_vol", "tx_pan" })
    {
        EXPECT_EQ (property (knob (id), "modDepth"), 0.0) << id;
        EXPECT_EQ (property (knob (id), "modValue"), 0.0) << id;
    }
    // 0.05 gives 0.0005 × 0.25 = 0.000125, the same scaling as the 40 above.
    EXPECT_NEAR (property (knob ("cutoff"), "modDepth"), 0.000125, 1.0e-9);
    EXPECT_EQ (property (knob ("cutoff"), "modValue"), 0.0);
}

TEST_F (HalvaneEditorTest, TheTimerDimsTheKnobsThatHaveNoEffect)
{
    // A component keeps alpha in 8 bits, so the expected value is round(0.45 × 255) / 255, which
    // is 115/255.
    const auto dimmed = std::round (0.45f * 255.0f) / 255.0f; // the alpha a component keeps
    // The cases run in order on the same processor, so each starts from the values left by the one
    // before. The last two keep t1_uni at 1 and set t2_uni to 2, which shows that one tonal layer
    // with copies lights the shared unison knobs.
    const struct { const char* id; float value; const char* knob; float alpha; } cases[] = {
        { "drift_sync", 0.0f, "drift_rate", 1.0f },
        { "drift_sync", 3.0f, "drift_rate", dimmed },
        { "fdrift_sync", 5.0f, "fdrift_rate", dimmed },
        { "fdrift_sync", 0.0f, "fdrift_rate", 1.0f },
        { "t1_uni", 1.0f, "uni_detune", dimmed },
        { "t2_uni", 1.0f, "uni_width", dimmed },
        { "t2_uni", 2.0f, "uni_width", 1.0f },
        { "t2_uni", 2.0f, "uni_detune", 1.0f },
    };
    for (const auto& c : cases)
    {
        setPlain (c.id, c.value);
        editor->timerCallback();
        EXPECT_NEAR (knob (c.knob).getAlpha(), c.alpha, 1.0e-6) << c.id << " at " << c.value;
    }
}

// The curves read the values the sound is made with: the filter's cutoff in hertz moved by the
// newest voice's filter drift, and the envelope's normalised positions. A curve drawn from the
// cutoff's position, without the drift, or from the envelope's seconds does not match.
TEST_F (HalvaneEditorTest, TheCurvesShowThePlainCutoffWithItsDriftAndTheEnvelopesPositions)
{
    setPlain ("cutoff", 927.0f);
    setPlain ("reso", 1.3f);
    setPlain ("ftype", 1.0f);
    testsupport::publishedMeters (processor).filterDrift = 0.3f;
    setPlain ("attack", 2.56f);
    setPlain ("decay", 0.3f);
    setPlain ("sustain", 60.0f);
    setPlain ("release", 5.0f);

    // plain gives the value in its unit; position gives the normalised 0 to 1 value that the
    // envelope curve is expected to read.
    const auto plain = [this] (const char* id) { return testsupport::plain (processor, id); };
    const auto position = [this] (const char* id) { return processor.parameters.getParameter (id)->getValue(); };
    // The filter inputs use the same 0.3 drift that was published above, so only a curve that
    // includes the drift matches.
    const halvane::curves::FilterInputs filter { plain ("cutoff"), plain ("reso"), plain ("ftype"), 0.3f };
    const halvane::curves::EnvelopeInputs envelope { position ("attack"), position ("decay"), position ("sustain"),
                                                     position ("release") };
    // Attack 2.56 s is more than 1 away from its position, so a curve drawn from seconds cannot
    // pass by chance.
    ASSERT_GT (std::abs (plain ("attack") - envelope.attack), 1.0f) << "seconds and positions must tell apart";

    // Paints the editor's curve and a fresh curve built from the expected shape at the same size,
    // then compares their pixels.
    const auto showsShape = [] (tw::scope::Curve& shown, tw::scope::Curve::Shape shape)
    {
        tw::scope::Curve expected (std::move (shape), juce::Colour (0xff79a8b8)); // the editor's curve colour
        expected.setSize (shown.getWidth(), shown.getHeight());
        const auto paint = [] (juce::Component& c)
        {
            return testsupport::paintImage (c.getWidth(), c.getHeight(), [&c] (juce::Graphics& g) { c.paintEntireComponent (g, false); });
        };
        return testsupport::samePixels (paint (shown), paint (expected));
    };
    EXPECT_TRUE (showsShape (editor->filterCurve, [&] (float x) { return halvane::curves::filterResponse (x, filter); }));
    EXPECT_TRUE (showsShape (editor->envelopeCurve, [&] (float x) { return halvane::curves::envelopeShape (x, envelope); }));
}

/** Counts the repaints that a component asks for, which JUCE hands to its cached image first. */
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // Each invalidate call is counted; the comparison after the increment always returns true.
    bool invalidateAll() override { return ++repaints > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++repaints > 0; }
    void releaseResources() override {}
    int repaints = 0;
};

TEST_F (HalvaneEditorTest, TheTimerRepaintsACurveWhenAValueItShowsHasChangedAndOnlyThen)
{
    auto* filter = new RepaintCounter();
    auto* envelope = new RepaintCounter();
    editor->filterCurve.setCachedComponentImage (filter); // the curves own them
    editor->envelopeCurve.setCachedComponentImage (envelope);
    // Resets both counters and runs three ticks. A change should cost one repaint in total, not
    // one per tick.
    const auto repaintsOverTicks = [&]
    {
        filter->repaints = envelope->repaints = 0;
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        return std::make_pair (filter->repaints, envelope->repaints);
    };

    // This changes only the published layer values that the rings show, not anything the curves
    // draw.
    testsupport::publishLayer (processor, 0, 0.3f, 4.0f, 0.2f, 0.7f);
    EXPECT_EQ (repaintsOverTicks(), std::make_pair (0, 0)) << "an unchanged sound repaints no curve while the rings move";

    auto& published = testsupport::publishedMeters (processor);
    // The changes build on each other. The filter drift step from 0.25 to 0.2501 is expected to
    // stay below what causes a repaint, and a program change repaints both curves.
    const struct { const char* change; std::function<void()> make; std::pair<int, int> repaints; } changes[] = {
        { "cutoff", [&] { setPlain ("cutoff", 2000.0f); }, { 1, 0 } },
        { "resonance", [&] { setPlain ("reso", 3.0f); }, { 1, 0 } },
        { "filter type", [&] { setPlain ("ftype", 2.0f); }, { 1, 0 } },
        { "filter drift", [&] { published.filterDrift = 0.25f; }, { 1, 0 } },
        { "a filter drift too small to see", [&] { published.filterDrift = 0.2501f; }, { 0, 0 } },
        { "attack", [&] { setPlain ("attack", 2.56f); }, { 0, 1 } },
        { "decay", [&] { setPlain ("decay", 0.5f); }, { 0, 1 } },
        { "sustain", [&] { setPlain ("sustain", 30.0f); }, { 0, 1 } },
        { "release", [&] { setPlain ("release", 9.0f); }, { 0, 1 } },
        { "a value no curve shows", [&] { setPlain ("volume", -6.0f); }, { 0, 0 } },
        { "a program", [&] { processor.setCurrentProgram (1); }, { 1, 1 } },
    };
    for (const auto& c : changes)
    {
        c.make();
        EXPECT_EQ (repaintsOverTicks(), c.repaints) << c.change;
    }
}

TEST_F (HalvaneEditorTest, StatusesAreCopiedOnANewGenerationAndAFailedLoadIsMarked)
{
    // The name is overwritten locally. A tick with no new status generation must leave it alone.
    editor->layers[0].name = "stale";
    editor->timerCallback();
    EXPECT_EQ (shownName (0), "stale") << "the statuses were copied although the generation stood still";

    // A missing file fails to load on TX, which gives a new generation carrying an error.
    processor.setSource (2, SourceRef::fromFile (scratch / "Missing Rain.wav"));
    waitForLoads();
    editor->timerCallback();

    EXPECT_TRUE (editor->layers[2].hasError);
    EXPECT_TRUE (shownName (2).startsWith ("! ")) << shownName (2);
    // A failed layer is shown as "! " followed by its name.
    EXPECT_EQ (shownName (2), "! " + editor->layers[2].name);
    EXPECT_EQ (shownName (0), processor.getSourceStatus (0).name);
}

// A file's name may hold a line break or a tab: the source bar and the layer's box show it on one
// line, its control characters as spaces, while the state keeps the path as it is.
TEST_F (HalvaneEditorTest, AFileNameWithControlCharactersIsShownOnOneLine)
{
    // The file never exists, so the load fails and its name is shown with the error marker.
    const auto missing = scratch.dir.getChildFile (juce::String ("Tab\tand\nbreak.wav"));
    processor.setSource (0, SourceRef::fromFile (missing));
    waitForLoads();
    editor->timerCallback();

    ASSERT_TRUE (editor->layers[0].hasError);
    // The layer keeps the raw name; only the display replaces the control characters with spaces.
    EXPECT_EQ (editor->layers[0].name, "Tab\tand\nbreak");
    EXPECT_EQ (shownName (0), "! Tab and break");
    EXPECT_EQ (sourceOf (0), missing.getFullPathName());

    auto& box = *editor->boxes[0];
    const auto painted = [&box]
    {
        return testsupport::paintImage (box.getWidth(), box.getHeight(), [&box] (juce::Graphics& g) { box.paint (g); });
    };
    const auto shown = painted();
    // If painting with the name already spaced gives the same pixels, the box drew the name on one
    // line.
    editor->layers[0].name = "Tab and break";
    EXPECT_TRUE (testsupport::samePixels (shown, painted())) << "the box's caption is not the name on one line";
}

TEST_F (HalvaneEditorTest, EachMenuResultIsOneUndoableChangeOfTheCurrentLayer)
{
    const auto file = scratch / "Glass C3.wav";
    testsupport::writeSineWav (file, 2, 2000);
    const std::vector<juce::File> listed { file };
    // Each case pairs a source menu result id with the source text it should leave. Id 1 picks the
    // first entry of the listed files.
    const struct { int id; juce::String source; } cases[] = {
        { halvane::sourceMenu::builtInBase + 3, "builtin:3" },
        { halvane::sourceMenu::frozenBase + 2, "frozen:2" },
        { halvane::sourceMenu::emptyId, "none" },
        { 1, file.getFullPathName() },
    };
    // Every result goes to the current layer, T2.
    editor->currentLayer = 1;
    for (const auto& c : cases)
    {
        const auto before = sourceOf (1);
        editor->handleMenuResult (c.id, listed);
        EXPECT_EQ (sourceOf (1), c.source) << c.id;
        // A single undo and redo must move across the whole change, so each result is one history
        // step.
        processor.undo();
        EXPECT_EQ (sourceOf (1), before) << c.id << ": undo does not bring back the source before";
        processor.redo();
        EXPECT_EQ (sourceOf (1), c.source) << c.id;
    }
    waitForLoads();

    // Ids that name nothing leave the source alone: 0, negative ids, 2 (beyond the one listed
    // file), and large values such as 250000 and 300100.
    for (const auto id : { 0, -1, 2, 250000, 199999 + 100001 + 100 })
    {
        editor->handleMenuResult (id, listed);
        EXPECT_EQ (sourceOf (1), file.getFullPathName()) << id;
    }
    
    editor->handleMenuResult (halvane::sourceMenu::randomId, listed);
    EXPECT_NE (sourceOf (1), file.getFullPathName()) << "a random source of an empty library is a built-in";

    // The random pick was also one undo step.
    processor.undo();
    EXPECT_EQ (sourceOf (1), file.getFullPathName());
}

TEST_F (HalvaneEditorTest, OpenFolderCreatesTheLayersLibraryFolderAndShowsIt)
{
    library.texture().deleteRecursively();
    juce::File shown;
    // Replacing openFolder keeps the test from opening a real file browser and records the folder
    // it was given.
    editor->openFolder = [&shown] (const juce::File& folder) { shown = folder; };
    editor->currentLayer = 2;

    // The texture folder was deleted above, so the result has to create it before showing it.
    editor->handleMenuResult (halvane::sourceMenu::openFolderId, {});

    EXPECT_TRUE (library.texture().isDirectory());
    EXPECT_EQ (shown, library.texture());
}

TEST_F (HalvaneEditorTest, SourceBarClicksStepTheLayerTheyBelongTo)
{
    const auto before = processor.getSource (1);
    // A click on a T2 button also makes T2 the current layer.
    editor->sourceBarClicked ("t2-next");
    EXPECT_EQ (editor->currentLayer, 1);
    EXPECT_NE (sourceOf (1), halvane::sourceRefText (before));
    // Stepping back returns the exact source that stepping forward left.
    editor->sourceBarClicked ("t2-prev");
    EXPECT_EQ (sourceOf (1), halvane::sourceRefText (before));

    const auto texture = processor.getSource (2);
    editor->sourceBarClicked ("tx-next");
    EXPECT_EQ (editor->currentLayer, 2);
    EXPECT_NE (sourceOf (2), halvane::sourceRefText (texture));
}

TEST_F (HalvaneEditorTest, DropsGoToTheLayerUnderThePointer)
{
    const auto file = scratch / "Drop.WAV";
    testsupport::writeSineWav (file, 1, 2000);
    const auto text = scratch / "notes.txt";
    text.replaceWithText ("not audio");
    const juce::StringArray dropped { text.getFullPathName(), file.getFullPathName() };
    // w is 1216; every drop lands halfway down the editor.
    const auto w = editor->getWidth(), y = editor->getHeight() / 2;

    // The editor's thirds, and the outline of the box that a drop there fills.
    // 1216 is not divisible by 3: 405 lies just left of the first third, 406 just right of it.
    const struct { int x; int layer; } onEditor[] = { { 0, 0 }, { w / 3, 0 }, { w / 3 + 1, 1 }, { (int) (0.7 * w), 2 }, { w - 1, 2 } };
    for (const auto& c : onEditor)
    {
        // Each layer is reset to built-in 0 first, so an accepted drop visibly changes it.
        processor.setSource (c.layer, SourceRef::builtIn (0));
        // The dropped list holds a text file and a wav. The editor takes it because one entry is
        // audio, and the wav is the one chosen.
        ASSERT_TRUE (editor->isInterestedInFileDrag (dropped));
        editor->fileDragMove (dropped, c.x, y);
        // While dragging, the highlight outlines exactly the box of the layer under the pointer.
        EXPECT_EQ (editor->dropHighlight, editor->boxes[(size_t) c.layer]->getBounds()) << c.x;
        editor->filesDropped (dropped, c.x, y);
        EXPECT_EQ (editor->currentLayer, c.layer) << c.x;
        EXPECT_EQ (sourceOf (c.layer), file.getFullPathName()) << c.x;
    }

    // The source bar: the layer of the item the drop landed on; the scan button and the space
    // beside every item stand for TX.
    EXPECT_FALSE (editor->sourceBar.acceptsFiles ({ text.getFullPathName() }));
    EXPECT_TRUE (editor->sourceBar.acceptsFiles (dropped));
    // An empty item name means a drop on the bar's free space.
    const struct { const char* item; int layer; } onBar[] = { { "t2-prev", 1 }, { "t1-name", 0 }, { "scan", 2 }, { "", 2 } };
    for (const auto& c : onBar)
    {
        processor.setSource (c.layer, SourceRef::builtIn (0));
        editor->sourceBar.onFilesDropped (dropped, c.item);
        EXPECT_EQ (editor->currentLayer, c.layer) << c.item;
        EXPECT_EQ (sourceOf (c.layer), file.getFullPathName()) << c.item;
    }

    processor.setSource (1, SourceRef::builtIn (0));
    editor->sourceBar.onFilesDropped ({ text.getFullPathName() }, "t2-name");
    EXPECT_EQ (editor->currentLayer, 1) << "a drop without audio still picks its layer";
    EXPECT_EQ (sourceOf (1), "builtin:0");
}

// Every drop target of the editor (the editor's thirds, the source bar and each layer box) takes
// or refuses a dragged path by one rule. A path that begins with "~" names nothing, even where
// JUCE would find a file for it in the home folder.
TEST_F (HalvaneEditorTest, EveryDropTargetTakesTheSamePaths)
{
    testsupport::writeSineWav (scratch / "x.wav", 1, 2000);
    testsupport::writeSineWav (scratch / "Upper.WAV", 1, 2000);
    (scratch / "notes.txt").replaceWithText ("not audio");
    (scratch / "Folder.wav").createDirectory();
    // HOME is pointed at the scratch folder, where x.wav exists, so a tilde that expanded would
    // find a real file.
    const testsupport::ScopedEnvironmentVariable home ("HOME", scratch.dir.getFullPathName());
    const auto inScratch = [this] (const char* name) { return (scratch / name).getFullPathName(); };

    // Each row gives a dragged path and whether every target should take it. A folder named
    // "Folder.wav" checks that the test is on the path itself, not only on its extension.
    const struct { const char* what; juce::String path; bool taken; } paths[] = {
        { "an absolute path to a wav", inScratch ("x.wav"), true },
        { "an upper-case extension", inScratch ("Upper.WAV"), true },
        { "the home folder's tilde", "~/x.wav", false },
        { "a user's tilde", "~nobody/x.wav", false },
        { "a relative path", "x.wav", false },
        { "a wrong extension", inScratch ("notes.txt"), false },
        { "a folder", inScratch ("Folder.wav"), false },
        { "a missing file", inScratch ("missing.wav"), false },
        { "an empty path", "", false },
    };
    // The drop on the source bar lands at the centre of T1's name, so it targets layer 0, like the
    // other two drops.
    const auto name = editor->sourceBar.controlFor ("t1-name")->getBounds().getCentre();
    for (const auto& c : paths)
    {
        SCOPED_TRACE (c.what);
        const juce::StringArray dragged { c.path };
        EXPECT_EQ (ambient::isAcceptableAudioFile (c.path), c.taken);
        EXPECT_EQ (editor->isInterestedInFileDrag (dragged), c.taken);
        EXPECT_EQ (editor->sourceBar.isInterestedInFileDrag (dragged), c.taken);
        for (int layer = 0; layer < 3; ++layer)
            EXPECT_EQ (editor->boxes[(size_t) layer]->isInterestedInFileDrag (dragged), c.taken) << "the box of layer " << layer;

        // An accepted path becomes T1's source; a refused one leaves the built-in 0 set before
        // each drop.
        const auto expected = c.taken ? juce::File (c.path).getFullPathName() : juce::String ("builtin:0");
        const std::pair<const char*, std::function<void()>> drops[] = {
            { "on the editor", [&] { editor->filesDropped (dragged, 0, editor->getHeight() / 2); } },
            { "on the source bar", [&] { editor->sourceBar.filesDropped (dragged, name.x, name.y); } },
            { "on the box", [&] { editor->boxes[0]->filesDropped (dragged, 10, 10); } },
        };
        for (const auto& [where, drop] : drops)
        {
            processor.setSource (0, SourceRef::builtIn (0));
            drop();
            EXPECT_EQ (sourceOf (0), expected) << "dropped " << where;
        }
    }
}

TEST_F (HalvaneEditorTest, TheFileDialogsResultIsChosenOnlyWhenItNamesAFile)
{
    const auto file = scratch / "Dialog.wav";
    testsupport::writeSineWav (file, 2, 2000);
    editor->currentLayer = 2;
    const auto before = sourceOf (2);

    // A folder and an empty file are both ignored.
    editor->handleChosenFile (scratch.dir);
    editor->handleChosenFile ({});
    EXPECT_EQ (sourceOf (2), before);

    editor->handleChosenFile (file);
    EXPECT_EQ (sourceOf (2), file.getFullPathName());
}

TEST_F (HalvaneEditorTest, LayerBoxesActOnTheirOwnLayer)
{
    // The current layer stays 0 while box 1 is used, which shows that a box acts on its own layer.
    editor->currentLayer = 0;
    auto* empty = boxButton (1, "empty");
    ASSERT_NE (empty, nullptr);
    const auto before = sourceOf (1);
    empty->onClick();
    EXPECT_EQ (sourceOf (1), "none");
    EXPECT_EQ (editor->currentLayer, 0) << "emptying a box does not change the layer that choices go to";
    processor.undo();
    EXPECT_EQ (sourceOf (1), before);
    processor.redo();

    // The tick copies the now-empty status, so the box knows its layer is empty before the dice
    // are clicked.
    editor->timerCallback();
    EXPECT_TRUE (editor->layers[1].isEmpty);
    auto* dice = boxButton (1, "dice");
    ASSERT_NE (dice, nullptr);
    dice->onClick();
    EXPECT_NE (sourceOf (1), "none");
    processor.undo();
    EXPECT_EQ (sourceOf (1), "none");

    const auto file = scratch / "Box.wav";
    testsupport::writeSineWav (file, 2, 2000);
    auto& box = *editor->boxes[2];
    ASSERT_TRUE (box.isInterestedInFileDrag ({ file.getFullPathName() }));
    // A box refuses a folder just as the editor does.
    EXPECT_FALSE (box.isInterestedInFileDrag ({ scratch.dir.getFullPathName() }));
    box.filesDropped ({ file.getFullPathName() }, 10, 10);
    EXPECT_EQ (editor->currentLayer, 2);
    EXPECT_EQ (sourceOf (2), file.getFullPathName());
}

// A long sample has a play region; dragging its end edge on the box shortens it, with the host
// told of a gesture on the start and then one on the length.
TEST_F (HalvaneEditorTest, DraggingABoxsRegionEdgeSetsTheLengthInsideGesturesStartFirst)
{
    const auto file = scratch / "Long Pad.wav";
    testsupport::writeSineWav (file, 2, 48000);
    processor.setSource (0, SourceRef::fromFile (file));
    waitForLoads();
    editor->timerCallback();
    ASSERT_TRUE (editor->layers[0].hasRegion);
    // Start 0 and length 100 make the region cover the whole sample before the drag.
    setPlain ("t1_start", 0.0f);
    setPlain ("t1_len", 100.0f);

    auto& box = *editor->boxes[0];
    // The region edges lie within the box's plot area, so pressing at its right edge takes the
    // region's end.
    const auto plot = halvane::LayerBox::plotArea ((float) box.getWidth(), (float) box.getHeight(), box.unit());
    const auto y = plot.getCentreY();
    testsupport::ProcessorEvents events (processor);
    box.mouseDown (testsupport::mouseAt (box, plot.getRight(), y));
    box.mouseDrag (testsupport::mouseAt (box, plot.getX() + 0.6f * plot.getWidth(), y));
    // Dragging the end to 60% of the plot's width should leave a length of about 60.
    box.mouseUp (testsupport::mouseAt (box, plot.getX() + 0.6f * plot.getWidth(), y));

    const auto start = processor.parameters.getParameter ("t1_start")->getParameterIndex();
    const auto length = processor.parameters.getParameter ("t1_len")->getParameterIndex();
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("t1_len")->load(), 60.0f, 1.0f);
    // The start's gesture begins before the length's, and the two end in the same order.
    EXPECT_EQ (events.gestureBegins, (std::vector<int> { start, length }));
    EXPECT_EQ (events.gestureEnds, (std::vector<int> { start, length }));
}

// Deleting the editor while a file loads and a frozen source is taken from the render leaves
// nothing behind that reaches it (the sanitizer builds run this too).
TEST_F (HalvaneEditorTest, DeletedWhileLoadsAreUnderWayNothingReachesIt)
{
    const auto file = scratch / "Late.wav";
    testsupport::writeSineWav (file, 2, 48000);
    editor->currentLayer = 0;
    // Starts a file load on T1 and a frozen source on T2, then deletes the editor before either
    // finishes.
    editor->chooseFile (file);
    editor->currentLayer = 1;
    editor->choose (SourceRef::frozen (3));
    editor.reset();

    // Runs the loader and the message queue until they are empty, so anything still aimed at the
    // deleted editor would be delivered now.
    ASSERT_TRUE (testsupport::drainLoaderAndMessages());
    EXPECT_EQ (sourceOf (0), file.getFullPathName());
    EXPECT_FALSE (processor.getSourceStatus (1).isLoading);
    EXPECT_EQ (sourceOf (1), "frozen:3");

    // A new editor picks up the finished status on its first tick.
    editor.reset (dynamic_cast<HalvaneEditor*> (processor.createEditor()));
    EXPECT_EQ (shownName (0), processor.getSourceStatus (0).name);
}

// A host closes the editor, then destroys the instance, while a button is still held on one of
// its controls (a key shortcut, or the project closed), so no mouse-up comes. What each press
// began (a left or a right press on a knob: its value; on a layer box's region edge: the start
// and the length) ends as the editor goes, and JUCE (in a debug build) finds no gesture still
// open as the parameters go.
TEST (HalvaneEditorClosedMidPress, EndsEveryGestureItsControlsBegan)
{
    const testsupport::TemporaryLibrary library;
    const testsupport::ScratchFolder scratch;
    const auto file = scratch / "Long Pad.wav";
    testsupport::writeSineWav (file, 2, 48000);

    // Builds a press action with the given mouse button at the centre of the Cutoff slider.
    const auto pressKnob = [] (int button)
    {
        return [button] (HalvaneEditor& editor)
        {
            auto& slider = editor.knobFor ("cutoff")->slider;
            const auto centre = slider.getLocalBounds().getCentre().toFloat();
            slider.mouseDown (testsupport::mouseAt (slider, centre, centre, 1, false, button));
        };
    };
    const auto pressRegionEnd = [] (HalvaneEditor& editor)
    {
        auto& box = *editor.boxes[0];
        const auto plot = halvane::LayerBox::plotArea ((float) box.getWidth(), (float) box.getHeight(), box.unit());
        box.mouseDown (testsupport::mouseAt (box, plot.getRight(), plot.getCentreY()));
    };
    // Each row gives a press and the parameter ids whose gestures that press should begin, in
    // order.
    const struct { const char* press; std::function<void (HalvaneEditor&)> on; std::vector<const char*> touched; } presses[] = {
        { "left, on the Cutoff knob", pressKnob (juce::ModifierKeys::leftButtonModifier), { "cutoff" } },
        { "right, on the Cutoff knob", pressKnob (juce::ModifierKeys::rightButtonModifier), { "cutoff" } },
        { "on the T1 box's region end", pressRegionEnd, { "t1_start", "t1_len" } },
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.press);
        // The log is created outside the processor's scope, so it also collects assertions raised
        // while the processor is destroyed.
        const testsupport::AssertionLog log;
        {
            // The processor is destroyed at the closing brace, so the parameters go before the log
            // is read.
            halvane::HalvaneProcessor processor;
            processor.setSource (0, SourceRef::fromFile (file));
            // The load has to finish, so that the T1 box has a region to press on.
            ASSERT_TRUE (testsupport::waitUntil ([&] { return ! processor.getSourceStatus (0).isLoading; }));
            std::vector<int> touched;
            for (const auto* id : p.touched)
                touched.push_back (processor.parameters.getParameter (id)->getParameterIndex());

            testsupport::ProcessorEvents events (processor);
            std::unique_ptr<HalvaneEditor> editor (dynamic_cast<HalvaneEditor*> (processor.createEditor()));
            ASSERT_NE (editor, nullptr);
            ASSERT_TRUE (editor->layers[0].hasRegion);
            p.on (*editor);
            // The press alone begins its gestures and ends none.
            EXPECT_EQ (events.gestureBegins, touched);
            EXPECT_TRUE (events.gestureEnds.empty());

            // No mouse-up comes; deleting the editor must end every gesture its controls began.
            editor.reset();
            EXPECT_EQ (events.gestureEnds, touched);
        }
        EXPECT_EQ (log.assertions(), juce::String());
    }
}
} // namespace
