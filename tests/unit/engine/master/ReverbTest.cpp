/*
 * Tests the stereo reverb by driving it with silence, a left impulse or seeded noise and comparing
 * its outputs. makeReverb prepares a reverb and then applies a Settings bundle, and render feeds
 * one of the Feed inputs sample by sample into a Response. The span tests call renderSpan before
 * feedSpan over the same samples, with no span longer than spanLength reports. They require the
 * result to match a one-sample-per-span reference bit for bit. Other tests cover reset, pre-delay
 * timing, decay time, clamping of out-of-range settings, tail detection with skipSilence, and
 * processing without allocation.
 */
#include "engine/master/Reverb.h"

#include "engine/dsp/Xorshift.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/DecayTime.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using halvane::Reverb;

// Tests that name fewer fields keep these defaults for the rest; aggregate initialisation such as
// { 5.0f } sets only size, which lets the clamping test vary one setting at a time.
struct Settings
{
    // The fields follow the argument order of setParameters; the pre-delay test turns a preDelay
    // of 10 into 0.01 * sampleRate samples, and the decay test measures decay in seconds.
    float size = 1.0f, decay = 3.0f, damping = 8000.0f, modulation = 0.3f, diffusion = 0.7f,
          lowCut = 20.0f, preDelay = 0.0f;
};

struct Response
{
    std::vector<float> left, right;
};

// Returned by value, so two reverbs built from equal settings start out alike; setParameters runs
// only after prepare has set the sample rate.
Reverb makeReverb (double sampleRate, const Settings& s)
{
    Reverb reverb;
    reverb.prepare (sampleRate);
    reverb.setParameters (s.size, s.decay, s.damping, s.modulation, s.diffusion, s.lowCut, s.preDelay);
    return reverb;
}

// leftImpulse puts 1.0 on the left input at sample 0 only; noise feeds both channels but only for
// the first noiseSamples samples.
enum class Feed
{
    silence,
    leftImpulse,
    noise
};

/** Renders numSamples; noise runs for its first noiseSamples, then silence follows. */
Response render (Reverb& reverb, int numSamples, Feed feed, int noiseSamples = 0)
{
    // Denormals are flushed for the whole render, and every render runs in the same mode, so the
    // bit-exact comparisons between runs see the same arithmetic.
    const juce::ScopedNoDenormals noDenormals;
    Response out { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
    // The seed is fixed, so every noise render gets the same input sequence; the clamping test
    // needs that to compare two reverbs output for output.
    uint32_t seed = 12345;

    for (int i = 0; i < numSamples; ++i)
    {
        auto inLeft = 0.0f, inRight = 0.0f;

        if (feed == Feed::leftImpulse && i == 0)
            inLeft = 1.0f;

        if (feed == Feed::noise && i < noiseSamples)
        {
            // Two draws per sample, left then right, from one shared seed.
            inLeft = halvane::signedDraw (seed);
            inRight = halvane::signedDraw (seed);
        }

        reverb.process (inLeft, inRight, out.left[(size_t) i], out.right[(size_t) i]);
    }

    return out;
}

bool allZero (const std::vector<float>& samples)
{
    // The comparison is exact, so even a denormal-sized residue counts as sound.
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return x == 0.0f; });
}

// Returns -1 when the vector is empty or holds only zeros.
int firstNonZero (const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return (int) i;
    return -1;
}

// After a second of noise with a 30-second decay and 500 ms of pre-delay, reset must empty every
// line; the next two seconds of silence must come out as exact zeros on both channels.
TEST (Reverb, SilenceInGivesSilenceOutAfterReset)
{
    auto reverb = makeReverb (48000.0, { 3.0f, 30.0f, 16000.0f, 1.0f, 1.0f, 20.0f, 500.0f });
    const auto sounding = render (reverb, 48000, Feed::noise, 48000);
    // Guards against settings that never sounded, which would make the silence check prove
    // nothing.
    ASSERT_FALSE (allZero (sounding.left));

    reverb.reset();
    const auto out = render (reverb, 96000, Feed::silence);
    EXPECT_TRUE (allZero (out.left));
    EXPECT_TRUE (allZero (out.right));
}

