/*
 * Checks tw::SourceBar, which builds one control per layout::SourceItem and lays them out in a
 * row. The tests cover how fixed and flexible widths share the bar, which control type each kind
 * makes, badge colours, click and choice reports keyed by item id, setItemText, and file drops
 * named after the item under the pointer. controlFor(id) is how every test reaches a control, and
 * a gap item makes none.
 */
#include "toolkit/sources/SourceBar.h"

#include "toolkit/buttons/ChoiceButtons.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/style/Style.h"

#include <gtest/gtest.h>

namespace sourceBarTest
{
using Item = tw::layout::SourceItem;

// The text falls back to the id when empty. Some tests pass the kind as a bare number where no
// named constant is used.
Item item (const juce::String& id, int kind, float width, const juce::String& text = {}, juce::StringArray choices = {},
           int colourIndex = -1)
{
    Item i;
    i.id = id;
    // Because of this fallback, a control made from an item with no text still shows its id.
    i.text = text.isNotEmpty() ? text : id;
    i.kind = kind;
    i.width = width;
    i.choices = std::move (choices);
    i.colourIndex = colourIndex;
    return i;
}

// Returns the rectangle (-1, -1, -1, -1) for an id with no control, so a missing control shows up
// as a failed comparison rather than a null dereference.
juce::Rectangle<int> boundsOf (const tw::SourceBar& bar, const juce::String& id)
{
    auto* control = bar.controlFor (id);
    return control != nullptr ? control->getBounds() : juce::Rectangle<int> (-1, -1, -1, -1);
}

/** Badge, prev, flexible name, next and a gap, as a layer of the instrument's bar has them. */
std::vector<Item> layerItems()
{
    // A width of 0 makes the name flexible. The gap is fixed at 8 and makes no control.
    return { item ("badge", Item::badgeKind, 22.0f, "T1", {}, -1), item ("prev", 8, 24.0f, "<"),
             item ("name", Item::choiceKind, 0.0f, "Source"), item ("next", 8, 24.0f, ">"), item ("gap", Item::gapKind, 8.0f) };
}

TEST (SourceBar, FixedItemsKeepTheirWidthAndFlexibleOnesShareTheRest)
{
    // Fixed total 4 x 4 + 78 = 94 units, so the name gets 400 - 16 - 94 = 290 at unit 8 + 22 + 4 + 24 + 4.
    const struct { const char* label; std::vector<Item> items; int width, height; std::vector<std::pair<const char*, juce::Rectangle<int>>> expected; } cases[] = {
        { "one flexible", layerItems(), 400, 40,
          { { "badge", { 8, 12, 22, 16 } }, { "prev", { 34, 8, 24, 24 } }, { "name", { 62, 8, 290, 24 } }, { "next", { 356, 8, 24, 24 } } } },
        { "scaled twice", layerItems(), 800, 80,
          { { "badge", { 16, 24, 44, 32 } }, { "name", { 124, 16, 580, 48 } }, { "next", { 712, 16, 48, 48 } } } },
        { "none flexible: the spare stays at the right", { item ("a", 8, 22.0f), item ("b", 8, 24.0f) }, 400, 40,
          { { "a", { 8, 8, 22, 24 } }, { "b", { 34, 8, 24, 24 } } } },
        { "two flexible share equally", { item ("a", 8, 0.0f), item ("b", 8, -5.0f), item ("c", 8, 24.0f) }, 400, 40,
          { { "a", { 8, 8, 176, 24 } }, { "b", { 188, 8, 176, 24 } }, { "c", { 368, 8, 24, 24 } } } },
    };

    for (const auto& c : cases)
    {
        tw::SourceBar bar (c.items);
        // Setting the size is what lays the controls out, so bounds are read only after it.
        bar.setSize (c.width, c.height);
        for (const auto& [id, bounds] : c.expected)
            EXPECT_EQ (boundsOf (bar, id), bounds) << c.label << ": " << id;
    }
}

TEST (SourceBar, EachKindMakesItsControl)
{
    // Twelve items cover every kind. The four icon items differ only in their text.
    tw::SourceBar bar ({ item ("text", 3, 30.0f, "SCAN"), item ("plain", Item::choiceKind, 30.0f, "Source"),
                         item ("list", Item::choiceKind, 30.0f, "Pick", { "One", "Two" }), item ("label", Item::labelKind, 30.0f, "Note"),
                         item ("strip", Item::choiceButtonsKind, 30.0f, "Mode", { "A", "B" }),
                         item ("toggles", Item::toggleButtonsKind, 30.0f, "Flags", { "X", "Y" }),
                         item ("badge", Item::badgeKind, 22.0f, "T2", {}, 3), item ("gap", Item::gapKind, 8.0f),
                         item ("dice", Item::iconKind, 24.0f, "dice"), item ("close", Item::iconKind, 24.0f, "close"),
                         item ("folder", Item::iconKind, 24.0f, "folder"), item ("other", Item::iconKind, 24.0f, "add") });

    // Kind 3 makes a TextButton.
    EXPECT_NE (dynamic_cast<juce::TextButton*> (bar.controlFor ("text")), nullptr);
    // A choice item without choices becomes a TextButton rather than an empty ComboBox.
    EXPECT_NE (dynamic_cast<juce::TextButton*> (bar.controlFor ("plain")), nullptr) << "a list without choices is a button";
    auto* list = dynamic_cast<juce::ComboBox*> (bar.controlFor ("list"));
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getNumItems(), 2);
    // Choice IDs start at 1, so the first choice has ID 1. With nothing selected, the box shows
    // the item's text.
    EXPECT_EQ (list->getItemId (0), 1);
    EXPECT_EQ (list->getTextWhenNothingSelected(), "Pick");
    // The list is flagged with the twBoxed property.
    EXPECT_TRUE ((bool) list->getProperties()["twBoxed"]);
    EXPECT_NE (dynamic_cast<juce::Label*> (bar.controlFor ("label")), nullptr);
    EXPECT_NE (dynamic_cast<tw::ChoiceButtons*> (bar.controlFor ("strip")), nullptr);
    EXPECT_EQ (bar.controlFor ("gap"), nullptr);
    // 12 items minus the gap gives 11 child components.
    EXPECT_EQ (bar.getNumChildComponents(), 11);

