#include "engine/voice/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using halvane::Envelope;

/** Runs the envelope until it goes idle or a limit passes; returns the samples it took. */
int samplesUntilIdle (Envelope& envelope, int limit)
{
    for (int n = 1; n <= limit; ++n)
    {
        envelope.getNextSample();
        if (! envelope.isActive())
            return n;
    }
    return -1;
}

Envelope makeEnvelope (double sampleRate, Envelope::Parameters settings)
{
    Envelope envelope;
    envelope.setSampleRate (sampleRate);
    envelope.setParameters (settings);
    return envelope;
}

/** Samples until the envelope reaches a level (from above or below), and the value it showed halfway. */
struct Segment
{
    int samples = 0;
    float halfway = 0.0f;
};

Segment runTo (Envelope& envelope, float target, int expected)
{
    Segment segment;
    for (auto value = envelope.getLevel(); value != target && segment.samples < 100000; ++segment.samples)
    {
        value = envelope.getNextSample();
        if (segment.samples + 1 == expected / 2)
            segment.halfway = value;
    }
    return segment;
}

TEST (Envelope, AttackDecaySustainReleaseAreLinearSegmentsOfTheirTimes)
{
    auto envelope = makeEnvelope (1000.0, { 0.1f, 0.2f, 0.5f, 0.4f });
    envelope.noteOn();

    const auto attack = runTo (envelope, 1.0f, 100);
    EXPECT_NEAR (attack.samples, 100, 1);
    EXPECT_NEAR (attack.halfway, 0.5f, 1e-4f);

    const auto decay = runTo (envelope, 0.5f, 200);
    EXPECT_NEAR (decay.samples, 200, 1);
    EXPECT_NEAR (decay.halfway, 0.75f, 0.003f);

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (envelope.getNextSample(), 0.5f);

    envelope.noteOff();
    EXPECT_TRUE (envelope.isReleasing());
    EXPECT_NEAR (envelope.getNextSample(), 0.5f - 0.5f / 400.0f, 1e-5f);
    EXPECT_NEAR (samplesUntilIdle (envelope, 10000), 399, 1);
    EXPECT_EQ (envelope.getNextSample(), 0.0f);
}

TEST (Envelope, StagesWithoutTimeAreSkipped)
{
    struct Case { Envelope::Parameters settings; float firstValue; };
    const Case cases[] = {
        { { 0.0f, 0.1f, 0.5f, 0.1f }, 1.0f - 0.5f / 100.0f }, // no attack: decay from 1
        { { 0.0f, 0.0f, 0.3f, 0.1f }, 0.3f },                 // neither: straight to sustain
        { { 0.0f, 0.1f, 1.0f, 0.1f }, 1.0f },                 // full sustain leaves no decay
    };

    for (const auto& c : cases)
    {
        auto envelope = makeEnvelope (1000.0, c.settings);
        envelope.noteOn();
        EXPECT_NEAR (envelope.getNextSample(), c.firstValue, 1e-5f) << c.settings.sustain;
    }

    auto noRelease = makeEnvelope (1000.0, { 0.1f, 0.1f, 0.5f, 0.0f });
    noRelease.noteOn();
    noRelease.getNextSample();
    noRelease.noteOff();
    EXPECT_FALSE (noRelease.isActive());
}

TEST (Envelope, ReleaseFromAnyStageTakesTheReleaseTimeFromTheLevelReached)
{
    // Released during the attack at level 0.3: the release runs 0.3 -> 0 over the full release time.
    auto envelope = makeEnvelope (1000.0, { 1.0f, 0.1f, 0.25f, 1.0f });
    envelope.noteOn();
    for (int n = 0; n < 300; ++n)
        envelope.getNextSample();

    envelope.noteOff();
    EXPECT_NEAR (samplesUntilIdle (envelope, 5000), 1000, 2);
}

