#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

// A DAW's plug-in window: a top-level window on the desktop holding the editor that the hosted
// instance creates through its VST 3 view. The plug-in's view draws into an X window of its own
// inside this one, so where it lies and what it shows are read from the X server.
// Message thread only.
namespace testhost
{
/** What the X server shows of a window on the display, the windows inside it included: a popup
    menu's as much as a plug-in view's, or an area of it (an invalid image when it cannot be read). */
juce::Image pictureOfWindow (unsigned long window, std::optional<juce::Rectangle<int>> area = {});

class EditorWindow : public juce::DocumentWindow
{
public:
    /** Asks the instance for its editor (createEditorIfNeeded) and shows it in a new window at the
        editor's own size; check getEditor(). closeRequested runs when the user closes the window;
        the owner then deletes it. */
    explicit EditorWindow (juce::AudioPluginInstance& plugin, std::function<void()> closeRequested = {});
    ~EditorWindow() override;

    /** The hosted editor, or null when the instance made none. */
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor; }

    /** Sizes the window's content as a user dragging the window's frame does; the plug-in's view
        may answer with another size, which the window then takes. */
    void resizeContent (int width, int height);

    /** The top-level window's X window id. */
    unsigned long nativeWindow() const;

    /** The plug-in's own window as the X server has it: its id and its bounds on the display. */
    struct ServerView
    {
        unsigned long id = 0;
        juce::Rectangle<int> bounds;
    };

    /** The innermost viewable window inside this one, which is the plug-in's view; none before the
        view has been mapped. */
    std::optional<ServerView> pluginView() const;

    /** What the X server shows of the plug-in's view, or of an area of it in the view's pixels (an
        invalid image when it cannot be read). */
    juce::Image picture (std::optional<juce::Rectangle<int>> area = {}) const;

    void closeButtonPressed() override;

private:
    juce::AudioProcessorEditor* editor = nullptr; // owned as the window's content
    std::function<void()> onCloseRequested;

    JUCE_DECLARE_NON_COPYABLE (EditorWindow)
};
} // namespace testhost
