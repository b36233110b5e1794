/*
 * Builds the bar's controls from its items and keeps them in a vector parallel to the items, with
 * null for a gap, so index i of one always belongs to index i of the other; controlFor, resized
 * and filesDropped all rely on this pairing. Every control reports through onClick or onChoice,
 * which are read at the moment of each event, so they may be assigned after construction. resized
 * places the controls left to right in units of a fortieth of the height, and items with no fixed
 * width share the width the layout solver leaves. A file drag sets a hover flag that paint draws
 * as an outline, and a drop is reported with the id of the item under the drop point.
 */
#include "toolkit/sources/SourceBar.h"

#include "toolkit/buttons/ChoiceButtons.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/layout/Solver.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"
#include "toolkit/style/TextLine.h"

#include <algorithm>
#include <cmath>

namespace tw
{

namespace
{
using Item = layout::SourceItem;

constexpr juce::uint32 sourceBarHoverColour = 0xffa596d6;

// Any text other than the three named icons, the empty text included, gets the plus.
int iconKindFor (const juce::String& text)
{
    if (text == "dice")
        return IconButton::dice;
    if (text == "close")
        return IconButton::close;
    if (text == "folder")
        return IconButton::folder;
    return IconButton::plus;
}

// Only the dice and close icons have a written help text; any other icon takes its item text as
// the title and has no body.
void setIconHelp (juce::Component& button, const juce::String& text)
{
    if (text == "dice")
        setHelp (button, "Random source", "A random sample for this slot; the parameters stay");
    else if (text == "close")
        setHelp (button, "Empty", "Empty this slot: no sample, silence");
    else
        setHelp (button, text, {});
}

// A negative colour index is clamped to 0 before the accent lookup. The text colour follows the
// badge's brightness: above 0.55 the dark knob shadow colour, otherwise the light text colour, so
// the letters stand out from the ground.
std::unique_ptr<juce::Label> makeBadge (const Item& item)
{
    auto badge = std::make_unique<juce::Label> (item.id, item.text);
    const auto background = accent (juce::jmax (0, item.colourIndex));
    badge->setJustificationType (juce::Justification::centred);
    badge->setColour (juce::Label::backgroundColourId, background);
    badge->setColour (juce::Label::textColourId,
                      juce::Colour (background.getPerceivedBrightness() > 0.55f ? palette::knobShadow : palette::text));
    return badge;
}

} // namespace

SourceBar::SourceBar (std::vector<layout::SourceItem> itemsToShow)
    : items (std::move (itemsToShow))
{
    for (const auto& item : items)
    {
        auto control = makeControl (item);
        if (control != nullptr)
        {
            control->setName (item.id);
            addAndMakeVisible (*control);
        }
        // Pushed even when null, so the component vector stays the same length as the items and
        // stays in step with them.
        components.push_back (std::move (control));
    }
}

// The id is copied into each callback, so the callback reports the same id for as long as it
// lives. Every callback checks its member for null when the event happens rather than at build
// time.
std::unique_ptr<juce::Component> SourceBar::makeControl (const Item& item)
{
    const auto id = item.id;

    // A gap returns before setHelp, which needs a control.
    if (item.kind == Item::gapKind)
        return nullptr;

    if (item.kind == Item::iconKind)
    {
        auto button = std::make_unique<IconButton> (id, iconKindFor (item.text));
        setIconHelp (*button, item.text);
        button->onClick = [this, id] { if (onClick != nullptr) onClick (id); };
        return button;
    }

    std::unique_ptr<juce::Component> control;
    // A choice item with no choices falls through to the text button at the end.
    if (item.kind == Item::choiceKind && ! item.choices.isEmpty())
    {
        auto box = std::make_unique<juce::ComboBox> (id);
        // Item ids start at 1 because a combo box uses 0 for nothing selected. The callback
        // subtracts 1, so the first entry reports 0 and no selection reports -1.
        box->addItemList (item.choices, 1);
        box->setTextWhenNothingSelected (item.text);
        box->getProperties().set ("twBoxed", true);
        box->onChange = [this, id, b = box.get()] { if (onChoice != nullptr) onChoice (id, b->getSelectedId() - 1); };
        control = std::move (box);
    }
    else if (item.kind == Item::labelKind || item.kind == Item::badgeKind)
    {
        auto label = item.kind == Item::badgeKind ? makeBadge (item) : std::make_unique<juce::Label> (id, item.text);
        if (item.kind == Item::labelKind)
            label->setJustificationType (juce::Justification::centredLeft);
        // Labels take no clicks, so a press on one reaches the bar beneath.
        label->setInterceptsMouseClicks (false, false);
        control = std::move (label);
    }
    else if (item.kind == Item::choiceButtonsKind || item.kind == Item::toggleButtonsKind)
    {
        auto strip = std::make_unique<ChoiceButtons> (item.choices, item.kind == Item::toggleButtonsKind);
        // Only the index is forwarded; the strip's second argument is dropped.
        strip->onChange = [this, id] (int index, bool) { if (onChoice != nullptr) onChoice (id, index); };
        control = std::move (strip);
    }
    else
    {
        auto button = std::make_unique<juce::TextButton> (item.text);
        button->onClick = [this, id] { if (onClick != nullptr) onClick (id); };
        control = std::move (button);
    }

    // Icon buttons returned earlier with the help set by setIconHelp; every other control's help
    // is titled with its item text.
    setHelp (*control, item.text, {});
    return control;
}

void SourceBar::setItemText (const juce::String& itemID, const juce::String& text)
{
    auto* control = controlFor (itemID);
    // The casts are tried in order. A null control, from a gap or an unknown id, matches none of
    // them and nothing changes.
    if (auto* button = dynamic_cast<juce::Button*> (control))
        button->setButtonText (text);
    else if (auto* label = dynamic_cast<juce::Label*> (control))
    {
        label->setText (text, juce::dontSendNotification);
        // A label is refitted because its font depends on the width of its text. The item is found
        // by its first id match, the same match controlFor uses.
        if (auto item = std::find_if (items.begin(), items.end(), [&itemID] (const Item& i) { return i.id == itemID; }); item != items.end())
            fitLabel (*label, *item);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (control))
        box->setText (text, juce::dontSendNotification);
}

// A linear search that returns the first match. Because the two vectors are paired, the found
// index also picks the control.
juce::Component* SourceBar::controlFor (const juce::String& itemID) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == itemID)
            return components[i].get();
    return nullptr;
}

