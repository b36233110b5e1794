#include "editors/framework/base/LookAndFeel.h"
#include "editors/halvane/HalvaneLayout.h"
#include "tests/support/AssertionLog.h"
#include "tests/support/Pixels.h"
#include "tests/support/WaitUntil.h"
#include "tests/window/OffscreenEditor.h"
#include "tests/window/OwnPicture.h"
#include "tests/window/Pictures.h"
#include "tests/window/WindowSession.h"
#include "toolkit/layout/Editor.h"
#include "tools/testhost/EditorWindow.h"
#include "tools/xdisplay/DrawnAreas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

// The instrument editor used as a person uses it: presses, drags, double-clicks and keys sent as X
// events to the hosted window, at places taken from the editor's solved layout (and, for the
// header's bars, from the same editor laid out off-screen), never from typed-in pixels. What the
// editor did is read where the host reads it: parameters, gestures, the state block, the program.
//
// The header's cases need the framework's editor base (its random and preset bars), the others
// the instrument editor's own controls; while the plug-in shows an editor without them, they skip.
namespace
{
using window::HostEvent;
using window::HostEvents;
using window::OffscreenEditor;
using window::Session;

juce::Component* findNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
        else if (auto* found = findNamed (*child, name))
            return found;
    return nullptr;
}

// The window that opened since then, once the server shows one; 0 when none did.
unsigned long windowOpenedSince (const std::set<unsigned long>& before)
{
    unsigned long opened = 0;
    const auto shown = Session::settleUntil ([&] {
        const auto added = Session::windowsShownSince (before);
        opened = added.empty() ? 0 : *added.begin();
        return opened != 0;
    });
    return shown ? opened : 0;
}

// Whether more than half of a picture is of this colour: a menu's background is.
bool mostlyOf (const juce::Image& picture, juce::Colour colour)
{
    int matching = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            matching += testsupport::channelDistance (picture.getPixelAt (x, y), colour) <= window::channelTolerance ? 1 : 0;
    return matching > picture.getWidth() * picture.getHeight() / 2;
}

enum class Needs
{
    header,    // the editor base's header: random bar and preset bar
    ownEditor  // the instrument editor, laid out by the layout engine
};

// Whether the instrument's editor, built here, has what the cases need.
bool editorOffers (Needs needs)
{
    halvane::HalvaneProcessor instrument;
    const std::unique_ptr<juce::AudioProcessorEditor> editor (instrument.createEditorIfNeeded());
    const auto offers = needs == Needs::header ? findNamed (*editor, "Random") != nullptr
                                               : dynamic_cast<tw::layout::Editor*> (editor.get()) != nullptr;
    instrument.editorBeingDeleted (editor.get());
    return offers;
}

class HostedEditor : public ::testing::Test
{
protected:
    /** Skips the case unless the editor has what it needs; else opens it with the phrase playing. */
    void start (Needs needs)
    {
        if (! editorOffers (needs))
            GTEST_SKIP() << (needs == Needs::header ? "the plug-in's editor has no header with a random and a preset bar"
                                                    : "the plug-in shows a generic editor; this case needs the instrument editor's controls");
        sessionHolder = std::make_unique<Session>();
        ASSERT_TRUE (session().isLoaded());
        ASSERT_NE (session().open(), nullptr);
        own = std::make_unique<OffscreenEditor> (session().state(), session().viewOnDisplay());
        if (needs == Needs::ownEditor)
        {
            ASSERT_NE (own->layout(), nullptr);
            ASSERT_EQ (own->layout()->width, halvane::HalvaneLayout::describeLayout().width);
        }
        session().moveAway();
        session().host().take();
    }

    /** The middle of a cell of the solved layout, on the display. */
    juce::Point<int> centreOfCell (const juce::String& cell) const
    {
        return session().onDisplay (own->cell (cell).getCentre());
    }

