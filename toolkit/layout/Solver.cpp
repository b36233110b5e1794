/*
 * Computes the editor's design size and a rectangle for every section, control, pane title, badge,
 * view, caption and header control of a layout description. solve first measures each band
 * bottom-up: measure stores naturalWidth, naturalHeight and paneWidth on every node. It then sizes
 * the editor and places the source row, the workspace and the bands top-down through place, which
 * hands off to the column, row and section placers. Sections place their group rows through
 * placeGroup and their title bars right to left. Placement reads the stored natural sizes, so
 * measuring must come first. Every step appends to one Result, whose cells, sections, panes,
 * captions and warnings grow in placement order.
 */
#include "toolkit/layout/Solver.h"

#include "toolkit/style/Fonts.h"
#include "toolkit/layout/Units.h"

#include <algorithm>
#include <cmath>

namespace tw::layout
{

namespace
{
    constexpr float gap = 8.0f;             // between nodes, bands and workspace columns
    constexpr float margin = 12.0f;         // editor edge and section inset
    constexpr float headerHeight = 48.0f;
    constexpr float chromeHeight = 86.0f;   // header, the last band's gap and the help-bar strip
    constexpr float titleBarHeight = 24.0f;
    constexpr float viewHeight = 48.0f;
    constexpr float paneTitleRow = 20.0f;
    constexpr float sourceRowHeight = 40.0f;
    constexpr float sourceRowPadding = 8.0f;
    constexpr float sourceItemGap = 4.0f;
    constexpr float captionHeight = 14.0f;
    // A section taller than its natural height by more than this, or a band child shorter than its
    // band by more than this, adds a warning.
    constexpr float slackLimit = 48.0f;
    constexpr int stretchingSize = 3;       // a group size: items share the whole width
    constexpr int plainCellSize = 3;        // the size of every cell that is not a group item

    // Rounds up to the next multiple of 8. For example 601 becomes 608, while 608 stays 608.
    float ceilToMultipleOf8 (float value)
    {
        return 8.0f * std::ceil (value / 8.0f);
    }

    // Counts one gap fewer than the items, and none for zero or one item. The signed cast keeps a
    // count of 0 from wrapping around. For example, 4 items with gap 8 give 24.
    float gapsBetween (size_t count, float each)
    {
        return each * (float) std::max ((int) count - 1, 0);
    }

    void addCell (Result& result, const juce::String& name, float x, float y, float w, float h,
                  int size, int kind, int section)
    {
        result.cells.push_back ({ name, x, y, w, h, size, kind, section });
    }

    void addArea (Result& result, const juce::String& name, float x, float y, float w, float h)
    {
        // Areas carry no accent section (-1) and the plain cell size.
        addCell (result, name, x, y, w, h, plainCellSize, areaCell, -1);
    }

    // The header controls are measured in the text font at the size they are drawn with.
    float labelWidth (const juce::String& text)
    {
        return tw::textWidth (tw::fontFor (tw::textTypeface(), 10.5f, juce::Font::plain), text);
    }

    //==============================================================================
    int spanSum (const Group& group)
    {
        int sum = 0;
        for (const auto& item : group.items)
            sum += item.span;
        return sum;
    }

    // A group's width is its width unit times the sum of its item spans, so a class-2 group (unit
    // 64) spanning 3 is 192 wide.
    float widestGroup (const std::vector<Group>& groups)
    {
        float widest = 0.0f;
        for (const auto& group : groups)
            widest = std::max (widest, widthUnit (group.widthClass) * (float) spanSum (group));
        return widest;
    }

    template <typename HeightOf>
    float heightOfGroups (const std::vector<Group>& groups, HeightOf heightOf)
    {
        float sum = 0.0f;
        for (const auto& group : groups)
            sum += heightOf (group.size);
        return sum;
    }

    bool isContainer (const Node& node)
    {
        return node.kind == Node::rowKind || node.kind == Node::columnKind;
    }

