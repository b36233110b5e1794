#include "editors/framework/base/LostReleaseGuard.h"
#include "editors/framework/controls/Knob.h"
#include "editors/framework/controls/ParamButton.h"

#include "tests/support/AssertionLog.h"
#include "tests/support/ProcessorEvents.h"
#include "tests/support/TestEditor.h"
#include "tests/support/TestProcessor.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What the editor base's guard finds from what the window system says, and what it does with a
// press held on a real window: under a virtual X display (xvfb-run), where the test command starts
// the LostReleaseOnDisplay cases, and skipped where there is none. A press reaches the window as
// JUCE's X code hands a button press on, and its release never comes, as when the host hides the
// window under it or the release goes to another window.
namespace
{
using Finding = ambient::LostReleaseGuard::Finding;

TEST (LostReleaseGuard, FindsAHiddenWindowAtOnceAndALostReleaseOnlyAtTheSecondLook)
{
    const struct { bool shown, up, upAtLastLook; Finding finding; } looks[] = {
        { false, false, false, Finding::windowGone },
        { false, true, true, Finding::windowGone },
        { true, false, false, Finding::held },
        { true, false, true, Finding::held },
        { true, true, false, Finding::held }, // the release may be on its way
        { true, true, true, Finding::releaseLost },
    };
    for (const auto& look : looks)
    {
        SCOPED_TRACE (testing::Message() << "shown " << look.shown << ", up " << look.up << ", up before " << look.upAtLastLook);
        EXPECT_EQ (ambient::LostReleaseGuard::find (look.shown, look.up, look.upAtLastLook), look.finding);
    }
}

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

struct LostReleaseOnDisplay : ::testing::Test
{
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs an X display; the test command runs this under xvfb-run";
        editor.adoptDesignSize (800, 500, ambient::scaling::Rounding::nearest);
        knob.setRole (1);
        knob.setBounds (40, 100, 84, 90);
        button.setBounds (200, 120, 80, 30);
        editor.addAndMakeVisible (knob);
        editor.addAndMakeVisible (button);
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    }

    /** The left button pressed on the middle of a component, as JUCE's X code hands a press on. */
    void press (juce::Component& component)
    {
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                editor.getLocalPoint (&component, component.getLocalBounds().getCentre()).toFloat(),
                                juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        ASSERT_TRUE (mouse().isDragging()) << "the press did not reach the window";
    }

    static juce::MouseInputSource mouse() { return juce::Desktop::getInstance().getMainMouseSource(); }

    /** Whether the press has ended as a release ends it, as JUCE has it. */
    static bool released()
    {
        return ! mouse().isDragging() && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    }

    int indexOf (const juce::String& id) { return processor.parameters.getParameter (id)->getParameterIndex(); }

    testsupport::TestProcessor processor;
    testsupport::TestEditor editor { processor };
    ambient::Knob knob { processor, "freq", {} };
    ambient::ParamButton button { processor, "on", {} };
};

// The host hides the window while the button is held on the knob or on the button, with the
// pointer over the window still. The knob's drag ends, and with it its gesture; the button is
// not clicked, since the press was never finished on it; neither is left pressed or hovered.
TEST_F (LostReleaseOnDisplay, AWindowHiddenUnderAHeldPressEndsItsGestureAndClicksNothing)
{
    const struct { const char* control; juce::Component& pressed; std::vector<int> touched; } presses[] = {
        { "the knob", knob.slider, { indexOf ("freq") } },
        { "the button", button, {} },
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.control);
        const testsupport::AssertionLog log;
        testsupport::ProcessorEvents events (processor);
        const auto on = processor.parameters.getParameter ("on")->getValue();
        press (p.pressed);
        EXPECT_EQ (events.gestureBegins, p.touched);

        editor.setVisible (false);
        EXPECT_TRUE (testsupport::waitUntil (released)) << "the press outlived the window";
        EXPECT_EQ (events.gestureEnds, p.touched);
        EXPECT_EQ (processor.parameters.getParameter ("on")->getValue(), on) << "the button was clicked";
        EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
        EXPECT_FALSE (p.pressed.isMouseOverOrDragging());
        EXPECT_EQ (log.assertions(), juce::String());
        editor.setVisible (true);
    }
}

// The release went to another window (the hold on the pointer was lost) while the window stays
// shown: once the window system has the buttons up, the knob's drag and its gesture end. The
// virtual display's pointer has no button held.
TEST_F (LostReleaseOnDisplay, AReleaseThatNeverArrivesEndsThePressOnceTheButtonsAreUp)
{
    testsupport::ProcessorEvents events (processor);
    press (knob.slider);
    EXPECT_EQ (events.gestureBegins, std::vector<int> { indexOf ("freq") });

    EXPECT_TRUE (testsupport::waitUntil (released)) << "the press outlived its release";
    EXPECT_EQ (events.gestureEnds, std::vector<int> { indexOf ("freq") });
}
} // namespace