    /** The middle of the knob that shows the parameter: its slider inside the knob's cell. */
    juce::Point<int> knobFace (const juce::String& id) const
    {
        auto* knob = own->find ([&id] (juce::Component& c) { return c.getProperties()["twParameterID"].toString() == id; });
        EXPECT_NE (knob, nullptr) << "no knob shows " << id;
        if (knob == nullptr)
            return {};
        juce::Component* face = dynamic_cast<juce::Slider*> (knob);
        for (auto* child : knob->getChildren())
            if (face == nullptr && dynamic_cast<juce::Slider*> (child) != nullptr)
                face = child;
        return session().onDisplay (own->boundsInEditor (face != nullptr ? *face : *knob).toFloat().getCentre());
    }

    /** Where the header's control of this name lies in the editor (the bars lie outside the
        layout's cells, placed by the editor base). */
    juce::Rectangle<int> boundsOfNamed (const juce::String& name) const
    {
        auto* control = findNamed (own->editor(), name);
        EXPECT_NE (control, nullptr) << "no control named " << name;
        return control != nullptr ? own->boundsInEditor (*control) : juce::Rectangle<int>();
    }

    juce::Point<int> centreOfNamed (const juce::String& name) const
    {
        return session().onDisplay (boundsOfNamed (name).toFloat().getCentre());
    }

    /** A rectangle of the editor as the window shows it now. */
    juce::Image shownArea (juce::Rectangle<int> inEditor) const
    {
        return session().picture (inEditor);
    }

    /** Whether a curve's cell shows what the plug-in paints there for the sound it has now (the
        curves are live views, which the whole-window comparison leaves out). */
    bool showsOwnCurve (const juce::String& cell)
    {
        own->follow (session().state(), session().viewOnDisplay());
        const auto area = own->cell (cell).getSmallestIntegerContainer().reduced (1);
        const auto difference = window::compare (shownArea (area), own->picture().getClippedImage (area), {},
                                                 window::channelTolerance);
        return difference.compared > 0 && difference.differingFraction() <= window::differingShareAllowed;
    }

    /** Whether an area of the window shows what the plug-in paints there for the sound it has now. */
    ::testing::AssertionResult showsOwnArea (juce::Rectangle<int> inEditor, const juce::String& stem)
    {
        return window::showsOwnPicture (session(), *own, stem, inEditor);
    }

    int indexOf (const juce::String& id) const
    {
        auto* parameter = session().parameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        return parameter != nullptr ? parameter->getParameterIndex() : -1;
    }

