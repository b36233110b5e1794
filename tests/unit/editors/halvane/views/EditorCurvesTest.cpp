/*
 * Tests the pure functions behind the editor's curves and layer regions. filterResponse and
 * envelopeShape give each curve's height at a horizontal position. The changed overloads decide
 * when a shown curve must be redrawn, and smallestShownDrift sets how far the filter drift must
 * move before it counts. layerRegion converts between the start and length percentage parameters
 * and the region that is drawn and dragged, and the last test checks the gesture order a drag
 * sends to the host.
 */
#include "editors/framework/controls/ParameterGesture.h"
#include "editors/halvane/views/EditorCurves.h"
#include "editors/halvane/views/LayerRegion.h"
#include "engine/processor/HalvaneProcessor.h"
#include "tests/support/PlainValues.h"
#include "tests/support/ProcessorEvents.h"
#include "tests/support/TemporaryLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace curves = halvane::curves;

TEST (EditorCurves, TheFilterCurveShowsEachTypesGainAtTheCutoff)
{
    const auto at = [] (float x, float resonance, float type, float drift = 0.0f)
    {
        // The fields are cutoff, resonance, type and drift, and the result is a height from 0 to
        // 1.
        return curves::filterResponse (x, { 1000.0f, resonance, type, drift });
    };
    // The axis runs from 20 Hz to 20 kHz on a log scale: 20 * 1000^x = 1000 Hz when 1000^x = 50.
    const auto atCutoff = std::log (50.0f) / std::log (1000.0f); // 1 kHz
    EXPECT_NEAR (at (atCutoff, 0.8f, 0.0f), 0.5846f, 1.0e-4f);
    EXPECT_NEAR (at (atCutoff, 0.8f, 1.0f), 0.6859f, 1.0e-4f);
    EXPECT_NEAR (at (atCutoff, 0.8f, 2.0f), 0.5846f, 1.0e-4f);
    // 1.4 rounds to type 1, so it matches the type 1 result.
    EXPECT_NEAR (at (atCutoff, 0.8f, 1.4f), 0.6859f, 1.0e-4f) << "the type is rounded";

    // Far from the cutoff the low-pass passes (0 dB) and the high-pass stops, down to the -30 dB floor.
    EXPECT_NEAR (at (0.0f, 0.8f, 0.0f), 30.0f / 48.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (at (0.0f, 0.8f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ (at (atCutoff, 40.0f, 0.0f), 1.0f) << "+18 dB is the ceiling";

    // A drift of 0.4 moves the cutoff up one octave: 2 kHz now looks as 1 kHz looked.
    const auto octaveUp = std::log (100.0f) / std::log (1000.0f);
    EXPECT_NEAR (at (octaveUp, 0.8f, 0.0f, 0.4f), 0.5846f, 1.0e-4f);
}

TEST (EditorCurves, TheEnvelopeCurveRisesFallsToTheSustainAndReleases)
{
    // Attack, decay and release at their minimum, sustain at 0.8: the whole is 0.56 long.
    const curves::EnvelopeInputs shortest { 0.0f, 0.0f, 0.8f, 0.0f };
    // Seconds are divided by the 0.56 total, so the shape receives a fraction of the whole.
    const auto at = [&] (float t) { return curves::envelopeShape (t / 0.56f, shortest); };
    EXPECT_FLOAT_EQ (at (0.0f), 0.0f);
    // 0.01 s is half of a 0.02 s attack, and the rise to 0.5 shows the attack is linear.
    EXPECT_NEAR (at (0.01f), 0.5f, 1.0e-5f);
    // Half-way through the decay, the 0.2 above sustain has fallen to 0.5^2.5 of itself.
    EXPECT_NEAR (at (0.02f + 0.01f), std::pow (0.5f, 2.5f) * 0.2f + 0.8f, 1.0e-5f);
    EXPECT_FLOAT_EQ (curves::envelopeShape (0.5f, shortest), 0.8f);
    EXPECT_NEAR (curves::envelopeShape (1.0f, shortest), 0.0f, 1.0e-6f);
    // Even with every input at its maximum, the shape ends at zero.
    EXPECT_NEAR (curves::envelopeShape (1.0f, { 1.0f, 1.0f, 1.0f, 1.0f }), 0.0f, 1.0e-6f);
}

// Every value a curve shows counts, down to the smallest step a float takes; a value that has
// gone bad counts once, and no more while it stays bad.
template <typename Inputs, typename Changed>
void expectEachValueToCount (const Inputs& shown, std::initializer_list<float Inputs::*> values, Changed changed)
{
    // For each member in turn, the check tries the smallest step up, a negative zero and a NaN,
    // each against an otherwise unchanged copy.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (changed (shown, shown));
    int index = 0;
    for (const auto value : values)
    {
        auto now = shown;
        // nextafter toward 100 gives the next float above, the smallest step a value can take.
        now.*value = std::nextafter (shown.*value, 100.0f);
        EXPECT_TRUE (changed (shown, now)) << "value " << index;
        now.*value = -0.0f;
        auto zero = shown;
        zero.*value = 0.0f;
        EXPECT_FALSE (changed (zero, now)) << "value " << index << ": -0 is 0";
        now.*value = nan;
        EXPECT_TRUE (changed (shown, now)) << "value " << index << " gone bad";
        EXPECT_FALSE (changed (now, now)) << "value " << index << " still bad";
        ++index;
    }
}

TEST (EditorCurves, ACurveChangesWhenAnyValueItShowsChanges)
{
    using curves::EnvelopeInputs, curves::FilterInputs;
    expectEachValueToCount (FilterInputs { 927.0f, 1.3f, 1.0f, 0.25f },
                            { &FilterInputs::cutoff, &FilterInputs::resonance, &FilterInputs::type, &FilterInputs::drift },
                            [] (const FilterInputs& shown, const FilterInputs& now) { return curves::changed (shown, now, 0.0f); });
    expectEachValueToCount (EnvelopeInputs { 0.55f, 0.6f, 0.8f, 0.7f },
                            { &EnvelopeInputs::attack, &EnvelopeInputs::decay, &EnvelopeInputs::sustain, &EnvelopeInputs::release },
                            [] (const EnvelopeInputs& shown, const EnvelopeInputs& now) { return curves::changed (shown, now); });
}

// The filter drift moves on every audio block while a held voice's filter drifts; the curve takes
// it in once it would shift the curve sideways by half a device pixel from where it was shown.
TEST (EditorCurves, TheFilterCurveTakesInADriftThatShiftsItByHalfAPixel)
{
    const auto pixels = 400.0f;
    // The drift that shifts the curve by half of a 400-pixel width: the moved curve at x + 0.5/400
    // matches the shown curve at x.
    const auto smallest = curves::smallestShownDrift (pixels);
    const curves::FilterInputs shown { 1000.0f, 2.0f, 0.0f, 0.1f };
    auto moved = shown;
    moved.drift += smallest;
    for (const auto x : { 0.3f, 0.5663f, 0.7f })
        EXPECT_NEAR (curves::filterResponse (x + 0.5f / pixels, moved), curves::filterResponse (x, shown), 1.0e-5f) << x;

    // Moves of 0.9 of that step either way are ignored, and 1.01 of it either way counts.
    const struct { float by; bool shows; } moves[] = { { 0.9f, false }, { -0.9f, false }, { 1.01f, true }, { -1.01f, true } };
    for (const auto& m : moves)
    {
        auto now = shown;
        now.drift += m.by * smallest;
        EXPECT_EQ (curves::changed (shown, now, smallest), m.shows) << m.by << " of the smallest move shown";
    }
    EXPECT_TRUE (std::isinf (curves::smallestShownDrift (0.0f))) << "a curve with no width shows no drift";
}

TEST (LayerRegion, StartAndLengthGiveTheRegionAndADragWritesThemBack)
{
    // Start 80 with length 50 ends at the clamp of 1.0, and a length of 1 from 0 gives an end of
    // 0.01.
    const struct { float start, length, s, e; } regions[] = { { 30.0f, 50.0f, 0.3f, 0.8f }, { 80.0f, 50.0f, 0.8f, 1.0f },
                                                              { 0.0f, 1.0f, 0.0f, 0.01f } };
    for (const auto& r : regions)
    {
        const auto [s, e] = halvane::layerRegion::fromPercent (r.start, r.length);
        EXPECT_FLOAT_EQ (s, r.s) << r.start << " + " << r.length;
        EXPECT_FLOAT_EQ (e, r.e) << r.start << " + " << r.length;
    }

    const testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    auto& start = *processor.parameters.getParameter ("t1_start");
    auto& length = *processor.parameters.getParameter ("t1_len");
    // A drag of zero width, or a reversed one, writes the 1 % minimum length. The full span writes
    // 0 and 100.
    const struct { float s, e, start, length; } drags[] = {
        { 0.2f, 0.25f, 20.0f, 5.0f }, { 0.2f, 0.2f, 20.0f, 1.0f }, { 0.5f, 0.3f, 50.0f, 1.0f }, { 0.0f, 1.0f, 0.0f, 100.0f },
    };
    for (const auto& d : drags)
    {
        halvane::layerRegion::write (start, length, d.s, d.e);
        EXPECT_NEAR (testsupport::plain (processor, "t1_start"), d.start, 0.01f) << d.s << ".." << d.e;
        EXPECT_NEAR (testsupport::plain (processor, "t1_len"), d.length, 0.01f) << d.s << ".." << d.e;
    }
}

TEST (LayerRegion, ADragSendsOneGesturePerParameterStartFirst)
{
    const testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    auto& start = *processor.parameters.getParameter ("t2_start");
    auto& length = *processor.parameters.getParameter ("t2_len");
    testsupport::ProcessorEvents events (processor);

    // The gesture covers start then length, and two writes happen inside it.
    ambient::ParameterGesture drag ({ &start, &length });
    drag.begin();
    halvane::layerRegion::write (start, length, 0.1f, 0.6f);
    halvane::layerRegion::write (start, length, 0.1f, 0.5f);
    drag.end();

    const std::vector<int> order { start.getParameterIndex(), length.getParameterIndex() };
    // Each parameter gets exactly one begin and one end, start first, and the first value change
    // is start's.
    EXPECT_EQ (events.gestureBegins, order);
    EXPECT_EQ (events.gestureEnds, order);
    EXPECT_EQ (events.parameterChanges.front(), start.getParameterIndex());
}
} // namespace
