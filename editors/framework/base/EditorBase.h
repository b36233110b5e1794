#pragma once

#include "editors/framework/base/EditorScaling.h"
#include "editors/framework/base/LookAndFeel.h"
#include "editors/framework/base/LostReleaseGuard.h"
#include "editors/framework/header/PresetBar.h"
#include "editors/framework/header/RandomBar.h"
#include "toolkit/buttons/SectionDice.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/layout/Result.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ambient
{
class BaseProcessor;

/** The editor base of every plug-in on the framework. It owns what the editors share: the dark
    backdrop, the header band (product caption, subtitle, the maker's brand, the preset bar and
    the random bar), the help bar along the bottom edge, the scaling model, the section dice of a
    laid-out editor, and audio-file drops with an accent-coloured outline of the drop target.
    The body between header and help bar belongs to the derived editor, which places and paints
    it through layoutBody and paintBody.

    An editor is designed in units at a design size and scaled as a whole: the scale is the
    width over the design width. Until initialiseLayout the header is in its generic form, sized
    from its pixel height (the generic editor stays in it); an editor laid out by the layout
    engine hands its solved layout to initialiseLayout, and from then on the header is placed in
    design units and everything scales with the window, which keeps its aspect ratio between
    0.6 and 2.5 times the design size.

    Every menu and dialog of an editor is drawn in the editor's look (see Popups.h); the menus
    still open when the editor goes close with it.

    A press on any of its controls ends even when its release can no longer reach the editor's
    window, as when the host hides the window under a held button (see LostReleaseGuard.h).

    Message thread only. */
class EditorBase : public juce::AudioProcessorEditor,
                   public juce::FileDragAndDropTarget
{
public:
    /** Does not size the editor: the derived editor calls initialiseLayout, or adoptDesignSize
        itself. */
    explicit EditorBase (BaseProcessor& processor);
    ~EditorBase() override;

    /** Switches to layout mode for good, with the editor's solved layout (which must outlive
        the editor base's use of it): a dice button on every section that shows parameters, which
        randomises that section as one undoable step; the bars placed by unit; the layout's size
        as the design size. Called once, at the end of the derived editor's constructor, when
        the body's controls are bound to their cells. */
    void initialiseLayout (const tw::layout::Result& result);

    /** Pixels per design unit: the width over the design width (1 below a design width of 1). */
    float scale() const noexcept;

    /** What lies between the header band and the help bar, in pixels. */
    juce::Rectangle<int> bodyBounds() const noexcept;

    /** Places the body's components in the body rectangle. */
    virtual void layoutBody (juce::Rectangle<int> body) = 0;

    /** Paints behind the body's components; nothing by default. */
    virtual void paintBody (juce::Graphics& g, juce::Rectangle<int> body);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Called with the first acceptable audio file of a drop and the drop position (editor
        coordinates). While it is empty the editor accepts no drag. */
    std::function<void (const juce::File&, juce::Point<int>)> onFileDropped;

    /** The outline to show while a file is dragged at a position; empty means the body. */
    std::function<juce::Rectangle<int> (juce::Point<int>)> dropTargetAt;

    BaseProcessor& processor;
    LookAndFeel lookAndFeel;
    PresetBar presetBar;
    RandomBar randomBar;
    tw::HelpBar helpBar;

    int designWidth = 800;
    int designHeight = 500;
    bool layoutMode = false;

    /** The outline shown while a file is dragged over the editor; empty otherwise. */
    juce::Rectangle<int> dropHighlight;

    /** One dice button per laid-out section that shows parameters; none in the generic form. */
    tw::SectionDice sectionDice;

protected:
    /** Makes a design size the editor's own: resizable by the host with a corner resizer, limits
        of 0.6 to 2.5 times the design size (rounded as asked), the design's aspect ratio, and
        the design size itself. */
    void adoptDesignSize (int width, int height, scaling::Rounding rounding);

private:
    void setDropHighlight (juce::Rectangle<int> highlight);

    LostReleaseGuard lostReleaseGuard { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};
} // namespace ambient