    static int count (const std::vector<HostEvent>& events, HostEvent::Kind kind, int index)
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind && e.parameterIndex == index ? 1 : 0;
        return n;
    }

    static int firstAt (const std::vector<HostEvent>& events, HostEvent::Kind kind, int index)
    {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].kind == kind && events[i].parameterIndex == index)
                return (int) i;
        return -1;
    }

    /** The sound in a state block: what an undo step keeps (all but the random amount and the name). */
    static juce::ValueTree soundOf (juce::ValueTree state)
    {
        auto sound = state.createCopy();
        sound.removeProperty ("randomAmount", nullptr);
        sound.removeProperty ("presetName", nullptr);
        return sound;
    }

    /** Whether two sounds are the same for the host: every parameter's value equal but for the
        rounding step that its trip through the host as a normalised float may add (the host
        sends a value it was told back to the plug-in, at its own moment), all else equal. */
    static bool sameSound (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        auto matched = b.createCopy();
        for (int i = 0; i < a.getNumChildren(); ++i)
        {
            const auto mine = a.getChild (i);
            auto other = matched.getChildWithProperty ("id", mine.getProperty ("id"));
            if (! mine.hasType ("PARAM") || ! other.isValid())
                continue;
            const auto x = (double) mine.getProperty ("value"), y = (double) other.getProperty ("value");
            if (std::abs (x - y) <= 1.0e-5 * juce::jmax (1.0, std::abs (x)))
                other.setProperty ("value", mine.getProperty ("value"), nullptr);
        }
        return a.isEquivalentTo (matched);
    }

    /** Where a layer box plots its region, in the editor's pixels: the edges sit on the box's
        plot, 3 units in from either side. */
    struct RegionPlot
    {
        float left = 0.0f, width = 0.0f, y = 0.0f;

        juce::Point<float> at (float fraction) const { return { left + fraction * width, y }; }
        juce::Point<float> end() const { return at (1.0f); }
    };

    RegionPlot regionPlotOfT1() const
    {
        const auto box = own->cell (halvane::HalvaneLayout::boxCell (0));
        const auto unit = (float) session().viewOnDisplay().getWidth() / (float) own->layout()->width;
        return { box.getX() + 3.0f * unit, box.getWidth() - 6.0f * unit, box.getCentreY() };
    }

    /** Gives T1 a frozen source with the whole of it as the region; true once T1's box draws the
        region's end edge, in the region blue, at its plot's right end. The frozen source is taken
        from the one-time render and analysed on the loader thread, which takes longer the slower
        the build. */
    [[nodiscard]] bool showWholeRegionOnT1()
    {
        auto tree = session().stateTree().createCopy();
        tree.getChildWithName ("EXTRA").setProperty ("layer0", "frozen:2", nullptr);
        tree.getChildWithProperty ("id", "t1_start").setProperty ("value", 0.0, nullptr);
        tree.getChildWithProperty ("id", "t1_len").setProperty ("value", 100.0, nullptr);
        const auto block = testhost::hostStateWith (session().instance(), tree);
        session().instance().setStateInformation (block.getData(), (int) block.getSize());

        const auto box = own->cell (halvane::HalvaneLayout::boxCell (0));
        const auto plot = regionPlotOfT1();
        const auto endEdge = juce::Rectangle<float> (plot.end().x - 2.0f, plot.y - box.getHeight() / 4.0f, 4.0f,
                                                     box.getHeight() / 2.0f).getSmallestIntegerContainer();
        const auto showsEndEdge = [&]
        {
            const auto area = shownArea (endEdge);
            for (int py = 0; py < area.getHeight(); ++py)
                for (int px = 0; px < area.getWidth(); ++px)
                {
                    const auto c = area.getPixelAt (px, py);
                    if (std::abs (c.getRed() - 0x79) < 24 && std::abs (c.getGreen() - 0xa8) < 24 && std::abs (c.getBlue() - 0xb8) < 24)
                        return true;
                }
            return false;
        };
        if (! Session::settleUntil (showsEndEdge) || ! testsupport::deliverPostedMessages())
            return false;
        session().host().take();
        return true;
    }

    Session& session() const { return *sessionHolder; }

    std::unique_ptr<Session> sessionHolder;
    std::unique_ptr<OffscreenEditor> own;
};

class EditorHeader : public HostedEditor
{
protected:
    void SetUp() override { start (Needs::header); }
};

class InstrumentEditor : public HostedEditor
{
protected:
    void SetUp() override { start (Needs::ownEditor); }
};

TEST_F (InstrumentEditor, DraggingTheCutoffKnobUpRaisesItInsideOneGesture)
{
    auto* cutoff = session().parameter ("cutoff");
    ASSERT_NE (cutoff, nullptr);
    const auto before = cutoff->getValue();
    const auto face = knobFace ("cutoff");

    session().drag (face, face - juce::Point<int> (0, 60));

    const auto events = session().host().take();
    EXPECT_GT (cutoff->getValue(), before + 0.01f);
    EXPECT_TRUE (HostEvents::changesInsideGestures (events, cutoff->getParameterIndex()));
    EXPECT_EQ (count (events, HostEvent::gestureBegin, cutoff->getParameterIndex()), 1);
    EXPECT_EQ (count (events, HostEvent::gestureEnd, cutoff->getParameterIndex()), 1);
}

