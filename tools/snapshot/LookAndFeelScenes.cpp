/*
 * Builds two look and feel snapshot sheets. ControlSheet collects panels, dark bands and notes to
 * paint, owns every control it creates, and keeps a list of painter functions that run last in
 * paint. Controls whose look needs a hover or press are added hidden and drawn through these
 * painters in the wanted state; the others are shown and draw themselves as children. ButtonSheet
 * and MenuSheet fill the base's lists from their constructors, and lookAndFeelScenes exposes one
 * scene for each.
 */
#include "tools/snapshot/ControlScenes.h"

#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"

namespace snapshot
{
namespace
{
// Width shared by both sheets; their panel widths are derived from it.
constexpr int sheetWidth = 860;

/** A sheet of the look and feel's controls: titled panels on the editor's background, with
    controls drawn either by themselves (children) or in a chosen state (painted by hand, since
    hover and press need a pointer). */
class ControlSheet : public juce::Component
{
public:
    // Sets the shared look and feel for the sheet and its children; the destructor clears it.
    ControlSheet() { setLookAndFeel (&sceneLookAndFeel()); }
    ~ControlSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        // Paint order is background, panels, dark bands, notes, then the hand painters, so
        // hand-drawn controls sit over their panels. Visible child controls still paint after all
        // of it.
        paintEditorBackground (g, getLocalBounds().toFloat());

        for (const auto& [title, area] : panels)
            tw::drawPanel (g, area.toFloat(), title, 1.0f);

        for (const auto& band : darkBands)
        {
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillRoundedRectangle (band.toFloat(), 6.0f);
        }

        g.setColour (juce::Colour (tw::palette::mutedText));
        g.setFont (tw::fontFor (tw::textTypeface(), 10.5f, juce::Font::plain));
        for (const auto& [text, area] : notes)
            g.drawText (text, area, juce::Justification::centred);

        for (const auto& painter : painters)
            painter (g);
    }

protected:
    /** A titled panel; returns the area inside it for controls. */
    juce::Rectangle<int> panel (const juce::String& title, juce::Rectangle<int> area)
    {
        // The text buttons panel {8, 8, 844, 226} returns {22, 44, 816, 176}: 14 in on every side,
        // then a further 22 off the top for the title.
        panels.push_back ({ title, area });
        return area.reduced (14).withTrimmedTop (22);
    }

    /** A component that marks its children as lying on a dark band. */
    juce::Component& darkBand (juce::Rectangle<int> area)
    {
        // paint darkens the band's rectangle; the component itself draws nothing, passes clicks to
        // its children and is marked so its children draw as on dark. Controls given this band as
        // parent use band-relative bounds.
        darkBands.push_back (area);
        auto& band = *owned.add (new juce::Component());
        band.setBounds (area);
        band.setInterceptsMouseClicks (false, true);
        tw::markOnDark (band);
        addAndMakeVisible (band);
        return band;
    }

    void note (const juce::String& text, juce::Rectangle<int> area) { notes.push_back ({ text, area }); }

    // Typed wrapper over adopt, so callers can configure the returned control.
    template <typename C>
    C& own (C* component, juce::Component& parent, juce::Rectangle<int> bounds, bool visible = true)
    {
        adopt (component, parent, bounds, visible);
        return *component;
    }

