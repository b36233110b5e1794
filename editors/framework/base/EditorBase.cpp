/*
 * Paints the chrome that every editor shares and drives its layout, scaling and file drops. paint
 * draws, back to front, the background fill, the backdrop image, the shading, the header band, its
 * captions, the brand and then the derived editor's body. resized places the bars through the
 * header placement and hands the body rectangle to layoutBody. initialiseLayout switches to layout
 * mode for good, which changes the header placement and the look's font sizing, and sets the
 * design size that scale() divides by. File drags are screened by firstAcceptableAudioFile and
 * handed to onFileDropped, and dropHighlight keeps the outline that paintOverChildren draws over
 * the children.
 */
#include "editors/framework/base/EditorBase.h"

#include "editors/framework/base/AudioFileDrops.h"
#include "editors/framework/base/HeaderPlacement.h"
#include "editors/framework/base/Popups.h"
#include "framework/BaseProcessor.h"
#include "toolkit/style/Backdrop.h"
#include "toolkit/style/Brand.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"

namespace ambient
{
namespace
{
juce::Colour colour (juce::uint32 argb, juce::uint8 alpha)
{
    return juce::Colour (argb).withAlpha (alpha);
}

// Renders the backdrop at device pixels and then draws it stretched into the logical size, so it
// stays sharp on scaled displays. If no valid image comes back, only the plain background fill
// shows.
void paintBackdrop (juce::Graphics& g, float w, float h)
{
    const auto k = tw::pixelScale (g);
    const auto picture = tw::backdrop (juce::roundToInt (k * w), juce::roundToInt (k * h));
    if (! picture.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImage (picture, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::stretchToFit);
}

// Darker towards the bottom, where the body's panels sit, inside a faint warm frame.
void paintShade (juce::Graphics& g, float w, float h, float line)
{
    const auto background = tw::palette::background;
    // Four stops darken the background from alpha 0x2e at the top to 0xe6 at the bottom, with most
    // of the rise past the middle.
    juce::ColourGradient darkening (colour (background, 0x2e), 0.0f, 0.0f, colour (background, 0xe6), 0.0f, h, false);
    darkening.addColour (0.28, colour (background, 0x61));
    darkening.addColour (0.55, colour (background, 0x9e));
    g.setGradientFill (darkening);
    g.fillRect (0.0f, 0.0f, w, h);

    // The frame fades from top to bottom as well, and is drawn one line width thick.
    g.setGradientFill ({ colour (tw::palette::warmHighlight, 0x38), 0.0f, 0.0f,
                         colour (tw::palette::warmHighlight, 0x0a), 0.0f, h, false });
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), line);
}

void paintHeaderBand (juce::Graphics& g, float w, float hdr, float line)
{
    g.setGradientFill ({ colour (0xff000000, 0xa8), 0.0f, 0.0f, colour (0xff000000, 0x75), 0.0f, hdr, false });
    g.fillRect (0.0f, 0.0f, w, hdr);

    // Transparent at both ends, so the rule under the header fades in and out across the width.
    juce::ColourGradient rule (colour (tw::palette::warmHighlight, 0), 0.0f, 0.0f,
                               colour (tw::palette::warmHighlight, 0), w, 0.0f, false);
    rule.addColour (0.18, colour (tw::palette::warmHighlight, 0x4c));
    rule.addColour (0.82, colour (tw::palette::warmHighlight, 0x1f));
    g.setGradientFill (rule);
    // Sits on the last line-width of the header, inside the band.
    g.fillRect (0.0f, hdr - line, w, line);
}

void paintCaptions (juce::Graphics& g, float s, float hdr, float line, bool withSubtitle)
{
    // Half the header's height, but never more than 17 units, so a tall header does not give an
    // oversized caption.
    const auto caption = header::captionFont (juce::jmin (hdr / 2.0f, 17.0f * s));
    const auto captionWidth = tw::textWidth (caption, header::captionText);
    g.setColour (juce::Colour (tw::palette::text));
    g.setFont (caption);
    g.drawText (header::captionText, juce::Rectangle<float> (14.0f * s, 0.0f, captionWidth + 4.0f, hdr),
                juce::Justification::centredLeft, false);

    if (! withSubtitle)
        return;

    // Starts 14 units past the caption's end. The separator is drawn halfway into that gap, 7
    // units before the subtitle.
    const auto x = 14.0f * s + captionWidth + 14.0f * s;
    g.setColour (colour (tw::palette::warmHighlight, 0x40));
    g.fillRect (x - 7.0f * s, hdr / 2.0f - 6.0f * s, line, 12.0f * s);

    const auto subtitle = header::subtitleFont (10.0f * s);
    g.setColour (juce::Colour (tw::palette::secondaryText));
    g.setFont (subtitle);
    g.drawText (header::subtitleText,
                juce::Rectangle<float> (x, 0.0f, tw::textWidth (subtitle, header::subtitleText) + 4.0f, hdr),
                juce::Justification::centredLeft, false);
}

void paintBrand (juce::Graphics& g, float w, float s, float hdr, bool withText)
{
    if (withText)
    {
        // The brand text's height is capped at 17 units at most, and otherwise follows 0.42 of the
        // header's height.
        const auto b = juce::jmin (0.42f * hdr, 12.5f * s);
        const auto width = tw::brandWidth (b);
        tw::drawBrand (g, { w - 12.0f * s - width, hdr / 2.0f - b / 2.0f, width, b },
                       colour (tw::palette::text, 0xd1), juce::Justification::centredRight);
    }
    else
    {
        // In narrow designs only the mark is drawn, in a fixed 32.2 x 14-unit box against the
        // right margin.
        tw::drawBrandMark (g, { w - 12.0f * s - 32.2f * s, hdr / 2.0f - 7.0f * s, 32.2f * s, 14.0f * s },
                           juce::Colour (tw::palette::brandMark));
    }
}
} // namespace

