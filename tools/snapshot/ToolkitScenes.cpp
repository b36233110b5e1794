/*
 * Builds the toolkit's scenes, each factory returning a new component already at its picture size.
 * Plain drawings go through painted, which wraps a lambda in a Painted component. The icon sheet
 * and the help bar are real components laid out in their constructors. The icon sheet keeps one
 * button per kind on each band and re-poses it for every row inside its own paint, instead of
 * holding a child for every state.
 */
#include "tools/snapshot/Snapshot.h"

#include "toolkit/style/Backdrop.h"
#include "toolkit/style/Brand.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"

namespace snapshot
{
namespace
{
std::unique_ptr<juce::Component> painted (int w, int h, std::function<void (juce::Graphics&, juce::Rectangle<float>)> f)
{
    auto component = std::make_unique<Painted> (std::move (f));
    component->setSize (w, h);
    return component;
}

std::unique_ptr<juce::Component> brand()
{
    // The brand gets the 420 by 64 area less 16 at each side and 20 above and below, which leaves
    // 388 by 24.
    return painted (420, 64, [] (juce::Graphics& g, juce::Rectangle<float> area)
    {
        g.fillAll (juce::Colour (tw::palette::background));
        tw::drawBrand (g, area.reduced (16.0f, 20.0f), juce::Colour (tw::palette::text), 0);
    });
}

std::unique_ptr<juce::Component> panels()
{
    return painted (480, 260, [] (juce::Graphics& g, juce::Rectangle<float>)
    {
        // A 45% wash of the background colour over the backdrop gives the darkened ground the
        // panel sits on.
        g.drawImageAt (tw::backdrop (480, 260), 0, 0);
        g.fillAll (juce::Colour (tw::palette::background).withAlpha (0.45f));
        tw::drawPanel (g, { 20, 20, 440, 220 }, "Filter", 1.0f);
        // The two frames differ only in accent and in the selected flag, so both states appear
        // side by side.
        tw::drawSectionFrame (g, { 40, 56, 90, 22 }, 6.0f, tw::accent (0), true, "LAYER 1", tw::uiFont (10.0f, 2), 1.0f);
        tw::drawSectionFrame (g, { 136, 56, 90, 22 }, 6.0f, tw::accent (1), false, "LAYER 2", tw::uiFont (10.0f, 2), 1.0f);
        tw::scope::drawScopePanel (g, { 40, 96, 400, 120 }, 1.0f);
        // The right-justified title is longer than its 190-pixel box, which shows how
        // drawPanelTitle deals with text that does not fit.
        tw::drawPanelTitle (g, { 250, 56, 190, 22 }, "A title far too long to fit", 1.0f,
                            juce::Justification::centredRight, 1);
    });
}

/** Every icon kind in a column per kind: idle, highlighted, pressed, toggled on, disabled,
    with a pill, and the same on a dark band below. */
class IconSheet : public juce::Component
{
public:
    IconSheet()
    {
        // Each kind gets one button on the light band and one on the dark band. They are added
        // hidden, so paintEntireComponent skips them and they appear only through
        // IconSheet::paint.
        for (int kind = tw::IconButton::undo; kind <= tw::IconButton::close; ++kind)
            for (auto* parent : { &light, &dark })
                parent->addChildComponent (buttons.add (new tw::IconButton ("icon", kind)));

        addAndMakeVisible (light);
        addAndMakeVisible (dark);
        tw::markOnDark (dark);
        // The width is 13 columns of 40 plus both margins (536). The height is six rows on each
        // band plus margins (2 × 6 × 40 + 16 = 496).
        setSize (13 * cell + 2 * margin, 2 * rows * cell + 2 * margin);
        light.setBounds (margin, margin, 13 * cell, rows * cell);
        dark.setBounds (margin, margin + rows * cell, 13 * cell, rows * cell);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (tw::palette::panel));
        g.setColour (juce::Colour (tw::palette::darkest));
        g.fillRect (dark.getBounds());

        for (auto* button : buttons)
        {
            const auto column = button->kind;
            const auto origin = button->getParentComponent()->getPosition();

            // Row 0 is idle, 1 highlighted, 2 pressed, 3 toggled on, 4 disabled, 5 with the
            // twIconPill property. Every state is set again on each row, so one row's setting
            // never carries into the next.
            for (int row = 0; row < rows; ++row)
            {
                button->setEnabled (row != 4);
                button->setToggleState (row == 3, juce::dontSendNotification);
                button->getProperties().set ("twIconPill", row == 5);
                button->setBounds (column * cell + 4, row * cell + 4, cell - 8, cell - 8);

                // paintButton draws in the button's own coordinates, so the origin moves to the
                // band's position plus the button's. The saved state puts it back for the next
                // row.
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (origin + button->getPosition());
                button->paintButton (g, row == 1, row == 2);
            }
        }
    }

private:
    static constexpr int cell = 40, rows = 6, margin = 8;
    juce::Component light, dark;
    juce::OwnedArray<tw::IconButton> buttons;
};

/** An editor stand-in with a help bar along its bottom and a knob under the pointer. */
class HelpBarScene : public juce::Component
{
public:
    // The knob stays invisible and only the bar is drawn. When pointing, the knob is handed to
    // update as if the pointer rested on it; otherwise null is handed over.
    explicit HelpBarScene (bool pointing)
    {
        setSize (640, 26);
        addAndMakeVisible (bar);
        addAndMakeVisible (knob);
        bar.setBounds (getLocalBounds());
        bar.defaultText = "Three drifting layers of waves, textures and samples";
        knob.setRange (20.0, 20000.0, 1.0);
        knob.setValue (1840.0, juce::dontSendNotification);
        knob.setTextValueSuffix (" Hz");
        tw::setHelp (knob, "Cutoff", "Filter cutoff frequency");
        knob.setVisible (false);
        // update comes last, after the knob's range, value, suffix and help are all set.
        bar.update (pointing ? &knob : nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (tw::palette::panel)); }

private:
    tw::HelpBar bar;
    juce::Slider knob;
};

std::unique_ptr<juce::Component> backdropScene()
{
    return painted (800, 500, [] (juce::Graphics& g, juce::Rectangle<float>) { g.drawImageAt (tw::backdrop (800, 500), 0, 0); });
}
} // namespace

// Both help-bar cases come from one class, the pointing case at scale 2 and the default text at
// scale 1.
std::vector<Scene> toolkitScenes()
{
    return {
        { "brand", 2.0f, brand },
        { "panels", 2.0f, panels },
        { "icons", 2.0f, [] { return std::make_unique<IconSheet>(); } },
        { "help-bar", 2.0f, [] { return std::make_unique<HelpBarScene> (true); } },
        { "help-bar-default", 1.0f, [] { return std::make_unique<HelpBarScene> (false); } },
        { "backdrop", 1.0f, backdropScene },
    };
}
} // namespace snapshot