    /** A text button painted in a state: highlighted and down cannot be set without a pointer. */
    void textButtonIn (juce::Component& parent, juce::Rectangle<int> bounds, const juce::String& text,
                       const std::function<void (juce::TextButton&)>& setUp, bool highlighted, bool down,
                       const juce::String& caption = {})
    {
        // Added hidden: the button exists so the look and feel can read its text, colour, toggle
        // state and edges, and the painter below draws it.
        auto& button = own (new juce::TextButton (text), parent, bounds, false);
        setUp (button);
        // Captures the button by reference, which stays valid because owned keeps it for the
        // sheet's lifetime. The origin is the button's position converted from its parent into
        // sheet coordinates, so buttons on a dark band land in the right place.
        painters.push_back ([this, &button, highlighted, down] (juce::Graphics& g)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (getLocalPoint (button.getParentComponent(), button.getPosition()));
            auto& lf = sceneLookAndFeel();
            lf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), highlighted, down);
            lf.drawButtonText (g, button, highlighted, down);
        });

        // The caption note sits 2 below the button, 14 high and 8 wider on each side, in sheet
        // coordinates.
        if (caption.isNotEmpty())
            note (caption, getLocalArea (&parent, bounds).translated (0, bounds.getHeight() + 2).withHeight (14).expanded (8, 0));
    }

    // Run in order at the end of paint; later painters draw over earlier ones.
    std::vector<std::function<void (juce::Graphics&)>> painters;

private:
    // addChildComponent adds the control without showing it, then its visibility is set as asked.
    void adopt (juce::Component* component, juce::Component& parent, juce::Rectangle<int> bounds, bool visible)
    {
        owned.add (component);
        parent.addChildComponent (component);
        component->setBounds (bounds);
        component->setVisible (visible);
    }

    // Titles and notes pair a text with a rectangle in sheet coordinates.
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> panels, notes;
    std::vector<juce::Rectangle<int>> darkBands;
    juce::OwnedArray<juce::Component> owned;
};

/** A combo box drawn as while its button is held down. */
struct PressedComboBox : public juce::ComboBox
{
    void paint (juce::Graphics& g) override
    {
        // Passes isButtonDown as true, with the whole box as the button area.
        getLookAndFeel().drawComboBox (g, getWidth(), getHeight(), true, 0, 0, getWidth(), getHeight(), *this);
    }
};

// Set-up functions for textButtonIn: leave the button as it is, or switch it on without
// notification.
void nothing (juce::TextButton&) {}
void toggledOn (juce::TextButton& b) { b.setToggleState (true, juce::dontSendNotification); }

