/*
 * Tests for tw::HelpBar and the tw::helpKeywords table. Each case builds a Scene, a 400 by 300
 * editor with the bar along its bottom, adds controls, then passes the component under the pointer
 * to update. Update resolves a name, a value and a sentence from help properties, tooltips, slider
 * and combo state, or a keyword lookup on the name. The tests also check that update reports
 * change only when those three strings differ, that line breaks become spaces and that the bar
 * ignores clicks. They check the keyword table's ordering rules and the colours the bar paints at
 * two widths.
 */
#include "toolkit/help/HelpBar.h"
#include "toolkit/help/HelpKeywords.h"

#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
/** An editor with a help bar and whatever controls a case puts in it. */
struct Scene
{
    Scene()
    {
        // The bar covers the editor's bottom 26 pixels; update is expected to ignore components
        // outside this editor.
        editor.setBounds (0, 0, 400, 300);
        editor.addAndMakeVisible (bar);
        bar.setBounds (0, 274, 400, 26);
        bar.defaultText = "A pad instrument";
    }

    // Builds a C from the forwarded arguments and adds it visible to the given parent at 10, 10,
    // 60, 60. The Scene keeps ownership in parts, so the returned reference lives as long as the
    // Scene.
    template <typename C, typename... Args>
    C& add (juce::Component& parent, Args&&... args)
    {
        auto owned = std::make_unique<C> (std::forward<Args> (args)...);
        auto& c = *owned;
        parent.addAndMakeVisible (c);
        c.setBounds (10, 10, 60, 60);
        parts.push_back (std::move (owned));
        return c;
    }

    juce::Component editor;
    tw::HelpBar bar;
    std::vector<std::unique_ptr<juce::Component>> parts;
};

// Gives a plain component a tooltip, so the tests can compare tooltips with help properties.
struct TooltipBox : juce::Component, juce::SettableTooltipClient {};

// A slider at 0.25 with an interval of 0.01, so the bar's value reads "0.25" and later "0.50".
juce::Slider& slider (Scene& s, const juce::String& name)
{
    auto& knob = s.add<juce::Slider> (s.editor, name);
    knob.setRange (0.0, 1.0, 0.01);
    knob.setValue (0.25, juce::dontSendNotification);
    return knob;
}