// A host closes the window, and then destroys the instance, while the button is still held on the
// Cutoff knob (a key shortcut, or the project closed): the knob goes without its release. The host
// sees the end of the gesture that the press began, and JUCE (in a debug build) finds no gesture
// open as the plug-in's parameters and the host's copies of them go.
TEST_F (InstrumentEditor, ClosedWhileTheButtonIsHeldOnAKnobTheKnobsGestureEnds)
{
    const auto cutoff = indexOf ("cutoff");
    session().moveTo (knobFace ("cutoff"));
    session().host().take();
    const testsupport::AssertionLog log;
    session().pressButton();
    session().close();
    const auto events = session().host().take();
    session().releaseButton();
    sessionHolder.reset();

    EXPECT_EQ (count (events, HostEvent::gestureBegin, cutoff), 1);
    EXPECT_EQ (count (events, HostEvent::gestureEnd, cutoff), 1);
    EXPECT_EQ (log.assertions(), juce::String());
}

// Alt and a drag edit the knob's random range instead of its value: 400 pixels up are the whole
// range of 1, so 60 pixels set 0.15. (A bare X server has no window manager to take Alt+drag.)
TEST_F (InstrumentEditor, AltAndADragSetTheKnobsVaryRange)
{
    auto* cutoff = session().parameter ("cutoff");
    ASSERT_NE (cutoff, nullptr);
    const auto value = cutoff->getValue();
    const auto face = knobFace ("cutoff");

    session().drag (face, face - juce::Point<int> (0, 60), "alt");

    const auto vary = session().stateTree().getChildWithName ("VARY");
    EXPECT_NEAR ((double) vary.getProperty ("cutoff", 0.0), 60.0 / 400.0, 0.01);
    EXPECT_FLOAT_EQ (cutoff->getValue(), value) << "the drag moved the value too";
}

TEST_F (InstrumentEditor, ADoubleClickPutsAKnobBackToItsDefault)
{
    auto* reso = session().parameter ("reso");
    ASSERT_NE (reso, nullptr);
    const auto face = knobFace ("reso");
    session().drag (face, face - juce::Point<int> (0, 50));
    ASSERT_GT (std::abs (reso->getValue() - reso->getDefaultValue()), 0.01f) << "the drag did not move the knob";

    session().click (face, 2);

    EXPECT_NEAR (reso->getValue(), reso->getDefaultValue(), 1.0e-4f);
}

// A curve is repainted on the editor's 33 ms tick after a value it shows has changed; the tests
// wait for it to show the plug-in's own picture, however long a loaded machine lets the tick and
// the repaint wait for their turn.

// The curves beside the knobs follow them. Without filter drift the filter curve holds still, so
// that it can be held against the plug-in's own picture of the same sound.
TEST_F (InstrumentEditor, TheCurvesFollowTheKnobsBesideThem)
{
    session().parameter ("fdrift_depth")->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (Session::settleUntil ([&] { return showsOwnCurve ("filter-curve"); }))
        << "the filter curve never showed the sound without its drift";

    const struct { const char* knob; const char* curve; } pairs[] = { { "cutoff", "filter-curve" }, { "attack", "envelope-curve" } };
    for (const auto& [knob, curve] : pairs)
    {
        const auto area = own->cell (curve).getSmallestIntegerContainer();
        const auto before = shownArea (area);
        const auto face = knobFace (knob);
        session().drag (face, face + juce::Point<int> (0, 60));
        session().moveAway();

        EXPECT_TRUE (Session::settleUntil ([&] { return showsOwnCurve (curve); }))
            << "the " << curve << " does not show the " << knob << " that its knob shows";
        EXPECT_GT (window::compare (shownArea (area), before, {}, window::channelTolerance).differing, 0)
            << "the drag of the " << knob << " did not change the " << curve;
    }
    window::keep (shownArea (own->cell ("filter-curve").getSmallestIntegerContainer()), "filter-curve-after-drag");
    window::keep (shownArea (own->cell ("envelope-curve").getSmallestIntegerContainer()), "envelope-curve-after-drag");
}