TEST (Reverb, AnImpulseArrivesAfterThePreDelayAndTheShortestLine)
{
    // Without modulation, line 0 (29.7 ms at size 1) is the shortest way to the left output;
    // the right output only hears the impulse after it has gone round the network once.
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // Modulation 0 keeps the line lengths fixed, so the first output sample can be predicted
        // exactly; pre-delay is 10 ms.
        auto reverb = makeReverb (sampleRate, { 1.0f, 3.0f, 8000.0f, 0.0f, 0.7f, 20.0f, 10.0f });
        const auto out = render (reverb, (int) (sampleRate * 0.2), Feed::leftImpulse);

        // At 48000 Hz this gives preDelay = 480 and line0 = (int) 1425.6 = 1425, so the left
        // output must first be non-zero at sample 480 + 1425 + 1 = 1906; at 44100 Hz the result is
        // 441 + 1309 + 1 = 1751.
        const auto preDelay = (int) std::lround (0.01 * sampleRate);
        const auto line0 = (int) (29.7f * (float) sampleRate / 1000.0f);
        EXPECT_EQ (firstNonZero (out.left), preDelay + line0 + 1) << sampleRate;
        // The right channel must start strictly later, because the impulse enters on the left
        // only.
        EXPECT_GT (firstNonZero (out.right), firstNonZero (out.left)) << sampleRate;
    }
}

TEST (Reverb, EnergyFallsBySixtyDecibelsOverTheDecayTime)
{
    struct Case
    {
        double sampleRate;
        float size, decay;
    };

    // The interpolating reads of the lines also damp the highest frequencies a little on every
    // pass, so the broadband energy falls somewhat faster than the loop gains alone set.
    for (const auto& c : { Case { 44100.0, 1.0f, 3.0f }, Case { 96000.0, 1.0f, 3.0f },
                           Case { 48000.0, 2.0f, 3.0f }, Case { 48000.0, 2.7f, 11.2f },
                           Case { 192000.0, 0.4f, 1.2f } })
    {
        // Damping at 16000 and pre-delay 0 leave the loop gains as the main thing setting the
        // fall; the render lasts 1.2 times the decay so the measurement has a full tail to read.
        auto reverb = makeReverb (c.sampleRate, { c.size, c.decay, 16000.0f, 0.3f, 0.7f, 20.0f, 0.0f });
        const auto out = render (reverb, (int) (c.sampleRate * c.decay * 1.2), Feed::leftImpulse);
        // The measured time must land between 85% and 102% of the set decay, so a tail slightly
        // short is accepted and one that is long is not.
        const auto measured = testsupport::reverberationTime (out.left, out.right, c.sampleRate);
        EXPECT_GT (measured, 0.85 * c.decay) << c.sampleRate << " Hz, size " << c.size;
        EXPECT_LT (measured, 1.02 * c.decay) << c.sampleRate << " Hz, size " << c.size;
    }
}

// Each case renders the given and the limit settings with identical noise and requires
// bit-identical outputs; the last case compares defaults with defaults, which checks that two
// renders are deterministic at all.
TEST (Reverb, OutOfRangeSettingsBehaveAsTheNearestLimit)
{
    struct Case
    {
        const char* what;
        Settings given, limit;
    };

    // { 5.0f } sets only size and leaves every other field at its default, so each case isolates
    // one clamped setting.
    for (const auto& c : { Case { "size 5", { 5.0f }, { 3.0f } },
                           Case { "size 0", { 0.0f }, { 0.1f } },
                           Case { "pre-delay 800 ms", { 1.0f, 3.0f, 8000.0f, 0.3f, 0.7f, 20.0f, 800.0f },
                                  { 1.0f, 3.0f, 8000.0f, 0.3f, 0.7f, 20.0f, 500.0f } },
                           Case { "diffusion 2", { 1.0f, 3.0f, 8000.0f, 0.3f, 2.0f }, { 1.0f, 3.0f, 8000.0f, 0.3f, 1.0f } },
                           Case { "the same settings twice", {}, {} } })
    {
        auto given = makeReverb (48000.0, c.given);
        auto limit = makeReverb (48000.0, c.limit);
        // 2000 samples of noise, then silence up to one second, so the comparison also covers the
        // tail.
        const auto a = render (given, 48000, Feed::noise, 2000);
        const auto b = render (limit, 48000, Feed::noise, 2000);
        EXPECT_EQ (a.left, b.left) << c.what;
        EXPECT_EQ (a.right, b.right) << c.what;
    }
}

