#include "editors/framework/controls/ParameterGesture.h"

#include "tests/support/AssertionLog.h"
#include "tests/support/LayoutProcessor.h"
#include "tests/support/ProcessorEvents.h"

#include <gtest/gtest.h>

namespace
{
// Begun and ended once on each parameter in turn, however often a control asks; one still open
// when the gesture goes ends with it. JUCE (in a debug build) asserts on a second begin, and on a
// gesture left open when its parameter goes.
TEST (ParameterGesture, BeginsAndEndsOnceOnEachParameterInTurnAndEndsAsItGoes)
{
    const testsupport::AssertionLog log;
    {
        testsupport::LayoutProcessor processor (testsupport::floatLayout (3));
        const auto& parameters = processor.getParameters();
        testsupport::ProcessorEvents events (processor);
        const std::vector<int> inTurn { 2, 0 };
        {
            ambient::ParameterGesture gesture ({ parameters[2], parameters[0] });
            gesture.end();
            EXPECT_TRUE (events.gestureEnds.empty()) << "none was open";

            gesture.begin();
            gesture.begin();
            EXPECT_EQ (events.gestureBegins, inTurn);
            gesture.end();
            gesture.end();
            EXPECT_EQ (events.gestureEnds, inTurn);

            gesture.begin();
        }
        EXPECT_EQ (events.gestureEnds, (std::vector<int> { 2, 0, 2, 0 })) << "the open gesture ended as it went";
    }
    EXPECT_EQ (log.assertions(), juce::String());
}
} // namespace