TEST (HelpBar, ShowsTheHelpOfTheControlUnderThePointer)
{
    // Each case builds its controls, returns the component under the pointer, and gives the name,
    // value and sentence the bar must show.
    const struct
    {
        const char* label;
        std::function<juce::Component* (Scene&)> build;   // returns the component under the pointer
        const char* name;
        const char* value;
        const char* text;
    } cases[] = {
        { "knob with help", [] (Scene& s) { auto& k = slider (s, "cutoff"); tw::setHelp (k, "Cutoff", "Filter cutoff frequency"); return &k; },
          "Cutoff", "0.25", "Filter cutoff frequency" },
        { "help without sentence", [] (Scene& s) { auto& b = s.add<juce::TextButton> (s.editor, "prev"); tw::setHelp (b, "Previous preset", ""); return &b; },
          "Previous preset", "", "" },
        { "keyword in a name", [] (Scene& s) { return &slider (s, "Detune"); }, "Detune", "0.25", "Tuning" },
        { "only the contained keyword", [] (Scene& s) { return &slider (s, "Rev Decay"); }, "Rev Decay", "0.25",
          "Time to fall from the peak to the sustain level" },
        { "capitals made pretty", [] (Scene& s) { return &slider (s, "DRIFT RATE"); }, "Drift Rate", "0.25", "Speed" },
        { "threshold is not hold", [] (Scene& s) { return &slider (s, "Threshold"); }, "Threshold", "0.25",
          "Level above which the effect starts to act" },
        { "unnamed choice box", [] (Scene& s)
          {
              // An unnamed combo box is named "Choice", and its value is the selected item's text,
              // here item id 2, "Band-pass".
              auto& box = s.add<juce::ComboBox> (s.editor);
              box.addItemList ({ "Low-pass", "Band-pass" }, 1);
              box.setSelectedId (2, juce::dontSendNotification);
              return &box;
          }, "Choice", "Band-pass", "" },
        { "button tooltip", [] (Scene& s) { auto& b = s.add<juce::TextButton> (s.editor, "", "Save"); b.setButtonText ("Save"); return &b; },
          "Save", "", "Save" },
        { "tooltip alone becomes the name", [] (Scene& s) { auto& b = s.add<juce::TextButton> (s.editor, "", "Random Mix"); return &b; },
          "Random Mix", "", "Random variation" },
        { "property wins over tooltip", [] (Scene& s)
          {
              // Both a tooltip and help properties are set; the help properties win.
              auto& b = s.add<TooltipBox> (s.editor);
              b.setTooltip ("A tip");
              tw::setHelp (b, "Named", "Its sentence");
              return &b;
          }, "Named", "", "Its sentence" },
        { "nearest help wins", [] (Scene& s)
          {
              // The outer component has help, but the inner tooltip is nearer the pointer, so the
              // inner name and tooltip are shown.
              auto& outer = s.add<juce::Component> (s.editor);
              tw::setHelp (outer, "Outer", "Outer sentence");
              auto& inner = s.add<TooltipBox> (outer);
              inner.setTooltip ("Inner sentence");
              inner.setName ("Inner");
              return &inner;
          }, "Inner", "", "Inner sentence" },
        { "empty help name ends the walk; a slider names it", [] (Scene& s)
          {
              // The holder's help has an empty name, which ends the walk up. The name then comes
              // from the slider below it, and the value "0.0" comes from the slider's 0.5 interval
              // with its value left at 0.
              auto& holder = s.add<juce::Component> (s.editor);
              tw::setHelp (holder, "", "A sentence of its own");
              auto& knob = s.add<juce::Slider> (holder, "Width");
              knob.setRange (0.0, 1.0, 0.5);
              return &s.add<juce::Component> (knob);
          }, "Width", "0.0", "A sentence of its own" },
        { "empty help name, no slider: the second walk names it", [] (Scene& s)
          {
              // With empty help and no slider, a second walk finds the button's name "Scan", and
              // the sentence comes from the keyword table.
              auto& button = s.add<juce::TextButton> (s.editor, "Scan");
              auto& holder = s.add<juce::Component> (button);
              tw::setHelp (holder, "", "");
              return &holder;
          }, "Scan", "", "Speed of the movement through the sample" },
        { "child of a button", [] (Scene& s)
          {
              // Upper-case button text is shown in title case, "Low Cut", and its keyword sentence
              // is looked up.
              auto& button = s.add<juce::TextButton> (s.editor, "", "");
              button.setButtonText ("LOW CUT");
              return &s.add<juce::Component> (button);
          }, "Low Cut", "", "Removes the frequencies below this point" },
        { "nothing with help", [] (Scene& s) { return &s.add<juce::Component> (s.editor); }, "", "", "" },
        { "the editor itself", [] (Scene& s) { return &s.editor; }, "", "", "" },
        { "nothing under the pointer", [] (Scene&) { return nullptr; }, "", "", "" },
        { "another window", [] (Scene& s)
          {
              // The parent is created without a parent of its own and owned by parts, so "other"
              // sits outside the editor and yields nothing.
              auto& other = s.add<juce::Component> (*s.parts.emplace_back (std::make_unique<juce::Component>()));
              tw::setHelp (other, "Elsewhere", "Not ours");
              return &other;
          }, "", "", "" },
    };

    // Each case gets a fresh Scene, so no earlier case's controls or shown text can leak into it.
    for (const auto& c : cases)
    {
        Scene scene;
        scene.bar.update (c.build (scene));
        EXPECT_EQ (scene.bar.name, juce::String (c.name)) << c.label;
        EXPECT_EQ (scene.bar.value, juce::String (c.value)) << c.label;
        EXPECT_EQ (scene.bar.text, juce::String (c.text)) << c.label;
    }
}

TEST (HelpBar, ChangesOnlyWhenWhatItShowsChanges)
{
    Scene scene;
    auto& knob = slider (scene, "Cutoff");
    tw::setHelp (knob, "Cutoff", "Filter cutoff frequency");

    // Update returns true only when the name, value or sentence it would show differs from what it
    // shows now.
    EXPECT_TRUE (scene.bar.update (&knob));
    EXPECT_FALSE (scene.bar.update (&knob)) << "a still pointer repaints nothing";

    knob.setValue (0.5, juce::dontSendNotification);
    EXPECT_TRUE (scene.bar.update (&knob)) << "turning the knob shows the new value";
    // The new value is formatted to the slider's 0.01 interval, giving two decimals.
    EXPECT_EQ (scene.bar.value, "0.50");

    EXPECT_TRUE (scene.bar.update (nullptr));
    // The editor itself shows nothing, the same as the cleared state after nullptr, so nothing
    // changes.
    EXPECT_FALSE (scene.bar.update (&scene.editor));
}

// A control's text may be a file's name: the bar shows name, value and sentence on one line.
TEST (HelpBar, ShowsEveryPartOnOneLine)
{
    Scene scene;
    auto& knob = slider (scene, "Cutoff");
    // Every line-break character becomes a space, so "\r\n" turns into two spaces.
    tw::setHelp (knob, "Line\nBreak", "Two\r\nlines");
    ASSERT_TRUE (scene.bar.update (&knob));
    EXPECT_EQ (scene.bar.name, "Line Break");
    EXPECT_EQ (scene.bar.text, "Two  lines");
}

