#include "tools/xdisplay/QuietXErrors.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The test thread is JUCE's message thread, as the host's would be. Tests that open windows
// run on a bare X server, where an X error would otherwise end the process.
int main (int argc, char** argv)
{
    xdisplay::ignoreXErrors();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
