/*
 * Checks the instrument layout produced by HalvaneLayout::describeLayout against fixed expected
 * geometry, cell metadata, sections, panes and captions. It also checks the parameter ids built by
 * halvane::makeLayout and the static tables HalvaneLayout exposes, which are the knob captions,
 * knob roles, source-row items and box-cell mapping. The solved Result is computed once and shared
 * by every test through instrumentLayout. A final test compares that shared copy with a fresh call
 * to show that describing the layout is deterministic.
 */
#include "editors/halvane/HalvaneLayout.h"
#include "engine/processor/ParameterLayout.h"
#include "tests/support/ParameterHost.h"
#include "toolkit/layout/Solver.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using halvane::HalvaneLayout;
using namespace tw::layout;

// Rectangle used only for comparing geometry, so one expectation covers position and size
// together.
struct Box
{
    float x, y, w, h;
    // Uses exact float equality, so expected values such as 274.5 or 227.75 must match the
    // solver's result bit for bit, with no tolerance.
    bool operator== (const Box& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Lets gtest print a Box in failure messages instead of raw bytes.
std::ostream& operator<< (std::ostream& out, const Box& b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

const Result& instrumentLayout()
{
    // A function-local static solves the layout on first use only, and later tests reuse that same
    // Result.
    static const Result result = HalvaneLayout::describeLayout();
    return result;
}

// Indexes cells by name for lookup. The pointers point into r.cells, so they are valid only while
// r lives; the static Result satisfies this.
std::map<juce::String, const Cell*> cellsByName (const Result& r)
{
    std::map<juce::String, const Cell*> byName;
    // If two cells shared a name, emplace would keep the first one.
    for (const auto& cell : r.cells)
        byName.emplace (cell.name, &cell);
    return byName;
}

TEST (HalvaneLayout, SolvesToTheDesignSizeWithoutWarnings)
{
    const auto& r = instrumentLayout();
    EXPECT_EQ (r.width, 1216);
    EXPECT_EQ (r.height, 704);
    // Printing the joined warnings makes a failure show which warnings appeared.
    EXPECT_TRUE (r.warnings.isEmpty()) << r.warnings.joinIntoString ("; ");

    // The single band spans the union of its sections.
    float left = 1e9f, top = 1e9f, right = 0, bottom = 0;
    // Starts from sentinels of 1e9 and 0, so every real section edge replaces them.
    for (const auto& s : r.sections)
    {
        left = std::min (left, s.x);
        top = std::min (top, s.y);
        right = std::max (right, s.x + s.w);
        bottom = std::max (bottom, s.y + s.h);
    }
    // The union runs from movement's corner (12, 202) to the right edge of output (1083 + 121 =
    // 1204) and to the bottom of envelope and filter (666). That gives 1192 × 464, which is the
    // design width 1216 minus 12 on each side.
    EXPECT_EQ ((Box { left, top, right - left, bottom - top }), (Box { 12, 202, 1192, 464 }));

    // Alone, the source row of 880 sets the width: 880 + 24 = 904.
    Description sourceRowOnly;
    // The Description holds only the source items, so the solved width depends on that row alone.
    sourceRowOnly.sourceItems = HalvaneLayout::sourceItems();
    EXPECT_EQ (solve (sourceRowOnly).width, 904);
}

TEST (HalvaneLayout, NamedCells)
{
    const auto& r = instrumentLayout();
    const auto cells = cellsByName (r);

    struct Expect { const char* name; Box box; int size, kind, section; };
    // The t1-prev x of 46 is badge x 20 plus width 22 plus a 4 gap, and t1-name's 74 is 46 + 24 +
    // 4. Likewise, t2-name steps on from t1-name's right edge at 348 through the following item
    // widths and 4-unit gaps to reach 446.
    const Expect expected[] = {
        { "$source", { 12, 48, 1192, 40 }, 3, 4, -1 },
        { "$work", { 12, 96, 1192, 98 }, 3, 4, -1 },
        { "box-t1", { 12, 96, 392, 98 }, 3, 4, -1 },
        { "box-t2", { 412, 96, 392, 98 }, 3, 4, -1 },
        { "box-tx", { 812, 96, 392, 98 }, 3, 4, -1 },
        { "t1-badge", { 20, 60, 22, 16 }, 3, 7, -1 },
        { "t1-prev", { 46, 56, 24, 24 }, 3, 8, -1 },
        { "t1-name", { 74, 56, 274, 24 }, 3, 1, -1 },
        { "t2-name", { 74 + 274 + 4 + 24 + 4 + 8 + 4 + 22 + 4 + 24 + 4, 56, 274, 24 }, 3, 1, -1 },
        { "tx-name", { 818, 56, 274, 24 }, 3, 1, -1 },
        { "scan", { 1136, 56, 60, 24 }, 3, 3, -1 },
        { "movement-trace", { 24, 226, 336, 48 }, 3, 4, -1 },
        { "movement$dice", { 342, 205, 18, 18 }, 3, 3, -1 },
        { "drift_depth", { 24, 274.5f, 112, 104 }, 0, 0, -1 },
        { "drift_sync", { 252, 295.5f, 104, 26 }, 0, 1, -1 },
        { "flutter", { 192, 379.5f, 112, 104 }, 0, 0, -1 },       // second group: 274.5 + 104 + 1, centred
        { "envelope-curve", { 24, 528, 336, 48 }, 3, 4, -1 },
        { "attack", { 64, 577, 64, 76 }, 2, 0, -1 },
        { "layer-t1", { 396, 228, 216, 16 }, 3, 7, -1 },
        { "t2_vol", { 632, 246, 64, 60 }, 2, 0, 1 },
        { "t1_vol", { 408, 246, 64, 60 }, 2, 0, 0 },
        { "t2_rnd", { 764, 324, 56, 24 }, 2, 2, 1 },
        { "sat", { 456, 410, 64, 76 }, 2, 0, -1 },
        { "fdrift_sync", { 652, 585, 56, 26 }, 2, 1, -1 },
        { "ftype", { 716, 586, 120, 24 }, 2, 5, -1 },
        { "glide", { 936, 227.75f, 64, 76 }, 2, 0, -1 },
        { "voices", { 1064, 307.25f, 64, 76 }, 2, 0, -1 },
        { "shimmer", { 1128, 432.5f, 64, 76 }, 2, 0, -1 },
        { "tx_vol", { 883.5f, 560, 84, 90 }, 1, 0, -1 },
        { "volume", { 1101.5f, 560, 84, 90 }, 1, 0, -1 },
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.name);
        const auto found = cells.find (e.name);
        // ASSERT stops this iteration when a name is missing, so found is never dereferenced at
        // end().
        ASSERT_NE (found, cells.end());
        const auto& c = *found->second;
        EXPECT_EQ ((Box { c.x, c.y, c.w, c.h }), e.box);
        EXPECT_EQ (c.size, e.size);
        EXPECT_EQ (c.kind, e.kind);
        EXPECT_EQ (c.section, e.section);
    }
}

TEST (HalvaneLayout, SectionsPanesAndCaptions)
{
    const auto& r = instrumentLayout();

    struct ExpectSection { const char* id; Box box; float naturalHeight; };
    // Each column is stretched to the band height of 464. For example, 195 + 8 + 119 + 8 + 134 =
    // 464 on the right, while the naturalHeights 188, 112 and 126 are smaller. The movement column
    // gives 294 + 8 + 162 = 464.
    const ExpectSection sections[] = {
        { "movement", { 12, 202, 360, 294 }, 292 }, { "envelope", { 12, 504, 360, 162 }, 160 },
        { "layers", { 380, 202, 472, 176 }, 176 },  { "fx", { 380, 386, 472, 112 }, 112 },
        { "filter", { 380, 506, 472, 160 }, 160 },  { "voice", { 860, 202, 344, 195 }, 188 },
        { "reverb", { 860, 405, 344, 119 }, 112 },  { "texture", { 860, 532, 215, 134 }, 126 },
        { "output", { 1083, 532, 121, 134 }, 126 },
    };
    // The section order is checked too, because entries are compared by index.
    ASSERT_EQ (r.sections.size(), std::size (sections));
    for (size_t i = 0; i < r.sections.size(); ++i)
    {
        const auto& s = r.sections[i];
        SCOPED_TRACE (sections[i].id);
        EXPECT_EQ (s.id, sections[i].id);
        EXPECT_EQ ((Box { s.x, s.y, s.w, s.h }), sections[i].box);
        EXPECT_EQ (s.naturalHeight, sections[i].naturalHeight);
        // Every section's dice cell name is its id followed by "$dice", as with movement$dice.
        EXPECT_EQ (s.diceCell, s.id + "$dice");
    }
    EXPECT_EQ (r.sections[0].title, "Movement");
    EXPECT_EQ (r.sections[7].title, "Texture TX");
    EXPECT_EQ (r.sections[0].cells, (juce::StringArray { "movement-trace", "drift_depth", "drift_rate", "drift_sync",
                                                         "pitch_drift", "flutter" }));

    ASSERT_EQ (r.panes.size(), 2u);
    EXPECT_EQ (r.panes[0].id, "layer-t1");
    EXPECT_EQ (r.panes[0].title, "T1");
    // The second pane sits 8 to the right of the first one's cell: 396 + 216 + 8 = 620.
    EXPECT_EQ ((Box { r.panes[1].x, r.panes[1].y, r.panes[1].w, r.panes[1].h }), (Box { 620, 228, 216, 16 }));
    EXPECT_EQ (r.panes[1].index, 1);
    EXPECT_FALSE (r.panes[1].flag);

    struct ExpectCaption { const char* text; Box box; };
    // Each caption is 4 wider than its control on both sides; for example, drift_sync spans
    // 252–356 and its caption spans 248–360. The first caption ends at 281.5 + 14 = 295.5, which
    // is drift_sync's top.
    const ExpectCaption captions[] = {
        { "Sync", { 248, 281.5f, 112, 14 } },
        { "Sync", { 648, 618, 64, 14 } },
        { "Type", { 712, 618, 128, 14 } },
    };
    ASSERT_EQ (r.captions.size(), std::size (captions));
    for (size_t i = 0; i < r.captions.size(); ++i)
    {
        const auto& c = r.captions[i];
        EXPECT_EQ (c.text, captions[i].text);
        EXPECT_EQ ((Box { c.x, c.y, c.w, c.h }), captions[i].box) << i;
    }
}

// The ids of the instrument's host parameters, read from an otherwise empty processor.
std::set<juce::String> parameterIDs()
{
    // The host supplies the processor that the value tree state registers its parameters with. The
    // state must stay alive while the host's parameters are read.
    testsupport::ParameterHost host;

    juce::AudioProcessorValueTreeState state (host, nullptr, "P", halvane::makeLayout());
    std::set<juce::String> ids;
    // Parameters that are not AudioProcessorParameterWithID carry no paramID and are skipped.
    for (auto* parameter : host.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids.insert (withID->paramID);
    return ids;
}

TEST (HalvaneLayout, ItemsAreInstrumentParameters)
{
    const auto parameters = parameterIDs();
    EXPECT_EQ (parameters.size(), 52u);

    for (const auto& cell : instrumentLayout().cells)
    {
        // Cells with size 3 are not expected to be host parameters; every other cell must name
        // exactly one.
        if (cell.size != 3)
        {
            EXPECT_EQ (parameters.count (cell.name), 1u) << cell.name;
        }
    }
    for (const auto& [id, caption] : HalvaneLayout::knobCaptions())
        EXPECT_EQ (parameters.count (id), 1u) << id;
}

TEST (HalvaneLayout, NamesEveryControlOnce)
{
    const auto& r = instrumentLayout();

    // A multiset keeps duplicates, so the count check below can find a control that is named
    // twice.
    std::multiset<juce::String> itemIDs;
    std::set<juce::String> knobIDs;
    for (const auto& cell : r.cells)
    {
        if (cell.size == 3)
            continue;
        itemIDs.insert (cell.name);
        // Cells of kind 0 are the knobs. Their size must match the role knobRole reports, and
        // together they must equal the knob-caption table.
        if (cell.kind == 0)
        {
            knobIDs.insert (cell.name);
            EXPECT_EQ (cell.size, HalvaneLayout::knobRole (cell.name)) << cell.name;
        }
        EXPECT_NE (cell.kind, 9) << cell.name;
    }
    // Counts item cells with duplicates included, so a repeated name also changes this total.
    EXPECT_EQ (itemIDs.size(), 46u);
    for (const auto& id : itemIDs)
        EXPECT_EQ (itemIDs.count (id), 1u) << id;

    std::set<juce::String> tableIDs;
    for (const auto& [id, caption] : HalvaneLayout::knobCaptions())
        tableIDs.insert (id);
    EXPECT_EQ (HalvaneLayout::knobCaptions().size(), 41u);
    EXPECT_EQ (knobIDs, tableIDs);

    for (const char* id : { "drift_sync", "fdrift_sync", "t1_rnd", "t2_rnd", "ftype" })
        EXPECT_EQ (itemIDs.count (id), 1u) << id;

    const auto cells = cellsByName (r);
    // These start and length parameters must not appear as layout cells, although makeLayout may
    // still define them.
    for (const char* region : { "t1_start", "t1_len", "t2_start", "t2_len", "tx_start", "tx_len" })
        EXPECT_EQ (cells.count (region), 0u) << region;
}

TEST (HalvaneLayout, KnobTableAndRoles)
{
    const auto table = HalvaneLayout::knobCaptions();
    ASSERT_EQ (table.size(), 41u);

    struct Row { size_t index; const char* id; const char* caption; int role; };
    // Spot-checks table rows by index, so reordering the caption table breaks this test even if
    // the ids remain.
    for (const auto& row : { Row { 0, "drift_depth", "Drift Depth", 0 }, Row { 3, "flutter", "Flutter", 0 },
                             Row { 4, "attack", "Attack", 2 }, Row { 21, "hp", "High-pass", 2 },
                             Row { 25, "fdrift_depth", "Drift", 2 }, Row { 28, "vel_sens", "Velocity", 2 },
                             Row { 35, "rev_damp", "Damping", 2 }, Row { 38, "tx_vol", "Volume", 1 },
                             Row { 40, "volume", "Volume", 1 } })
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (table[row.index].first, row.id);
        EXPECT_EQ (table[row.index].second, row.caption);
        EXPECT_EQ (HalvaneLayout::knobRole (row.id), row.role);
    }
}

TEST (HalvaneLayout, SourceItems)
{
    const auto items = HalvaneLayout::sourceItems();
    // The rows below sample 10 of the 16 items. Index 4 is an 8-wide gap item between the T1 and
    // T2 groups.
    ASSERT_EQ (items.size(), 16u);

    struct Row { size_t index; const char* id; const char* text; int kind; float width; int naturalWidth, colour; };
    for (const auto& row : { Row { 0, "t1-badge", "T1", 7, 22, 0, 0 }, Row { 1, "t1-prev", "<", 8, 24, 60, -1 },
                             Row { 2, "t1-name", "Source", 1, 0, 170, -1 }, Row { 3, "t1-next", ">", 8, 24, 60, -1 },
                             Row { 4, "t2-gap", "", 11, 8, 60, -1 }, Row { 5, "t2-badge", "T2", 7, 22, 0, 1 },
                             Row { 10, "tx-badge", "TX", 7, 22, 0, 2 }, Row { 12, "tx-name", "Source", 1, 0, 170, -1 },
                             Row { 14, "source-gap", "", 11, 8, 60, -1 }, Row { 15, "scan", "SCAN", 3, 60, 60, -1 } })
    {
        SCOPED_TRACE (row.id);
        const auto& item = items[row.index];
        EXPECT_EQ (item.id, row.id);
        EXPECT_EQ (item.text, row.text);
        EXPECT_EQ (item.kind, row.kind);
        EXPECT_EQ (item.width, row.width);
        EXPECT_EQ (item.naturalWidth, row.naturalWidth);
        EXPECT_EQ (item.colourIndex, row.colour);
        // None of the sampled source items carries choices.
        EXPECT_TRUE (item.choices.isEmpty());
    }
}

TEST (HalvaneLayout, BoxCells)
{
    // Layers 0–2 map to their own box. Out-of-range values, including 5 and -1, are expected to
    // give box-tx.
    for (const auto& [layer, cell] : { std::pair { 0, "box-t1" }, std::pair { 1, "box-t2" }, std::pair { 2, "box-tx" },
                                       std::pair { 5, "box-tx" }, std::pair { -1, "box-tx" } })
        EXPECT_EQ (HalvaneLayout::boxCell (layer), cell) << layer;
}

TEST (HalvaneLayout, DescribingTwiceGivesTheSameCells)
{
    // A fresh describe is compared with the cached static one to catch layout state left over
    // between calls.
    const auto again = HalvaneLayout::describeLayout();
    const auto& first = instrumentLayout();
    ASSERT_EQ (again.cells.size(), first.cells.size());
    for (size_t i = 0; i < first.cells.size(); ++i)
    {
        const auto& a = first.cells[i];
        const auto& b = again.cells[i];
        // Compares field by field and in order, so cell order must also be stable between calls.
        EXPECT_TRUE (a.name == b.name && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h
                     && a.size == b.size && a.kind == b.kind && a.section == b.section) << a.name;
    }
}

} // namespace
