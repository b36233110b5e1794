#include "toolkit/animation/AnimatedComponent.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <vector>

namespace animatedTest
{
/** Records the steps it is ticked with; the frame clock's two callbacks are driven by hand. */
struct TickRecorder : tw::AnimatedComponent
{
    void tick (double seconds) override { steps.push_back (seconds); }
    using tw::AnimatedComponent::onFallbackTimer;
    using tw::AnimatedComponent::onFrame;

    std::vector<double> steps;
};

TEST (AnimatedComponent, VerticalBlanksTickWithTheirGapCappedAndNeverBackwards)
{
    TickRecorder view;
    view.onFrame (50.0);  // the first frame knows no gap
    view.onFrame (50.02);
    view.onFrame (49.9);  // a clock that went backwards
    view.onFrame (50.4);  // 0.5 s after the stored 49.9
    view.onFrame (50.41);

    ASSERT_EQ (view.steps.size(), 5u);
    EXPECT_DOUBLE_EQ (view.steps[0], 1.0 / 60.0);
    EXPECT_NEAR (view.steps[1], 0.02, 1.0e-9);
    EXPECT_EQ (view.steps[2], 0.0);
    EXPECT_DOUBLE_EQ (view.steps[3], 0.1);
    EXPECT_NEAR (view.steps[4], 0.01, 1.0e-9) << "the backwards timestamp was still stored";
}

TEST (AnimatedComponent, TheFallbackTicksOnlyWhileVerticalBlanksStayAway)
{
    TickRecorder view;
    view.onFallbackTimer (3.0);
    view.onFallbackTimer (3.033);
    EXPECT_EQ (view.steps, (std::vector<double> { 1.0 / 30.0, 1.0 / 30.0 })) << "no vertical blank yet";

    view.steps.clear();
    view.onFrame (10.0);
    view.onFallbackTimer (10.1);
    view.onFallbackTimer (10.19);
    view.onFallbackTimer (10.21); // the first callback more than 0.2 s after the last frame
    view.onFallbackTimer (10.243);
    EXPECT_EQ (view.steps, (std::vector<double> { 1.0 / 60.0, 1.0 / 30.0, 1.0 / 30.0 }));

    view.steps.clear();
    view.onFrame (10.25);
    view.onFallbackTimer (10.3);
    EXPECT_EQ (view.steps.size(), 1u) << "a returning vertical blank silences the fallback";
}

TEST (AnimatedComponent, AViewThatIsNotShowingIsNotTicked)
{
    // Visible, but without a window: its 33 ms timer runs and must not tick it.
    TickRecorder view;
    view.setSize (100, 50);
    view.setVisible (true);
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE (testsupport::letTimersFire (33));
    EXPECT_TRUE (view.steps.empty());
}

/** A window that holds every repaint until its next vertical blank, as JUCE's windows on Windows
    do, and has none, as there under Wine: only performAnyPendingRepaintsNow() puts what is held
    on screen. It needs no display. */
struct HeldRepaintsPeer : juce::ComponentPeer
{
    using juce::ComponentPeer::ComponentPeer;

    void repaint (const juce::Rectangle<int>& area) override { held.add (area); }
    void performAnyPendingRepaintsNow() override
    {
        onScreen.add (held);
        held.clear();
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& area, bool) override { bounds = area; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }

    juce::Rectangle<int> bounds;
    juce::RectangleList<int> held, onScreen;
};

struct HeldRepaintsWindow : juce::Component
{
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeldRepaintsPeer (*this, styleFlags); }
};

TEST (AnimatedComponent, WithoutVerticalBlanksTheFallbackPutsTheWindowsRepaintsOnScreen)
{
    HeldRepaintsWindow window;
    tw::AnimatedComponent view; // its tick repaints it
    juce::Component still;      // a component that repainted once, as a knob's ring does
    window.setSize (200, 100);
    window.addAndMakeVisible (view);
    window.addAndMakeVisible (still);
    view.setBounds (0, 0, 100, 50);
    still.setBounds (100, 50, 100, 50);
    window.addToDesktop (0);
    window.setVisible (true);
    auto& peer = dynamic_cast<HeldRepaintsPeer&> (*window.getPeer());
    peer.performAnyPendingRepaintsNow(); // the window's first picture
    peer.onScreen.clear();

    still.repaint();
    const auto shown = [&] { return peer.onScreen.containsRectangle (view.getBounds()) && peer.onScreen.containsRectangle (still.getBounds()); };
    // The fallback's first tick is due 33 ms after the view was made.
    EXPECT_TRUE (testsupport::waitUntil (shown)) << "the ticks' repaints stayed held";
}

TEST (AnimatedComponent, TheUnitIsTheScaleOrAFortyEighthOfTheHeight)
{
    TickRecorder view;
    view.setSize (300, 96);
    EXPECT_FLOAT_EQ (view.unit(), 2.0f);
    view.scale = 1.5f;
    EXPECT_FLOAT_EQ (view.unit(), 1.5f);
    view.scale = -1.0f;
    EXPECT_FLOAT_EQ (view.unit(), 2.0f);
}
// A real window: these run under a virtual X display (xvfb-run), where the test command starts
// them, and skip where there is no display.
struct AnimatedViewOnDisplay : ::testing::Test
{
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display; the test command runs this under xvfb-run";
        window.setSize (200, 100);
        window.addAndMakeVisible (view);
        view.setBounds (0, 0, 200, 100);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    juce::Component window;
    TickRecorder view;
};

using testsupport::waitUntil;

TEST_F (AnimatedViewOnDisplay, TicksWhileShowingAndStopsWhenHidden)
{
    ASSERT_TRUE (waitUntil ([this] { return view.steps.size() >= 5; })) << "no frames on a showing window";
    for (const auto step : view.steps)
    {
        EXPECT_GE (step, 0.0);
        EXPECT_LE (step, 0.1);
    }

    // A view beside it in the same window goes on ticking: frames come while the hidden one gets none.
    TickRecorder beside;
    window.addAndMakeVisible (beside);
    beside.setBounds (0, 0, 20, 20);
    view.setVisible (false);
    ASSERT_TRUE (testsupport::deliverPostedMessages()); // a frame already on its way
    const auto ticked = view.steps.size();
    ASSERT_TRUE (waitUntil ([&] { return beside.steps.size() >= 10; })) << "no frames came to the window";
    EXPECT_EQ (view.steps.size(), ticked) << "a hidden view in a showing window";

    view.setVisible (true);
    EXPECT_TRUE (waitUntil ([&] { return view.steps.size() > ticked; })) << "ticks again once shown";
}
} // namespace animatedTest