    // Measures the children first, then adds their extents along the container plus the gaps
    // between them, and takes the largest extent across. For example, a row of children 200×100
    // and 300×150 is 200 + 8 + 300 = 508 wide and 150 high. A column swaps the two roles.
    void measureContainer (Node& node)
    {
        const bool isRow = node.kind == Node::rowKind;
        float along = gapsBetween (node.children.size(), gap);
        float across = 0.0f;

        for (auto& child : node.children)
        {
            measure (child);
            along += isRow ? child.naturalWidth : child.naturalHeight;
            across = std::max (across, isRow ? child.naturalHeight : child.naturalWidth);
        }

        node.naturalWidth = isRow ? along : across;
        node.naturalHeight = isRow ? across : along;
    }

    void measureSection (Node& node)
    {
        // The title bar (24) plus the margin (12) gives 36. A named view adds its strip, giving
        // 84.
        const float top = node.view.isEmpty() ? titleBarHeight + margin
                                              : titleBarHeight + viewHeight + margin;
        float content = 0.0f;

        if (node.panes.empty())
        {
            content = widestGroup (node.groups);
            node.naturalHeight = top + heightOfGroups (node.groups, groupHeight);
        }
        else
        {
            // Every pane is as wide as the widest pane's widest group. For example, 3 panes whose
            // widest group is 192 give 576 of content, and 600 with both margins.
            node.paneWidth = 0.0f;
            for (const auto& pane : node.panes)
                node.paneWidth = std::max (node.paneWidth, widestGroup (pane.groups));

            content = node.paneWidth * (float) node.panes.size();
            // The height comes from the first pane's group rows alone, plus the pane title row.
            node.naturalHeight = top + paneTitleRow
                               + heightOfGroups (node.panes.front().groups, paneGroupHeight);
        }

        node.naturalWidth = content + 2.0f * margin;
    }

    //==============================================================================
    void placeColumn (Result& result, const Node& node, float x, float y, float w, float h)
    {
        const auto count = node.children.size();
        if (count == 0)
            return;

        const float spare = h - node.naturalHeight;
        const float share = std::floor (spare / (float) count + 0.5f);
        float given = 0.0f;

        for (size_t i = 0; i < count; ++i)
        {
            const auto& child = node.children[i];
            const float extra = i + 1 == count ? spare - given : share;
            given += extra;
            place (result, child, x, y, w, child.naturalHeight + extra);
            y += child.naturalHeight + extra + gap;
        }
    }

    // Widens the children to fill the given width. When any child is flexible (itself or through a
    // descendant), only flexible children take spare width; otherwise all children do. Each
    // taker's share is in proportion to its natural width and rounded, and the last taker gets the
    // remainder. For example, a spare of 30 over takers 100 and 200 wide gives 10 and 20.
    void placeRow (Result& result, const Node& node, float x, float y, float w, float h)
    {
        const auto& children = node.children;
        const bool anyFlexible = std::any_of (children.begin(), children.end(), isFlexible);
        const auto takesSpare = [anyFlexible] (const Node& child) { return ! anyFlexible || isFlexible (child); };

        float flexSum = 0.0f;
        // Starting at size() means no index matches when nothing takes spare width.
        size_t lastTaker = children.size();
        for (size_t i = 0; i < children.size(); ++i)
        {
            if (takesSpare (children[i]))
            {
                flexSum += children[i].naturalWidth;
                lastTaker = i;
            }
        }

        const float spare = w - node.naturalWidth;
        float given = 0.0f;

        for (size_t i = 0; i < children.size(); ++i)
        {
            const auto& child = children[i];
            float extra = 0.0f;

            if (i == lastTaker)
                extra = spare - given;
            else if (takesSpare (child) && flexSum > 0.0f)   // takers without width share nothing
                extra = std::nearbyint (spare * child.naturalWidth / flexSum);

            given += extra;
            place (result, child, x, y, child.naturalWidth + extra, h);
            x += child.naturalWidth + extra + gap;
        }
    }