TEST (HelpBar, TakesNoClicks)
{
    Scene scene;
    bool self = true, children = true;
    // The bar stays transparent to the mouse, both for itself and for any children.
    scene.bar.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (HelpBar, KeywordsStandAheadOfTheWordsTheyContain)
{
    // Every key is lower case and every sentence is non-empty with no final period. No later key
    // may contain an earlier one, because a lookup takes the first key found in a name, so the
    // more specific keys must come first.
    const auto& rows = tw::helpKeywords;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const juce::String key (rows[i].key);
        EXPECT_TRUE (key.isNotEmpty() && key == key.toLowerCase()) << key;
        EXPECT_TRUE (juce::String (rows[i].sentence).isNotEmpty()) << key;
        EXPECT_FALSE (juce::String (rows[i].sentence).endsWithChar ('.')) << key;

        for (size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_FALSE (juce::String (rows[j].key).contains (key))
                << "'" << rows[j].key << "' can never match behind '" << key << "'";
    }

    // The two most general keys close the table so that every longer key is tried before them.
    EXPECT_STREQ (rows[rows.size() - 2].key, "time");
    EXPECT_STREQ (rows[rows.size() - 1].key, "amount");

    // Longer keys win over the words they contain: "delay feedback" and "feedback" give different
    // sentences. A name with no key, or an empty name, gives an empty sentence.
    const struct { const char* name; const char* sentence; } lookups[] = {
        { "delay feedback", "How many delay repeats you hear" }, { "feedback", "How much of the output is fed back: more repeats" },
        { "lfo depth", "How much the LFO moves its target" }, { "mod depth", "Amount of modulation" },
        { "rev mix", "Amount of reverb" }, { "wet mix", "Balance between the dry and processed signal" },
        { "gate time", "How long each step stays open" }, { "decay time", "Time to fall from the peak to the sustain level" },
        { "previous preset", "" }, { "choice", "" }, { "", "" },
    };
    for (const auto& l : lookups)
        EXPECT_EQ (tw::keywordHelp (l.name), juce::String (l.sentence)) << l.name;
}

TEST (HelpBar, PaintsBadgeNameValueAndSentence)
{
    Scene scene;
    auto& knob = slider (scene, "Cutoff");
    tw::setHelp (knob, "Cutoff", "Filter cutoff frequency");

    // Resizes the bar and paints it into an image of the same width.
    const auto paint = [&] (int width)
    {
        scene.bar.setSize (width, 26);
        return testsupport::paintImage (width, 26, [&] (juce::Graphics& g) { scene.bar.paint (g); });
    };

    const auto quiet = paint (400);
    // The background is translucent black, and the badge's colour is sampled at 17, 13.
    EXPECT_LE (testsupport::channelDistance (quiet.getPixelAt (2, 20), juce::Colour (0x8c000000)), 1) << "background";
    EXPECT_LE (testsupport::channelDistance (quiet.getPixelAt (17, 13), juce::Colour (0xffa29684)), 2) << "badge";
    EXPECT_TRUE (testsupport::anyPainted (quiet, { 395, 0, 5, 26 })) << "the background spans the bar";

    // Counts pixels within a channel distance of 24 of a colour, which tolerates antialiased glyph
    // edges.
    const auto countNear = [] (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += testsupport::channelDistance (image.getPixelAt (x, y), colour) <= 24;
        return count;
    };
    // With nothing hovered, the default text is painted in the sentence colour to the right of the
    // badge.
    EXPECT_GT (countNear (quiet, juce::Colour (0xffa29684), { 38, 0, 300, 26 }), 10) << "default text";

    scene.bar.update (&knob);
    const auto shown = paint (400);
    // Name, value and sentence follow one another left to right, each in its own colour.
    EXPECT_GT (countNear (shown, juce::Colour (0xffe6a56e), { 38, 0, 60, 26 }), 5) << "name in warm highlight";
    EXPECT_GT (countNear (shown, juce::Colour (0xfff3e7d8), { 60, 0, 80, 26 }), 5) << "value in primary text";
    EXPECT_GT (countNear (shown, juce::Colour (0xffa29684), { 110, 0, 250, 26 }), 10) << "sentence";
    EXPECT_EQ (countNear (shown, juce::Colour (0xffa29684), { 300, 0, 72, 26 }), 0) << "the sentence is short";

    // A 60-pixel bar has no room for text: what it shows makes no difference.
    const auto narrowShown = paint (60);
    // The narrow image was painted while the knob's help was shown; clearing it must leave the
    // same pixels.
    scene.bar.update (nullptr);
    EXPECT_TRUE (testsupport::samePixels (narrowShown, paint (60)));
}
} // namespace
