#include "tools/snapshot/ControlScenes.h"

#include "editors/halvane/HalvaneLayout.h"
#include "toolkit/buttons/SectionDice.h"
#include "toolkit/knob/KnobMetrics.h"
#include "toolkit/knob/ValueText.h"
#include "toolkit/knob/VarySlider.h"
#include "toolkit/layout/Binding.h"
#include "toolkit/layout/SectionPainting.h"
#include "toolkit/style/Brand.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"

namespace snapshot
{
namespace
{
/** A knob as the editors lay one out in its cell: the dial in the cell's knob area, the
    caption below it and the value readout under that. */
class CellKnob : public juce::Component
{
public:
    // Caption and role are fixed here; resized and paint read the role's metrics each time.
    CellKnob (const juce::String& captionText, int knobRole, double value) : caption (captionText), role (knobRole)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // Qualified call to the base class's setRange, bypassing any setRange that VarySlider
        // itself declares.
        slider.juce::Slider::setRange (0.0, 100.0, 0.1);
        slider.setTextValueSuffix (" %");
        slider.setDoubleClickReturnValue (true, 50.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.getProperties().set ("twKnobRole", role);
        addAndMakeVisible (slider);
    }

    void resized() override
    {
        const auto m = tw::knobMetrics (role);
        // k is the given width over the metrics' cell width, and every metric is multiplied by it.
        // A cell twice the metrics' width gives a dial of twice the diameter, centred across and
        // placed at twice dialTop.
        const auto k = (float) getWidth() / m.cellWidth;
        slider.setBounds (juce::roundToInt (((float) getWidth() - k * m.diameter) / 2.0f), juce::roundToInt (k * m.dialTop),
                          juce::roundToInt (k * m.diameter), juce::roundToInt (k * m.diameter));
    }

    void paint (juce::Graphics& g) override
    {
        const auto m = tw::knobMetrics (role);
        const auto k = (float) getWidth() / m.cellWidth;
        const auto w = (float) getWidth();

        // The caption font grows with k but never falls below 10.3; at k = 0.5, 12 * 0.5 = 6 is
        // raised to 10.3.
        const auto fh = juce::jmax (12.0f * k, 10.3f);
        // Box height is at least 1.2 times the font, or the scaled caption band if that is taller.
        // The box is centred on the band, so a box taller than the band spills equally above and
        // below.
        const auto hh = juce::jmax (1.2f * fh, k * m.captionHeight);
        g.setColour (juce::Colour (tw::palette::captionText));
        g.setFont (tw::fontFor (tw::textTypeface(), fh, juce::Font::plain));
        g.drawText (caption, juce::Rectangle<float> (0.0f, k * m.captionY + (k * m.captionHeight - hh) / 2.0f, w, hh),
                    juce::Justification::centred, false);
        // The readout sits at the scaled value position and passes k as its scale.
        tw::drawValueReadout (g, { 0.0f, k * m.valueY, w, k * m.valueTextSize }, k, slider,
                              slider.getTextFromValue (slider.getValue()), false);
    }

    // Public so the layout scene can set range and modulation properties on the slider after
    // creating the knob.
    tw::VarySlider slider;

private:
    juce::String caption;
    int role;
};

/** Connected compact buttons side by side, the first one on. */
class ButtonStrip : public juce::Component
{
public:
    // Each button joins its neighbours: the first connects only on the right, the last only on the
    // left, and a lone button on neither side.
    explicit ButtonStrip (const juce::StringArray& texts)
    {
        for (int i = 0; i < texts.size(); ++i)
        {
            auto* button = buttons.add (new juce::TextButton (texts[i]));
            button->setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                       | (i < texts.size() - 1 ? juce::Button::ConnectedOnRight : 0));
            button->setToggleState (i == 0, juce::dontSendNotification);
            button->getProperties().set ("twCompactChoice", true);
            addAndMakeVisible (button);
        }
    }

    void resized() override
    {
        const auto n = buttons.size();
        // Edges are rounded cumulative fractions of the width, so the widths sum to the full width
        // with no gaps. Width 100 with three buttons gives edges 0, 33, 67, 100 and widths 33, 34,
        // 33.
        for (int i = 0; i < n; ++i)
            buttons[i]->setBounds (juce::roundToInt ((double) i * getWidth() / n), 0,
                                   juce::roundToInt ((double) (i + 1) * getWidth() / n) - juce::roundToInt ((double) i * getWidth() / n),
                                   getHeight());
    }

private:
    juce::OwnedArray<juce::TextButton> buttons;
};

/** The toolkit's look and feel sizes button and box texts by the control's height, up to 13;
    an editor's own look and feel scales them with the editor instead, as this stand-in does. */
class EditorScaledLookAndFeel : public tw::LookAndFeel
{
public:
    explicit EditorScaledLookAndFeel (float layoutScale) : s (layoutScale) {}

