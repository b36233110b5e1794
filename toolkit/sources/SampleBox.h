#pragma once

#include "toolkit/buttons/IconButton.h"
#include "toolkit/scopes/Wave.h"

#include <functional>
#include <optional>

namespace tw
{

/** The box for one loadable sound: a wave view that takes dropped audio files, shows a
    caption and, while nothing is loaded, a drop prompt, with two small icon buttons at its
    top right, "dice" (a random sound) and "empty" (remove the sound).

    It knows nothing of sounds or files: it reads its picture through the wave's source and
    reports every user action through its Actions. A press on an empty box browses; otherwise
    presses near the region's edges drag them. Message thread only. */
class SampleBox : public scope::Wave,
                  public juce::FileDragAndDropTarget
{
public:
    /** What the box asks and reports; any member may be empty, with the meaning given. */
    struct Actions
    {
        std::function<bool (const juce::File&)> accepts;   // empty: every file a dropped path names
        std::function<void (const juce::File&)> load;      // empty: the box takes no file drags
        std::function<void()> clear;                       // empty: the "empty" button is hidden
        std::function<void()> dice;                        // empty: the "dice" button is hidden
        std::function<void()> browse;                      // empty: a press on an empty box goes to the region
        std::function<juce::String()> caption;             // empty: no caption
        std::function<bool()> isEmpty;                     // empty: the box never counts as empty
    };

    SampleBox (scope::WaveSource source, Actions actions, juce::Colour colour, juce::String emptyText);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    bool isInterestedInFileDrag (const juce::StringArray& paths) override;
    void fileDragEnter (const juce::StringArray& paths, int x, int y) override;
    void fileDragExit (const juce::StringArray& paths) override;
    void filesDropped (const juce::StringArray& paths, int x, int y) override;

    bool isDragHovering() const noexcept { return dragHover; }

protected:
    /** Whether the box shows its empty state: the isEmpty action is set and says so. */
    bool showsEmpty() const;

private:
    /** Ends a file drag: clears the hover and, for a drop, loads the first accepted path. */
    void endFileDrag (const juce::StringArray* dropped);
    /** The file of a dragged path when the path names one (tw::droppedFile) and the box accepts
        it; none otherwise. */
    std::optional<juce::File> accepted (const juce::String& path) const;

    Actions actions;
    juce::String emptyText;
    juce::Colour outlineColour;
    IconButton diceButton { "dice", IconButton::dice };
    IconButton emptyButton { "empty", IconButton::close };
    bool dragHover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleBox)
};

} // namespace tw