    // The icon comes from the item text: dice, close and folder map to their own icons, and any
    // other text, here "add", gets the plus icon.
    const std::pair<const char*, int> icons[] = { { "dice", tw::IconButton::dice }, { "close", tw::IconButton::close },
                                                  { "folder", tw::IconButton::folder }, { "other", tw::IconButton::plus } };
    for (const auto& [id, kind] : icons)
    {
        auto* icon = dynamic_cast<tw::IconButton*> (bar.controlFor (id));
        ASSERT_NE (icon, nullptr) << id;
        EXPECT_EQ (icon->kind, kind) << id;
    }

    EXPECT_EQ (bar.controlFor ("toggles")->getName(), "toggles") << "every control is named by its item";
    // Known icons carry fixed help names and texts. An unknown icon and a text button use the item
    // text as their help name.
    EXPECT_EQ (bar.controlFor ("dice")->getProperties()["twHelpName"].toString(), "Random source");
    EXPECT_EQ (bar.controlFor ("close")->getProperties()["twHelpText"].toString(), "Empty this slot: no sample, silence");
    EXPECT_EQ (bar.controlFor ("other")->getProperties()["twHelpName"].toString(), "add");
    EXPECT_EQ (bar.controlFor ("text")->getProperties()["twHelpName"].toString(), "SCAN");
    bool clicks = true, childClicks = true;
    // The flags start true so the test fails unless the badge clears both.
    bar.controlFor ("badge")->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks) << "labels take no clicks";
}

TEST (SourceBar, BadgesWearTheirAccentWithReadableText)
{
    tw::SourceBar bar ({ item ("none", Item::badgeKind, 22.0f, "T1", {}, -1), item ("amber", Item::badgeKind, 22.0f, "TX", {}, 3) });
    // A colourIndex of -1 falls back to accent 0. Index 3 gets the fixed colour given here. Both
    // expect the same dark text.
    const struct { const char* id; juce::Colour background; } cases[] = { { "none", tw::accent (0) }, { "amber", juce::Colour (0xffeaa964) } };
    for (const auto& c : cases)
    {
        auto* badge = dynamic_cast<juce::Label*> (bar.controlFor (c.id));
        ASSERT_NE (badge, nullptr);
        EXPECT_EQ (badge->findColour (juce::Label::backgroundColourId), c.background) << c.id;
        EXPECT_EQ (badge->findColour (juce::Label::textColourId), juce::Colour (0xff111215)) << c.id << ": light accents get dark text";
        EXPECT_EQ (badge->getJustificationType(), juce::Justification::centred);
    }
}

