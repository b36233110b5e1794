/*
 * Builds the knob snapshot scenes. A table of named set-up functions drives a sheet component that
 * makes one slider per row and column. The sheet places each slider as the editor's knob cell
 * would, using the role's metrics, and paints the captions and readouts around the sliders itself.
 * knobScenes splits the table into a values sheet, a states sheet and a close-up of three chosen
 * cases, and adds a picture of knob bodies. Sliders and painted cell records are filled in
 * lockstep, so paint can pair them by index.
 */
#include "tools/snapshot/ControlScenes.h"

#include "toolkit/knob/KnobBody.h"
#include "toolkit/knob/KnobMetrics.h"
#include "toolkit/knob/ValueText.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/Style.h"

namespace snapshot
{
namespace
{
/** One column of the knob sheet: how its sliders are set up. */
struct KnobCase
{
    // Column title, drawn centred above its column.
    const char* heading;
    // Runs after the sheet's default range, suffix, double-click value and role are set, so a case
    // can override any of them.
    std::function<void (juce::Slider&)> setUp;
};

// Sets the value without notifying listeners, so the scene shows the value without anything
// reacting to a change.
void valueAt (juce::Slider& slider, double value)
{
    slider.setValue (value, juce::dontSendNotification);
}

std::vector<KnobCase> knobCases()
{
    // Writes a named entry into the slider's property set; the capturing cases copy this helper by
    // value.
    const auto property = [] (juce::Slider& s, const char* name, const juce::var& value) { s.getProperties().set (name, value); };

    // Fourteen cases. knobScenes cuts them by position, so the first seven make the values sheet
    // and the last seven the states sheet; inserting or reordering a case shifts what each scene
    // shows. The Bipolar case sets its -50..50 range before its value, because a value of -20 set
    // under the default 0..100 range would be clamped to 0.
    return {
        { "Minimum", [] (juce::Slider& s) { valueAt (s, 0.0); } },
        { "Middle", [] (juce::Slider& s) { valueAt (s, 50.0); } },
        { "Maximum", [] (juce::Slider& s) { valueAt (s, 100.0); } },
        { "At default", [] (juce::Slider& s) { valueAt (s, 25.0); } },
        { "Vary range", [=] (juce::Slider& s) { valueAt (s, 60.0); property (s, "twVaryRange", 0.2); property (s, "twVaryLive", -0.6); } },
        { "Modulation", [=] (juce::Slider& s) { valueAt (s, 40.0); property (s, "modDepth", 0.3); property (s, "modValue", 0.7); } },
        { "Readable mod", [=] (juce::Slider& s)
          {
              valueAt (s, 70.0);
              property (s, "modDepth", -0.02);
              property (s, "modValue", 1.0);
              // Stored as a 64-bit integer so the full 32-bit ARGB value fits in the var.
              property (s, "modColour", (juce::int64) 0xff79a8b8);
              property (s, "twReadableModulation", true);
          } },
        { "Bipolar", [] (juce::Slider& s) { s.setRange (-50.0, 50.0, 0.1); s.setDoubleClickReturnValue (true, 0.0); valueAt (s, -20.0); } },
        { "Accent arc", [=] (juce::Slider& s) { valueAt (s, 65.0); property (s, "arcColour", (juce::int64) tw::accent (1).getARGB()); } },
        { "Hovered", [=] (juce::Slider& s) { valueAt (s, 65.0); property (s, "twKnobPreviewState", 1); } },
        { "Pressed", [=] (juce::Slider& s) { valueAt (s, 65.0); property (s, "twKnobPreviewState", 2); } },
        { "Focused", [=] (juce::Slider& s) { valueAt (s, 65.0); property (s, "twKnobPreviewState", 3); } },
        { "Disabled", [=] (juce::Slider& s) { valueAt (s, 65.0); property (s, "twVaryRange", 0.15); s.setEnabled (false); } },
        { "Bypassed", [=] (juce::Slider& s) { valueAt (s, 65.0); property (s, "twBypassed", true); } },
    };
}

/** A sheet of knobs: a row per role, a column per state, each with its caption and readout
    laid out as the editor's knob lays them out in its cell. A last row shows the small
    knob's plain value text, which it draws when its readout does not fit. */
class KnobSheet : public juce::Component
{
public:
    // Builds rows times cases sliders, row by row. Each slider gets the sheet defaults, then its
    // case's set-up, then its bounds. At the same index a Cell is pushed, holding the cell
    // rectangle, the role and whether the cell shows plain text. With seven cases the size is 96 +
    // 7 * 116 + 8 = 916 by 56 + 4 * 112 + 8 = 512.
    explicit KnobSheet (std::vector<KnobCase> shown) : cases (std::move (shown))
    {
        // Sheet-wide look and feel, which the child sliders pick up from their parent; the
        // destructor clears it again.
        setLookAndFeel (&sceneLookAndFeel());
        // Must match the four row names and the loop bound in paint.
        const auto rows = 4;
        setSize (left + (int) cases.size() * column + margin, top + rows * rowHeight + margin);

        for (int row = 0; row < rows; ++row)
        {
            // Rows 0 to 2 take roles 0 to 2. The fourth row reuses role 2, the small knob, and
            // differs only by drawing plain text.
            const auto role = juce::jmin (row, 2);
            const auto metrics = tw::knobMetrics (role);

            for (size_t i = 0; i < cases.size(); ++i)
            {
                // The OwnedArray takes ownership, and each slider's index equals the index of the
                // Cell pushed below.
                auto* slider = sliders.add (new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
                slider->setRange (0.0, 100.0, 0.1);
                slider->setTextValueSuffix (" %");
                slider->setDoubleClickReturnValue (true, 25.0);
                slider->getProperties().set ("twKnobRole", role);
                cases[i].setUp (*slider);

                // Centres the metrics' cell width in the column. The dial is then centred across
                // the cell and dropped by dialTop.
                const auto cellX = left + (int) i * column + (column - (int) metrics.cellWidth) / 2;
                const auto cellY = top + row * rowHeight;
                slider->setBounds (cellX + juce::roundToInt ((metrics.cellWidth - metrics.diameter) / 2.0f),
                                   cellY + (int) metrics.dialTop, (int) metrics.diameter, (int) metrics.diameter);
                // Cell rectangle in sheet coordinates; its last field is true only on the fourth
                // row.
                cells.push_back ({ juce::Rectangle<float> ((float) cellX, (float) cellY, metrics.cellWidth, metrics.cellHeight),
                                   role, row == 3 });
                addAndMakeVisible (slider);
            }
        }
    }

    // Clears the look and feel so the component no longer refers to the shared one when it goes
    // away.
    ~KnobSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        paintEditorBackground (g, getLocalBounds().toFloat());
        tw::drawPanel (g, getLocalBounds().toFloat().reduced (8.0f), "Knobs", 1.0f);

        g.setColour (juce::Colour (tw::palette::mutedText));
        g.setFont (tw::fontFor (tw::textTypeface(), 11.0f, juce::Font::plain));
        // One heading per column, 20 pixels above the first row.
        for (size_t i = 0; i < cases.size(); ++i)
            g.drawText (cases[i].heading, left + (int) i * column, top - 20, column, 14, juce::Justification::centred);

        const char* const rowNames[] = { "Large", "Medium", "Small", "Small, text" };
        for (int row = 0; row < 4; ++row)
            g.drawText (rowNames[row], margin + 8, top + row * rowHeight, left - margin - 8, 20, juce::Justification::centredLeft);

        // Sliders and cells were filled together, so index i names the same knob in both.
        for (size_t i = 0; i < cells.size(); ++i)
            paintTexts (g, *sliders[(int) i], cells[i]);
    }

private:
    // Where a knob's texts go: its cell rectangle, the role whose metrics place the texts, and
    // whether it draws plain value text instead of a caption and readout.
    struct Cell
    {
        juce::Rectangle<float> area;
        int role;
        bool plainText;
    };

