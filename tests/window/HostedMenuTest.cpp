#include "tests/window/OffscreenEditor.h"
#include "tests/window/WindowSession.h"
#include "tools/xdisplay/ServerWindows.h"

#include <gtest/gtest.h>

// A popup menu of the hosted editor, opened with the mouse and used with the keyboard, on a bare X
// server: the menu is a window of its own that the plug-in's copy of JUCE opens on the display.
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

std::vector<xdisplay::WindowGeometry> shownWindows()
{
    std::vector<xdisplay::WindowGeometry> shown;
    for (const auto& w : xdisplay::topLevelWindows())
        if (w.viewable)
            shown.push_back (w);
    return shown;
}

// A drop-down list of the editor that the window shows whole.
juce::ComboBox* visibleChoiceBox (OffscreenEditor& own)
{
    return dynamic_cast<juce::ComboBox*> (own.find ([&own] (juce::Component& c) {
        return dynamic_cast<juce::ComboBox*> (&c) != nullptr && c.isVisible()
               && own.editor().getLocalBounds().contains (own.boundsInEditor (c));
    }));
}

TEST (HostedMenu, OpensOnAClickAndTakesAChoiceFromTheKeyboard)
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
        ASSERT_TRUE (Session::settleUntil ([&] { return session.viewOnDisplay().getHeight() == window->getEditor()->getHeight(); }, 3000));
        Session::settle (300);
        own = std::make_unique<OffscreenEditor> (session.state(), session.viewOnDisplay());
    }
    auto* box = visibleChoiceBox (*own);
    ASSERT_NE (box, nullptr) << "the editor shows no drop-down list";
    ASSERT_GE (box->getNumItems(), 2);
    const auto expected = box->getItemText ((box->getSelectedItemIndex() + 1) % box->getNumItems());

    const auto before = shownWindows().size();
    session.host().take();
    session.click (session.onDisplay (own->boundsInEditor (*box).toFloat().getCentre()));
    Session::settle (400);
    const auto whileOpen = shownWindows();
    EXPECT_EQ (whileOpen.size(), before + 1) << "no menu window is shown 400 ms after the click";

    session.tapKey ("Down");
    session.tapKey ("Return");
    Session::settle (300);
    EXPECT_EQ (shownWindows().size(), before) << "the menu is still open";

    juce::StringArray changed;
    for (const auto& event : session.host().take())
        if (event.kind == window::HostEvent::change)
            changed.addIfNotAlreadyThere (session.instance().getParameters()[event.parameterIndex]->getCurrentValueAsText());
    EXPECT_EQ (changed, juce::StringArray (expected)) << "the host saw other changes than the one choice";
}
} // namespace
