#pragma once

#include "tests/support/TemporaryLibrary.h"
#include "tests/window/HostEvents.h"
#include "tools/testhost/EditorWindow.h"
#include "tools/testhost/RealTimePlayer.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>

// One instance of the built bundle in the host as a DAW's track holds it: the demo phrase playing
// in a loop on a real-time audio thread, and its editor, when open, in a top-level window on the X
// display (under the test command, a virtual display with no window manager). Input reaches the
// editor only as X events (see PointerAndKeys.h); what comes back is read where a host reads it:
// parameters, gestures, the state block, the program, and the X server's picture of the window.
// The user folders and the sample library lie in a temporary folder.
namespace window
{
class Session
{
public:
    Session();
    ~Session();

    /** Whether the bundle loaded and plays; a case that needs it fails when not. */
    bool isLoaded() const noexcept { return plugin != nullptr; }

    juce::AudioPluginInstance& instance() noexcept { return *plugin; }
    testhost::RealTimePlayer& player() noexcept { return *playing; }
    HostEvents& host() noexcept { return *events; }

    /** Opens the editor as a DAW does and waits until the X server shows the plug-in's view,
        painted; null when that does not happen. */
    testhost::EditorWindow* open();
    void close();
    testhost::EditorWindow* window() const noexcept { return editorWindow.get(); }

    /** Hides the open window as a DAW's close button does, the editor living on, and returns once
        the X server no longer shows the plug-in's view; show() maps it again and returns once the
        view is shown and painted. Each is false when that does not happen. */
    [[nodiscard]] bool hide();
    [[nodiscard]] bool show();

    /** Runs the message loop, which serves the plug-in's messages too while its view is open, until
        the condition holds; false when it has not held by the tests' one ceiling. */
    [[nodiscard]] static bool settleUntil (const std::function<bool()>& condition);

    /** The plug-in's view on the display, as the X server places it (empty when it is not shown). */
    juce::Rectangle<int> viewOnDisplay() const;
    /** A point of the editor (its own coordinates) on the display. */
    juce::Point<int> onDisplay (juce::Point<float> inEditor) const;
    /** What the X server shows of the plug-in's view, or of an area of it in the editor's pixels. */
    juce::Image picture (std::optional<juce::Rectangle<int>> area = {}) const;

    /** The windows shown on the display now (a popup menu is one), by X window id. */
    static std::set<unsigned long> shownWindows();
    /** Of the windows shown now, those that were not shown before. */
    static std::set<unsigned long> windowsShownSince (const std::set<unsigned long>& before);

    // A person's hand on the mouse: moves, presses and releases reach the window through the server,
    // and each returns once the editor has taken it in, so that the editor sees them as they come.
    void moveTo (juce::Point<int> onDisplay);
    void click (juce::Point<int> onDisplay, int count = 1);
    /** Presses at one point, moves to the other in steps and releases, holding a key (an X key
        name such as "alt") throughout when one is given. */
    void drag (juce::Point<int> from, juce::Point<int> to, const char* heldKey = nullptr);
    /** Presses the left button where the pointer is and holds it, until released. */
    void pressButton();
    void releaseButton();
    void tapKey (const char* name);
    /** Moves the pointer off the window, so that nothing in it shows a hover. */
    void moveAway();

    /** The hosted parameter of the instrument's parameter id; null when unknown. */
    juce::AudioProcessorParameter* parameter (const juce::String& id) const;
    /** The plug-in's own state block, as it would go into a project now. */
    juce::MemoryBlock state() const;
    juce::ValueTree stateTree() const;

private:
    /** Returns once the plug-in has handled the input sent so far and the messages that posted. */
    static void takeIn();
    /** Whether the X server comes to show the open window's view at the editor's size, painted. */
    bool showsPaintedView() const;

    testsupport::TemporaryLibrary library;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostEvents> events;
    std::unique_ptr<testhost::RealTimePlayer> playing;
    std::unique_ptr<testhost::EditorWindow> editorWindow;
};
} // namespace window