// While the sound stays as it is, the curves are not drawn again: without filter drift nothing a
// curve shows moves while the phrase plays, and the server is told to draw nothing there, while
// the knobs' rings and the movement view go on moving.
TEST_F (InstrumentEditor, AnUnchangedSoundRedrawsNoCurve)
{
    session().parameter ("fdrift_depth")->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (Session::settleUntil ([&] { return showsOwnCurve ("filter-curve"); }))
        << "the filter curve never showed the sound without its drift";

    xdisplay::DrawnAreas drawn (session().window()->pluginView()->id);
    if (! drawn.watching())
        GTEST_SKIP() << "the display does not tell where a window is drawn";
    // The editor draws its moving parts on its ticks: watch until the server has been told to draw
    // 45 times over (some 45 ticks of the editor's timer), however long the machine takes for them.
    std::vector<xdisplay::DrawnAreas::Area> areas;
    int draws = 0;
    ASSERT_TRUE (Session::settleUntil ([&] {
        const auto more = drawn.take();
        draws += more.empty() ? 0 : 1;
        areas.insert (areas.end(), more.begin(), more.end());
        return draws >= 45;
    })) << "the editor drew " << draws << " times while the phrase played: the watch sees nothing";
    for (const auto* curve : { "filter-curve", "envelope-curve" })
    {
        const auto cell = own->cell (curve).getSmallestIntegerContainer().reduced (1);
        for (const auto& a : areas)
        {
            const juce::Rectangle<int> area (a.x, a.y, a.width, a.height);
            EXPECT_FALSE (cell.intersects (area)) << "the " << curve << " was drawn again at " << area.toString();
        }
    }
}

// A program loaded by the host redraws both curves. "Hoar Glass" is a high-pass at 180 Hz with an
// attack of 20 ms and no filter drift, so that both curves hold still to be held against the
// plug-in's own picture of it.
TEST_F (InstrumentEditor, AProgramLoadRedrawsTheCurves)
{
    auto& instance = session().instance();
    int program = 0;
    while (program < instance.getNumPrograms() && instance.getProgramName (program) != "Hoar Glass")
        ++program;
    ASSERT_LT (program, instance.getNumPrograms()) << "no program \"Hoar Glass\"";

    const char* const curves[] = { "filter-curve", "envelope-curve" };
    std::vector<juce::Image> before;
    for (const auto* curve : curves)
        before.push_back (shownArea (own->cell (curve).getSmallestIntegerContainer()));

    instance.setCurrentProgram (program);
    ASSERT_TRUE (Session::settleUntil ([&] { return session().stateTree().getProperty ("presetName").toString() == "Hoar Glass"; }))
        << "the program did not load";

    for (size_t i = 0; i < std::size (curves); ++i)
    {
        const auto area = own->cell (curves[i]).getSmallestIntegerContainer();
        EXPECT_TRUE (Session::settleUntil ([&] { return showsOwnCurve (curves[i]); }))
            << "the " << curves[i] << " does not show the program's sound";
        EXPECT_GT (window::compare (shownArea (area), before[i], {}, window::channelTolerance).differing, 0)
            << "the " << curves[i] << " kept the look of the sound before";
        window::keep (shownArea (area), juce::String (curves[i]) + "-after-program");
    }
}