    // Font sizes follow the layout scale and ignore the control height; at scale 2 they are 23 for
    // buttons and 24 for combo boxes.
    juce::Font getTextButtonFont (juce::TextButton&, int) override { return tw::fontFor (tw::textTypeface(), 11.5f * s, 0); }
    juce::Font getComboBoxFont (juce::ComboBox&) override { return tw::fontFor (tw::textTypeface(), 12.0f * s, 0); }

private:
    float s;
};

/** The instrument's solved layout placed at a scale: a knob in every knob cell, the look and
    feel's own controls in the choice, button and source-row cells, and placeholder panels
    where the views (movement, curves, layer boxes) go. */
class LayoutScene : public juce::Component
{
public:
    // Members initialise in declaration order, so layout and s are ready before the look and feel
    // and the size computed from them.
    explicit LayoutScene (float layoutScale)
        : layout (halvane::HalvaneLayout::describeLayout()), s (layoutScale), lookAndFeel (layoutScale)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (juce::roundToInt ((float) layout.width * s), juce::roundToInt ((float) layout.height * s));
        addKnobs();
        addChoicesAndButtons();
        addSourceRow();

        // Runs after every control has been created and tagged with its cell name, so layout.apply
        // can place each one at the scale by that name.
        for (auto* control : controls)
            layout.apply (*control, control->getProperties()["cell"].toString(), s);

        // The dice attach after the controls exist and are placed at the same scale.
        dice.attach (*this, layout, {}, {}, {}, "Randomize only this section, by the Random amount; undo restores it");
        dice.place (s);
    }

    // Clears the look and feel before the member look and feel is destroyed, since members go
    // after the destructor body.
    ~LayoutScene() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        paintEditorBackground (g, getLocalBounds().toFloat());
        paintHeader (g);
        // Sections are painted first; cell frames, placeholders and badges go over them, and child
        // controls paint after all of this.
        tw::layout::paintSections (layout, g, s, {});

        // The first matching branch wins. The source cell gets a bare frame, other area cells
        // except the work cell get a labelled placeholder, and badge cells named with a -badge
        // suffix get a coloured badge. Any other cell paints nothing here.
        for (const auto& cell : layout.cells)
            if (cell.name == tw::layout::sourceCellName)
                tw::drawPanel (g, { cell.x * s, cell.y * s, cell.w * s, cell.h * s }, {}, s); // the source bar's own frame
            else if (cell.kind == tw::layout::areaCell && cell.name != tw::layout::workCellName)
                paintPlaceholder (g, cell);
            else if (cell.kind == tw::layout::SourceItem::badgeKind && cell.name.endsWith ("-badge"))
                paintBadge (g, cell);

        // Help bar along the bottom, 26 scaled pixels high; at scale 1 it spans from height - 26
        // down to height.
        const juce::Rectangle<float> help (0.0f, (float) getHeight() - 26.0f * s, (float) getWidth(), 26.0f * s);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        g.fillRect (help);
        g.setColour (juce::Colour (tw::palette::secondaryText));
        g.setFont (tw::fontFor (tw::textTypeface(), 12.5f * s, juce::Font::plain));
        g.drawText ("Three drifting layers of waves, textures and samples", help.withTrimmedLeft (14.0f * s),
                    juce::Justification::centredLeft, true);
    }

