#include "editors/framework/base/LostReleaseGuard.h"

namespace ambient
{
namespace
{
// As often as the editor's live displays tick: a lost release ends within a tenth of a second.
constexpr int lookMilliseconds = 33;

// A point of the window's own that lies outside it, where no component is.
const juce::Point<float> offTheWindow { -1.0f, -1.0f };
} // namespace

LostReleaseGuard::LostReleaseGuard (juce::Component& editorToGuard) : editor (editorToGuard)
{
    editor.addMouseListener (this, true);
}

LostReleaseGuard::~LostReleaseGuard()
{
    stopTimer();
    editor.removeMouseListener (this);
}

LostReleaseGuard::Finding LostReleaseGuard::find (bool windowShown, bool buttonsUp, bool buttonsUpAtLastLook) noexcept
{
    if (! windowShown)
        return Finding::windowGone;
    // A release on its way (JUCE handles it between two looks) is not taken for a lost one.
    return buttonsUp && buttonsUpAtLastLook ? Finding::releaseLost : Finding::held;
}

void LostReleaseGuard::mouseDown (const juce::MouseEvent&)
{
    buttonsUpAtLastLook = false;
    startTimer (lookMilliseconds);
}

void LostReleaseGuard::timerCallback()
{
    auto* source = heldSource();
    auto* peer = editor.getPeer();
    if (source == nullptr || peer == nullptr)
    {
        stopTimer();
        return;
    }

    const auto windowShown = windowSystem.isWindowShown (peer->getNativeHandle());
    const auto buttonsUp = windowShown && windowSystem.areMouseButtonsUp();
    const auto finding = find (windowShown, buttonsUp, buttonsUpAtLastLook);
    buttonsUpAtLastLook = buttonsUp;
    if (finding != Finding::held)
        release (*source, *peer, windowShown);
}

juce::MouseInputSource* LostReleaseGuard::heldSource() const
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumDraggingMouseSources(); ++i)
    {
        auto* source = desktop.getDraggingMouseSource (i);
        auto* pressed = source->getComponentUnderMouse();
        if (pressed != nullptr && (pressed == &editor || editor.isParentOf (pressed)))
            return source;
    }
    return nullptr;
}

void LostReleaseGuard::release (juce::MouseInputSource& source, juce::ComponentPeer& peer, bool windowShown)
{
    if (auto* button = dynamic_cast<juce::Button*> (source.getComponentUnderMouse()))
        button->setState (juce::Button::buttonNormal);

    // JUCE's X11 code keeps the buttons of the last press here until it sees their release, and
    // hands them on with every later event of the window: the next move would press again.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    const auto where = windowShown ? peer.globalToLocal (source.getRawScreenPosition()) : offTheWindow;
    peer.handleMouseEvent (source.getType(), where, juce::ModifierKeys::currentModifiers, source.getCurrentPressure(),
                           source.getCurrentOrientation(), juce::Time::currentTimeMillis(), {}, source.getIndex());
}
} // namespace ambient