EditorBase::EditorBase (BaseProcessor& processorToShow)
    : juce::AudioProcessorEditor (processorToShow),
      processor (processorToShow),
      presetBar (processorToShow),
      randomBar (processorToShow)
{
    // Set before any child draws, so the bars and the help bar pick up this editor's look.
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (presetBar);
    addAndMakeVisible (randomBar);
    tw::markOnDark (presetBar);
    tw::markOnDark (randomBar);

    // The help bar shows the processor's description until something else puts text in it.
    helpBar.defaultText = processor.description;
    helpBar.repaint();
    addAndMakeVisible (helpBar);
}

EditorBase::~EditorBase()
{
    // A menu still open (the preset menu, the source menu, a combo box's list) draws with the look,
    // which goes with the editor: it closes with the editor too.
    popups::closeMenusDrawnIn (lookAndFeel);
    // Runs after the menus have closed, because they still hold the look until then.
    setLookAndFeel (nullptr);
}

void EditorBase::initialiseLayout (const tw::layout::Result& result)
{
    // Set first, so the resizes that adoptDesignSize triggers already use the layout-mode
    // placement and layoutScale.
    layoutMode = true;
    // The section's name is not needed: the ids collected from its cells say what to randomise.
    sectionDice.attach (
        *this, result, [this] (const juce::String& id) { return processor.isRandomisable (id); },
        [this] (const juce::String&, const juce::StringArray& ids) { processor.randomizeSection (ids); }, {},
        "Randomize only this section, by the Random amount; undo restores it");
    presetBar.useLayout();
    randomBar.useLayout();
    // Nearest rounding of the resize limits applies to laid-out editors, matching the Rounding
    // enum.
    adoptDesignSize (result.width, result.height, scaling::Rounding::nearest);
}

void EditorBase::adoptDesignSize (int width, int height, scaling::Rounding rounding)
{
    designWidth = width;
    designHeight = height;
    setResizable (true, true);
    const auto limits = scaling::resizeLimits (width, height, rounding);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    // Fixing the aspect ratio keeps width and height in step, so scaling by width alone also
    // scales the height correctly.
    getConstrainer()->setFixedAspectRatio (scaling::aspectRatio (width, height));
    // May run resized at once, which reads designWidth, so the design size is stored before this
    // call.
    setSize (width, height);
}

float EditorBase::scale() const noexcept
{
    return scaling::scaleFor (getWidth(), designWidth);
}

