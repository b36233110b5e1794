/*
 * Checks tw::SampleBox from the outside through its Actions callbacks: which corner buttons show
 * and where they sit, which dropped file gets loaded, whether a press browses or starts a region
 * drag, that the caption stays clear of the buttons, and that the prompt and drag outline get
 * painted. Each test fills Actions with lambdas that record into a local StringArray, drives the
 * box through its component calls, and then compares what was recorded. Most tests loop over a
 * table of cases and stream each case's label into every failure message.
 */
#include "toolkit/sources/SampleBox.h"

#include "tests/support/MouseEvents.h"
#include "tests/support/Pixels.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace sampleBoxTest
{
using Actions = tw::SampleBox::Actions;

// Searches only the direct children, in child order, and returns the first whose component name
// matches, or nullptr. A button nested one level deeper would not be found.
juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

/** A region from 0.25 to 0.75 whose drags are recorded. */
tw::scope::WaveSource recordedRegion (juce::StringArray& calls)
{
    tw::scope::WaveSource source;
    // The region always reports 0.25 to 0.75, because setRegion only records "set" and ignores the
    // values it is given.
    source.region = [] { return std::make_pair (0.25f, 0.75f); };
    // The lambdas hold the caller's array by reference, so that array must outlive the returned
    // source and any box built from it.
    source.setRegion = [&calls] (float, float) { calls.add ("set"); };
    source.beginRegionDrag = [&calls] (int edge) { calls.add ("begin " + juce::String (edge)); };
    return source;
}

TEST (SampleBox, ShowsAButtonForEachActionItHasFromTheTopRightCorner)
{
    // Every visible button is 18 by 18 at y 2. The rightmost sits at x 179 and ends at 197, 3
    // short of the 200-wide box. A second button sits 20 further left at 159, which is 18 plus a
    // gap of 2. The dice button moves into the corner when there is no clear action. Hidden
    // buttons carry empty bounds that are never compared.
    const struct { const char* label; bool dice, clear; juce::Rectangle<int> diceBounds, emptyBounds; } cases[] = {
        { "both", true, true, { 159, 2, 18, 18 }, { 179, 2, 18, 18 } },
        { "dice alone takes the corner", true, false, { 179, 2, 18, 18 }, {} },
        { "empty alone", false, true, {}, { 179, 2, 18, 18 } },
    };

    for (const auto& c : cases)
    {
        juce::StringArray clicks;
        Actions actions;
        if (c.dice)
            actions.dice = [&] { clicks.add ("dice"); };
        if (c.clear)
            actions.clear = [&] { clicks.add ("clear"); };
        // The box gets an empty WaveSource, a lime colour and the prompt "Drop".
        tw::SampleBox box ({}, std::move (actions), juce::Colours::lime, "Drop");
        box.setSize (200, 48);

        // The button named "empty" is driven by actions.clear. Each tuple pairs a child name with
        // its expected visibility, its bounds and the text its click should record.
        for (const auto& [name, visible, bounds, action] : { std::tuple ("dice", c.dice, c.diceBounds, "dice"),
                                                             std::tuple ("empty", c.clear, c.emptyBounds, "clear") })
        {
            auto* button = dynamic_cast<tw::IconButton*> (childNamed (box, name));
            // Both buttons must exist even when their action is missing, and a missing one aborts
            // the test. The hidden one is only made invisible.
            ASSERT_NE (button, nullptr) << c.label << ": " << name;
            EXPECT_EQ (button->isVisible(), visible) << c.label << ": " << name;
            // A hidden button has its bounds and click left unchecked.
            if (! visible)
                continue;
            EXPECT_EQ (button->getBounds(), bounds) << c.label << ": " << name;
            button->onClick();
            // Compares the most recent click with the action. With nothing recorded, the
            // comparison is against an empty string and fails.
            EXPECT_EQ (clicks.size() > 0 ? clicks[clicks.size() - 1] : juce::String(), action) << c.label;
        }
    }
}

TEST (SampleBox, AcceptsAndLoadsTheFirstFileItsActionsAccept)
{
    // Both audio files hold the text "x", so they exist as files without being real audio. The
    // second has an upper-case extension.
    const auto folder = testsupport::uniqueTemporaryFolder ("sample-box");
    const auto wav = folder.getChildFile ("pad.wav"), other = folder.getChildFile ("choir.WAV");
    wav.replaceWithText ("x");
    other.replaceWithText ("x");
    const auto sub = folder.getChildFile ("sub");
    sub.createDirectory();
    // Refuses the folder, because existsAsFile is false for a directory, and refuses any path that
    // was never created.
    const auto audioFile = [] (const juce::File& f) { return f.existsAsFile() && f.hasFileExtension ("wav"); };

    // In "a folder, then audio", pad.wav is the first accepted path and is the only one loaded
    // even though choir.WAV follows. "gone.wav" is never written, so nothing is accepted. Without
    // accepts, the first path, the folder itself, is loaded. A bare relative name is refused even
    // with no accepts. Without load, nothing is taken even when a file is accepted.
    const struct { const char* label; juce::StringArray paths; bool accepts, load; bool interested; juce::String loaded; } cases[] = {
        { "a folder, then audio", { sub.getFullPathName(), wav.getFullPathName(), other.getFullPathName() }, true, true, true, wav.getFullPathName() },
        { "only what is refused", { sub.getFullPathName(), folder.getChildFile ("gone.wav").getFullPathName() }, true, true, false, {} },
        { "no accepts: every file", { sub.getFullPathName(), wav.getFullPathName() }, false, true, true, sub.getFullPathName() },
        { "a relative path names nothing", { "pad.wav" }, false, true, false, {} },
        { "no load: no drags at all", { wav.getFullPathName() }, true, false, false, {} },
    };

    for (const auto& c : cases)
    {
        juce::StringArray loads;
        Actions actions;
        if (c.accepts)
            actions.accepts = audioFile;
        if (c.load)
            actions.load = [&] (const juce::File& f) { loads.add (f.getFullPathName()); };
        tw::SampleBox box ({}, std::move (actions), juce::Colours::lime, "Drop");

        EXPECT_EQ (box.isInterestedInFileDrag (c.paths), c.interested) << c.label;
        // Hover is expected in every case, including those where the box has no interest in the
        // drag.
        box.fileDragEnter (c.paths, 10, 10);
        EXPECT_TRUE (box.isDragHovering()) << c.label;
        box.filesDropped (c.paths, 10, 10);
        EXPECT_FALSE (box.isDragHovering()) << c.label << ": a drop always clears the outline";
        // Expects either no load at all or exactly one load of the case's path.
        EXPECT_EQ (loads, c.loaded.isEmpty() ? juce::StringArray() : juce::StringArray (c.loaded)) << c.label;
    }

    // Runs once after every case, since only EXPECT checks precede it.
    folder.deleteRecursively();
}

TEST (SampleBox, APressOnAnEmptyBoxBrowsesInsteadOfDragging)
{
    // The box browses only when it reports empty and a browse action exists. Otherwise a press on
    // the start edge calls beginRegionDrag with edge 0 and then setRegion.
    const struct { const char* label; bool empty, browse; const char* calls; } cases[] = {
        { "empty with browse", true, true, "browse" },
        { "loaded", false, true, "begin 0,set" },
        { "empty without browse", true, false, "begin 0,set" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray calls;
        Actions actions;
        actions.isEmpty = [empty = c.empty] { return empty; };
        if (c.browse)
            actions.browse = [&] { calls.add ("browse"); };
        tw::SampleBox box (recordedRegion (calls), std::move (actions), juce::Colours::lime, "Drop");
        // At this width, x 53 falls on the start edge of the 0.25 region.
        box.setSize (206, 48);

        box.mouseDown (testsupport::mouseAt (box, 53.0f)); // on the region's start edge
        EXPECT_EQ (calls.joinIntoString (","), c.calls) << c.label;
        // -1 means no edge is being dragged after a browse. 0 matches the "begin 0" recorded for
        // the start edge.
        EXPECT_EQ (box.draggedEdge(), c.browse && c.empty ? -1 : 0) << c.label;
    }
}

TEST (SampleBox, TheCaptionKeepsClearOfTheButtons)
{
    // 200 wide at unit 1: the caption may use x 6 to 154, leaving 40 for the buttons.
    const auto paintBox = [] (bool captioned)
    {
        Actions actions;
        if (captioned)
            actions.caption = [] { return juce::String::repeatedString ("Wide Choir ", 12); };
        tw::SampleBox box ({}, std::move (actions), juce::Colours::lime, "Drop");
        box.setSize (200, 48);
        return testsupport::paintImage (200, 48, [&] (juce::Graphics& g) { box.paintEntireComponent (g, true); });
    };

    // Both images come from boxes of the same size and colour, so the only difference between them
    // is the caption.
    const auto plain = paintBox (false), captioned = paintBox (true);
    // The rightmost 45 columns, x 155 to 199, must match pixel for pixel, so the caption draws
    // nothing there. Copying the clipped regions gives each comparison a standalone image of just
    // that area.
    EXPECT_TRUE (testsupport::samePixels (plain.getClippedImage ({ 155, 0, 45, 48 }).createCopy(),
                                          captioned.getClippedImage ({ 155, 0, 45, 48 }).createCopy()));
    // A strip running from x 100 to 153 in the top 20 rows must differ, which shows the caption
    // reaches right up to its limit.
    EXPECT_FALSE (testsupport::samePixels (plain.getClippedImage ({ 100, 0, 54, 20 }).createCopy(),
                                           captioned.getClippedImage ({ 100, 0, 54, 20 }).createCopy())) << "it runs up to there";
}

TEST (SampleBox, AnEmptyBoxShowsItsPromptAndADragShowsTheOutline)
{
    bool empty = false;
    Actions actions;
    // The lambda reads the flag by reference, so the same box can be painted loaded and then
    // empty.
    actions.isEmpty = [&] { return empty; };
    // A load action is set so the box takes the drag that follows.
    actions.load = [] (const juce::File&) {};
    tw::SampleBox box ({}, std::move (actions), juce::Colours::lime, "Drop audio here");
    box.setSize (300, 96);
    const auto paint = [&] { return testsupport::paintImage (300, 96, [&] (juce::Graphics& g) { box.paintEntireComponent (g, true); }); };

    const auto loaded = paint();
    empty = true;
    const auto prompt = paint();
    EXPECT_FALSE (testsupport::samePixels (loaded, prompt));
    // No accepts action is set, so any path is enough to start the hover.
    box.fileDragEnter ({ "/x.wav" }, 1, 1);
    const auto hover = paint();
    // The pixel at x 150, y 2 lies near the top edge, where a lime outline should raise green by
    // more than 80 over the plain prompt.
    EXPECT_GT (hover.getPixelAt (150, 2).getGreen(), prompt.getPixelAt (150, 2).getGreen() + 80) << "the outline in the box's colour";
}
} // namespace sampleBoxTest
