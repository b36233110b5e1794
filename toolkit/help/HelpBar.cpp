/*
 * Finds and paints the help for whatever the pointer is over. A timer polls the component under
 * the main mouse source every 50 ms. update runs helpFor against the parent component and repaints
 * only when the name, text or value differ from what is shown. helpFor walks up from the pointed
 * component, looking first for a help property or tooltip and then for a control name. It fills a
 * missing sentence from the keyword table.
 */
#include "toolkit/help/HelpBar.h"

#include "toolkit/style/Fonts.h"
#include "toolkit/help/HelpKeywords.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"
#include "toolkit/style/TextLine.h"

namespace tw
{

namespace
{
/** What the bar shows: a name, a sentence and a value text. */
struct Help
{
    juce::String name, text, value;
};

/** Nearest help to the pointer: a help property, else a tooltip. Remembers the
    first slider met on the way, for its value. */
Help walkForHelp (juce::Component* start, juce::Component* root, juce::Slider*& slider)
{
    Help help;

    // The walk stops before root, so the editor's own help never answers. At each level a help
    // property wins over a tooltip.
    for (auto* c = start; c != nullptr && c != root; c = c->getParentComponent())
    {
        // Only the nearest slider is kept, and only among the components visited before the walk
        // breaks.
        if (slider == nullptr)
            slider = dynamic_cast<juce::Slider*> (c);

        const auto& properties = c->getProperties();
        if (properties.contains ("twHelpName"))
        {
            help.name = properties["twHelpName"].toString();
            help.text = properties["twHelpText"].toString();
            break;
        }

        auto* client = dynamic_cast<juce::TooltipClient*> (c);
        const auto tooltip = client != nullptr ? client->getTooltip() : juce::String();
        if (tooltip.isNotEmpty())
        {
            help.name = c->getName();
            if (auto* button = dynamic_cast<juce::Button*> (c); button != nullptr && help.name.isEmpty())
                help.name = button->getButtonText();

            help.text = tooltip;
            // A tooltip with no name becomes the name, which leaves the sentence empty for the
            // keyword table to fill.
            if (help.name.isEmpty())
                std::swap (help.name, help.text);
            break;
        }
    }

    return help;
}

/** Failing help, a button's text or a choice box's name and current item. */
void walkForControlName (juce::Component* start, juce::Component* root, Help& help)
{
    // The loop stops at the first component that yields a name.
    for (auto* c = start; c != nullptr && c != root && help.name.isEmpty(); c = c->getParentComponent())
    {
        if (auto* button = dynamic_cast<juce::Button*> (c))
        {
            help.name = button->getButtonText().isNotEmpty() ? button->getButtonText() : button->getName();
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (c))
        {
            help.name = box->getName().isNotEmpty() ? box->getName() : juce::String ("Choice");
            help.value = box->getText();
        }
    }
}

Help helpFor (juce::Component* underMouse, juce::Component* root)
{
    // A pointer outside the parent's tree, or a bar with no parent, gives empty help and so the
    // default text.
    if (root == nullptr || underMouse == nullptr || ! (underMouse == root || root->isParentOf (underMouse)))
        return {};

    juce::Slider* slider = nullptr;
    auto help = walkForHelp (underMouse, root, slider);

    if (slider != nullptr)
    {
        if (help.name.isEmpty())
            help.name = slider->getName();
        // The value comes from the slider even when the help was found on an ancestor.
        help.value = slider->getTextFromValue (slider->getValue());
    }

    if (help.name.isEmpty())
        walkForControlName (underMouse, root, help);

    help.name = prettyLabel (help.name);

    if (help.text.isEmpty() && help.name.isNotEmpty())
        help.text = keywordHelp (help.name.toLowerCase());

    // A control's text may be a file's name: the bar shows each part on its one line.
    return { oneLine (help.name), oneLine (help.text), oneLine (help.value) };
}

void drawLine (juce::Graphics& g, const juce::String& line, const juce::Font& font, juce::Colour colour,
               juce::Rectangle<float> box, bool ellipsis)
{
    if (box.getWidth() <= 0.0f || line.isEmpty())
        return;

    g.setColour (colour);
    g.setFont (font);
    g.drawText (line, box, juce::Justification::centredLeft, ellipsis);
}
} // namespace

void setHelp (juce::Component& component, const juce::String& name, const juce::String& text)
{
    component.getProperties().set ("twHelpName", name);
    component.getProperties().set ("twHelpText", text);
}

HelpBar::HelpBar()
{
    // Clicks pass through the bar to whatever lies under it.
    setInterceptsMouseClicks (false, false);
    // 50 ms gives twenty polls a second.
    startTimer (50);
}

void HelpBar::timerCallback()
{
    update (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

bool HelpBar::update (juce::Component* underMouse)
{
    const auto help = helpFor (underMouse, getParentComponent());

    if (help.name == name && help.text == text && help.value == value)
        return false;

    name = help.name;
    text = help.text;
    value = help.value;
    repaint();
    return true;
}

void HelpBar::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Colour secondary (palette::secondaryText);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (juce::Colour (palette::warmHighlight).withAlpha (0.12f));
    g.fillRect (0.0f, 0.0f, w, juce::jmax (0.75f * s, 1.0f));

    // The badge is 14 units wide but at most 55% of the height: at scale 1 in a 20 pixel bar, min
    // (14, 11) gives 11.
    const auto d = juce::jmin (14.0f * s, 0.55f * h);
    const juce::Rectangle<float> badge (14.0f * s, h / 2.0f - d / 2.0f, d, d);
    g.setColour (secondary);
    g.fillEllipse (badge);
    g.setColour (juce::Colour (palette::darkest));
    g.setFont (fontFor (mediumTypeface(), 0.78f * d, juce::Font::bold));
    g.drawText ("i", badge, juce::Justification::centred, false);

    g.setColour (secondary.withAlpha ((juce::uint8) 0x99));
    for (int i = 0; i < 3; ++i)
    {
        // k is 5, 9 and 13 units, giving three diagonal strokes of growing length in the
        // bottom-right corner.
        const auto k = (float) (4 * i + 5) * s;
        g.drawLine (w - k, h - 3.0f * s, w - 3.0f * s, h - k, juce::jmax (1.3f * s, 1.0f));
    }

    auto x = 24.0f * s + d;
    // Text starts 10 units past the badge and stops 28 units short of the right edge, clear of the
    // grip; room never goes below zero.
    auto room = juce::jmax (juce::jmax (w - x, 0.0f) - 28.0f * s, 0.0f);
    const auto body = fontFor (textTypeface(), juce::jmin (h / 2.0f, 12.5f * s), juce::Font::plain);
    const auto box = [&] (float width) { return juce::Rectangle<float> (x, 0.0f, width, h); };

    if (name.isEmpty())
    {
        drawLine (g, defaultText, body, secondary, box (room), true);
        return;
    }

    // Name and value keep their full width while there is room; the sentence gives way.
    const auto strong = fontFor (mediumTypeface(), body.getHeight(), juce::Font::bold);
    // advance takes the used width from room, then a gap no larger than what remains. With room
    // 100, used 40 and gap 10, x moves by 50 and room ends at 50.
    const auto advance = [&] (float used, float gap)
    {
        room -= used;
        const auto space = juce::jmin (room, gap);
        x += used + space;
        room -= space;
    };

    // Two pixels of slack are added to the measured width; name and value are drawn without an
    // ellipsis.
    const auto n = juce::jmin (room, textWidth (strong, name) + 2.0f);
    drawLine (g, name, strong, juce::Colour (palette::warmHighlight), box (n), false);
    advance (n, 10.0f * s);

    if (value.isNotEmpty())
    {
        const auto v = juce::jmin (room, textWidth (strong, value) + 2.0f);
        drawLine (g, value, strong, juce::Colour (palette::text), box (v), false);
        advance (v, 12.0f * s);
    }

    // The sentence takes whatever room is left and is cut with an ellipsis.
    drawLine (g, text, body, secondary, box (room), true);
}

} // namespace tw