// Settings pushed while a note releases (automation, or varied settings every block) must not
// change its slope: a rate derived from the new sustain would stretch the release, and a
// sustain of 0 would cut a releasing note at once.
TEST (Envelope, PushingSettingsWhileReleasingLeavesTheReleaseAlone)
{
    struct Case { const char* name; Envelope::Parameters held; Envelope::Parameters pushed; };
    const Case cases[] = {
        { "same settings every block", { 1.0f, 0.1f, 0.25f, 1.0f }, { 1.0f, 0.1f, 0.25f, 1.0f } },
        { "sustain 0",                 { 1.0f, 0.1f, 0.0f, 1.0f },  { 1.0f, 0.1f, 0.0f, 1.0f } },
        { "other release and sustain", { 1.0f, 0.1f, 0.25f, 1.0f }, { 0.2f, 0.3f, 0.9f, 5.0f } },
        { "no release time",           { 1.0f, 0.1f, 0.25f, 1.0f }, { 1.0f, 0.1f, 0.25f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        auto envelope = makeEnvelope (1000.0, c.held);
        envelope.noteOn();
        for (int n = 0; n < 300; ++n)
            envelope.getNextSample(); // released in the attack, at level 0.3

        envelope.noteOff();
        int samples = 0;
        auto previous = envelope.getLevel();

        while (envelope.isActive() && samples < 10000)
        {
            if (samples % 32 == 0)
                envelope.setParameters (c.pushed);

            const auto value = envelope.getNextSample();
            ASSERT_LE (value, previous) << c.name;
            ASSERT_GE (previous - value, 0.0f) << c.name;
            ASSERT_LT (previous - value, 0.01f) << c.name << ": the release jumped";
            previous = value;
            ++samples;
        }

        EXPECT_NEAR (samples, 1000, 2) << c.name;
    }
}

TEST (Envelope, ANewSampleRateRescalesTheStages)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        Envelope envelope;
        envelope.setParameters ({ 0.01f, 0.1f, 0.5f, 0.1f });
        envelope.setSampleRate (sampleRate);
        envelope.noteOn();

        int attack = 0;
        while (envelope.getNextSample() < 1.0f && attack < 100000)
            ++attack;

        EXPECT_NEAR (attack + 1, 0.01 * sampleRate, 2.0) << sampleRate;
    }
}

TEST (Envelope, NewSettingsReshapeAHeldNote)
{
    auto envelope = makeEnvelope (1000.0, { 0.1f, 0.1f, 0.8f, 0.1f });
    envelope.noteOn();
    for (int n = 0; n < 50; ++n)
        envelope.getNextSample();

    envelope.setParameters ({ 0.0f, 0.1f, 0.8f, 0.1f }); // attack removed: it ends at once
    EXPECT_FLOAT_EQ (envelope.getNextSample(), 0.8f);

    envelope.setParameters ({ 0.0f, 0.1f, 0.4f, 0.1f }); // a held note follows the sustain
    EXPECT_FLOAT_EQ (envelope.getNextSample(), 0.4f);
    EXPECT_TRUE (envelope.isActive());
    EXPECT_FALSE (envelope.isReleasing());
}

TEST (Envelope, BlocksOfAnyLengthGiveTheSamplesOneAtATimeWould)
{
    struct Case { Envelope::Parameters settings; int releaseAt; };
    const Case cases[] = {
        { { 0.05f, 0.1f, 0.6f, 0.2f }, 2000 },  // release after reaching sustain
        { { 0.3f, 0.1f, 0.6f, 0.2f }, 700 },    // release from inside the attack
        { { 0.0f, 0.2f, 0.0f, 0.1f }, 5000 },   // no attack, decay to silence
        { { 0.01f, 0.0f, 1.0f, 0.0f }, 300 },   // no decay, no release
    };

    for (const auto& c : cases)
    {
        auto single = makeEnvelope (3000.0, c.settings);
        auto blocks = makeEnvelope (3000.0, c.settings);
        single.noteOn();
        blocks.noteOn();

        int done = 0;
        for (int block = 0; done < 6000; ++block)
        {
            const auto length = 1 + (block * 7) % 32;
            if (done <= c.releaseAt && c.releaseAt < done + length)
            {
                single.noteOff();
                blocks.noteOff();
            }

            float out[32];
            blocks.getNextSamples (out, length);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (out[i], single.getNextSample()) << "sample " << done + i << ", release at " << c.releaseAt;
            ASSERT_EQ (blocks.isActive(), single.isActive());
            done += length;
        }
    }
}

} // namespace