    void placePanes (Result& result, const Node& node, float x, float cy, float w, float per)
    {
        // The section's inner width is split equally, so the panes are placed at the given width
        // rather than at the stored paneWidth.
        const float paneW = (w - 2.0f * margin) / (float) node.panes.size();

        for (size_t i = 0; i < node.panes.size(); ++i)
        {
            const auto& pane = node.panes[i];
            const float px = x + margin + (float) i * paneW;
            // The accent index is the pane's own index when it is set, and its position otherwise.
            const int sec = pane.index >= 0 ? pane.index : (int) i;

            float badgesW = 0.0f;
            for (const auto& badge : pane.badges)
                badgesW += (float) badge.size + 2.0f;

            // Each badge takes its size plus 2 from the title's right end. For example, a 200-wide
            // pane with one 16 badge has a 174-wide title at px + 4, and the badge at tx + 176,
            // centred vertically in the 20 title row.
            const float tx = px + 4.0f, ty = cy + 2.0f, tw = paneW - 8.0f - badgesW;
            addCell (result, pane.id, tx, ty, tw, 16.0f, plainCellSize, paneTitleCell, -1);
            result.panes.push_back ({ pane.id, pane.title, tx, ty, tw, 16.0f, sec, pane.flag });

            float bx = tx + tw + 2.0f;
            for (const auto& badge : pane.badges)
            {
                const auto s = (float) badge.size;
                addCell (result, badge.name, bx, cy + (paneTitleRow - s) / 2.0f, s, s, plainCellSize, smallCell, -1);
                bx += s + 2.0f;
            }

            float gy = cy + paneTitleRow;
            for (const auto& group : pane.groups)
            {
                // Half of the per-row slack goes above each group row. Advancing by the whole
                // slack leaves the other half below.
                placeGroup (result, group, px, gy + per / 2.0f, paneW, true, sec);
                gy += paneGroupHeight (group.size) + per;
            }
        }
    }

    // Dice, header choice and header buttons, from the right edge leftwards.
    // Returns the index of the dice cell, or -1 without dice.
    int placeTitleBar (Result& result, const Node& node, float x, float y, float w)
    {
        // Works leftwards from the inner right edge. Dice are an 18 square with 4 more before the
        // next control. The choice is as wide as the sum of each label's width plus 24, with each
        // choice at least 16. Buttons are labels plus 14, with 3 between controls. The buttons are
        // walked in reverse so the last one ends up rightmost.
        const float top = y + 3.0f;
        float r = x + w - margin;
        int diceIndex = -1;

        if (node.dice)
        {
            diceIndex = (int) result.cells.size();
            addCell (result, node.id + diceSuffix, r - 18.0f, top, 18.0f, 18.0f, plainCellSize, smallCell, -1);
            r -= 22.0f;
        }

        if (node.headerChoice.has_value())
        {
            float choiceW = 0.0f;
            for (const auto& text : node.headerChoice->choices)
                choiceW += std::max (labelWidth (text) + 24.0f, 16.0f);

            addCell (result, node.headerChoice->name, r - choiceW, top, choiceW, 20.0f, plainCellSize, highlightCell, -1);
            r = r - choiceW - 3.0f;
        }

        for (auto button = node.headerButtons.rbegin(); button != node.headerButtons.rend(); ++button)
        {
            const float buttonW = labelWidth (button->label) + 14.0f;
            r -= buttonW;
            addCell (result, button->name, r, top, buttonW, 20.0f, plainCellSize,
                     button->highlighted ? highlightCell : smallCell, -1);
            r -= 3.0f;
        }

        return diceIndex;
    }