class ButtonSheet : public ControlSheet
{
public:
    ButtonSheet()
    {
        // Panels: text buttons from y 8 to 234, toggles and combos side by side from 242 to 382,
        // labels from 390 to 558, all inside the 566 height.
        setSize (sheetWidth, 566);
        auto area = panel ("Text buttons", { 8, 8, sheetWidth - 16, 226 });

        struct Look { const char* caption; std::function<void (juce::TextButton&)> setUp; bool highlighted, down; };
        // Nine looks. highlighted and down go only to the painter, while setUp changes the button
        // itself.
        const Look looks[] = {
            { "Raised", nothing, false, false },
            { "Hovered", nothing, true, false },
            { "Pressed", nothing, false, true },
            { "On", toggledOn, false, false },
            { "On, hovered", toggledOn, true, false },
            { "Lit", [] (juce::TextButton& b) { b.getProperties().set ("lit", true); }, false, false },
            { "Own colour", [] (juce::TextButton& b) { b.setColour (juce::TextButton::buttonColourId, tw::accent (1).darker (0.6f)); }, false, false },
            { "Disabled", [] (juce::TextButton& b) { b.setEnabled (false); }, false, false },
            { "Disabled, on", [] (juce::TextButton& b) { toggledOn (b); b.setEnabled (false); }, false, false },
        };

        auto x = area.getX();
        // Buttons 80 wide step by 90, so nine of them span 810 of the 816-pixel inner width.
        for (const auto& look : looks)
        {
            textButtonIn (*this, { x, area.getY(), 80, 26 }, "Random", look.setUp, look.highlighted, look.down, look.caption);
            x += 90;
        }

        // A strip of connected buttons (a choice), its middle one on, then a hovered strip.
        auto stripX = area.getX();
        // Strips start 56 below the first row. Each strip is three 52-wide buttons, 156 in all,
        // and the next strip begins 176 further on.
        const auto stripY = area.getY() + 56;
        const char* const modes[] = { "LP", "BP", "HP" };
        for (int strip = 0; strip < 2; ++strip)
        {
            for (int i = 0; i < 3; ++i)
            {
                // The left edge is connected except on the first button, the right edge except on
                // the last.
                const auto edges = (i > 0 ? juce::Button::ConnectedOnLeft : 0) | (i < 2 ? juce::Button::ConnectedOnRight : 0);
                // Only strip 0's middle button is on, and only strip 1's right button is painted
                // highlighted.
                textButtonIn (*this, { stripX + 52 * i, stripY, 52, 24 }, modes[i], [=] (juce::TextButton& b)
                {
                    b.setConnectedEdges (edges);
                    b.setToggleState (strip == 0 && i == 1, juce::dontSendNotification);
                }, strip == 1 && i == 2, false);
            }
            note (strip == 0 ? "Strip, middle on" : "Strip, right hovered", { stripX, stripY + 26, 156, 14 });
            stripX += 176;
        }

        // Compact choice buttons and the chevrons of a stepping pair.
        for (int i = 0; i < 4; ++i)
            textButtonIn (*this, { stripX + 34 * i, stripY, 34, 24 }, juce::String (i + 1) + "/4", [=] (juce::TextButton& b)
            {
                // After the two strips stripX is 352 past the start; the four 34-wide compact
                // choices take 136, and the chevrons follow 156 further on.
                b.getProperties().set ("twCompactChoice", true);
                b.setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0) | (i < 3 ? juce::Button::ConnectedOnRight : 0));
                b.setToggleState (i == 0, juce::dontSendNotification);
            }, false, false);
        note ("Compact choice", { stripX, stripY + 26, 136, 14 });
        stripX += 156;
        textButtonIn (*this, { stripX, stripY, 24, 24 }, "<", nothing, false, false);
        // The second chevron is painted highlighted.
        textButtonIn (*this, { stripX + 28, stripY, 24, 24 }, " > ", nothing, true, false);
        note ("Chevrons", { stripX - 10, stripY + 26, 72, 14 });

        auto& band = darkBand ({ area.getX(), stripY + 56, area.getWidth(), 60 });
        // Six of the looks repeat on the dark band: raised, hovered, pressed, on, disabled, and
        // disabled and on.
        const Look darkLooks[] = { looks[0], looks[1], looks[2], looks[3], looks[7], looks[8] };
        // x restarts at 12 because these buttons use band-relative bounds.
        x = 12;
        for (const auto& look : darkLooks)
        {
            textButtonIn (band, { x, 10, 80, 24 }, "Preset", look.setUp, look.highlighted, look.down, look.caption);
            x += 90;
        }
        note ("On a dark band", { band.getRight() - 140, band.getY() + 20, 120, 14 });

        auto toggles = panel ("Toggle switches", { 8, 242, 420, 140 });
        addToggles (toggles);

        auto combos = panel ("Combo boxes", { 436, 242, sheetWidth - 444, 140 });
        addCombos (combos);

        auto more = panel ("Labels", { 8, 390, sheetWidth - 16, 168 });
        addLabels (more);
    }

