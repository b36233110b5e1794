#include "tests/support/WaitUntil.h"
#include "tests/window/OffscreenEditor.h"
#include "tests/window/WindowSession.h"

#include <gtest/gtest.h>

// The hosted editor's own controls used through the X server, whatever editor the plug-in shows:
// a slider dragged and double-clicked, and a drop-down list's popup menu opened with the mouse and
// used with the keyboard. The menu is a window of its own that the plug-in's copy of JUCE opens.
//
// JUCE keeps a menu open only while it thinks its process is in the foreground; on X that holds
// once one of its windows has had the input focus. Without a window manager nothing hands out the
// focus: a menu shown before any click closes within a few timer ticks, answering 0, even with the
// pointer over its window. A real click gives the clicked window the focus (JUCE asks the server
// for it on a mouse press), and from then on menus stay open. JUCE grabs neither the pointer nor
// the keyboard for a menu: keys go to the focused editor window, which hands them to the menu as
// the modal component, wherever the pointer is.
namespace
{
using window::OffscreenEditor;
using window::Session;

// Whether the component sits in the header's random or preset bar, known by their buttons' names,
// whose controls set no parameter: the random amount is a setting of the editor's own.
bool inHeaderBar (const juce::Component& c)
{
    if (auto* parent = c.getParentComponent())
        for (auto* sibling : parent->getChildren())
            if (sibling->getName() == "Random" || sibling->getName() == "preset")
                return true;
    return false;
}

// A control of the editor that shows a parameter, of this type, and that the window shows whole.
template <typename Control>
Control* visibleControl (OffscreenEditor& own)
{
    return dynamic_cast<Control*> (own.find ([&own] (juce::Component& c) {
        return dynamic_cast<Control*> (&c) != nullptr && c.isVisible() && ! inHeaderBar (c)
               && own.editor().getLocalBounds().contains (own.boundsInEditor (c));
    }));
}

juce::ComboBox* visibleChoiceBox (OffscreenEditor& own)
{
    return visibleControl<juce::ComboBox> (own);
}

// The parameters whose values the host saw change.
std::vector<int> changedParameters (const std::vector<window::HostEvent>& events)
{
    std::vector<int> changed;
    for (const auto& event : events)
        if (event.kind == window::HostEvent::change
            && std::find (changed.begin(), changed.end(), event.parameterIndex) == changed.end())
            changed.push_back (event.parameterIndex);
    return changed;
}

TEST (HostedInput, ADraggedSliderMovesOneParameterInsideAGestureAndADoubleClickResetsIt)
{
    Session session;
    ASSERT_TRUE (session.isLoaded());
    ASSERT_NE (session.open(), nullptr);
    OffscreenEditor own (session.state(), session.viewOnDisplay());
    auto* slider = visibleControl<juce::Slider> (own);
    if (slider == nullptr)
        GTEST_SKIP() << "the editor shows no slider for a parameter";
    const auto face = session.onDisplay (own.boundsInEditor (*slider).toFloat().getCentre());
    session.host().take();

    // Right and up: more, whether the slider is a bar, a rotary knob or a vertical fader.
    session.drag (face, face + juce::Point<int> (30, -30));
    const auto dragged = session.host().take();
    const auto changed = changedParameters (dragged);
    ASSERT_EQ (changed.size(), 1u) << "a drag on one slider changed " << changed.size() << " parameters";
    auto* parameter = session.instance().getParameters()[changed.front()];
    EXPECT_TRUE (window::HostEvents::changesInsideGestures (dragged, changed.front()));
    ASSERT_GT (std::abs (parameter->getValue() - parameter->getDefaultValue()), 1.0e-3f)
        << "the slider stayed at its default";

    session.click (face, 2);
    EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-4f) << parameter->getName (64);
    EXPECT_EQ (changedParameters (session.host().take()), changed);
}

TEST (HostedInput, AMenuOpensOnAClickAndTakesAChoiceFromTheKeyboard)
{
    Session session;
    ASSERT_TRUE (session.isLoaded());
    auto* window = session.open();
    ASSERT_NE (window, nullptr);

    auto own = std::make_unique<OffscreenEditor> (session.state(), session.viewOnDisplay());
    if (visibleChoiceBox (*own) == nullptr)
    {
        // A long list (the generic editor) shows its choices further down: make the window taller.
        const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        window->resizeContent (session.viewOnDisplay().getWidth(), display.getHeight() - 2 * session.viewOnDisplay().getY());
        ASSERT_TRUE (Session::settleUntil ([&] { return session.viewOnDisplay().getHeight() == window->getEditor()->getHeight(); }));
        ASSERT_TRUE (testsupport::deliverPostedMessages());
        own = std::make_unique<OffscreenEditor> (session.state(), session.viewOnDisplay());
    }
    auto* box = visibleChoiceBox (*own);
    if (box == nullptr)
        GTEST_SKIP() << "the editor shows no drop-down list for a parameter";
    ASSERT_GE (box->getNumItems(), 2);
    const auto expected = box->getItemText ((box->getSelectedItemIndex() + 1) % box->getNumItems());

    const auto before = Session::shownWindows();
    session.host().take();
    session.click (session.onDisplay (own->boundsInEditor (*box).toFloat().getCentre()));
    EXPECT_TRUE (Session::settleUntil ([&] { return ! Session::windowsShownSince (before).empty(); }))
        << "no menu window is shown after the click";
    const auto menu = Session::windowsShownSince (before);

    session.tapKey ("Down");
    session.tapKey ("Return");
    const auto menuOpen = [&] {
        for (const auto id : Session::windowsShownSince (before))
            if (menu.count (id) != 0)
                return true;
        return false;
    };
    EXPECT_TRUE (Session::settleUntil ([&] { return ! menuOpen(); })) << "the menu is still open";
    ASSERT_TRUE (testsupport::deliverPostedMessages()); // the menu's answer

    const auto changed = changedParameters (session.host().take());
    ASSERT_EQ (changed.size(), 1u) << "the host saw other changes than the one choice";
    EXPECT_EQ (session.instance().getParameters()[changed.front()]->getCurrentValueAsText(), expected);
}
} // namespace