    void placeSection (Result& result, const Node& node, float x, float y, float w, float h)
    {
        // The box is recorded by index, and the cell count noted, before any content is placed.
        // After placement, every cell added for this section is listed in the box, except the dice
        // cell, which is kept apart.
        const auto boxIndex = result.sections.size();
        result.sections.push_back ({ node.id, node.title, x, y, w, h, node.naturalHeight, {}, {} });
        const auto firstCell = result.cells.size();

        const float slack = h - node.naturalHeight;
        // The 0.01 tolerance keeps a slack of exactly the limit, give or take float rounding, from
        // warning.
        if (slack > slackLimit + 0.01f)
            result.warnings.add (node.id + ": vertical slack >" + juce::String ((int) slackLimit));

        const auto& filling = node.panes.empty() ? node.groups : node.panes.front().groups;
        // Non-negative slack is shared equally by the group rows (the first pane's rows when there
        // are panes). For example, a slack of 30 over 3 rows gives 10 per row, 5 of it above each
        // row.
        const float per = filling.empty() ? 0.0f : std::max (slack, 0.0f) / (float) filling.size();

        float cy = y + titleBarHeight;
        if (node.view.isNotEmpty())
        {
            addArea (result, node.view, x + margin, cy, w - 2.0f * margin, viewHeight);
            cy += viewHeight;
        }

        if (node.panes.empty())
        {
            for (const auto& group : node.groups)
            {
                placeGroup (result, group, x + margin, cy + per / 2.0f, w - 2.0f * margin, false, -1);
                cy += groupHeight (group.size) + per;
            }
        }
        else
        {
            placePanes (result, node, x, cy, w, per);
        }

        // The title bar is placed after the content, so its cells come last in this section's
        // range.
        const int diceIndex = placeTitleBar (result, node, x, y, w);

        auto& box = result.sections[boxIndex];
        for (auto i = firstCell; i < result.cells.size(); ++i)
        {
            if ((int) i == diceIndex)
                box.diceCell = result.cells[i].name;
            else
                box.cells.add (result.cells[i].name);
        }
    }

    //==============================================================================
    int measureSourceRow (const std::vector<SourceItem>& items)
    {
        // Adds end padding of 8 on each side, 4 between items, and each item's fixed width or else
        // its natural width, then rounds up. For example, items of 100 and a natural 50.5 give 16
        // + 4 + 150.5 = 170.5, which becomes 171.
        float total = 2.0f * sourceRowPadding + gapsBetween (items.size(), sourceItemGap);
        for (const auto& item : items)
            total += item.width > 0.0f ? item.width : (float) item.naturalWidth;
        return (int) std::ceil (total);
    }

    void placeSourceRow (Result& result, const std::vector<SourceItem>& items, float editorW)
    {
        // The row sits just below the 48 header, between the editor margins.
        addArea (result, sourceCellName, margin, headerHeight, editorW - 2.0f * margin, sourceRowHeight);

        const float flexibleW = sourceFlexibleWidth (items, editorW - 2.0f * margin);
        float x = margin + sourceRowPadding;

        for (const auto& item : items)
        {
            const float itemW = item.width > 0.0f ? item.width : flexibleW;
            // Gap items only advance x and get no cell. Badges are 16 high and other items 24,
            // centred in the 40 row.
            if (item.kind != SourceItem::gapKind)
            {
                const float itemH = item.kind == SourceItem::badgeKind ? 16.0f : 24.0f;
                addCell (result, item.id, x, headerHeight + (sourceRowHeight - itemH) / 2.0f,
                         itemW, itemH, plainCellSize, item.kind, -1);
            }
            x += itemW + sourceItemGap;
        }
    }

    // Returns the y below the workspace.
    float placeWorkspace (Result& result, const std::vector<WorkItem>& items, float editorW, float y, float workH)
    {
        const float innerW = editorW - 2.0f * margin;
        addArea (result, workCellName, margin, y, innerW, workH);

        // Fill items are as wide as the workspace is high, and items with a width keep it. The
        // gaps plus these widths are fixed, and the other items share what is left equally.
        float fixed = gapsBetween (items.size(), gap);
        int flexibleCount = 0;
        for (const auto& item : items)
        {
            if (item.fill)
                fixed += workH;
            else if (item.width > 0.0f)
                fixed += item.width;
            else
                ++flexibleCount;
        }

        // The max with 1 avoids dividing by zero when no item is flexible.
        const float flexibleW = (innerW - fixed) / (float) std::max (flexibleCount, 1);
        float x = margin;

        for (const auto& item : items)
        {
            const float itemW = item.fill ? workH : (item.width > 0.0f ? item.width : flexibleW);
            addArea (result, item.name, x, y, itemW, workH);

            if (item.count > 0)
            {
                const auto c = (float) item.count;
                // Stacks count sub-areas with 4 between them. For example, a height of 100 and 3
                // sub-areas give (100 - 8) / 3 ≈ 30.67 each.
                const float subH = (workH - (4.0f * c - 4.0f)) / c;
                for (int i = 0; i < item.count; ++i)
                    addArea (result, item.name + "/" + juce::String (i), x, y + (float) i * (subH + 4.0f), itemW, subH);
            }

            x += itemW + gap;
        }

        if (innerW < fixed)
            result.warnings.add ("Workspace narrower than its fixed parts");

        return y + workH + gap;
    }