private:
    void addToggles (juce::Rectangle<int> area)
    {
        struct Case { const char* text; bool on, enabled, highlighted; };
        // Six toggles in a three-column grid, columns 130 apart and rows 36 apart; case 4 lands at
        // column 1, row 1. The last case has no text.
        const Case cases[] = {
            { "Off", false, true, false }, { "On", true, true, false }, { "Hovered", false, true, true },
            { "Disabled", false, false, false }, { "Disabled, on", true, false, false }, { "", true, true, false },
        };

        for (int i = 0; i < 6; ++i)
        {
            const auto& c = cases[i];
            // Added hidden and painted by hand, so the hovered case can be shown.
            auto& toggle = own (new juce::ToggleButton (c.text), *this,
                                { area.getX() + (i % 3) * 130, area.getY() + (i / 3) * 36, 120, 22 }, false);
            toggle.setToggleState (c.on, juce::dontSendNotification);
            toggle.setEnabled (c.enabled);
            painters.push_back ([this, &toggle, highlighted = c.highlighted] (juce::Graphics& g)
            {
                juce::Graphics::ScopedSaveState state (g);
                // The origin is the toggle's own position, which works because its parent is the
                // sheet itself.
                g.setOrigin (toggle.getPosition());
                sceneLookAndFeel().drawToggleButton (g, toggle, highlighted, false);
            });
        }
    }

    void addCombos (juce::Rectangle<int> area)
    {
        // Makes a visible combo with three items, the first selected, enabled or not as asked.
        const auto combo = [&] (juce::Component& parent, juce::Rectangle<int> bounds, bool enabled) -> juce::ComboBox&
        {
            auto& box = own (new juce::ComboBox(), parent, bounds);
            box.addItemList ({ "Low-pass", "Band-pass", "High-pass" }, 1);
            box.setSelectedId (1, juce::dontSendNotification);
            box.setEnabled (enabled);
            return box;
        };

        combo (*this, { area.getX(), area.getY(), 150, 26 }, true);
        note ("Closed", { area.getX(), area.getY() + 28, 150, 14 });

        // This subclass always draws as pressed; selecting id 2 shows the second item.
        auto& pressed = own (new PressedComboBox(), *this, { area.getX() + 170, area.getY(), 150, 26 });
        pressed.addItemList ({ "Low-pass", "Band-pass", "High-pass" }, 1);
        pressed.setSelectedId (2, juce::dontSendNotification);
        note ("Pressed", { area.getX() + 170, area.getY() + 28, 150, 14 });

        combo (*this, { area.getX(), area.getY() + 50, 56, 26 }, true);
        note ("Narrow: no arrow", { area.getX() - 10, area.getY() + 78, 76, 14 });
        combo (*this, { area.getX() + 86, area.getY() + 50, 120, 26 }, false);
        note ("Disabled", { area.getX() + 86, area.getY() + 78, 120, 14 });

        // The band fills the panel right of x + 226. The combo inside is inset 8 at each side and
        // uses band-relative bounds.
        auto& band = darkBand ({ area.getX() + 226, area.getY() + 44, area.getWidth() - 226, 36 });
        combo (band, { 8, 5, band.getWidth() - 16, 26 }, true);
        note ("On a dark band", { band.getX(), band.getBottom() + 2, band.getWidth(), 14 });
    }

    void addLabels (juce::Rectangle<int> area)
    {
        auto& plain = own (new juce::Label ({}, "A label in its caption colour"), *this, { area.getX(), area.getY(), 240, 20 });
        plain.setFont (tw::fontFor (tw::textTypeface(), 13.0f, juce::Font::plain));
        auto& disabled = own (new juce::Label ({}, "A disabled label"), *this, { area.getX(), area.getY() + 26, 240, 20 });
        disabled.setEnabled (false);

        auto& band = darkBand ({ area.getX() + 260, area.getY(), 260, 48 });
        own (new juce::Label ({}, "A label on a dark band"), band, { 10, 14, 240, 20 });

        // Shown as a child, so it draws its own text box below the dial.
        auto& knob = own (new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow), *this,
                          { area.getRight() - 250, area.getY() - 6, 110, 112 });
        knob.setRange (20.0, 20000.0, 1.0);
        // The skew puts 1000 Hz at the slider's midpoint over the 20 to 20000 range.
        knob.setSkewFactorFromMidPoint (1000.0);
        knob.setValue (1840.0, juce::dontSendNotification);
        knob.setTextValueSuffix (" Hz");
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 90, 20);
        note ("Slider text box (no role)", { area.getRight() - 265, area.getY() + 108, 140, 14 });

        auto& fader = own (new juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight), *this,
                           { area.getX(), area.getY() + 64, 320, 24 });
        fader.setRange (0.0, 1.0, 0.01);
        fader.setValue (0.62, juce::dontSendNotification);
        fader.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);
        note ("Linear slider with a text box", { area.getX(), area.getY() + 90, 320, 14 });
    }
};