TEST_F (EditorHeader, RandomChangesTheSoundAndUndoAndRedoStepThroughIt)
{
    const auto saved = soundOf (session().stateTree());
    const auto undoButton = boundsOfNamed ("undo"), redoButton = boundsOfNamed ("redo");
    const auto undoBefore = shownArea (undoButton), redoBefore = shownArea (redoButton);
    const auto lit = [&] (juce::Rectangle<int> button, const juce::Image& before) {
        return window::compare (shownArea (button), before, {}, window::channelTolerance).differing > 0;
    };

    session().click (centreOfNamed ("Random"));
    ASSERT_TRUE (Session::settleUntil ([&] { return ! soundOf (session().stateTree()).isEquivalentTo (saved); }))
        << "Random changed nothing";
    // The plug-in randomises on its own message thread while this one reads the state: take the
    // random sound once it has all landed, which the random bar shows as it finds the new step in
    // the history (it looks every 250 ms) and lights undo.
    EXPECT_TRUE (Session::settleUntil ([&] { return lit (undoButton, undoBefore); })) << "undo did not light up";
    const auto randomised = soundOf (session().stateTree());

    session().click (centreOfNamed ("undo"));
    EXPECT_TRUE (Session::settleUntil ([&] { return sameSound (soundOf (session().stateTree()), saved); }))
        << "undo did not bring back the saved sound exactly";
    EXPECT_TRUE (Session::settleUntil ([&] { return lit (redoButton, redoBefore); })) << "redo did not light up";

    session().click (centreOfNamed ("redo"));
    EXPECT_TRUE (Session::settleUntil ([&] { return sameSound (soundOf (session().stateTree()), randomised); }))
        << "redo did not bring back the random sound";
}

TEST_F (EditorHeader, ThePresetBarsNextButtonLoadsTheNextProgram)
{
    ASSERT_EQ (session().instance().getCurrentProgram(), 0);

    session().click (centreOfNamed ("next"));

    EXPECT_TRUE (Session::settleUntil ([&] { return session().instance().getCurrentProgram() == 1; }))
        << "the host's program parameter did not move to 1";
    EXPECT_EQ (session().stateTree().getProperty ("presetName").toString(), session().instance().getProgramName (1));
    session().moveAway();
    EXPECT_TRUE (showsOwnArea (boundsOfNamed ("preset"), "preset-name")) << "the preset bar does not show the program's name";
}

// The source menu opens on a click on the layer's name; the keyboard picks an entry. With an empty
// library the first entry that can be chosen is the "Built-in" submenu: the right arrow opens it on
// its first wave, which T1 of "Init" does not play, and Return takes it.
TEST_F (InstrumentEditor, TheSourceMenuTakesAChoiceFromTheKeyboard)
{
    const auto sourceBefore = session().stateTree().getChildWithName ("EXTRA").getProperty ("layer0").toString();
    const auto shownBefore = Session::shownWindows();

    session().click (centreOfCell ("t1-name"));
    EXPECT_TRUE (Session::settleUntil ([&] { return ! Session::windowsShownSince (shownBefore).empty(); }))
        << "no menu window opened";
    const auto menuWindows = Session::windowsShownSince (shownBefore).size();
    session().tapKey ("Down");
    session().tapKey ("Right");
    EXPECT_TRUE (Session::settleUntil ([&] { return Session::windowsShownSince (shownBefore).size() > menuWindows; }))
        << "the submenu did not open";
    session().tapKey ("Return");

    EXPECT_TRUE (Session::settleUntil ([&] {
        return session().stateTree().getChildWithName ("EXTRA").getProperty ("layer0").toString() != sourceBefore;
    })) << "the layer still plays " << sourceBefore;
    session().moveAway();
    EXPECT_TRUE (showsOwnArea (own->cell ("t1-name").getSmallestIntegerContainer(), "source-name"));
    const auto box = own->cell (halvane::HalvaneLayout::boxCell (0)).getSmallestIntegerContainer();
    EXPECT_TRUE (showsOwnArea (box.withHeight (box.getHeight() / 4), "layer-box-caption"));
}

