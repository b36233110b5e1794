/*
 * Checks the editor base through a test editor and processor: file drops and the drag outline, how
 * a layout result sets the design size, resize limits and scale, the scaling and header-placement
 * helpers at edge sizes, section dice, and what the header paints and holds. Every test sizes the
 * editor first, through adoptDesignSize or initialiseLayout, because bounds, scale and bar
 * placement are read back afterwards. Pixel checks paint the editor into a software image and read
 * colour or brightness at chosen points.
 */
#include "editors/framework/base/AudioFileDrops.h"
#include "editors/framework/base/EditorBase.h"
#include "editors/framework/base/HeaderPlacement.h"
#include "toolkit/layout/Binding.h"
#include "toolkit/style/Style.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestEditor.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using testsupport::TestEditor;
using testsupport::TestProcessor;

/** A folder holding a text file, an upper-case WAV, and a sub-folder named like an audio file. */
struct DropFiles
{
    // Gives text and wav real contents and makes folderNamedWav a directory; missing is never
    // created, so it stands for a path with nothing behind it.
    DropFiles()
    {
        text.replaceWithText ("not audio");
        // The drop tests expect this file to be accepted though it holds only four bytes, so
        // acceptance cannot need a complete WAV.
        wav.replaceWithText ("RIFF");
        folderNamedWav.createDirectory();
    }
    // Removes the folder and everything in it when each test ends.
    ~DropFiles() { folder.deleteRecursively(); }

    // Declared before the other files because they are built from it with getChildFile, and
    // members initialise in declaration order.
    juce::File folder = testsupport::uniqueTemporaryFolder ("selvint-drops");
    juce::File text = folder.getChildFile ("notes.txt");
    juce::File wav = folder.getChildFile ("PAD.WAV");
    // A directory with an audio extension, so that the name alone is shown not to be enough.
    juce::File folderNamedWav = folder.getChildFile ("folder.wav");
    juce::File missing = folder.getChildFile ("missing.wav");
};

/** An 800 x 500 editor and files to drag onto it. */
struct EditorDrops : ::testing::Test
{
    // Gives the editor an 800 x 500 design size before each test, so bodyBounds and the drop
    // outline have a real area.
    void SetUp() override { editor.adoptDesignSize (800, 500, ambient::scaling::Rounding::nearest); }

    DropFiles files;
    // Declared before editor, which is built from it; members are destroyed in reverse order, so
    // the editor goes before the processor.
    TestProcessor processor;
    TestEditor editor { processor };
};

TEST_F (EditorDrops, FileDragsAcceptOnlyExistingAudioFilesAndHandTheFirstToTheHook)
{
    const juce::StringArray wavOnly { files.wav.getFullPathName() };
    // With onFileDropped still unset, even a valid WAV is refused.
    EXPECT_FALSE (editor.isInterestedInFileDrag (wavOnly)) << "no hook: no drag is wanted";

    std::optional<juce::File> dropped;
    juce::Point<int> where;
    // Records the file and drop point, so the loop can tell which cases reached the hook.
    editor.onFileDropped = [&] (const juce::File& file, juce::Point<int> point) { dropped = file; where = point; };

    // Only absolute paths to existing regular files with an audio extension count. The one
    // accepted list puts a text file before the WAV, showing that a non-audio entry does not spoil
    // the list and that the extension check ignores case.
    const struct
    {
        const char* label;
        juce::StringArray paths;
        bool interesting;
    } cases[] = {
        { "a folder named like audio", { files.folderNamedWav.getFullPathName() }, false },
        { "a missing file", { files.missing.getFullPathName() }, false },
        { "a text file", { files.text.getFullPathName() }, false },
        { "a relative path", { "PAD.WAV" }, false },
        { "a home-relative path", { "~/PAD.WAV" }, false },
        { "nothing", {}, false },
        { "text then upper-case WAV", { files.text.getFullPathName(), files.wav.getFullPathName() }, true },
    };
    for (const auto& c : cases)
    {
        // Cleared each time, so has_value reflects only this case's drop.
        dropped.reset();
        EXPECT_EQ (editor.isInterestedInFileDrag (c.paths), c.interesting) << c.label;
        // Dropped even when the drag was refused, to show that filesDropped checks the list
        // itself.
        editor.filesDropped (c.paths, 120, 240);
        EXPECT_EQ (dropped.has_value(), c.interesting) << c.label;
        // No highlight may remain after a drop, accepted or not.
        EXPECT_TRUE (editor.dropHighlight.isEmpty()) << c.label;
    }
    // The last case is the accepted one, so these check what it delivered: the WAV, not the text
    // file listed before it, and the point passed to filesDropped unchanged.
    ASSERT_TRUE (dropped.has_value());
    EXPECT_EQ (*dropped, files.wav);
    EXPECT_EQ (where, juce::Point<int> (120, 240));
}

