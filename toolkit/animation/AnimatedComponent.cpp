#include "toolkit/animation/AnimatedComponent.h"

#include "platform/Platform.h"

namespace tw
{

AnimatedComponent::AnimatedComponent()
    : fallback ([this]
      {
          const auto now = clockSeconds();
          if (now - lastFrameClock > 0.2 && showing (now))
          {
              onFallbackTimer (now);
              repaintFlush.triggerAsyncUpdate();
          }
      }),
      frames (this, [this]
      {
          const auto now = clockSeconds();
          if (showing (now))
              onFrame (now);
      })
{
    fallback.startTimer (33);
}

// Component::isShowing asks the window system whether the window is minimised, a round trip to
// the X server on Linux, which several views at 60 frames a second make a real cost. Visibility
// is still checked on every frame; the window's state is asked for at most four times a second.
bool AnimatedComponent::showing (double now)
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    auto* peer = getPeer();
    if (peer == nullptr)
        return false;

    if (peer != askedPeer || now - minimisedAskedAt > minimisedAskInterval || now < minimisedAskedAt)
    {
        askedPeer = peer;
        minimised = peer->isMinimised();
        minimisedAskedAt = now;
    }
    return ! minimised;
}

AnimatedComponent::~AnimatedComponent() = default;

void AnimatedComponent::RepaintFlush::handleAsyncUpdate()
{
    if (auto* peer = owner.getPeer())
        peer->performAnyPendingRepaintsNow();
}

void AnimatedComponent::tick (double)
{
    repaint();
}

float AnimatedComponent::unit() const noexcept
{
    return scale > 0.0f ? scale : (float) getHeight() / 48.0f;
}

// JUCE 7's vertical blank carries no timestamp, so the counter read at the callback serves as
// both the frame's time and the clock the fallback compares with.
void AnimatedComponent::onFrame (double now)
{
    double step = 1.0 / 60.0;
    if (lastFrameTime > 0.0)
    {
        const auto d = now - lastFrameTime;
        step = d < 0.0 ? 0.0 : juce::jmin (d, 0.1);
    }

    lastFrameTime = now;
    lastFrameClock = now;
    tick (step);
}

void AnimatedComponent::onFallbackTimer (double now)
{
    if (now - lastFrameClock > 0.2)
        tick (1.0 / 30.0);
}

double AnimatedComponent::clockSeconds() noexcept
{
    return (double) platform::highResolutionCounter() / (double) platform::highResolutionTicksPerSecond();
}

} // namespace tw
