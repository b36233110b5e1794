#pragma once

#include "platform/WindowInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ambient
{
/** Ends a press on the editor whose release its window can no longer receive.

    A press holds the pointer for its window until the button is released. When the host hides
    that window while the button is held (a DAW's close button hides the plug-in's window and
    keeps the editor), the window system drops the hold and the release goes to another window;
    so it does when the hold is lost another way. JUCE, told of no release, keeps the drag open
    for good: the control keeps the host's gesture open and its pressed look, the help bar stays
    on it, and the next press only carries the stale drag on.

    While a press on the editor is held, the guard looks at it every tick: once the window is no
    longer shown, or the button has been up at two looks in a row with no release arriving, it
    delivers the release the window missed through JUCE's own path, so that the control's own
    mouse-up and drag-end code runs, ending its gesture and its pressed look. The release comes
    where the pointer is, or, from a window no longer shown, off the editor, so that nothing
    stays hovered. A button under such a press is not clicked: the press was never finished on
    it. Nothing runs while no press is held.

    Made with the editor and gone before it. Message thread only. */
class LostReleaseGuard : private juce::MouseListener,
                         private juce::Timer
{
public:
    explicit LostReleaseGuard (juce::Component& editor);
    ~LostReleaseGuard() override;

    /** What a look at a held press finds. */
    enum class Finding
    {
        held,        // the press goes on, or it cannot be told yet whether its release came
        windowGone,  // the window is no longer shown: its release can never come
        releaseLost  // the button was up at this look and the one before, and JUCE heard no release
    };

    /** The finding of a look, from what the window system says now and what it said at the
        previous look at the same press. */
    static Finding find (bool windowShown, bool buttonsUp, bool buttonsUpAtLastLook) noexcept;

private:
    void mouseDown (const juce::MouseEvent&) override;
    /** A look at the press held on the editor, ending it as the finding asks; the looks stop
        once no press is held. */
    void timerCallback() override;

    /** The mouse source that holds a press on the editor, or null. */
    juce::MouseInputSource* heldSource() const;
    void release (juce::MouseInputSource& source, juce::ComponentPeer& peer, bool windowShown);

    juce::Component& editor;
    platform::WindowInput windowSystem;
    bool buttonsUpAtLastLook = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LostReleaseGuard)
};
} // namespace ambient