TEST_F (EditorDrops, DragOutlineIsTheBodyOrTheHooksTargetInTheAccentColour)
{
    const juce::StringArray paths { files.wav.getFullPathName() };

    // The accent (336699) is blue; the backdrop and the header are warm or grey.
    const auto accentAt = [&] (juce::Point<int> p)
    {
        // Paints the whole editor afresh on each probe, so each call sees the current highlight.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        const auto pixel = image.getPixelAt (p.x, p.y);
        // Blue exceeding red by more than 50 counts as the accent, a margin the backdrop and
        // header do not reach.
        return (int) pixel.getBlue() - (int) pixel.getRed() > 50;
    };

    const auto body = editor.bodyBounds();
    // At scale 1 the outline's top edge is one pixel inside the body's top; this probes its
    // middle.
    const juce::Point<int> outlineTop { body.getCentreX(), body.getY() + 1 }; // one unit in, at scale 1
    EXPECT_FALSE (accentAt (outlineTop));

    // Without a dropTargetAt hook, a drag anywhere highlights the whole body.
    editor.fileDragMove (paths, 10, 100);
    EXPECT_EQ (editor.dropHighlight, body);
    EXPECT_TRUE (accentAt (outlineTop));

    // Once the hook is set, its rectangle replaces the body: a 200 x 100 box at the pointer, so
    // (300, 200) gives (300, 200, 200, 100), and (400, 201) lies on its top edge.
    editor.dropTargetAt = [] (juce::Point<int> p) { return juce::Rectangle<int> (p.x, p.y, 200, 100); };
    editor.fileDragMove (paths, 300, 200);
    EXPECT_EQ (editor.dropHighlight, juce::Rectangle<int> (300, 200, 200, 100));
    EXPECT_TRUE (accentAt ({ 400, 201 }));
    EXPECT_FALSE (accentAt (outlineTop));

    // Leaving clears the highlight, and the next paint shows no outline.
    editor.fileDragExit (paths);
    EXPECT_TRUE (editor.dropHighlight.isEmpty());
    EXPECT_FALSE (accentAt ({ 400, 201 }));
}

TEST (EditorBase, LayoutResultSetsDesignSizeLimitsAndAspectAndEverythingScales)
{
    TestProcessor processor;
    TestEditor editor (processor);
    tw::layout::Result layout;
    // Only width and height are set; 1100 x 700 becomes the design size.
    layout.width = 1100;
    layout.height = 700;
    editor.initialiseLayout (layout);

    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
    EXPECT_TRUE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    // Limits are 60 % and 250 % of the design size: 0.6 x 1100 = 660, 0.6 x 700 = 420, 2.5 x 1100
    // = 2750, 2.5 x 700 = 1750.
    EXPECT_EQ (constrainer->getMinimumWidth(), 660);
    EXPECT_EQ (constrainer->getMinimumHeight(), 420);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2750);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1750);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1100.0 / 700.0);
    // twDarkTop holds the header height in pixels: 36 at scale 1.
    EXPECT_EQ ((int) editor.getProperties()["twDarkTop"], 36);

    // Twice the design size gives scale 2, and the body, header, help bar and look-and-feel scale
    // all follow it.
    editor.setSize (2200, 1400);
    EXPECT_FLOAT_EQ (editor.scale(), 2.0f);
    // The body starts below the 72-pixel header and stops above the 52-pixel help bar: 1400 - 72 -
    // 52 = 1276 tall.
    EXPECT_EQ (editor.body, juce::Rectangle<int> (0, 72, 2200, 1400 - 72 - 52));
    EXPECT_EQ ((int) editor.getProperties()["twDarkTop"], 72);
    // The help bar fills the bottom 52 pixels: 1400 - 52 = 1348.
    EXPECT_EQ (editor.helpBar.getBounds(), juce::Rectangle<int> (0, 1348, 2200, 52));
    EXPECT_FLOAT_EQ (editor.helpBar.scale, 2.0f);
    ASSERT_TRUE (editor.lookAndFeel.layoutScale.has_value());
    EXPECT_FLOAT_EQ (*editor.lookAndFeel.layoutScale, 2.0f);
}

