#include "tests/window/WindowSession.h"

#include "tests/support/HostedParameters.h"
#include "tests/window/PointerAndKeys.h"
#include "tools/testhost/DemoPhrase.h"
#include "tools/testhost/MessageLoop.h"
#include "tools/xdisplay/ServerWindows.h"

#include <gtest/gtest.h>

namespace window
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Between two steps of a gesture the editor gets this long to take the event in.
constexpr int eventMilliseconds = 25;
constexpr int dragSteps = 10;

bool allOneColour (const juce::Image& image)
{
    if (! image.isValid())
        return true;
    const auto first = image.getPixelAt (0, 0);
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4)
            if (image.getPixelAt (x, y) != first)
                return false;
    return true;
}
} // namespace

Session::Session()
{
    juce::String error;
    plugin = testhost::loadPlugin (SELVINT_VST3_BUNDLE, sampleRate, blockSize, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return;
    }

    events = std::make_unique<HostEvents> (*plugin);
    std::vector<testhost::Note> notes;
    testhost::parseNoteList (testhost::demoPhrase, notes);
    const testhost::RenderSettings settings { sampleRate, blockSize, testhost::demoPhraseSeconds };
    playing = std::make_unique<testhost::RealTimePlayer> (*plugin, testhost::toMidi (notes, sampleRate),
                                                          (int) (testhost::demoPhraseSeconds * sampleRate), settings);
    playing->start();
}

Session::~Session()
{
    close();
    playing.reset();
    events.reset();
    plugin.reset();
}

testhost::EditorWindow* Session::open()
{
    if (plugin == nullptr)
        return nullptr;
    editorWindow = std::make_unique<testhost::EditorWindow> (*plugin);
    auto* editor = editorWindow->getEditor();
    const auto shown = editor != nullptr && settleUntil ([&] {
        const auto view = editorWindow->pluginView();
        return view.has_value() && view->bounds.getWidth() == editor->getWidth()
               && view->bounds.getHeight() == editor->getHeight() && ! allOneColour (editorWindow->picture());
    }, 10000);
    if (! shown)
    {
        editorWindow.reset();
        return nullptr;
    }
    settle (200); // whatever the first paint left for later
    return editorWindow.get();
}

void Session::close()
{
    editorWindow.reset();
}

void Session::settle (int milliseconds)
{
    testhost::runMessageLoopFor (milliseconds);
}

bool Session::settleUntil (const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        settle (10);
    }
    return true;
}

juce::Rectangle<int> Session::viewOnDisplay() const
{
    if (editorWindow == nullptr)
        return {};
    const auto view = editorWindow->pluginView();
    return view.has_value() ? view->bounds : juce::Rectangle<int>();
}

juce::Point<int> Session::onDisplay (juce::Point<float> inEditor) const
{
    return viewOnDisplay().getPosition() + inEditor.roundToInt();
}

juce::Image Session::picture() const
{
    return editorWindow != nullptr ? editorWindow->picture() : juce::Image();
}

std::set<unsigned long> Session::shownWindows()
{
    std::set<unsigned long> shown;
    for (const auto& w : xdisplay::topLevelWindows())
        if (w.viewable)
            shown.insert (w.id);
    return shown;
}

std::set<unsigned long> Session::windowsShownSince (const std::set<unsigned long>& before)
{
    std::set<unsigned long> added;
    for (const auto id : shownWindows())
        if (before.count (id) == 0)
            added.insert (id);
    return added;
}

void Session::moveTo (juce::Point<int> point)
{
    EXPECT_TRUE (input::moveTo (point)) << "xdotool could not move the pointer";
    settle (eventMilliseconds);
}

void Session::click (juce::Point<int> point, int count)
{
    moveTo (point);
    EXPECT_TRUE (input::click (count)) << "xdotool could not click";
    settle (4 * eventMilliseconds);
}

void Session::drag (juce::Point<int> from, juce::Point<int> to, const char* heldKey)
{
    moveTo (from);
    if (heldKey != nullptr)
    {
        EXPECT_TRUE (input::holdKey (heldKey));
        settle (eventMilliseconds);
    }
    EXPECT_TRUE (input::pressButton());
    settle (eventMilliseconds);
    for (int step = 1; step <= dragSteps; ++step)
        moveTo (from + (to - from) * step / dragSteps);
    EXPECT_TRUE (input::releaseButton());
    settle (eventMilliseconds);
    if (heldKey != nullptr)
    {
        EXPECT_TRUE (input::releaseKey (heldKey));
    }
    settle (4 * eventMilliseconds);
}

void Session::tapKey (const char* name)
{
    EXPECT_TRUE (input::tapKey (name)) << "xdotool could not type " << name;
    settle (2 * eventMilliseconds);
}

void Session::moveAway()
{
    // Above and left of the window, where the test host opens it away from the display's corner.
    const auto corner = viewOnDisplay().getPosition();
    moveTo ({ juce::jmax (0, corner.x - 20), juce::jmax (0, corner.y - 20) });
}

juce::AudioProcessorParameter* Session::parameter (const juce::String& id) const
{
    return plugin != nullptr ? testsupport::hostedParameter (*plugin, id) : nullptr;
}

juce::MemoryBlock Session::state() const
{
    return testhost::processorStateOf (*plugin);
}

juce::ValueTree Session::stateTree() const
{
    return testhost::processorTreeOf (*plugin);
}
} // namespace window
