/*
 * Checks the editor the framework builds for a processor: createEditor must give a GenericEditor,
 * which holds one control per parameter, takes a design size from the parameter count, locks its
 * aspect ratio and places each control by kind in a grid cell. openGenericEditor hands the test
 * ownership of that editor, and each test reads its bounds, constrainer and controls, before and
 * after a resize.
 */
#include "editors/framework/controls/Knob.h"
#include "editors/framework/controls/ParamButton.h"
#include "editors/framework/controls/ParamChoice.h"
#include "editors/framework/generic/GenericEditor.h"
#include "engine/processor/HalvaneProcessor.h"

#include "tests/support/LayoutProcessor.h"
#include "tests/support/TemporaryLibrary.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Keeps the editor only if it is a GenericEditor; otherwise the first unique_ptr deletes it and
// null comes back, so callers assert on null before use.
std::unique_ptr<ambient::GenericEditor> openGenericEditor (ambient::BaseProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* generic = dynamic_cast<ambient::GenericEditor*> (editor.get());
    EXPECT_NE (generic, nullptr) << "createEditor gives the framework's generic editor";
    // Ownership passes to the returned pointer only on success; without the release both pointers
    // would delete the same editor.
    if (generic != nullptr)
        editor.release();
    return std::unique_ptr<ambient::GenericEditor> (generic);
}

TEST (GenericEditor, DesignSizeAndLimitsFollowTheParameterCount)
{
    // Height grows by 122 per grid row from 102 with none (9 parameters in 5 columns take 2 rows:
    // 102 + 244 = 346); the limits are 0.6 and 2.5 times the design size rounded toward zero, so
    // 0.6 × 224 = 134.4 gives 134.
    const struct { int parameters, width, height, minWidth, minHeight, maxWidth, maxHeight; } cases[] = {
        { 0, 900, 102, 540, 61, 2250, 255 },
        { 3, 900, 224, 540, 134, 2250, 560 },
        { 9, 900, 346, 540, 207, 2250, 865 },
        { 52, 900, 1200, 540, 720, 2250, 3000 },
    };
    for (const auto& c : cases)
    {
        testsupport::LayoutProcessor processor (testsupport::floatLayout (c.parameters));
        auto editor = openGenericEditor (processor);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ ((int) editor->controls.size(), c.parameters);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << c.parameters;
        const auto* constrainer = editor->getConstrainer();
        EXPECT_EQ (juce::Rectangle<int> (constrainer->getMinimumWidth(), constrainer->getMinimumHeight(),
                                         constrainer->getMaximumWidth(), constrainer->getMaximumHeight()),
                   juce::Rectangle<int> (c.minWidth, c.minHeight, c.maxWidth, c.maxHeight)) << c.parameters;
        // The ratio is the design width over height, so a resize keeps the grid's proportions.
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), (double) c.width / c.height);
        EXPECT_FALSE (editor->layoutMode);
    }
}

// The instrument opens its own editor; built on it, the generic one still shows every parameter.
TEST (GenericEditor, OnTheInstrumentItShowsOneControlPerParameter)
{
    const testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    // Built directly rather than through createEditor, which on this processor gives the
    // instrument's own editor.
    auto editor = std::make_unique<ambient::GenericEditor> (processor);
    EXPECT_EQ (editor->controls.size(), 52u);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 900, 1200));
    // 52 controls in 6 columns need ceil (52 / 6) = 9 rows, and 102 + 9 × 122 = 1200.
    EXPECT_EQ (editor->columns, 6);
    EXPECT_EQ (editor->rows, 9);
    EXPECT_FALSE (editor->layoutMode);
    EXPECT_FALSE (editor->sectionDice.isAttached()) << "the generic form has no sections to dice";
    // No child of the generic editor may be the JUCE splash screen.
    for (auto* child : editor->getChildren())
        EXPECT_EQ (dynamic_cast<juce::JUCESplashScreen*> (child), nullptr);
}

TEST (GenericEditor, EachKindGetsItsControlCentredInItsCell)
{
    testsupport::TestProcessor processor (7); // a float, an integer, a switch, a choice and 7 floats
    auto editor = openGenericEditor (processor);
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->controls.size(), 11u);
    auto& controls = editor->controls;
    EXPECT_NE (dynamic_cast<ambient::Knob*> (controls[0].get()), nullptr);
    EXPECT_NE (dynamic_cast<ambient::Knob*> (controls[1].get()), nullptr);
    EXPECT_NE (dynamic_cast<ambient::ParamButton*> (controls[2].get()), nullptr);
    EXPECT_NE (dynamic_cast<ambient::ParamChoice*> (controls[3].get()), nullptr);

    // Six columns of 104 units centred in 900: the grid starts at 138, 16 units below the header.
    EXPECT_EQ (controls[0]->getBounds(), juce::Rectangle<int> (143, 57, 94, 112));
    // Index 2 is the third column, 138 + 2 × 104 + 5 = 351; the 30-high button sits (112 − 30) / 2
    // = 41 below the inset top.
    EXPECT_EQ (controls[2]->getBounds(), juce::Rectangle<int> (351, 57 + 41, 94, 30));
    // The 54-high choice is centred the same way, (112 − 54) / 2 = 29 down, in the fourth column
    // at 455.
    EXPECT_EQ (controls[3]->getBounds(), juce::Rectangle<int> (455, 57 + 29, 94, 54));
    // Index 6 wraps to the second row, one 122-unit row pitch down: 57 + 122 = 179.
    EXPECT_EQ (controls[6]->getBounds(), juce::Rectangle<int> (143, 179, 94, 112));

    // 1800 × 692 is exactly twice the 900 × 346 design size, so every length and offset doubles:
    // 143 becomes 286 and 57 becomes 114.
    editor->setSize (1800, 692);
    EXPECT_EQ (controls[0]->getBounds(), juce::Rectangle<int> (286, 114, 188, 224));
    EXPECT_EQ (dynamic_cast<ambient::Knob&> (*controls[0]).captionLabel.getText(), "Frequency");
}
} // namespace