TEST (EditorBase, ScaleAndBodyStayDefinedForDegenerateSizes)
{
    // A zero height gives scale 1.
    EXPECT_FLOAT_EQ (ambient::scaling::scaleFor (640, 0), 1.0f);
    // Heights too small for the 36-unit header and 26-unit help bar give a body of zero height at
    // y 36, never a negative one: 50 - 36 - 26 = -12.
    EXPECT_EQ (ambient::scaling::bodyBounds (300, 50, 1.0f), juce::Rectangle<int> (0, 36, 300, 0));
    EXPECT_EQ (ambient::scaling::bodyBounds (300, 20, 1.0f), juce::Rectangle<int> (0, 36, 300, 0));
    // A zero height gives aspect ratio 0.
    EXPECT_DOUBLE_EQ (ambient::scaling::aspectRatio (900, 0), 0.0);

    // The same 900 x 346 design under both roundings; the minimum height is 60 % of 346.
    const auto generic = ambient::scaling::resizeLimits (900, 346, ambient::scaling::Rounding::towardZero);
    EXPECT_EQ (generic.minHeight, 207); // 207.6 cut, where rounding gives 208
    EXPECT_EQ (ambient::scaling::resizeLimits (900, 346, ambient::scaling::Rounding::nearest).minHeight, 208);
}

// A section whose dice randomises what is bound to its cells, and only that, as one undoable step.
TEST (EditorBase, LaidOutSectionsGetDiceThatRandomiseTheirOwnParameters)
{
    TestProcessor processor;
    TestEditor editor (processor);
    juce::Slider frequency, count;
    // Binds each slider to a parameter id, so the sections' cell lists can name them.
    tw::layout::bind (frequency, "freq", {});
    tw::layout::bind (count, "count", {});
    editor.addAndMakeVisible (frequency);
    editor.addAndMakeVisible (count);

    tw::layout::Result layout;
    layout.width = 800;
    layout.height = 500;
    // The filter section lists freq and names its dice cell; voice lists count and names no dice
    // cell, so it must get no button.
    layout.sections.push_back ({ "filter", "Filter", 10, 40, 200, 120, 120, { "freq" }, "filter$dice" });
    layout.sections.push_back ({ "voice", "Voice", 220, 40, 200, 120, 120, { "count" }, "" });
    // The dice cell's rectangle in design units, which the button takes at scale 1 and doubles at
    // scale 2.
    layout.cells.push_back ({ "filter$dice", 180, 43, 18, 18, 3, 3, -1 });
    editor.initialiseLayout (layout);

    const auto& buttons = editor.sectionDice.getButtons();
    ASSERT_EQ (buttons.size(), 1u) << "a section without a dice cell gets none";
    auto& dice = *buttons.front().second;
    EXPECT_EQ (dice.getParentComponent(), &editor);
    EXPECT_EQ (dice.getBounds(), juce::Rectangle<int> (180, 43, 18, 18));
    editor.setSize (1600, 1000);
    // 1600 x 1000 is twice the 800 x 500 design, so every coordinate doubles: 180 to 360, 18 to
    // 36.
    EXPECT_EQ (dice.getBounds(), juce::Rectangle<int> (360, 86, 36, 36));

    const auto countBefore = processor.getParameter ("count")->getValue();
    const auto frequencyBefore = processor.getParameter ("freq")->getValue();
    // The click changes freq only, since count belongs to the other section, and adds the before
    // and after states as two history entries, so one undo restores freq.
    dice.onClick();
    EXPECT_NE (processor.getParameter ("freq")->getValue(), frequencyBefore);
    EXPECT_EQ (processor.getParameter ("count")->getValue(), countBefore);
    EXPECT_EQ (processor.history.size(), 2u) << "the sound before and after";
    processor.undo();
    EXPECT_EQ (processor.getParameter ("freq")->getValue(), frequencyBefore);
}