// Four reverbs with equal settings must agree bit for bit: one sample per span, random spans,
// per-sample process calls, and random spans forced onto the narrow loops.
TEST (Reverb, SpansOfAnyLengthAndLoopsOfEitherWidthSoundTheSame)
{
    struct Case
    {
        double sampleRate;
        Settings settings;
    };

    // The smallest size at a low rate makes the spans shortest; pre-delay 0 reads the newest input.
    for (const auto& c : { Case { 48000.0, { 3.0f, 30.0f, 16000.0f, 1.0f, 1.0f, 20.0f, 0.0f } },
                           Case { 8000.0, { 0.1f, 2.0f, 3000.0f, 1.0f, 0.7f, 20.0f, 0.0f } },
                           Case { 44100.0, { 1.6f, 9.0f, 7000.0f, 0.5f, 0.85f, 60.0f, 20.0f } } })
    {
        // One sample per span reads only what earlier samples wrote: the reference.
        auto single = makeReverb (c.sampleRate, c.settings);
        auto spans = makeReverb (c.sampleRate, c.settings);
        auto calls = makeReverb (c.sampleRate, c.settings);
        auto narrow = makeReverb (c.sampleRate, c.settings);
        // Only this reverb takes the four-lane loops; the others use whatever width the processor
        // picks.
        narrow.keepToNarrowLoops();
        const auto length = (int) c.sampleRate;
        Response input { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
        uint32_t seed = 777;
        // Noise fills the first half only, so the second half checks the tail under every way of
        // splitting the work.
        for (int i = 0; i < length / 2; ++i)
        {
            input.left[(size_t) i] = halvane::signedDraw (seed);
            input.right[(size_t) i] = halvane::signedDraw (seed);
        }

        const juce::ScopedNoDenormals noDenormals;
        // Every output buffer starts as a copy of the input, so all four paths see the same
        // contents at the pointers they write to.
        auto expected = input, out = input, perSample = input, narrowOut = input;

        for (int i = 0; i < length; ++i)
        {
            // Rendering sample i before feeding sample i means each output depends only on earlier
            // input.
            single.renderSpan (&expected.left[(size_t) i], &expected.right[(size_t) i], 1);
            single.feedSpan (&input.left[(size_t) i], &input.right[(size_t) i], 1);
        }

        // Spans of changing lengths up to the longest allowed, starting anywhere, and the same
        // spans through the four-lane loops, which a processor with eight lanes does not take.
        for (int i = 0, n = 0; i < length; i += n)
        {
            // The seed carries on from the input loop; the draw gives lengths from 1 up to
            // reverbMaxSpan, and spanLength and the samples left cap them further.
            n = std::min ({ spans.spanLength(), length - i, 1 + (int) (halvane::unitDraw (seed) * halvane::reverbMaxSpan) });
            spans.renderSpan (&out.left[(size_t) i], &out.right[(size_t) i], n);
            spans.feedSpan (&input.left[(size_t) i], &input.right[(size_t) i], n);
            // The narrow reverb gets exactly the same span boundaries, so any difference comes
            // from loop width alone.
            narrow.renderSpan (&narrowOut.left[(size_t) i], &narrowOut.right[(size_t) i], n);
            narrow.feedSpan (&input.left[(size_t) i], &input.right[(size_t) i], n);
        }

        // process handles one sample per call, rendering and feeding in one step, and must match
        // the span path.
        for (int i = 0; i < length; ++i)
            calls.process (input.left[(size_t) i], input.right[(size_t) i], perSample.left[(size_t) i], perSample.right[(size_t) i]);

        // Guards against a reference that is all zeros, which would make every equality below
        // trivially true.
        EXPECT_FALSE (allZero (expected.left)) << c.sampleRate;
        EXPECT_EQ (out.left, expected.left) << c.sampleRate;
        EXPECT_EQ (out.right, expected.right) << c.sampleRate;
        EXPECT_EQ (perSample.left, expected.left) << c.sampleRate;
        EXPECT_EQ (perSample.right, expected.right) << c.sampleRate;
        EXPECT_EQ (narrowOut.left, expected.left) << c.sampleRate;
        EXPECT_EQ (narrowOut.right, expected.right) << c.sampleRate;
    }
}

TEST (Reverb, ATailEndsOnOneSampleHoweverItIsSplitAndSkippingItsSilenceChangesNothing)
{
    // The master stage's default settings, with a one-second decay to keep the tail short.
    auto single = makeReverb (48000.0, { 1.78f, 1.0f, 6500.0f, 0.5f, 0.8f, 70.0f, 23.0f });
    auto spans = makeReverb (48000.0, { 1.78f, 1.0f, 6500.0f, 0.5f, 0.8f, 70.0f, 23.0f });
    // Straight after prepare the reverb must already report silence.
    ASSERT_TRUE (single.isSilent()) << "prepared, a reverb holds nothing";

    // A burst, seven seconds of silence, a second burst and a second of silence.
    const auto length = 9 * 48000, secondBurst = 7 * 48000 + 12345;
    Response input { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    uint32_t seed = 99;
    for (int i = 0; i < length; ++i)
        if (i < 12000 || (i >= secondBurst && i < secondBurst + 4800))
        {
            // Half amplitude, on the same index ranges for both channels.
            input.left[(size_t) i] = 0.5f * halvane::signedDraw (seed);
            input.right[(size_t) i] = 0.5f * halvane::signedDraw (seed);
        }

    const juce::ScopedNoDenormals noDenormals;
    auto expected = input, out = input;
    // endedAt is the sample count after which the reference first reports silence; skipped totals
    // the samples the span reverb bypassed.
    int endedAt = -1, skipped = 0;

    for (int i = 0; i < length; ++i)
    {
        single.renderSpan (&expected.left[(size_t) i], &expected.right[(size_t) i], 1);
        single.feedSpan (&input.left[(size_t) i], &input.right[(size_t) i], 1);
        // Recorded only once, at the first silence; the second burst later wakes the reverb again.
        if (endedAt < 0 && single.isSilent())
            endedAt = i + 1;
    }

    // Random spans, and random stretches skipped wherever the reverb is silent and fed silence.
    for (int i = 0, n = 0; i < length; i += n)
    {
        // Span lengths run from 1 to 3000 and are not capped by spanLength yet, because
        // skipSilence takes any length.
        n = std::min ({ length - i, 1 + (int) (halvane::unitDraw (seed) * 3000.0f) });
        // Only the left input is checked, since both channels are filled over the same index
        // ranges.
        const auto silentIn = std::all_of (input.left.begin() + i, input.left.begin() + i + n, [] (float x) { return x == 0.0f; });

        // A stretch is skipped only when the reverb holds nothing and the input is silent; zeros
        // are written to the output in its place, and the reference must produce the same zeros.
        if (spans.isSilent() && silentIn)
        {
            spans.skipSilence (n);
            std::fill_n (out.left.begin() + i, n, 0.0f);
            std::fill_n (out.right.begin() + i, n, 0.0f);
            skipped += n;
            continue;
        }

        // The cap applies only to spans that are actually rendered.
        n = std::min (n, spans.spanLength());
        spans.renderSpan (&out.left[(size_t) i], &out.right[(size_t) i], n);
        spans.feedSpan (&input.left[(size_t) i], &input.right[(size_t) i], n);
    }

    // The tail must outlast the first burst, end before the second burst, and leave more than one
    // second of skipped samples.
    ASSERT_GT (endedAt, 12000) << "the tail ends";
    EXPECT_LT (endedAt, secondBurst);
    EXPECT_GT (skipped, 48000);

    // It ended once it had fallen below anything a 24-bit sample can hold.
    for (auto i = (size_t) endedAt - 4800; i < (size_t) endedAt; ++i)
        ASSERT_LT (std::max (std::abs (expected.left[i]), std::abs (expected.right[i])), Reverb::tailFloor) << i;

    EXPECT_EQ (out.left, expected.left);
    EXPECT_EQ (out.right, expected.right);
    // The second burst must sound again after silence was reported, so skipping leaves the reverb
    // able to restart.
    EXPECT_FALSE (allZero (std::vector<float> (expected.left.begin() + secondBurst, expected.left.end())));
}

TEST (Reverb, ProcessingAndNewSettingsAllocateNothing)
{
    // Created before the counter, so allocations made by prepare are not counted.
    auto reverb = makeReverb (96000.0, {});
    float left = 0.0f, right = 0.0f;

    const testsupport::AllocationCounter counter;
    for (int i = 0; i < 4096; ++i)
    {
        // New settings arrive every 512 samples, eight times in all, with size rising from 0.1 to
        // 1.85 and decay from 1 to 8 at i = 3584, so the line lengths change while the tail runs.
        if (i % 512 == 0)
            reverb.setParameters (0.1f + (float) i / 2048.0f, 1.0f + (float) i / 512.0f, 6000.0f, 0.5f, 0.8f, 70.0f, 20.0f);
        reverb.process (i == 0 ? 1.0f : 0.0f, 0.0f, left, right);
    }

    // Neither allocations nor lock acquisitions may occur while processing or applying new
    // settings.
    EXPECT_EQ (counter.allocations(), 0u);
    EXPECT_EQ (counter.locks(), 0u);
}

} // namespace
