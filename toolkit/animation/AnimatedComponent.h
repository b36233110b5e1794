#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

/** The base of every toolkit view that moves by itself: it calls tick() once per display
    frame with the seconds since the previous frame.

    The frame clock is the display's vertical blank. Where none arrives (a platform or window
    without vertical-blank events) a 33 ms timer stands in with steps of 1/30 s, and falls
    silent again once vertical blanks return. A window may hold its repaints until its next
    vertical blank (JUCE's windows on Windows do, and under Wine or on a display without a
    vertical-blank source that never comes), so after the timer's ticks the window's pending
    repaints, this view's and any other's, are put on screen. A view that is not showing
    (hidden, in a hidden parent, minimised, or without a window) is not ticked at all, so a
    closed or hidden editor costs nothing.

    All of it runs on the message thread. A derived view that has nothing new to show should
    compare its state in tick() and skip the repaint. */
class AnimatedComponent : public juce::Component
{
public:
    AnimatedComponent();
    ~AnimatedComponent() override;

    /** Advances the view by the elapsed seconds. The default repaints the whole component. */
    virtual void tick (double seconds);

    /** The drawing unit of the derived views' lines, insets and text: `scale` when it is
        above 0, else the current height / 48, so that a view with no scale follows its size. */
    float unit() const noexcept;

    /** Set by the owner (an editor sets its own scale on every layout); 0 means height / 48. */
    float scale = 0.0f;

protected:
    /** The frame clock, with `now` in seconds on the high-resolution counter. The two
        callbacks pass the counter's reading; tests pass their own times.

        onFrame: a vertical blank. The first yields 1/60 s; later ones the time since the
        previous one, at most 0.1 s, and 0 when the clock went backwards.
        onFallbackTimer: ticks 1/30 s when no vertical blank came for more than 0.2 s. */
    void onFrame (double now);
    void onFallbackTimer (double now);

private:
    /** A timer that runs a function; the fallback clock. */
    class Fallback : public juce::Timer
    {
    public:
        explicit Fallback (std::function<void()> f) : callback (std::move (f)) {}
        void timerCallback() override { callback(); }

    private:
        std::function<void()> callback;
    };

    /** Puts the window's pending repaints on screen after a fallback tick. It runs as a message
        of its own, after the timers that fire together (the views' fallbacks do): the first
        view's flush paints what all of them asked for, and the others find nothing left. */
    class RepaintFlush : public juce::AsyncUpdater
    {
    public:
        explicit RepaintFlush (juce::Component& c) : owner (c) {}
        void handleAsyncUpdate() override;

    private:
        juce::Component& owner;
    };

    static double clockSeconds() noexcept;

    /** Whether the view is showing: visible up to a window that is not minimised, the window's
        state taken from the window system at most every minimisedAskInterval seconds. */
    bool showing (double now);

    static constexpr double minimisedAskInterval = 0.25;
    juce::ComponentPeer* askedPeer = nullptr;
    double minimisedAskedAt = 0.0;
    bool minimised = false;

    double lastFrameTime = 0.0;  // the previous vertical blank; 0 before the first
    double lastFrameClock = 0.0; // the counter at the previous vertical blank
    RepaintFlush repaintFlush { *this };
    Fallback fallback;
    juce::VBlankAttachment frames; // declared last, so it is detached first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedComponent)
};

} // namespace tw
