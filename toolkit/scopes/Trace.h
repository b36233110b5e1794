#pragma once

#include "toolkit/animation/AnimatedComponent.h"

#include <array>
#include <functional>
#include <vector>

namespace tw::scope
{

/** What a trace's sampling function returns for one moment. */
struct Sample
{
    float value = 0.0f;         // the main value, -1..1 (stored clamped)
    int serial = 0;             // number of this sample; 0 or below: nothing new
    bool live = false;          // the source is active: the trace is bright while this is fresh
    std::vector<float> extras;  // further values of the same moment, one more line each
};

/** A small dark scope that samples a function every frame and draws the last two seconds of
    its values as glowing lines, newest at the right edge. The trail stands still while no new
    sample arrives and dims when the newest sample is stale or not live.

    The sampler runs on the message thread from tick(), with the seconds since the last stored
    sample; whatever it reads from the audio side it reads through its owner's atomics. */
class Trace : public AnimatedComponent
{
public:
    using Sampler = std::function<Sample (double secondsSinceLastSample)>;

    /** One stored sample; the time is on the trace's own clock, the sum of its ticks. */
    struct TrailPoint
    {
        float value = 0.0f;
        double time = 0.0;
        std::vector<float> extras;
    };

    static constexpr int capacity = 512;
    static constexpr double span = 2.0; // seconds shown across the plot

    /** The sampler is required. */
    Trace (Sampler sampler, juce::Colour colour);

    void tick (double seconds) override;
    void paint (juce::Graphics& g) override;

    /** Stored points, at most capacity, and one of them by age: 0 is the newest. */
    int pointCount() const noexcept { return count; }
    const TrailPoint& point (int age) const;

private:
    void store (const Sample& sample);
    juce::Path line (int index, float right, float middle, float width, float height) const;

    Sampler sampler;
    juce::Colour colour;
    std::array<TrailPoint, capacity> points;
    int head = 0;
    int count = 0;
    int lastSerial = -1;
    double sinceNewest = 1.0;      // for drawing: how stale the newest point is
    double sinceSampled = 0.0;     // handed to the sampler
    double clock = 0.0;
    double newestTime = 0.0;
    bool newestLive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Trace)
};

} // namespace tw::scope