// Every menu the editor opens, and every submenu of it, is drawn in the editor's dark look: the X
// server shows it filled with the look's menu colour, where a menu that missed the look shows
// JUCE's blue-grey. The keyboard opens each submenu (down to the next entry, right to open it,
// left to close it again). The pictures stay in the build tree.
TEST_F (InstrumentEditor, EveryMenuAndSubmenuIsDrawnInTheEditorsLook)
{
    const auto inLook = ambient::LookAndFeel().findColour (juce::PopupMenu::backgroundColourId);
    const auto inDefaultLook = juce::LookAndFeel_V4().findColour (juce::PopupMenu::backgroundColourId);
    // What the server shows of a menu window once it is painted, in either look: until then it
    // may show what lies beneath it.
    const auto paintedPicture = [&] (unsigned long menuWindow, const juce::String& name)
    {
        juce::Image picture;
        if (! Session::settleUntil ([&] {
                picture = testhost::pictureOfWindow (menuWindow);
                return mostlyOf (picture, inLook) || mostlyOf (picture, inDefaultLook);
            }))
            ADD_FAILURE() << "the " << name << " menu was never painted";
        window::keep (picture, "menu-" + name);
        return picture;
    };

    // The entries that can be chosen, in order, are the submenus named here: the session's library
    // is empty, so the source menu's first entries are its built-ins and frozen sources.
    const struct { const char* name; juce::Point<int> opener; std::vector<const char*> submenus; } menus[] = {
        { "preset", centreOfNamed ("preset"), { "factory" } },
        { "source", centreOfCell ("t1-name"), { "built-in", "frozen" } },
    };
    for (const auto& menu : menus)
    {
        SCOPED_TRACE (menu.name);
        const auto beforeMenu = Session::shownWindows();
        session().click (menu.opener);
        const auto shown = windowOpenedSince (beforeMenu);
        ASSERT_NE (shown, 0u) << "no menu window opened";
        EXPECT_TRUE (mostlyOf (paintedPicture (shown, menu.name), inLook)) << "the menu is not drawn in the editor's look";

        for (const auto* submenu : menu.submenus)
        {
            SCOPED_TRACE (submenu);
            session().tapKey ("Down");
            const auto beforeSubmenu = Session::shownWindows();
            session().tapKey ("Right");
            const auto opened = windowOpenedSince (beforeSubmenu);
            ASSERT_NE (opened, 0u) << "the submenu did not open";
            EXPECT_TRUE (mostlyOf (paintedPicture (opened, juce::String (menu.name) + "-" + submenu), inLook))
                << "the submenu is not drawn in the editor's look";
            session().tapKey ("Left");
        }

        session().tapKey ("Escape");
        EXPECT_TRUE (Session::settleUntil ([&] { return Session::windowsShownSince (beforeMenu).empty(); }))
            << "the menu stayed open";
    }
}

// A host closes the editor while a menu and a submenu of it are open: both go from the display
// with the editor, and JUCE finds nothing amiss (its assertions, in a debug build, name a look
// that goes while a window still draws with it).
TEST_F (InstrumentEditor, ClosingTheEditorClosesItsOpenMenu)
{
    for (const auto* menu : { "preset", "source" })
    {
        SCOPED_TRACE (menu);
        if (session().window() == nullptr)
        {
            ASSERT_NE (session().open(), nullptr);
        }
        const auto before = Session::shownWindows();
        session().click (juce::String (menu) == "preset" ? centreOfNamed ("preset") : centreOfCell ("t1-name"));
        const auto shown = windowOpenedSince (before);
        ASSERT_NE (shown, 0u) << "no menu window opened";
        session().tapKey ("Down");
        const auto beforeSubmenu = Session::shownWindows();
        session().tapKey ("Right");
        ASSERT_NE (windowOpenedSince (beforeSubmenu), 0u) << "the submenu did not open";

        const testsupport::AssertionLog log;
        session().close();
        EXPECT_TRUE (Session::settleUntil ([&] { return Session::windowsShownSince (before).empty(); }))
            << "a menu outlived the editor";
        EXPECT_EQ (log.assertions(), juce::String());
    }
}

