/*
 * Tests the layout solver through its builders and entry points. section, row and column build a
 * Node tree; measure fills in natural sizes; place lays a measured tree into a rectangle;
 * placeGroup lays out one group of items; and solve turns a whole Description into a Result. A
 * Description holds the title, bands, source row and workspace. A Result holds cells, sections,
 * panes, captions, warnings and a total size. Expectations are mostly exact rectangles looked up
 * through rectOf, and a table of worked examples traces how spare space is shared and rounded.
 * Further tests cover the size tables, the warnings and their order, degenerate input that must
 * still give finite numbers, and solving twice.
 */
#include "toolkit/layout/Builders.h"
#include "toolkit/layout/Editor.h"
#include "toolkit/layout/Solver.h"
#include "toolkit/layout/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace tw::layout;

// A plain rectangle, so that expected positions can be written as literals and compared in one
// assertion.
struct Rect
{
    float x, y, w, h;
};

// Exact float comparison. The expected values are all whole numbers, which a float holds exactly.
bool operator== (const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Lets gtest print a Rect when an assertion fails.
std::ostream& operator<< (std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// Returns the first cell with the given name, or nullptr when there is none.
const Cell* findCell (const Result& result, const juce::String& name)
{
    for (const auto& cell : result.cells)
        if (cell.name == name)
            return &cell;
    return nullptr;
}

// A key names a cell, or with a prefix a section box ("section:id"), a pane box
// ("pane:id") or a caption ("caption:text").
std::optional<Rect> rectOf (const Result& result, const juce::String& key)
{
    // Without a colon, what holds the whole key and name is empty, so no prefix matches and the
    // whole key is looked up as a cell name. A prefixed key whose box is not found also falls
    // through to that cell lookup.
    const auto what = key.upToFirstOccurrenceOf (":", false, false);
    const auto name = key.fromFirstOccurrenceOf (":", false, false);

    if (what == "section")
        for (const auto& box : result.sections)
            if (box.id == name)
                return Rect { box.x, box.y, box.w, box.h };

    if (what == "pane")
        for (const auto& box : result.panes)
            if (box.id == name)
                return Rect { box.x, box.y, box.w, box.h };

    if (what == "caption")
        for (const auto& caption : result.captions)
            if (caption.text == name)
                return Rect { caption.x, caption.y, caption.w, caption.h };

    if (auto* cell = findCell (result, key))
        return Rect { cell->x, cell->y, cell->w, cell->h };

    return std::nullopt;
}

// An item that has only its id. Every other field keeps its default.
Item knob (const juce::String& id)
{
    return { id };
}

// Ids are the prefix followed by 0 up to count - 1. For example, knobs ("b", 3) gives b0, b1 and
// b2.
std::vector<Item> knobs (const juce::String& prefix, int count)
{
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
        items.push_back (knob (prefix + juce::String (i)));
    return items;
}

// Measures a copy, so the caller's node stays unmeasured.
Node measured (Node node)
{
    measure (node);
    return node;
}

// Measures a copy of the tree, then places it in the given rectangle of a fresh Result.
Result placed (const Node& node, float x, float y, float w, float h)
{
    Result result;
    place (result, measured (node), x, y, w, h);
    return result;
}

Description oneBand (Node band)
{
    Description description;
    description.bands = { std::move (band) };
    return description;
}

// A source-row item built from its id, kind, width and natural width. The other fields are left
// empty, and the last is set to -1.
SourceItem sourceItem (const juce::String& id, int kind, float width, int naturalWidth)
{
    return { id, {}, kind, width, naturalWidth, {}, -1 };
}

// A section of 136 (one large knob) and one of 408 (six small knobs) in a row:
// the first takes a quarter of the spare width.
Node quarterAndThreeQuarters (bool secondFlexible)
{
    // The 136 is 112 + 24, and the 408 is 6 x 64 + 24. These use the width units for sizes 0 and 2
    // that BuildersAndUnitTables checks.
    auto a = section ("a", "A", { { 0, { knob ("a0") }, 0 } });
    auto b = section ("b", "B", { { 2, knobs ("b", 6), 2 } });
    b.flexible = secondFlexible;
    return row ({ a, b });
}

// Builds one single-knob group for each count, named id0, id1 and so on. For example, size 2 with
// one group measures 36 + 76 = 112 high, and size 1 with two groups measures 36 + 90 + 90.
Node sizedSection (const juce::String& id, int size, int groups)
{
    std::vector<Group> list;
    for (int i = 0; i < groups; ++i)
        list.push_back ({ size, { knob (id + juce::String (i)) }, 2 });
    return section (id, id, list);
}

struct WorkedExample
{
    const char* name;
    std::function<Result()> solveIt;
    // Worked numbers. In the row cases the natural width is 136 + 8 + 408 = 552. A width of 570
    // leaves 18 spare, and a's quarter of it is 4.5, which rounds to 4. With 534 the spare is -18
    // and a's share is -4.5, also rounded to -4. In the column case, three sections of 112 with
    // two gaps of 8 take 352 of 362. The 10 spare gives 3.33, rounded to 3 twice, and the last
    // section takes the 4 left.
    int width, height;                                    // 0: not a whole-editor case
    // Pairs of an rectOf key and the exact rectangle expected for it.
    std::vector<std::pair<const char*, Rect>> expected;
};

const std::vector<WorkedExample>& workedExamples()
{
    // Built once on first use. Each case's Result is produced afresh each time the test calls
    // solveIt.
    static const std::vector<WorkedExample> examples {
        { "single fx section: 344 x 112, height 198 rounds to 200, the band takes the slack",
          [] { return solve (oneBand (section ("fx", "FX", { { 2, knobs ("fx", 5), 2 } }))); },
          368, 200,
          { { "section:fx", { 12, 48, 344, 114 } },
            { "fx0", { 24, 73, 64, 76 } },     // slack 2 over one group: moved down by 1
            { "fx4", { 280, 73, 64, 76 } },
            { "fx$dice", { 326, 51, 18, 18 } } } },

        { "title of capitals, a space and a digit, at 0.66 and 0.3 per character",
          [] { Description d; d.title = "ABCDEFGHIJ 0123456789"; return solve (d); },
          416, 88, {} },
        { "a title in lower case is estimated as its capitals",
          [] { Description d; d.title = "abcdefghij 0123456789"; return solve (d); },
          416, 88, {} },
        { "dots and commas count 0.3 each",
          [] { Description d; d.title = ",.,.,.,.,.,.,.,.,.,."; return solve (d); },
          312, 88, {} },
        { "other characters count 0.54 each, wide header parts add 78 and 150",
          [] { Description d; d.title = "~~~~~~~~~~"; d.wideLeft = d.wideRight = true; return solve (d); },
          528, 88, {} },

        { "inflexible row shares in proportion, ties to even, the last takes the rest",
          [] { return placed (quarterAndThreeQuarters (false), 0, 0, 570, 200); },
          0, 0,
          { { "section:a", { 0, 0, 140, 200 } },      // 18 / 4 = 4.5 rounds to 4
            { "section:b", { 148, 0, 422, 200 } } } },
        { "a flexible child takes all the spare width",
          [] { return placed (quarterAndThreeQuarters (true), 0, 0, 570, 200); },
          0, 0,
          { { "section:a", { 0, 0, 136, 200 } },
            { "section:b", { 144, 0, 426, 200 } } } },
        { "a negative spare shrinks the children",
          [] { return placed (quarterAndThreeQuarters (false), 0, 0, 534, 200); },
          0, 0,
          { { "section:a", { 0, 0, 132, 200 } },      // -18 / 4 = -4.5 rounds to -4
            { "section:b", { 140, 0, 394, 200 } } } },

        { "a column of three with 10 spare gives 3, 3 and 4",
          [] { return placed (column ({ sizedSection ("p", 2, 1), sizedSection ("q", 2, 1), sizedSection ("r", 2, 1) }),
                              0, 0, 88, 362); },
          0, 0,
          { { "section:p", { 0, 0, 88, 115 } },
            { "section:q", { 0, 123, 88, 115 } },
            { "section:r", { 0, 246, 88, 116 } } } },

        { "a section 60 taller centres each group in its share",
          [] { return placed (sizedSection ("tall", 2, 2), 0, 0, 88, 248); },
          0, 0,
          { { "tall0", { 12, 39, 64, 76 } },          // 24 + 30 / 2
            { "tall1", { 12, 145, 64, 76 } } } },     // 24 + 76 + 30 + 15

        { "a source row measures its flexible items at their natural width",
          [] {
              // Thirteen fixed items, 24 wide, alternating between kinds 8 and 7. The kind 7
              // items, like fixed1, are badges: 24 by 16 and centred 4 lower in the 24-high row.
              Description d;
              for (int i = 0; i < 13; ++i)
                  d.sourceItems.push_back (sourceItem ("fixed" + juce::String (i), i % 2 == 0 ? 8 : 7, 24.0f, 60));
              // Three flexible items with width 0 and natural width 170. They are measured at 170
              // but placed at an equal share of what the fixed parts leave, 172 each.
              for (int i = 0; i < 3; ++i)
                  d.sourceItems.push_back (sourceItem ("flex" + juce::String (i), 1, 0.0f, 170));
              return solve (d);    // 16 + 60 + 13 x 24 + 3 x 170 = 898
          },
          928, 136,
          { { "$source", { 12, 48, 904, 40 } },
            { "fixed0", { 20, 56, 24, 24 } },
            { "fixed1", { 48, 60, 24, 16 } },                       // badge
            { "flex0", { 384, 56, 172, 24 } },                      // (928 - 40 - 372) / 3
            { "flex2", { 736, 56, 172, 24 } } } },

        { "a workspace item with count 2 and height 96 has two 46-high sub-cells",
          [] {
              // 202 + 86 + 104 is a multiple of 8, so the workspace keeps its 96.
              Description d = oneBand (section ("s", "S", { { 1, knobs ("m", 4), 1 }, { 2, { knob ("n") }, 2 } }));
              // A workspace 96 high above the section. Its placed items show that split's last
              // field of 2 gives two stacked sub-cells, the true flag makes square as wide as the
              // workspace is high, and fixed keeps its width of 50.
              d.workHeight = 96;
              d.workItems = { { 0, "split", 0.0f, false, 2 }, { 0, "square", 0.0f, true, 0 }, { 0, "fixed", 50.0f, false, 0 } };
              return solve (d);
          },
          384, 392,
          { { "$work", { 12, 48, 360, 96 } },
            { "split", { 12, 48, 198, 96 } },          // 360 - 16 - 96 - 50
            { "split/0", { 12, 48, 198, 46 } },
            { "split/1", { 12, 98, 198, 46 } },
            { "square", { 218, 48, 96, 96 } },
            { "fixed", { 322, 48, 50, 96 } },
            { "section:s", { 12, 152, 360, 202 } } } },

        { "a choice with its caption above in a large cell sits in the knob area",
          [] {
              // Adds one group's cells and captions to r at x 100, y 200, 112 wide. The last
              // argument, 4, is the section number the cells are tagged with.
              Result r;
              placeGroup (r, { 0, { { "sync", 1, 1, "Sync", true } }, 0 }, 100, 200, 112, false, 4);
              return r;
          },
          0, 0,
          { { "sync", { 104, 221, 104, 26 } },
            { "caption:Sync", { 100, 207, 112, 14 } } } },
    };
    return examples;
}

TEST (LayoutSolver, WorkedExamples)
{
    for (const auto& example : workedExamples())
    {
        // Each case runs under a trace of its name, so a failure reports which example it came
        // from.
        SCOPED_TRACE (example.name);
        const auto result = example.solveIt();

        if (example.width != 0)
        {
            EXPECT_EQ (result.width, example.width);
            EXPECT_EQ (result.height, example.height);
        }

        for (const auto& [key, rect] : example.expected)
        {
            const auto found = rectOf (result, key);
            // ASSERT returns from the whole test, so a missing key ends the loop before *found is
            // read.
            ASSERT_TRUE (found.has_value()) << key;
            EXPECT_EQ (*found, rect) << key;
        }
    }
}

TEST (LayoutModel, BuildersAndUnitTables)
{
    // A section without further options has a dice and is not flexible. The fourth argument
    // becomes its view.
    const auto s = section ("fx", "FX", { { 2, { knob ("a") }, 2 } }, "view");
    EXPECT_EQ (s.kind, Node::sectionKind);
    EXPECT_TRUE (s.dice);
    EXPECT_FALSE (s.flexible);
    EXPECT_EQ (s.view, "view");
    EXPECT_EQ (s.groups.size(), 1u);

    // Rows and columns carry no id, title, view or groups.
    for (const auto& container : { row ({ s, s }), column ({ s }) })
    {
        EXPECT_TRUE (container.id.isEmpty() && container.title.isEmpty() && container.view.isEmpty());
        EXPECT_TRUE (container.groups.empty());
        EXPECT_FALSE (container.flexible);
    }
    EXPECT_EQ (row ({ s, s }).kind, Node::rowKind);
    EXPECT_EQ (column ({ s }).kind, Node::columnKind);
    EXPECT_EQ (column ({ s }).children.size(), 1u);

    struct Sizes { int value; float unit, height, paneHeight; };
    // Values 0, 1 and 2 each have their own sizes. The values 3, -1 and 7 all fall back to 84, 40
    // and 40. Among these values, only 2 has a pane height that differs from its group height.
    for (const auto& c : { Sizes { 0, 112, 104, 104 }, Sizes { 1, 84, 90, 90 }, Sizes { 2, 64, 76, 60 },
                           Sizes { 3, 84, 40, 40 }, Sizes { -1, 84, 40, 40 }, Sizes { 7, 84, 40, 40 } })
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (widthUnit (c.value), c.unit);
        EXPECT_EQ (groupHeight (c.value), c.height);
        EXPECT_EQ (paneGroupHeight (c.value), c.paneHeight);
    }
}

TEST (LayoutModel, EditorRunsChangesAtOnce)
{
    // A minimal Editor. Only layout needs overriding, and an empty Result is enough for edit.
    struct Stub : Editor
    {
        const Result& layout() const override { return result; }
        Result result;
    } editor;

    int runs = 0;
    editor.edit ([&] { ++runs; });
    EXPECT_EQ (runs, 1);
    // An empty function is called all the same, so edit lets std::bad_function_call through.
    EXPECT_THROW (editor.edit ({}), std::bad_function_call);
}

TEST (LayoutSolver, MeasuresSectionsAndContainers)
{
    // A section with view "v" and two panes. The first pane has two groups of size 2, and the
    // second has three groups of size 0.
    auto withPanes = section ("p", "P", {}, "v");
    withPanes.panes = { { "a", "A", { { 2, knobs ("a", 3), 2 }, { 2, knobs ("b", 1), 2 } }, -1, {}, false },
                        { "b", "B", { { 0, knobs ("c", 2), 0 }, { 0, knobs ("d", 1), 0 }, { 0, knobs ("e", 1), 0 } }, -1, {}, false } };
    auto tree = row ({ column ({ withPanes, sizedSection ("s", 1, 2) }), column ({}) });
    measure (tree);

    const auto& measuredPanes = tree.children[0].children[0];
    EXPECT_EQ (measuredPanes.paneWidth, 224.0f);                 // the widest group of any pane
    // The panes sit side by side, each as wide as the widest group: 24 + 2 x 224 = 472.
    EXPECT_EQ (measuredPanes.naturalWidth, 24.0f + 2 * 224.0f);
    EXPECT_EQ (measuredPanes.naturalHeight, 84.0f + 20 + 60 + 60); // first pane's groups only
    EXPECT_EQ (tree.children[0].children[1].naturalHeight, 36.0f + 90 + 90);
    // A column adds its children's heights with a gap of 8 between them: 224 + 8 + 216 = 448.
    EXPECT_EQ (tree.children[0].naturalHeight, 224.0f + 8 + 216);
    EXPECT_EQ (tree.children[1].naturalWidth, 0.0f);
    // The empty column adds width 0 but still costs one gap of 8. The row is as tall as its
    // tallest child, 448.
    EXPECT_EQ (tree.naturalWidth, 472.0f + 8 + 0);
    EXPECT_EQ (tree.naturalHeight, 448.0f);
}

TEST (LayoutSolver, PlacesGroupItemsByKind)
{
    Result r;
    // A stretching row shares its spare width by span; kinds other than 0 and 12 are inset.
    placeGroup (r, { 3, { { "k", 1, 0 }, { "b", 2, 2, "Btn" }, { "c", 1, 12, "Custom", true } }, 2 }, 0, 0, 400, false, 5);
    // A centred small row in a pane: a knob with its caption above moves it to the caption line,
    // a choice with its caption above has it pushed below.
    placeGroup (r, { 2, { { "n", 1, 0, "Knob", true }, { "sync", 1, 1, "Sync", true }, { "t", 2, 5, "Type", true } }, 2 },
                0, 100, 400, true, 1);

    struct Expect { const char* name; Rect rect; int size, kind, section; };
    for (const auto& e : { Expect { "k", { 0, 0, 100, 40 }, 3, 0, 5 },
                           Expect { "b", { 104, 16, 192, 24 }, 3, 2, 5 },   // to the cell bottom, under its caption
                           Expect { "c", { 300, 0, 100, 40 }, 3, 12, 5 },   // a custom cell stays where its cell is
                           Expect { "n", { 72, 100, 64, 60 }, 2, 0, 1 },
                           Expect { "sync", { 140, 107, 56, 26 }, 2, 1, 1 },
                           Expect { "t", { 204, 108, 120, 24 }, 2, 5, 1 } })
    {
        SCOPED_TRACE (e.name);
        const auto* cell = findCell (r, e.name);
        ASSERT_NE (cell, nullptr);
        EXPECT_EQ ((Rect { cell->x, cell->y, cell->w, cell->h }), e.rect);
        EXPECT_EQ (cell->size, e.size);
        EXPECT_EQ (cell->kind, e.kind);
        EXPECT_EQ (cell->section, e.section);
    }

    struct ExpectCaption { const char* text; Rect rect; };
    for (const auto& e : { ExpectCaption { "Btn", { 100, 2, 200, 14 } },
                           ExpectCaption { "Custom", { 300, 53, 100, 14 } },  // above the cell: the medium caption line
                           ExpectCaption { "Knob", { 72, 140, 64, 14 } },
                           ExpectCaption { "Sync", { 136, 140, 64, 14 } },
                           ExpectCaption { "Type", { 200, 140, 128, 14 } } })
    {
        SCOPED_TRACE (e.text);
        EXPECT_EQ (rectOf (r, juce::String ("caption:") + e.text), std::optional<Rect> (e.rect));
    }
}

TEST (LayoutSolver, PanesBadgesAndTitleBar)
{
    // The left pane has index -1, badges of 10 and 6, and its flag set. The right pane has index 4
    // and no badges.
    auto s = section ("sec", "Sec", {});
    s.panes = { { "left", "L", { { 2, knobs ("l", 2), 2 } }, -1, { { "b1", 10 }, { "b2", 6 } }, true },
                { "right", "R", { { 2, knobs ("r", 2), 2 } }, 4, {}, false } };
    s.headerChoice = HeaderChoice { "mode", { "One", "Two" } };
    s.headerButtons = { { "first", "First", false }, { "second", "First", true } };

    const auto r = placed (s, 10, 20, 300, 200);   // natural height 36 + 20 + 60 = 116

    // Panes: 276 / 2 = 138 wide; the left title strip makes room for 12 + 8 of badges.
    EXPECT_EQ (rectOf (r, "pane:left"), std::optional<Rect> ({ 26, 46, 110, 16 }));
    EXPECT_EQ (rectOf (r, "b1"), std::optional<Rect> ({ 138, 49, 10, 10 }));
    EXPECT_EQ (rectOf (r, "b2"), std::optional<Rect> ({ 150, 51, 6, 6 }));
    EXPECT_EQ (rectOf (r, "pane:right"), std::optional<Rect> ({ 164, 46, 130, 16 }));
    ASSERT_EQ (r.panes.size(), 2u);
    EXPECT_EQ (r.panes[0].index, 0);                // its position, as its index is below 0
    EXPECT_TRUE (r.panes[0].flag);
    EXPECT_EQ (r.panes[1].index, 4);
    EXPECT_EQ (findCell (r, "left")->kind, (int) paneTitleCell);
    // A pane's index is also the section number its cells carry, so r0 gets 4.
    EXPECT_EQ (findCell (r, "r0")->section, 4);
    // Slack 200 - 116 = 84 over the first pane's single group: down by 42.
    EXPECT_EQ (rectOf (r, "l0"), std::optional<Rect> ({ 27, 106, 64, 60 }));
    // The slack of 84 is above 48, so the section gets one warning under its id.
    EXPECT_EQ (r.warnings, juce::StringArray { "sec: vertical slack >48" });

    // Title bar, right to left: dice, choice, then the buttons from the last.
    const auto* dice = findCell (r, "sec$dice");
    const auto* choice = findCell (r, "mode");
    const auto* second = findCell (r, "second");
    const auto* first = findCell (r, "first");
    ASSERT_TRUE (dice && choice && second && first);
    // The dice is 18 square at the right. 280 + 18 = 298, which is 12 in from the section's right
    // edge at 10 + 300 = 310. Its y of 23 is 3 below the section top.
    EXPECT_EQ ((Rect { dice->x, dice->y, dice->w, dice->h }), (Rect { 280, 23, 18, 18 }));
    EXPECT_EQ (choice->x + choice->w, dice->x - 4);
    EXPECT_EQ (second->x + second->w, choice->x - 3);
    EXPECT_EQ (first->x + first->w, second->x - 3);
    for (const auto* cell : { choice, second, first })
        EXPECT_TRUE (cell->y == 23 && cell->h == 20 && cell->size == 3 && cell->section == -1);
    EXPECT_GT (first->w, 14.0f + 10.0f);
    // Both buttons are labelled First, so their widths match.
    EXPECT_EQ (first->w, second->w);
    EXPECT_GE (choice->w, 2 * 24.0f);
    // The choice and the button with its flag set are highlight cells. The button without the flag
    // is a small cell.
    EXPECT_EQ (choice->kind, (int) highlightCell);
    EXPECT_EQ (second->kind, (int) highlightCell);
    EXPECT_EQ (first->kind, (int) smallCell);

    ASSERT_EQ (r.sections.size(), 1u);
    EXPECT_EQ (r.sections[0].diceCell, "sec$dice");
    EXPECT_EQ (r.sections[0].naturalHeight, 116.0f);
    // The section lists its cells in placement order: each pane's title cell, badges and knobs,
    // then the title-bar controls from right to left.
    EXPECT_EQ (r.sections[0].cells, (juce::StringArray { "left", "b1", "b2", "l0", "l1", "right", "r0", "r1",
                                                         "mode", "second", "first" }));
}

TEST (LayoutSolver, SectionWithoutDiceHasNoDiceCell)
{
    auto s = sizedSection ("quiet", 2, 1);
    // With dice switched off, there is neither a $dice cell nor a dice name on the section box.
    s.dice = false;
    const auto r = placed (s, 0, 0, 88, 112);
    EXPECT_EQ (findCell (r, "quiet$dice"), nullptr);
    EXPECT_TRUE (r.sections[0].diceCell.isEmpty());
    EXPECT_EQ (r.sections[0].cells, juce::StringArray { "quiet0" });
}

TEST (LayoutSolver, WarningsInTheOrderFound)
{
    // Band 1: "tall" 36 + 3 x 104 = 348 beside an unnamed 112; band 2: "big" 348 beside "small" 112.
    Description d;
    d.bands = { row ({ sizedSection ("tall", 0, 3), sizedSection ("", 2, 1) }),
                row ({ sizedSection ("big", 0, 3), sizedSection ("small", 2, 1), sizedSection ("near", 1, 3) }) };
    d.workHeight = 40;
    // A fixed item 5000 wide is more than the workspace can hold, which produces the
    // narrower-than-fixed warning.
    d.workItems = { { 0, "wide", 5000.0f, false, 0 } };

    const auto r = solve (d);
    // Band warnings come first, in band order, then the workspace warning, then slack warnings per
    // section. The unnamed section shows as an empty name before the colon. near measures 36 + 3 x
    // 90 = 306, within 48 of 348, so it gets no slack warning.
    EXPECT_EQ (r.warnings, (juce::StringArray { "Unbalanced band:  112 of 348",
                                                "Unbalanced band: small 112 of 348",
                                                "Workspace narrower than its fixed parts",
                                                ": vertical slack >48",
                                                "small: vertical slack >48" }));
}

TEST (LayoutSolver, SlackWarningStartsAbove48)
{
    // A slack of exactly 48 gives no warning. Anything above it, including 48.25, gives one.
    for (const auto& [extra, warns] : { std::pair { 48.0f, false }, std::pair { 48.25f, true }, std::pair { 49.0f, true } })
    {
        SCOPED_TRACE (extra);
        const auto r = placed (sizedSection ("fx", 2, 1), 0, 0, 88, 112 + extra);
        EXPECT_EQ (r.warnings.size(), warns ? 1 : 0);
    }
}

// Checks every position and size in the cells, sections, captions and panes for NaN or infinity.
bool allFinite (const Result& r)
{
    const auto finite = [] (std::initializer_list<float> values)
    {
        return std::all_of (values.begin(), values.end(), [] (float v) { return std::isfinite (v); });
    };

    for (const auto& c : r.cells)
        if (! finite ({ c.x, c.y, c.w, c.h }))
            return false;
    for (const auto& s : r.sections)
        if (! finite ({ s.x, s.y, s.w, s.h, s.naturalHeight }))
            return false;
    for (const auto& c : r.captions)
        if (! finite ({ c.x, c.y, c.w, c.h }))
            return false;
    for (const auto& p : r.panes)
        if (! finite ({ p.x, p.y, p.w, p.h }))
            return false;
    return true;
}

TEST (LayoutSolver, DegenerateDescriptionsGiveALayout)
{
    // Degenerate parts: an empty flexible column, a pane with no groups, a group with no items,
    // and an item whose span is 0.
    auto flexibleEmpty = column ({});
    flexibleEmpty.flexible = true;
    auto emptyPanes = section ("panes", "Panes", {});
    emptyPanes.panes = { { "p", "P", {}, -1, {}, false } };
    const auto emptyGroups = section ("groups", "Groups", { { 3, {}, 1 }, { 0, { { "zero", 0 } }, 0 } });

    Description d;
    d.title = "";
    d.bands = { row ({}), column ({}),
                row ({ flexibleEmpty, flexibleEmpty, sizedSection ("tall", 0, 2) }),
                row ({ emptyPanes, emptyGroups }) };
    d.sourceItems = { sourceItem ("gap", 11, 0.0f, 0) };
    d.workHeight = 20;
    d.workItems = { { 0, "none", 0.0f, false, 3 } };

    const auto r = solve (d);
    EXPECT_TRUE (allFinite (r));
    EXPECT_GT (r.width, 0);
    // Even for this input, the total width and height stay multiples of 8.
    EXPECT_EQ (r.width % 8, 0);
    EXPECT_EQ (r.height % 8, 0);
    // An empty column measures 0 high beside tall's 36 + 2 x 104 = 244. Its empty id leaves two
    // spaces in the message.
    EXPECT_TRUE (r.warnings.contains ("Unbalanced band:  0 of 244"));
    // emptyGroups measures 36 + 40 + 104 = 180 from its groups of size 3 and size 0.
    EXPECT_TRUE (r.warnings.contains ("Unbalanced band: panes 56 of 180"));

    // A flexible child without width still takes all the spare width.
    const auto split = placed (row ({ flexibleEmpty, column ({ sizedSection ("inner", 2, 1) }) }), 0, 0, 300, 112);
    EXPECT_TRUE (allFinite (split));
    // The inner section keeps its natural 88 at the right edge: 300 - 88 = 212. That leaves the
    // flexible column 204 after the gap of 8.
    EXPECT_EQ (rectOf (split, "section:inner"), std::optional<Rect> ({ 212, 0, 88, 112 }));

    // Two flexible children without width: the first gets no share, the last all of it.
    auto flexibleInner = column ({});
    flexibleInner.flexible = true;
    const auto none = placed (row ({ flexibleEmpty, flexibleInner, sizedSection ("after", 2, 1) }), 0, 0, 300, 112);
    EXPECT_TRUE (allFinite (none));
    EXPECT_EQ (rectOf (none, "section:after"), std::optional<Rect> ({ 212, 0, 88, 112 }));
}

bool sameResult (const Result& a, const Result& b)
{
    // Passing both ends to std::equal also makes vectors of different lengths compare unequal.
    const auto sameCells = std::equal (a.cells.begin(), a.cells.end(), b.cells.begin(), b.cells.end(),
                                       [] (const Cell& x, const Cell& y)
                                       {
                                           return x.name == y.name && x.x == y.x && x.y == y.y && x.w == y.w
                                                  && x.h == y.h && x.size == y.size && x.kind == y.kind
                                                  && x.section == y.section;
                                       });
    const auto sameSections = std::equal (a.sections.begin(), a.sections.end(), b.sections.begin(), b.sections.end(),
                                          [] (const SectionBox& x, const SectionBox& y)
                                          {
                                              return x.id == y.id && x.title == y.title && x.x == y.x && x.y == y.y
                                                     && x.w == y.w && x.h == y.h && x.naturalHeight == y.naturalHeight
                                                     && x.cells == y.cells && x.diceCell == y.diceCell;
                                          });
    const auto sameCaptions = std::equal (a.captions.begin(), a.captions.end(), b.captions.begin(), b.captions.end(),
                                          [] (const Caption& x, const Caption& y)
                                          {
                                              return x.text == y.text && x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
                                          });
    const auto samePanes = std::equal (a.panes.begin(), a.panes.end(), b.panes.begin(), b.panes.end(),
                                       [] (const PaneBox& x, const PaneBox& y)
                                       {
                                           return x.id == y.id && x.title == y.title && x.x == y.x && x.y == y.y
                                                  && x.w == y.w && x.h == y.h && x.index == y.index && x.flag == y.flag;
                                       });
    // Warnings are compared in order, as well as the total size.
    return a.width == b.width && a.height == b.height && a.warnings == b.warnings
           && sameCells && sameSections && sameCaptions && samePanes;
}

TEST (LayoutSolver, SolvingTwiceGivesEqualResults)
{
    auto header = sizedSection ("head", 1, 2);
    header.headerButtons = { { "h1", "Hold", true } };
    header.headerChoice = HeaderChoice { "hc", { "A", "Bee" } };

    Description d;
    d.title = "Twice";
    // Uses every part of a Description at once, including flexible children, header controls,
    // source items and a split workspace, so a difference between the two solves in any of them
    // would show.
    d.bands = { row ({ quarterAndThreeQuarters (true), header }), column ({ sizedSection ("x", 2, 3) }) };
    d.sourceItems = { sourceItem ("one", 1, 0.0f, 90), sourceItem ("two", 7, 22.0f, 0) };
    d.workHeight = 60;
    d.workItems = { { 0, "w", 0.0f, false, 2 } };

    const auto first = solve (d);
    const auto second = solve (d);
    EXPECT_FALSE (first.cells.empty());
    EXPECT_TRUE (sameResult (first, second));
}

} // namespace