juce::Rectangle<int> EditorBase::bodyBounds() const noexcept
{
    return scaling::bodyBounds (getWidth(), getHeight(), scale());
}

void EditorBase::paintBody (juce::Graphics&, juce::Rectangle<int>)
{
}

void EditorBase::paint (juce::Graphics& g)
{
    const auto s = scale();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The line width scales with the editor but never drops below one pixel.
    const auto line = juce::jmax (0.75f * s, 1.0f);
    const auto hdr = juce::jmax ((float) scaling::headerUnits * s, 0.0f);
    // The design width, whatever the window's: the header's texts depend on the design alone.
    const auto designed = w / juce::jmax (s, 0.01f);

    // Filled first, so there is a solid background even when the backdrop image is missing.
    g.fillAll (juce::Colour (tw::palette::background));
    paintBackdrop (g, w, h);
    paintShade (g, w, h, line);
    paintHeaderBand (g, w, hdr, line);
    paintCaptions (g, s, hdr, line, designed >= header::subtitleMinimumWidth);
    paintBrand (g, w, s, hdr, designed >= header::brandTextMinimumWidth);
    // Last, so the body's painting sits over the header and the shading.
    paintBody (g, bodyBounds());
}

void EditorBase::paintOverChildren (juce::Graphics& g)
{
    // With no drag in progress the rectangle is empty and nothing is drawn.
    if (dropHighlight.getWidth() < 1 || dropHighlight.getHeight() < 1)
        return;

    const auto s = scale();
    g.setColour (juce::Colour (processor.accentColour));
    // Pulled in by one scaled pixel, so the 1.5-unit stroke stays inside the target rather than
    // being clipped at its edges.
    g.drawRoundedRectangle (dropHighlight.toFloat().reduced (s), 4.0f * s, 1.5f * s); // reduced() floors the size at 0
}

void EditorBase::resized()
{
    const auto s = scale();
    // Publishes the header band's height in pixels on the editor's properties, refreshed at every
    // resize.
    getProperties().set ("twDarkTop", juce::roundToInt ((float) scaling::headerUnits * s));

    // Only in layout mode, which keeps the optional empty in the generic form so fonts there still
    // size from component heights.
    if (layoutMode)
        lookAndFeel.layoutScale = s;

    const auto placement = layoutMode ? header::placeInLayout (getWidth(), getHeight(), s)
                                      : header::placeGeneric (getWidth(), getHeight(), s);
    presetBar.setBounds (placement.presetBar);
    randomBar.setBounds (placement.randomBar);
    // Repainted here because setBounds repaints only when the bounds actually change, while a new
    // scale alone still changes how the bar draws.
    helpBar.scale = s;
    helpBar.repaint();
    helpBar.setBounds (placement.helpBar);

    // The body is laid out before the dice are placed, both at the same scale.
    layoutBody (bodyBounds());
    sectionDice.place (s);
}

bool EditorBase::isInterestedInFileDrag (const juce::StringArray& files)
{
    // With no handler set, no drag is accepted at all, so hosts show no drop cursor.
    return onFileDropped != nullptr && firstAcceptableAudioFile (files).has_value();
}

void EditorBase::fileDragMove (const juce::StringArray&, int x, int y)
{
    // Without dropTargetAt the whole body is outlined. If dropTargetAt returns an empty rectangle,
    // no outline is drawn.
    setDropHighlight (dropTargetAt != nullptr ? dropTargetAt ({ x, y }) : bodyBounds());
}

void EditorBase::fileDragExit (const juce::StringArray&)
{
    setDropHighlight ({});
}

void EditorBase::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Cleared before the handler runs, so the outline is gone even if the handler opens a dialog
    // or does lengthy work.
    setDropHighlight ({});
    const auto file = firstAcceptableAudioFile (files);
    if (file && onFileDropped != nullptr)
        onFileDropped (*file, { x, y });
}

void EditorBase::setDropHighlight (juce::Rectangle<int> highlight)
{
    // fileDragMove comes at every pointer move, so a repaint only happens when the outline
    // actually changes.
    if (highlight == dropHighlight)
        return;
    dropHighlight = highlight;
    repaint();
}
} // namespace ambient
