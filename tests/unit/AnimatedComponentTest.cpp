#include "toolkit/animation/AnimatedComponent.h"

#include "tests/support/SourceFixtures.h"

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
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    EXPECT_TRUE (view.steps.empty());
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

TEST_F (AnimatedViewOnDisplay, TicksWhileShowingAndStopsWhenHidden)
{
    ASSERT_TRUE (testsupport::pumpUntil ([this] { return view.steps.size() >= 5; }, 5000)) << "no frames on a showing window";
    for (const auto step : view.steps)
    {
        EXPECT_GE (step, 0.0);
        EXPECT_LE (step, 0.1);
    }

    view.setVisible (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // a frame already on its way
    const auto ticked = view.steps.size();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (view.steps.size(), ticked) << "a hidden view in a showing window";

    view.setVisible (true);
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return view.steps.size() > ticked; }, 5000)) << "ticks again once shown";
}
} // namespace animatedTest