private:
    // Registers a control in the owned array, tags it with its cell name for the constructor's
    // placement loop, and shows it. Returns it with its own type so callers can configure it.
    template <typename C>
    C& control (C* component, const juce::String& cell)
    {
        controls.add (component);
        component->getProperties().set ("cell", cell);
        addAndMakeVisible (component);
        return *component;
    }

    void addKnobs()
    {
        int i = 0;
        // Values walk (i * 37 + 20) % 100 so that neighbouring knobs differ: 20, 57, 94, 31 for i
        // from 0 to 3.
        for (const auto& [id, caption] : halvane::HalvaneLayout::knobCaptions())
        {
            auto& knob = control (new CellKnob (caption, halvane::HalvaneLayout::knobRole (id), (double) ((i * 37 + 20) % 100)),
                                  id);
            tw::layout::bind (knob, id, {});

            // A few knobs carry a random range and a modulation ring, as they would while playing.
            if (i % 7 == 2)
                knob.slider.getProperties().set ("twVaryRange", 0.12);
            // Every seventh knob from i = 2 (2, 9, 16, and so on) carries the range above; these
            // three ids carry a modulation depth.
            if (id == "drift_depth" || id == "cutoff" || id == "t1_vol")
                knob.slider.getProperties().set ("modDepth", 0.18);
            ++i;
        }
    }

    void addChoicesAndButtons()
    {
        for (const auto* id : { "drift_sync", "fdrift_sync" })
        {
            auto& box = control (new juce::ComboBox(), id);
            // Item ids start at 1, so selecting id 1 shows the first item, Free.
            box.addItemList ({ "Free", "1/4", "1 bar" }, 1);
            box.setSelectedId (1, juce::dontSendNotification);
        }

        for (const auto* id : { "t1_rnd", "t2_rnd" })
        {
            auto& button = control (new juce::TextButton ("R.Start"), id);
            // Clicking toggles the state, and both buttons start on.
            button.setClickingTogglesState (true);
            button.setToggleState (true, juce::dontSendNotification);
        }

        // The filter type's strip is a choice view of its own; plain connected buttons stand in.
        control (new ButtonStrip ({ "LP", "BP", "HP" }), "ftype");
    }

    void addSourceRow()
    {
        for (const auto& item : halvane::HalvaneLayout::sourceItems())
        {
            // Gap and badge items get no control; badges are painted from their cells in paint.
            if (item.kind == tw::layout::SourceItem::gapKind || item.kind == tw::layout::SourceItem::badgeKind)
                continue;

            // Items whose id ends in -name become combo boxes whose empty text depends on a tx
            // prefix. Every other item becomes a text button carrying the item's own text.
            if (item.id.endsWith ("-name"))
            {
                auto& box = control (new juce::ComboBox(), item.id);
                box.setTextWhenNothingSelected (item.id.startsWith ("tx") ? "Pink Mist" : "Warm Saw");
            }
            else
            {
                control (new juce::TextButton (item.text), item.id);
            }
        }
    }

    void paintHeader (juce::Graphics& g) const
    {
        // Header band 36 scaled pixels high, shaded from darker at the top to lighter at its foot.
        const auto hdr = 36.0f * s;
        const auto w = (float) getWidth();
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha ((juce::uint8) 0xa8), 0.0f,
                                                           juce::Colours::black.withAlpha ((juce::uint8) 0x75), hdr));
        g.fillRect (0.0f, 0.0f, w, hdr);

        g.setColour (juce::Colour (tw::palette::text));
        g.setFont (tw::uiFont (17.0f * s, 0).withExtraKerningFactor (0.3f));
        g.drawText ("SELVINT", juce::Rectangle<float> (14.0f * s, 0.0f, 200.0f * s, hdr), juce::Justification::centredLeft, false);

        const auto b = 12.5f * s;
        const auto bw = tw::brandWidth (b);
        // The brand is right-aligned 12 scaled pixels in from the edge and centred vertically; at
        // scale 1 its top is 36 / 2 - 12.5 / 2 = 11.75.
        tw::drawBrand (g, { w - 12.0f * s - bw, hdr / 2.0f - b / 2.0f, bw, b },
                       juce::Colour (tw::palette::text).withAlpha ((juce::uint8) 0xd1), juce::Justification::right);
    }

    void paintPlaceholder (juce::Graphics& g, const tw::layout::Cell& cell) const
    {
        const juce::Rectangle<float> area (cell.x * s, cell.y * s, cell.w * s, cell.h * s);
        // The placeholder reuses the scope panel look and names its cell in the centre.
        tw::scope::drawScopePanel (g, area, s);
        g.setColour (juce::Colour (tw::palette::dimText));
        g.setFont (tw::fontFor (tw::textTypeface(), 11.0f * s, juce::Font::plain));
        g.drawText (cell.name, area, juce::Justification::centred, true);
    }

    void paintBadge (juce::Graphics& g, const tw::layout::Cell& cell) const
    {
        const juce::Rectangle<float> area (cell.x * s, cell.y * s, cell.w * s, cell.h * s);
        // t1 cells use accent 0, t2 cells accent 1, and any other prefix accent 2.
        const auto layer = cell.name.startsWith ("t1") ? 0 : cell.name.startsWith ("t2") ? 1 : 2;
        g.setColour (tw::accent (layer));
        g.fillRoundedRectangle (area, 3.0f * s);
        g.setColour (juce::Colour (tw::palette::knobShadow));
        g.setFont (tw::uiFont (9.5f * s, 3));
        // Badge text is the name before the first hyphen, upper-cased: t1-badge shows T1.
        g.drawText (cell.name.upToFirstOccurrenceOf ("-", false, false).toUpperCase(), area, juce::Justification::centred, false);
    }

    // The layout result read by apply, by paintSections and by the cell loop in paint.
    tw::layout::Result layout;
    float s;
    EditorScaledLookAndFeel lookAndFeel;
    // Owns every control. Members are destroyed in reverse order, so this array is emptied before
    // the look and feel member goes.
    juce::OwnedArray<juce::Component> controls;
    tw::SectionDice dice;
};
} // namespace

// Both entries pass 1.0 as their second value, so the doubling in the second scene comes from the
// layout scale inside the scene.
std::vector<Scene> layoutScenes()
{
    return {
        { "layout-1216x704", 1.0f, [] { return std::make_unique<LayoutScene> (1.0f); } },
        { "layout-2432x1408", 1.0f, [] { return std::make_unique<LayoutScene> (2.0f); } },
    };
}
} // namespace snapshot