// The region's edges sit on the box's plot, 3 units in from either side; dragging the end edge
// left shortens the region. The host sees a gesture on the start, then one on the length, around
// the changes, as the layer box's wiring gives them.
TEST_F (InstrumentEditor, DraggingALayerBoxsRegionEdgeSetsItsLength)
{
    ASSERT_TRUE (showWholeRegionOnT1()) << "the box never showed the frozen source's region";
    const auto plot = regionPlotOfT1();
    session().drag (session().onDisplay (plot.end()), session().onDisplay (plot.at (0.6f)));

    const auto events = session().host().take();
    const auto start = indexOf ("t1_start"), length = indexOf ("t1_len");
    EXPECT_NEAR (session().parameter ("t1_len")->getCurrentValueAsText().getDoubleValue(), 60.0, 2.0);
    EXPECT_TRUE (HostEvents::changesInsideGestures (events, length));
    EXPECT_EQ (count (events, HostEvent::gestureBegin, start), 1);
    EXPECT_EQ (count (events, HostEvent::gestureEnd, start), 1);
    EXPECT_LT (firstAt (events, HostEvent::gestureBegin, start), firstAt (events, HostEvent::gestureBegin, length));
    EXPECT_LT (firstAt (events, HostEvent::gestureEnd, start), firstAt (events, HostEvent::gestureEnd, length));
}

// A host hides its plug-in window while the button is still held on a control, and the editor
// lives on (Ardour's close button hides the window): the release goes to whatever lies under the
// pointer then, never to the hidden window. By the time the window is hidden, every gesture the
// press began has ended; shown again, the editor shows no control pressed and the help bar no
// control's name, and the next drag sets the value.
TEST_F (InstrumentEditor, HiddenWhileTheButtonIsHeldItsControlsEndTheirGesturesAndTakeTheNextDrag)
{
    ASSERT_TRUE (showWholeRegionOnT1()) << "the box never showed the frozen source's region";
    const auto plot = regionPlotOfT1();
    const auto knob = knobFace ("cutoff");
    const struct { const char* control; juce::Point<int> from, to; std::vector<const char*> touched; const char* set; } presses[] = {
        { "the Cutoff knob", knob, knob - juce::Point<int> (0, 60), { "cutoff" }, "cutoff" },
        { "the T1 box's region end", session().onDisplay (plot.end()), session().onDisplay (plot.at (0.6f)),
          { "t1_start", "t1_len" }, "t1_len" },
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.control);
        session().moveTo (p.from);
        session().host().take();
        session().pressButton();
        session().moveTo (p.from - juce::Point<int> (3, 3));
        std::vector<HostEvent> events;
        const auto allEnded = [&] {
            const auto more = session().host().take();
            events.insert (events.end(), more.begin(), more.end());
            for (const auto* id : p.touched)
                if (count (events, HostEvent::gestureEnd, indexOf (id)) != count (events, HostEvent::gestureBegin, indexOf (id)))
                    return false;
            return true;
        };

        ASSERT_TRUE (session().hide()) << "the window did not go from the display";
        EXPECT_TRUE (Session::settleUntil (allEnded)) << "a gesture the press began was still open when the window hid";
        for (const auto* id : p.touched)
            EXPECT_EQ (count (events, HostEvent::gestureBegin, indexOf (id)), 1) << id;
        session().releaseButton();
        ASSERT_TRUE (session().show()) << "the window did not come back";
        session().moveAway();
        EXPECT_TRUE (showsOwnPicture (session(), *own, "shown-again-after-a-held-press"))
            << "a control is drawn pressed, or the help bar names one, with no button held";

        auto* set = session().parameter (p.set);
        const auto before = set->getValue();
        session().drag (p.from, p.to);
        events = session().host().take();
        EXPECT_GT (std::abs (set->getValue() - before), 0.05f) << "the next drag did not set " << p.set;
        EXPECT_TRUE (HostEvents::changesInsideGestures (events, set->getParameterIndex()));
    }
}
} // namespace
