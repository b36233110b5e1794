// Built on its own, outside the batches and the precompiled header (CMakeLists.txt): on Linux it
// takes JUCE's X headers, whose macros (None, Bool, Status...) clash with names elsewhere.
#include "platform/WindowInput.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #include <windows.h>

 #include <initializer_list>
#elif JUCE_LINUX || JUCE_BSD
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>
#endif

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
// Xlib through the functions JUCE loads from it at run time, as JUCE's own windows use it, so
// that the module needs no more of the system than JUCE does.
struct WindowInput::Connection
{
    Connection() : display (juce::X11Symbols::getInstance()->xOpenDisplay (displayName().toRawUTF8())) {}
    ~Connection()
    {
        if (display != nullptr)
            juce::X11Symbols::getInstance()->xCloseDisplay (display);
    }

    // The display JUCE's windows are on, named as JUCE names it.
    static juce::String displayName()
    {
        const auto named = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        return named.isNotEmpty() ? named : ":0.0";
    }

    ::Display* const display;
};
#else
struct WindowInput::Connection
{
};
#endif

WindowInput::WindowInput() = default;
WindowInput::~WindowInput() = default;

#if JUCE_WINDOWS
bool WindowInput::isWindowShown (void* nativeWindow)
{
    const auto window = (HWND) nativeWindow;
    if (window == nullptr)
        return true;
    // Visible only while every window around it is; a minimised window keeps its visible flag.
    return IsWindowVisible (window) && ! IsIconic (GetAncestor (window, GA_ROOT));
}

bool WindowInput::areMouseButtonsUp()
{
    for (const auto button : { VK_LBUTTON, VK_RBUTTON, VK_MBUTTON })
        if ((GetAsyncKeyState (button) & 0x8000) != 0)
            return false;
    return true;
}
#elif JUCE_LINUX || JUCE_BSD
WindowInput::Connection* WindowInput::connection()
{
    if (opened == nullptr)
        opened = std::make_unique<Connection>();
    return opened.get();
}

bool WindowInput::isWindowShown (void* nativeWindow)
{
    auto* display = connection()->display;
    if (display == nullptr || nativeWindow == nullptr)
        return true;

    XWindowAttributes attributes {};
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, (::Window) (juce::pointer_sized_uint) nativeWindow,
                                                               &attributes) == 0)
        return true;
    // Viewable: mapped, and so is every window around it.
    return attributes.map_state == IsViewable;
}

bool WindowInput::areMouseButtonsUp()
{
    auto* display = connection()->display;
    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int state = 0;
    return x->xQueryPointer (display, x->xDefaultRootWindow (display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                             &state) != False
           && (state & (Button1Mask | Button2Mask | Button3Mask)) == 0;
}
#else
bool WindowInput::isWindowShown (void*)
{
    return true;
}

bool WindowInput::areMouseButtonsUp()
{
    return false;
}
#endif
} // namespace platform