/** A popup menu as JUCE lays one out, drawn by the look and feel. */
void paintMenu (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto& lf = sceneLookAndFeel();
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    // Draws into the area by moving the origin and clipping to it.
    g.reduceClipRegion (0, 0, area.getWidth(), area.getHeight()); // the background fills its whole window
    lf.drawPopupMenuBackground (g, area.getWidth(), area.getHeight());

    struct Item { const char* text; bool separator, active, highlighted, ticked, sub; };
    const Item items[] = {
        { "Warm Saw", false, true, false, true, false },
        { "Glass Pulse", false, true, true, false, false },
        { "Hollow Fold", false, true, false, false, false },
        { "", true, false, false, false, false },
        { "Frozen", false, true, false, false, true },
        { "Unavailable", false, false, false, false, false },
    };

    // Rows stack from y 4: five items of 24 and one separator of 8 give 4 + 120 + 8 = 132, inside
    // the 136-high menu area.
    auto y = 4;
    for (const auto& item : items)
    {
        const auto h = item.separator ? 8 : 24;
        lf.drawPopupMenuItem (g, { 0, y, area.getWidth(), h }, item.separator, item.active, item.highlighted, item.ticked,
                              item.sub, item.text, {}, nullptr, nullptr);
        y += h;
    }
}

/** What an alert window shows, in the look and feel's colours and fonts. JUCE's alert window
    puts itself on the desktop when it is made, which needs a display. */