// A bar 40 pixels high has one unit per pixel. At 20 pixels u is 0.5: a label's font starts at 6
// pixels, a badge's at 5.25, and a badge's side border is lround(1.0) = 1 pixel.
void SourceBar::fitLabel (juce::Label& label, const Item& item) const
{
    // A bar not laid out yet has no unit; its layout fits the label.
    if (getHeight() < 1)
        return;

    const auto u = (float) getHeight() / 40.0f;
    const auto badge = item.kind == Item::badgeKind;
    // JUCE's label keeps five pixels free at either side whatever its size, which leaves a badge
    // of the smallest editor no room for its text at all; a badge keeps two units instead.
    if (badge)
    {
        const auto side = (int) std::lround (2.0f * u);
        const auto border = label.getBorderSize();
        label.setBorderSize ({ border.getTop(), side, border.getBottom(), side });
    }
    const auto font = fontFor (textTypeface(), (badge ? 10.5f : 12.0f) * u, juce::Font::plain);
    // The font is fitted to the width inside the borders, so the badge's narrower sides above
    // leave its text more room.
    label.setFont (fontToFit (font, label.getText(), (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth()));
}

void SourceBar::resized()
{
    if (getHeight() < 1)
        return;

    const auto u = (float) getHeight() / 40.0f;
    // The available width is passed in units (width / u), so the solver works in the same 40-high
    // metrics as the fixed widths.
    const auto flexible = layout::sourceFlexibleWidth (items, (float) getWidth() / u);
    // Each width is computed as edge(x + w) - edge(x) from rounded edges. Adjacent controls
    // therefore never drift apart or overlap through accumulated rounding.
    const auto edge = [u] (float units) { return (int) std::lround (units * u); };

    auto x = 8.0f;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        // An item width of 0 or less means the item takes the flexible width.
        const auto w = item.width > 0.0f ? item.width : flexible;

        if (auto* control = components[i].get())
        {
            // With u = 1, a badge is 16 high at y = 12 and other controls are 24 high at y = 8,
            // both centred in the 40-unit row. For example, the first item at x = 8 with width 60
            // spans 8 to 68, and the next starts at 72.
            const auto h = item.kind == Item::badgeKind ? 16.0f : 24.0f;
            control->setBounds (edge (x), edge ((40.0f - h) / 2.0f), edge (x + w) - edge (x), edge (h));
            if (auto* label = dynamic_cast<juce::Label*> (control))
                fitLabel (*label, item);
        }
        // x advances for gaps as well, so a gap keeps its width as empty space.
        x += w + 4.0f;
    }
}

void SourceBar::paint (juce::Graphics& g)
{
    const auto u = (float) getHeight() / 40.0f;
    drawPanel (g, getLocalBounds().toFloat(), {}, u);

    if (dragHover)
    {
        g.setColour (juce::Colour (sourceBarHoverColour));
        // The outline is inset one unit, with a 4-unit radius and a 1.5-unit line. jmax keeps the
        // size from going negative on a bar less than two units across.
        g.drawRoundedRectangle (u, u, juce::jmax (0.0f, (float) getWidth() - 2.0f * u),
                                juce::jmax (0.0f, (float) getHeight() - 2.0f * u), 4.0f * u, 1.5f * u);
    }
}

bool SourceBar::isInterestedInFileDrag (const juce::StringArray& files)
{
    // When acceptsFiles is set it decides alone; otherwise the bar is interested exactly when
    // there is a drop handler.
    if (acceptsFiles != nullptr)
        return acceptsFiles (files);
    return onFilesDropped != nullptr;
}

void SourceBar::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void SourceBar::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void SourceBar::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The hover is cleared before the callback runs, and the repaint at the end removes the
    // outline.
    dragHover = false;

    juce::String itemID;
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The first control whose bounds contain the point wins. Gaps have no control and never
        // match, so a drop on a gap or on the margins reports an empty id.
        if (components[i] != nullptr && components[i]->getBounds().contains (x, y))
        {
            itemID = items[i].id;
            break;
        }
    }

    if (onFilesDropped != nullptr)
        onFilesDropped (files, itemID);
    repaint();
}

} // namespace tw