TEST (SourceBar, ControlsReportThroughTheCallbacksByItemID)
{
    tw::SourceBar bar ({ item ("t1-prev", 8, 24.0f, "<"), item ("list", Item::choiceKind, 60.0f, "Pick", { "One", "Two" }),
                         item ("strip", Item::choiceButtonsKind, 60.0f, "Mode", { "A", "B", "C" }), item ("dice", Item::iconKind, 24.0f, "dice") });
    juce::StringArray reports;
    bar.onClick = [&] (const juce::String& id) { reports.add ("click " + id); };
    // onChoice reports a zero-based index. For a ComboBox this is the selected ID minus one, so ID
    // 1 gives 0.
    bar.onChoice = [&] (const juce::String& id, int index) { reports.add ("choice " + id + " " + juce::String (index)); };

    dynamic_cast<juce::Button*> (bar.controlFor ("t1-prev"))->onClick();
    dynamic_cast<juce::Button*> (bar.controlFor ("dice"))->onClick();
    // A synchronous notification makes the choice callback run before the check.
    dynamic_cast<juce::ComboBox*> (bar.controlFor ("list"))->setSelectedId (1, juce::sendNotificationSync);
    auto* strip = dynamic_cast<tw::ChoiceButtons*> (bar.controlFor ("strip"));
    // Clicking the strip's third child reports index 2.
    dynamic_cast<juce::Button*> (strip->getChildComponent (2))->onClick();

    // Buttons and icons both report through onClick with their item id. Reports arrive in the
    // order the controls were driven.
    EXPECT_EQ (reports, juce::StringArray ({ "click t1-prev", "click dice", "choice list 0", "choice strip 2" }));
}

TEST (SourceBar, ItemTextsChangeByIDAndUnknownIDsChangeNothing)
{
    // Kind 1 with width 0 makes a flexible button, whose text setItemText replaces.
    tw::SourceBar bar ({ item ("name", 1, 0.0f, "Source"), item ("label", Item::labelKind, 40.0f, "Note"),
                         item ("list", Item::choiceKind, 40.0f, "Pick", { "One", "Two" }) });
    bar.setItemText ("name", "Glass Choir");
    bar.setItemText ("label", "! Missing file");
    // For a list, the text selects the matching choice, so the box then shows "Two".
    bar.setItemText ("list", "Two");
    // An id with no item is ignored and leaves every control unchanged.
    bar.setItemText ("nobody", "Lost");

    EXPECT_EQ (dynamic_cast<juce::Button*> (bar.controlFor ("name"))->getButtonText(), "Glass Choir");
    EXPECT_EQ (dynamic_cast<juce::Label*> (bar.controlFor ("label"))->getText(), "! Missing file");
    EXPECT_EQ (dynamic_cast<juce::ComboBox*> (bar.controlFor ("list"))->getText(), "Two");
}

TEST (SourceBar, ADropNamesTheItemUnderItEvenABadgeThatTakesNoClicks)
{
    // This is the same 400 by 40 layout traced in the first test.
    tw::SourceBar bar (layerItems());
    bar.setSize (400, 40);
    juce::StringArray drops;
    bar.onFilesDropped = [&] (const juce::StringArray& files, const juce::String& id) { drops.add (files[0] + " on '" + id + "'"); };

    // The badge spans x 8..29 and y 12..27, the prev button x 34..57.
    const struct { int x, y; const char* id; } cases[] = {
        { 8, 12, "badge" }, { 29, 27, "badge" }, { 30, 20, "" }, { 31, 20, "" }, { 34, 20, "prev" }, { 20, 28, "" },
        { 200, 20, "name" }, { 396, 20, "" },
    };
    juce::StringArray expected;
    for (const auto& c : cases)
    {
        bar.fileDragEnter ({ "/a.wav" }, c.x, c.y);
        // Every drag hovers, even one that lands between controls, and every drop clears the
        // hover.
        EXPECT_TRUE (bar.isDragHovering());
        bar.filesDropped ({ "/a.wav" }, c.x, c.y);
        EXPECT_FALSE (bar.isDragHovering());
        // The expected list is built in step with the drops, so its order matches the cases.
        expected.add (juce::String ("/a.wav on '") + c.id + "'");
    }
    EXPECT_EQ (drops, expected);
}

TEST (SourceBar, IsInterestedInFilesAsItsCallbacksSay)
{
    tw::SourceBar bar (layerItems());
    // Without onFilesDropped the bar takes no files.
    EXPECT_FALSE (bar.isInterestedInFileDrag ({ "/a.wav" })) << "nothing takes a drop";
    bar.onFilesDropped = [] (const juce::StringArray&, const juce::String&) {};
    // With a drop callback but no acceptsFiles, any file list is taken.
    EXPECT_TRUE (bar.isInterestedInFileDrag ({ "/a.wav" }));
    bar.acceptsFiles = [] (const juce::StringArray& files) { return files[0].endsWith (".wav"); };
    EXPECT_TRUE (bar.isInterestedInFileDrag ({ "/a.wav" }));
    // Once acceptsFiles is set, its answer alone decides.
    EXPECT_FALSE (bar.isInterestedInFileDrag ({ "/a.txt" }));
}
} // namespace sourceBarTest
