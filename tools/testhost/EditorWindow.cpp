/*
 * Hosts a plug-in instance's editor in a top-level window and reads back from the X server what
 * the plug-in's own window shows. pluginView walks the X window tree under the native handle to
 * find the deepest viewable window. picture passes that window's id to pictureOfWindow, which
 * copies the server's ARGB pixels into an RGB image. Both find nothing until the window is on the
 * desktop and the view is mapped.
 */
#include "tools/testhost/EditorWindow.h"

#include "tools/xdisplay/ServerWindows.h"

namespace testhost
{
juce::Image pictureOfWindow (unsigned long window, std::optional<juce::Rectangle<int>> area)
{
    std::optional<xdisplay::WindowArea> part;
    // Without an area, the whole window is read.
    if (area.has_value())
        part = xdisplay::WindowArea { area->getX(), area->getY(), area->getWidth(), area->getHeight() };
    const auto pixels = xdisplay::readWindow (window, part);
    if (pixels.argb.empty())
        return {};
    // An empty read gives a null image. An RGB image drops each pixel's alpha byte when the
    // server's ARGB word is written into it.
    juce::Image image (juce::Image::RGB, pixels.width, pixels.height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            data.setPixelColour (x, y, juce::Colour (pixels.argb[(size_t) (y * pixels.width + x)]));
    return image;
}

EditorWindow::EditorWindow (juce::AudioPluginInstance& plugin, std::function<void()> closeRequested)
    : juce::DocumentWindow (plugin.getName(), juce::Colours::black, juce::DocumentWindow::closeButton, false),
      onCloseRequested (std::move (closeRequested))
{
    setUsingNativeTitleBar (true);
    editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
        return;

    setContentOwned (editor, true);
    // JUCE's hosted view does not say whether the plug-in's view can resize; when it cannot, the
    // view keeps its size whatever the frame does.
    setResizable (true, false);
    // When there is no primary display, the window goes to (48, 48) from the desktop's origin.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                          ? juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                          : juce::Rectangle<int>();
    setTopLeftPosition (area.getPosition() + juce::Point<int> (48, 48));
    addToDesktop();
    setVisible (true);
}

EditorWindow::~EditorWindow()
{
    // The content is the editor; it goes before the window, and the instance outlives both.
    clearContentComponent();
}

void EditorWindow::resizeContent (int width, int height)
{
    setContentComponentSize (width, height);
}

unsigned long EditorWindow::nativeWindow() const
{
    auto* peer = getPeer();
    // This is zero while the window has no peer, that is, before addToDesktop.
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

std::optional<EditorWindow::ServerView> EditorWindow::pluginView() const
{
    std::optional<ServerView> innermost;
    int depth = 0;
    // Only a strictly greater depth replaces the choice, so among windows at the deepest level the
    // first listed wins. Unmapped and zero-sized windows are skipped.
    for (const auto& window : xdisplay::windowTree (nativeWindow()))
        if (window.viewable && window.depth > depth && window.width > 0 && window.height > 0)
        {
            depth = window.depth;
            innermost = ServerView { window.id, { window.x, window.y, window.width, window.height } };
        }
    return innermost;
}

juce::Image EditorWindow::picture (std::optional<juce::Rectangle<int>> area) const
{
    const auto view = pluginView();
    return view.has_value() ? pictureOfWindow (view->id, area) : juce::Image();
}

void EditorWindow::closeButtonPressed()
{
    if (onCloseRequested)
        onCloseRequested();
}
} // namespace testhost
