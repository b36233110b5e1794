/*
 * Drives the preset bar's save dialog as a real modal window: SetUp puts a test editor on the
 * desktop, each test opens the dialog from the bar, fills or dismisses it through its own buttons,
 * and checks what is written under a temporary home. TearDown deletes the editor and then waits
 * until no modal component is left. Saving and dismissal are waited for by polling rather than
 * checked at once.
 */
#include "editors/framework/header/PresetBar.h"

#include "framework/UserPresets.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestEditor.h"
#include "tests/support/TestProcessor.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>

// The save dialog is a real window: these run under a virtual X display (xvfb-run), where the
// test command starts them, and skip where there is no display.
namespace
{
using testsupport::TestEditor;
using testsupport::TestProcessor;
using testsupport::waitUntil;

// An unset or empty DISPLAY variable counts as no display.
bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// Looks only at the window's direct children and returns the first button whose text matches
// exactly, or null.
juce::Button* buttonNamed (juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

struct SaveDialogOnDisplay : ::testing::Test
{
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs an X display; the test command runs this under xvfb-run";
        editor = std::make_unique<TestEditor> (processor);
        // The editor gets the 900 × 346 design size and is shown as its own desktop window before
        // any dialog is opened.
        editor->adoptDesignSize (900, 346, ambient::scaling::Rounding::towardZero);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        // The editor goes first; the wait then checks that no dialog it opened is still modal.
        editor.reset();
        EXPECT_TRUE (waitUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
    }

    // Declared first, so the temporary home outlives the processor and editor, which are destroyed
    // in reverse order.
    testsupport::ScopedTemporaryHome home;
    TestProcessor processor;
    std::unique_ptr<TestEditor> editor;
};

TEST_F (SaveDialogOnDisplay, SaveWritesTheTypedNameInTheTypedCategory)
{
    auto& bar = editor->presetBar;
    bar.handleMenuResult (ambient::PresetBar::saveAsId, bar.collectEntries());
    auto* dialog = bar.saveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isOnDesktop());
    EXPECT_TRUE (dialog->isCurrentlyModal());
    // With nothing loaded, the fields offer the current preset name and the User category.
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Init");
    EXPECT_EQ (dialog->getTextEditorContents ("category"), "User");

    // The spaces around the name are trimmed, as the file name and the preset name checked below
    // show.
    dialog->getTextEditor ("name")->setText ("  Night Glass ");
    dialog->getTextEditor ("category")->setText ("Pads");
    auto* save = buttonNamed (*dialog, "Save");
    ASSERT_NE (save, nullptr);
    save->triggerClick();

    const auto file = ambient::presetsFolder().getChildFile ("Pads").getChildFile ("Night Glass.twpreset");
    // Polled, since the file may appear only once the click has been handled.
    EXPECT_TRUE (waitUntil ([&] { return file.existsAsFile(); }));
    EXPECT_EQ (bar.saveDialog(), nullptr) << "the dialog is gone once dismissed";
    EXPECT_EQ (processor.getPresetName(), "Night Glass");
}

TEST_F (SaveDialogOnDisplay, CancelSavesNothing)
{
    auto& bar = editor->presetBar;
    bar.showSaveDialog();
    ASSERT_NE (bar.saveDialog(), nullptr);
    auto* cancel = buttonNamed (*bar.saveDialog(), "Cancel");
    ASSERT_NE (cancel, nullptr);
    cancel->triggerClick();

    EXPECT_TRUE (waitUntil ([&] { return bar.saveDialog() == nullptr; }));
    EXPECT_FALSE (ambient::presetsFolder().exists());
}

TEST_F (SaveDialogOnDisplay, ClosingTheEditorWithTheDialogOpenClosesTheDialog)
{
    editor->presetBar.showSaveDialog();
    juce::Component::SafePointer<juce::AlertWindow> dialog (editor->presetBar.saveDialog());
    ASSERT_NE (dialog, nullptr);
    // Posted messages are delivered first, so the dialog is fully up when the editor is torn down.
    ASSERT_TRUE (testsupport::deliverPostedMessages());

    editor.reset();
    // The SafePointer turns null when its component is deleted, so deleting the editor deleted the
    // dialog before returning.
    EXPECT_EQ (dialog, nullptr);
    EXPECT_TRUE (waitUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
    EXPECT_FALSE (ambient::presetsFolder().exists()) << "the dismissed dialog's handler saved nothing";
}
} // namespace