void paintAlert (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto& lf = sceneLookAndFeel();
    // Colours and fonts come from the shared look and feel. The box is filled, then outlined at 1
    // pixel.
    g.setColour (lf.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRect (area);
    g.setColour (lf.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (area, 1);

    // The text area is inset 18 across and 16 down. The title takes its top 22, and the message
    // starts 28 down in a 36-high box of at most two lines.
    const auto text = area.reduced (18, 16);
    g.setColour (lf.findColour (juce::AlertWindow::textColourId));
    g.setFont (lf.getAlertWindowTitleFont());
    g.drawText ("Save preset", text.withHeight (22), juce::Justification::centredLeft);
    g.setFont (lf.getAlertWindowMessageFont());
    g.drawFittedText ("A preset named \"Night Glass\" already exists. Replace it?", text.withTrimmedTop (28).withHeight (36),
                      juce::Justification::topLeft, 2);
}

class MenuSheet : public ControlSheet
{
public:
    MenuSheet()
    {
        // Panels: sliders and scroll bars from y 8 to 248, then menu, alert and tooltip from 256
        // to 472, inside the 480 height.
        setSize (sheetWidth, 480);
        auto sliders = panel ("Linear sliders", { 8, 8, 520, 240 });
        addSliders (sliders);

        auto bars = panel ("Scroll bars", { 536, 8, sheetWidth - 544, 240 });
        auto& vertical = own (new juce::ScrollBar (true), *this, { bars.getX() + 10, bars.getY() + 10, 12, 150 });
        vertical.setRangeLimits (0.0, 100.0);
        // setCurrentRange takes a start and a size, so this thumb covers 20 to 55 of 0 to 100, and
        // the horizontal one covers 50 to 80.
        vertical.setCurrentRange (20.0, 35.0);
        auto& horizontal = own (new juce::ScrollBar (false), *this, { bars.getX() + 40, bars.getY() + 148, 230, 12 });
        horizontal.setRangeLimits (0.0, 100.0);
        horizontal.setCurrentRange (50.0, 30.0);

        auto menus = panel ("Popup menu, alert window, tooltip", { 8, 256, sheetWidth - 16, 216 });
        const juce::Rectangle<int> menu (menus.getX(), menus.getY(), 200, 136);
        const juce::Rectangle<int> alert (menus.getX() + 230, menus.getY(), 340, 150);
        const juce::Rectangle<int> tip (menus.getX() + 600, menus.getY(), 200, 26);
        // Captures the three rectangles by value. It is pushed before the alert's buttons are
        // added, so those buttons are painted over the alert.
        painters.push_back ([=] (juce::Graphics& g)
        {
            paintMenu (g, menu);
            paintAlert (g, alert);
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (tip.getPosition());
            sceneLookAndFeel().drawTooltip (g, "Filter cutoff frequency", tip.getWidth(), tip.getHeight());
        });

        // Two buttons 84 wide and 94 apart, ending 10 in from the alert's right edge with their
        // foot 16 above its bottom; Replace is shown on.
        for (int i = 0; i < 2; ++i)
            textButtonIn (*this, { alert.getRight() - 188 + 94 * i, alert.getBottom() - 42, 84, 26 }, i == 0 ? "Cancel" : "Replace",
                          i == 0 ? std::function<void (juce::TextButton&)> (nothing) : toggledOn, false, false);
    }

private:
    void addSliders (juce::Rectangle<int> area)
    {
        // bipolar stays void to leave the property unset. Only a non-void value is written, so the
        // Bipolar -1..1 case has no property and the next case writes false.
        struct Case { const char* caption; juce::Slider::SliderStyle style; double minimum, value; juce::var bipolar; bool enabled; };
        const Case cases[] = {
            { "Horizontal", juce::Slider::LinearHorizontal, 0.0, 0.3, {}, true },
            { "Bipolar -1..1", juce::Slider::LinearHorizontal, -1.0, -0.4, {}, true },
            { "-1..1, bipolar off", juce::Slider::LinearHorizontal, -1.0, -0.4, false, true },
            { "Bar", juce::Slider::LinearBar, 0.0, 0.7, {}, true },
            { "Disabled", juce::Slider::LinearHorizontal, 0.0, 0.6, {}, false },
        };

        // Rows step by 36 from the panel's top. Each slider is 300 wide, with its note 10 to the
        // right.
        auto y = area.getY();
        for (const auto& c : cases)
        {
            auto& slider = own (new juce::Slider (c.style, juce::Slider::NoTextBox), *this, { area.getX(), y, 300, 22 });
            // The range runs from the case's minimum to 1 in steps of 0.01.
            slider.setRange (c.minimum, 1.0, 0.01);
            slider.setValue (c.value, juce::dontSendNotification);
            slider.setEnabled (c.enabled);
            if (! c.bipolar.isVoid())
                slider.getProperties().set ("bipolar", c.bipolar);
            note (c.caption, { area.getX() + 310, y + 4, 120, 14 });
            y += 36;
        }

        // Two vertical sliders near the panel's right edge, 36 apart, both at 0.65.
        for (int i = 0; i < 2; ++i)
        {
            auto& slider = own (new juce::Slider (i == 0 ? juce::Slider::LinearVertical : juce::Slider::LinearBarVertical,
                                                  juce::Slider::NoTextBox),
                                *this, { area.getRight() - 70 + 36 * i, area.getY(), 24, 170 });
            slider.setRange (0.0, 1.0, 0.01);
            slider.setValue (0.65, juce::dontSendNotification);
        }
        note ("Vertical", { area.getRight() - 84, area.getY() + 176, 80, 14 });
    }
};
} // namespace

// One scene per sheet; each factory builds a fresh sheet.
std::vector<Scene> lookAndFeelScenes()
{
    return {
        { "controls-buttons", 2.0f, [] { return std::make_unique<ButtonSheet>(); } },
        { "controls-sliders-menus", 2.0f, [] { return std::make_unique<MenuSheet>(); } },
    };
}
} // namespace snapshot