    // Caption and readout positions come from the role's metrics, offset from the cell's top-left
    // corner; the caption dims when the slider is disabled.
    static void paintTexts (juce::Graphics& g, juce::Slider& slider, const Cell& cell)
    {
        const auto m = tw::knobMetrics (cell.role);
        const auto x = cell.area.getX(), y = cell.area.getY(), w = cell.area.getWidth();
        const auto value = slider.getTextFromValue (slider.getValue());

        // The plain-text row draws only the value text, in the caption's band with the label, and
        // returns before the caption and readout.
        if (cell.plainText)
        {
            tw::drawValueText (g, { x, y + m.captionY, w, m.captionHeight }, 1.0f, slider, "Cutoff", false);
            return;
        }

        g.setColour (juce::Colour (slider.isEnabled() ? tw::palette::captionText : tw::palette::dimText));
        g.setFont (tw::fontFor (tw::textTypeface(), 12.0f, juce::Font::plain));
        g.drawText ("Cutoff", juce::Rectangle<float> (x, y + m.captionY, w, m.captionHeight), juce::Justification::centred, false);
        tw::drawValueReadout (g, { x, y + m.valueY, w, m.valueTextSize }, 1.0f, slider, value, false);
    }

    // Sheet geometry in pixels: outer margin, width of the row-name column, space above the first
    // row, column width and row height.
    static constexpr int margin = 8, left = 96, top = 56, column = 116, rowHeight = 112;
    std::vector<KnobCase> cases;
    juce::OwnedArray<juce::Slider> sliders;
    std::vector<Cell> cells;
};

/** The body pictures at the sizes the three roles ask for at scales 1 and 2, and the
    procedural body drawn when no picture decodes. */
std::unique_ptr<juce::Component> knobBodies()
{
    // Each side is drawn twice at the same x: the stored picture at y 10 and the rendered body at
    // y 140. x then moves on by the side plus a 10 gap. The last picture starts at 10 + 280 + 50 =
    // 360 and ends at 480, inside the 500 width. The tallest body, 120, ends at 260, inside the
    // 270 height.
    auto component = std::make_unique<Painted> ([] (juce::Graphics& g, juce::Rectangle<float>)
    {
        g.fillAll (juce::Colour (tw::palette::panel));
        auto x = 10.0f;
        for (const auto side : { 34, 46, 60, 68, 92, 120 })
        {
            g.drawImageAt (tw::knobBody (side), (int) x, 10);
            g.drawImageAt (tw::renderKnobBody (side), (int) x, 140);
            x += (float) side + 10.0f;
        }
    });
    component->setSize (500, 270);
    return component;
}
} // namespace

// The values sheet takes cases 0 to 6 and the states sheet cases 7 to 13. The close-up takes Vary
// range, Readable mod and Hovered, at indices 4, 6 and 9. Each factory builds a fresh case table.
std::vector<Scene> knobScenes()
{
    return {
        { "knobs-values", 2.0f, [] { auto all = knobCases(); return std::make_unique<KnobSheet> (std::vector<KnobCase> (all.begin(), all.begin() + 7)); } },
        { "knobs-states", 2.0f, [] { auto all = knobCases(); return std::make_unique<KnobSheet> (std::vector<KnobCase> (all.begin() + 7, all.end())); } },
        { "knobs-closeup", 4.0f, [] { auto all = knobCases(); return std::make_unique<KnobSheet> (std::vector<KnobCase> { all[4], all[6], all[9] }); } },
        { "knob-bodies", 1.0f, knobBodies },
    };
}
} // namespace snapshot
