/*
 * Drives one hosted instance of the bundle for the window tests. The constructor loads it and
 * starts the demo phrase on the real-time player. open() creates the editor window and waits until
 * the server shows its view painted. Each input helper sends X events through xdotool, then waits
 * in takeIn() for the editor to handle them. Editor coordinates reach the display through
 * viewOnDisplay().
 */
#include "tests/window/WindowSession.h"

#include "tests/support/HostedParameters.h"
#include "tests/support/WaitUntil.h"
#include "tests/window/PointerAndKeys.h"
#include "tools/testhost/DemoPhrase.h"
#include "tools/xdisplay/ServerWindows.h"

#include <gtest/gtest.h>

namespace window
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The number of pointer moves a drag makes between press and release; each is taken in before the
// next.
constexpr int dragSteps = 10;

// Compares every fourth pixel in each direction with the top-left one, so a 100×60 image is
// checked at 25×15 points. An invalid image counts as one colour, so a missing picture never
// passes as painted.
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
    // On failure every member stays null: isLoaded() is false and open() returns null.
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
    // The window goes before the player stops, and the plug-in is released last, after the player
    // and host events built on it.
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
    // A window that never shows its painted view is dropped, so window() is null as well.
    if (! showsPaintedView())
    {
        editorWindow.reset();
        return nullptr;
    }
    return editorWindow.get();
}

bool Session::showsPaintedView() const
{
    auto* editor = editorWindow->getEditor();
    // All three must hold together: the view exists on the server, it matches the editor's size,
    // and its picture is not one colour.
    const auto shown = editor != nullptr && settleUntil ([&] {
        const auto view = editorWindow->pluginView();
        return view.has_value() && view->bounds.getWidth() == editor->getWidth()
               && view->bounds.getHeight() == editor->getHeight() && ! allOneColour (editorWindow->picture());
    });
    // Then whatever the first paint left for later.
    return shown && testsupport::deliverPostedMessages();
}

bool Session::hide()
{
    if (editorWindow == nullptr)
        return false;
    editorWindow->setVisible (false);
    return settleUntil ([&] { return ! editorWindow->pluginView().has_value(); });
}

bool Session::show()
{
    if (editorWindow == nullptr)
        return false;
    editorWindow->setVisible (true);
    return showsPaintedView();
}

void Session::close()
{
    editorWindow.reset();
}

bool Session::settleUntil (const std::function<bool()>& condition)
{
    return testsupport::waitUntil (condition);
}

void Session::takeIn()
{
    // xdotool returns once the server has its events, and after a round trip they lie in the
    // plug-in's connection, which the loop serves together with the messages posted before the
    // marker that deliverPostedMessages posts; the plug-in's own queue is served alike.
    xdisplay::roundTrip();
    EXPECT_TRUE (testsupport::deliverPostedMessages()) << "the message loop never came round";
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
    // Rounds the point and adds the view's top-left: with the view at (300, 200), (10.4, 5.6)
    // becomes (310, 206). With no view shown the offset is (0, 0).
    return viewOnDisplay().getPosition() + inEditor.roundToInt();
}

juce::Image Session::picture (std::optional<juce::Rectangle<int>> area) const
{
    return editorWindow != nullptr ? editorWindow->picture (area) : juce::Image();
}

std::set<unsigned long> Session::shownWindows()
{
    std::set<unsigned long> shown;
    // Only viewable windows count, so a window that exists but is unmapped is left out.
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
    takeIn();
}

void Session::click (juce::Point<int> point, int count)
{
    moveTo (point);
    EXPECT_TRUE (input::click (count)) << "xdotool could not click";
    takeIn();
}

void Session::drag (juce::Point<int> from, juce::Point<int> to, const char* heldKey)
{
    moveTo (from);
    if (heldKey != nullptr)
    {
        EXPECT_TRUE (input::holdKey (heldKey));
        takeIn();
    }
    // The key goes down before the button and up after it, so every move of the drag happens with
    // the key held.
    pressButton();
    for (int step = 1; step <= dragSteps; ++step)
        moveTo (from + (to - from) * step / dragSteps);
    releaseButton();
    if (heldKey != nullptr)
    {
        EXPECT_TRUE (input::releaseKey (heldKey));
        takeIn();
    }
}

void Session::pressButton()
{
    EXPECT_TRUE (input::pressButton()) << "xdotool could not press the button";
    takeIn();
}

void Session::releaseButton()
{
    EXPECT_TRUE (input::releaseButton()) << "xdotool could not release the button";
    takeIn();
}

void Session::tapKey (const char* name)
{
    EXPECT_TRUE (input::tapKey (name)) << "xdotool could not type " << name;
    takeIn();
}

void Session::moveAway()
{
    // Above and left of the window, where the test host opens it away from the display's corner.
    const auto corner = viewOnDisplay().getPosition();
    // Twenty pixels up and left, clamped at 0 so the point stays on the display: a view at (10,
    // 300) sends the pointer to (0, 280).
    moveTo ({ juce::jmax (0, corner.x - 20), juce::jmax (0, corner.y - 20) });
}

juce::AudioProcessorParameter* Session::parameter (const juce::String& id) const
{
    return plugin != nullptr ? testsupport::hostedParameter (*plugin, id) : nullptr;
}

juce::MemoryBlock Session::state() const
{
    // Needs isLoaded(): unlike parameter(), this and stateTree() use the plug-in without checking
    // it.
    return testhost::processorStateOf (*plugin);
}

juce::ValueTree Session::stateTree() const
{
    return testhost::processorTreeOf (*plugin);
}
} // namespace window