    juce::String wholeNumber (float value)
    {
        return juce::String ((int) std::nearbyint (value));
    }

    void warnUnbalanced (Result& result, const Node& band)
    {
        // Only rows compare children against the band's height. A child more than 48 shorter
        // warns; for example, 140 in a band of 200 gives "… 140 of 200".
        if (band.kind != Node::rowKind)
            return;

        for (const auto& child : band.children)
            if (band.naturalHeight - child.naturalHeight > slackLimit)
                result.warnings.add ("Unbalanced band: " + child.id + " " + wholeNumber (child.naturalHeight)
                                     + " of " + wholeNumber (band.naturalHeight));
    }

    float titleEstimate (const juce::String& title)
    {
        // Estimates the uppercased title's width in units of the type size: letters and digits
        // count 0.66, the listed narrow characters 0.3, and anything else 0.54. For example, "AB
        // 1" gives 0.66 × 3 + 0.3 = 2.28.
        const juce::String narrow (" il.,:;'|!");
        float estimate = 0.0f;

        const auto upper = title.toUpperCase();
        for (auto p = upper.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                estimate += 0.66f;
            else if (narrow.containsChar (c))
                estimate += 0.3f;
            else
                estimate += 0.54f;
        }

        return estimate;
    }

    float headerWidth (const Description& description)
    {
        const float left = description.wideLeft ? 198.0f : 120.0f;
        const float right = description.wideRight ? 190.0f : 40.0f;
        // The estimate is scaled by 13 × 1.08, and the fixed allowances add 54. For example, an
        // estimate of 2.28 gives about 86, and 254 in all with the narrow left (120), 8 and the
        // narrow right (40).
        const float caption = titleEstimate (description.title) * 13.0f * 1.08f + 12.0f + 6.0f + 28.0f + 8.0f;
        return (left + caption + 8.0f) + right;
    }
}

//==============================================================================
void measure (Node& node)
{
    // Any node that is neither a row nor a column is measured as a section.
    if (isContainer (node))
        measureContainer (node);
    else
        measureSection (node);
}

bool isFlexible (const Node& node)
{
    return node.flexible || std::any_of (node.children.begin(), node.children.end(), isFlexible);
}

void place (Result& result, const Node& node, float x, float y, float w, float h)
{
    if (node.kind == Node::columnKind)
        placeColumn (result, node, x, y, w, h);
    else if (node.kind == Node::rowKind)
        placeRow (result, node, x, y, w, h);
    else
        placeSection (result, node, x, y, w, h);
}

// Gives each item its spans times the width unit. A group of the stretching size spreads the spare
// width over its items in proportion to their spans; any other group is centred on the spare. For
// example, a width of 300 with unit 84 and 3 spans leaves 48, so a span-1 item is 100 wide.
// Controls that do not fill their cell are inset 4 on each side and are 24 high (26 for choices).
// They are centred in the cell, or centred on the dial when captioned above.
void placeGroup (Result& result, const Group& group, float x, float y, float width, bool inPane, int section)
{
    const float unit = widthUnit (group.widthClass);
    const int spans = spanSum (group);
    const float spare = width - unit * (float) spans;
    const bool stretches = group.size == stretchingSize;
    const float cellH = inPane ? paneGroupHeight (group.size) : groupHeight (group.size);
    const auto area = knobArea (group.size);

    if (! stretches)
        x += spare / 2.0f;

    for (const auto& item : group.items)
    {
        float cellW = (float) item.span * unit;
        if (stretches && spans > 0)
            cellW += (float) item.span * spare / (float) spans;

        juce::Rectangle<float> control (x, y, cellW, cellH);
        const bool fillsCell = item.kind == knobCell || item.kind == customCell;

        if (! fillsCell)
        {
            const float controlH = item.kind == choiceCell ? 26.0f : 24.0f;
            control = { x + 4.0f, y + (cellH - controlH) / 2.0f, cellW - 8.0f, controlH };

            if (item.captionAbove)
                control.setY (y + area.top + area.diameter / 2.0f - controlH / 2.0f);
        }

        if (item.caption.isNotEmpty())
        {
            // A caption below the top moves its control to the cell's bottom and sits right above
            // it. For example, in a 40 cell a 24 control goes to y + 16 and its caption to y + 2.
            if (! item.captionAbove)
                control.setY (y + cellH - control.getHeight());

            float captionTop = control.getY() - captionHeight;
            // A caption above that would start above the cell is moved to the knob area's caption
            // position.
            if (item.captionAbove && captionTop < y)
                captionTop = y + area.captionY;

            result.captions.push_back ({ item.caption, x, captionTop, cellW, captionHeight });
        }

        addCell (result, item.id, control.getX(), control.getY(), control.getWidth(), control.getHeight(),
                 group.size, item.kind, section);
        x += cellW;
    }
}

//==============================================================================
float sourceFlexibleWidth (const std::vector<SourceItem>& items, float rowWidth)
{
    // The row width includes both end paddings. Items without a width share what the paddings, the
    // gaps and the fixed widths leave, equally.
    float fixed = gapsBetween (items.size(), sourceItemGap);
    int flexibleCount = 0;
    for (const auto& item : items)
    {
        if (item.width > 0.0f)
            fixed += item.width;
        else
            ++flexibleCount;
    }
    return (rowWidth - 2.0f * sourceRowPadding - fixed) / (float) std::max (flexibleCount, 1);
}

// The description is taken by value because measuring writes natural sizes into its nodes and may
// set sourceWidth.
Result solve (Description description)
{
    Result result;

    // Any source items replace a given source width with the measured one.
    if (! description.sourceItems.empty())
        description.sourceWidth = measureSourceRow (description.sourceItems);

    float bandsW = 0.0f, bandsH = 0.0f;
    for (auto& band : description.bands)
    {
        measure (band);
        bandsW = std::max (bandsW, band.naturalWidth);
        bandsH += band.naturalHeight;
        warnUnbalanced (result, band);
    }

    // A zero source width or work height means that part is absent, and none of its height is
    // counted.
    const bool hasSourceRow = description.sourceWidth != 0;
    const bool hasWorkspace = description.workHeight != 0;

    // The width is the largest of the header estimate, the source row and the widest band (the
    // last two with margins), rounded up to a multiple of 8.
    const float editorW = ceilToMultipleOf8 (std::max ({ headerWidth (description),
                                                         (float) description.sourceWidth + 2.0f * margin,
                                                         bandsW + 2.0f * margin }));
    const float editorH = gapsBetween (description.bands.size(), gap) + bandsH
                        + chromeHeight
                        + (hasSourceRow ? sourceRowHeight + gap : 0.0f)
                        + (hasWorkspace ? (float) description.workHeight + gap : 0.0f);
    const float roundedH = ceilToMultipleOf8 (editorH);
    // The height added by rounding goes to the workspace when there is one, and otherwise to the
    // first band. For example, 601 rounds to 608 and leaves 7.
    const float slack = roundedH - editorH;

    result.width = (int) editorW;
    result.height = (int) roundedH;

    float y = headerHeight;

    if (hasSourceRow)
    {
        placeSourceRow (result, description.sourceItems, editorW);
        // The source row takes 40 below the 48 header plus an 8 gap, so later parts start at 96.
        y = headerHeight + sourceRowHeight + gap;
    }

    if (hasWorkspace)
        y = placeWorkspace (result, description.workItems, editorW, y, (float) description.workHeight + slack);

    for (size_t i = 0; i < description.bands.size(); ++i)
    {
        const auto& band = description.bands[i];
        const float bandH = band.naturalHeight + (i == 0 && ! hasWorkspace ? slack : 0.0f);
        place (result, band, margin, y, editorW - 2.0f * margin, bandH);
        y += bandH + gap;
    }

    return result;
}

} // namespace tw::layout