// The caption measures 93.4 units and the subtitle 93.4; the brand with its margin 177.9.
TEST (EditorBase, LaidOutHeaderPlacesTheBarsByTheDesignWidth)
{
    // Each case gives a design width and scale and the expected preset and random bar rectangles.
    const struct
    {
        const char* label;
        int designWidth;
        float scale;
        juce::Rectangle<int> preset, random;
    } cases[] = {
        // Wide: the subtitle counts, and the 244-unit preset bar sits in the middle.
        { "1216 wide", 1216, 1.0f, { 486, 7, 244, 22 }, { 882, 7, 156, 22 } },
        { "1216 wide at 2x", 1216, 2.0f, { 972, 14, 488, 44 }, { 1764, 14, 312, 44 } },
        // Below 900 the subtitle is not counted; the preset bar keeps 8 units off the random bar.
        { "850 wide", 850, 1.0f, { 264, 7, 244, 22 }, { 516, 7, 156, 22 } },
        // Below 680 only the mark's 56.2 units are kept for the brand, so the bars move right.
        { "600 wide", 600, 1.0f, { 136, 7, 244, 22 }, { 388, 7, 156, 22 } },
    };
    for (const auto& c : cases)
    {
        // Each case builds and lays out its own editor at its design width before resizing by the
        // scale.
        TestProcessor processor;
        TestEditor editor (processor);
        tw::layout::Result layout;
        layout.width = c.designWidth;
        layout.height = 700;
        editor.initialiseLayout (layout);
        // The window is the design size times the scale, so the 2x case expects every coordinate
        // doubled: 486 to 972, 244 to 488.
        editor.setSize (juce::roundToInt (c.designWidth * c.scale), juce::roundToInt (700 * c.scale));

        EXPECT_EQ (editor.presetBar.getBounds(), c.preset) << c.label;
        EXPECT_EQ (editor.randomBar.getBounds(), c.random) << c.label;
    }
}

TEST (EditorBase, GenericHeaderSharesTheWidthBetweenCaptionBarsAndBrand)
{
    TestProcessor processor;
    TestEditor editor (processor);
    editor.adoptDesignSize (900, 346, ambient::scaling::Rounding::towardZero);
    EXPECT_EQ (editor.randomBar.getBounds(), juce::Rectangle<int> (508, 7, 230, 22));
    EXPECT_EQ (editor.presetBar.getBounds(), juce::Rectangle<int> (152, 7, 300, 22));
    // At scale 1 the body sits between the 36-unit header and the 26-unit help bar: 346 - 36 - 26
    // = 284 tall.
    EXPECT_EQ (editor.body, juce::Rectangle<int> (0, 36, 900, 346 - 36 - 26));

    // Caption room (108) and random bar take the whole free span: no room for the preset bar.
    const auto narrow = ambient::header::placeGeneric (300, 346, 1.0f);
    // At 300 wide the bars start after the 108-unit caption room, the random bar keeps the
    // remaining 30 units, and the preset bar gets zero width.
    EXPECT_EQ (narrow.randomBar, juce::Rectangle<int> (108, 7, 30, 22));
    EXPECT_EQ (narrow.presetBar.getWidth(), 0);
}

TEST (EditorBase, SubtitleIsPaintedOnlyOnDesignsAtLeast900Wide)
{
    // Paints a 500-high editor at the given design width and returns the brightest pixel in the
    // subtitle's band.
    const auto brightestInSubtitleArea = [] (int designWidth)
    {
        TestProcessor processor;
        TestEditor editor (processor);
        editor.adoptDesignSize (designWidth, 500, ambient::scaling::Rounding::nearest);
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor.paint (g);
        float brightest = 0.0f;
        // Rows 12 to 23 and columns 125 to 209 at scale 1.
        for (int y = 12; y < 24; ++y)
            for (int x = 125; x < 210; ++x)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
        return brightest;
    };
    // At 1216 wide the band must be brighter by more than 0.2 than at 850, where no subtitle is
    // painted.
    EXPECT_GT (brightestInSubtitleArea (1216), brightestInSubtitleArea (850) + 0.2f);
}

TEST (EditorBase, NoSplashScreenAndTheBarsLieOnDark)
{
    TestProcessor processor;
    TestEditor editor (processor);
    editor.adoptDesignSize (900, 346, ambient::scaling::Rounding::towardZero);
    // No child of the editor may be JUCE's splash screen.
    for (auto* child : editor.getChildren())
        EXPECT_EQ (dynamic_cast<juce::JUCESplashScreen*> (child), nullptr);
    // The help bar is a child of the editor and starts from the processor's description as its
    // default text.
    EXPECT_TRUE (editor.getIndexOfChildComponent (&editor.helpBar) >= 0);
    EXPECT_EQ (editor.helpBar.defaultText, processor.description);
    EXPECT_EQ (&editor.presetBar.getLookAndFeel(), &editor.lookAndFeel);
    // Both bars count as lying on the dark header, and the preset bar uses the editor's own look
    // and feel.
    EXPECT_TRUE (tw::isOnDark (&editor.presetBar));
    EXPECT_TRUE (tw::isOnDark (&editor.randomBar));
}
} // namespace
