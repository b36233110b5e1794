/*
 * Tests analyseSource on synthetic stereo buffers, along with the preview helpers. It covers the
 * root note read from a name, the choice between a single cycle and a crossfaded loop, levelling,
 * and the 128-point previews and 512-bin overviews. makeData fills a two-channel buffer from a
 * Signal of channel and frame. analyse runs that buffer through analyseSource under a path built
 * from the name, with no frozen index, and expects no error. The last two tests call wavePreview,
 * texturePreview, peakOverview and cycleOverview directly.
 */
#include "engine/sources/BuiltInWaves.h"
#include "engine/sources/SourceAnalysis.h"
#include "engine/sources/SourcePreviews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace
{
using Signal = std::function<float (int channel, int frame)>;

std::shared_ptr<ambient::SampleData> makeData (int frames, double rate, const Signal& signal)
{
    auto data = std::make_shared<ambient::SampleData>();
    data->sampleRate = rate;
    data->buffer.setSize (2, frames);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < frames; ++k)
            data->buffer.setSample (c, k, signal (c, k));
    return data;
}

Signal sine (double hz, double rate, float amplitude = 0.5f)
{
    return [=] (int, int k) { return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * k / rate); };
}

// The result is returned even when null, so callers still check it before use.
std::shared_ptr<halvane::LoadedSource> analyse (std::shared_ptr<ambient::SampleData> data, bool isTexture,
                                                const juce::String& name = "sample")
{
    juce::String error;
    auto source = halvane::analyseSource (std::move (data), name, "/library/" + name + ".wav", isTexture, error, -1);
    EXPECT_TRUE (error.isEmpty()) << error;
    return source;
}

float maxAbs (const std::vector<float>& v)
{
    float m = 0.0f;
    for (auto x : v)
        m = std::max (m, std::abs (x));
    return m;
}

TEST (RootNote, NamesGiveTheLastNoteTheyHold)
{
    struct Case { const char* name; int note; };
    // A note is 12 × (octave + 1) plus its pitch class, so C4 is 60 and F#2 is 36 + 6 = 42; s
    // reads as sharp, b as flat, and case does not matter. The last note in a name wins, as in
    // bass A1 and D2. The octave is one digit or -1, so G10 holds no note, and values above 127
    // clamp to 127 (B9). A letter right after another letter, as in AC4, or a letter with no
    // octave, is no note.
    const Case cases[] = {
        { "C4", 60 },      { "A3", 57 },           { "F#2", 42 },       { "Fs2", 42 },
        { "Bb1", 34 },     { "C-1", 0 },           { "Pad C3 soft", 48 }, { "Cello", -1 },
        { "bass A1 and D2", 38 }, { "G10", -1 },   { "AC4", -1 },       { "x_Eb-1", 3 },
        { "G9", 127 },     { "B9", 127 },          { "c4", 60 },        { "C", -1 },
        { "C#", -1 },      { "C-", -1 },           { "", -1 },          { "Pad_e2", 40 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (halvane::rootNoteFromName (c.name), c.note) << c.name;

        // Each name is also analysed as a 220 Hz tone: a name without a note falls back to 60, and
        // the frequency follows the root by the equal-tempered formula from 440 Hz at note 69.
        const auto source = analyse (makeData (5000, 44100.0, sine (220.0, 44100.0)), false, c.name);
        ASSERT_NE (source, nullptr);
        EXPECT_EQ (source->rootFromName, c.note >= 0) << c.name;
        EXPECT_EQ (source->rootNote, c.note >= 0 ? c.note : 60) << c.name;
        EXPECT_NEAR (source->rootFrequency, 440.0f * std::pow (2.0f, (float) (source->rootNote - 69) / 12.0f), 1.0e-3f);
    }
}

TEST (LoadedSource, ShortTonalSourcesAreSingleCyclesAndLongerOnesLoops)
{
    struct Case { int frames; bool isTexture; bool singleCycle; int loopFrames; };
    // Tonal sources of up to 4096 frames become single cycles with an 11 × 2049 mip table and no
    // loop buffer, so frames is 0. Longer tonal sources, and textures of any length, become loops
    // shortened by their fade. The fade is 0.08 s tonal or 0.15 s texture, at most a quarter of
    // the file and at least 8 frames. For example, 44100 frames at 44.1 kHz fade 3528, leaving
    // 40572.
    const Case cases[] = {
        { 4096, false, true, 0 },
        { 4097, false, false, 4097 - 1024 }, // the fade is capped at a quarter of the file
        { 32, true, false, 24 },              // and never shorter than 8 frames
        { 44100, false, false, 40572 },       // 0.08 s at 44.1 kHz
        { 48000, true, false, 48000 - 7200 }, // 0.15 s of a texture
        { 4000, true, false, 3000 },
    };
    for (const auto& c : cases)
    {
        // Only the 48000-frame row is declared at 48 kHz, so its 0.15 s fade is 7200 frames; the
        // sine's own rate does not affect the lengths.
        const auto source = analyse (makeData (c.frames, c.frames == 48000 ? 48000.0 : 44100.0, sine (110.0, 44100.0)), c.isTexture);
        ASSERT_NE (source, nullptr) << c.frames;
        EXPECT_EQ (source->singleCycle, c.singleCycle) << c.frames;
        EXPECT_EQ (source->frames, c.loopFrames) << c.frames;
        EXPECT_EQ (source->buffer.getNumSamples(), c.loopFrames) << c.frames;
        EXPECT_EQ (source->isTexture, c.isTexture);
        EXPECT_EQ (source->mipTable.size(), c.singleCycle ? (size_t) 11 * 2049 : 0u) << c.frames;
        EXPECT_EQ (source->preview.size(), 128u);
        EXPECT_EQ (source->overview.size(), 512u);
        // Both previews are scaled so their largest magnitude is 1.
        EXPECT_NEAR (maxAbs (source->preview), 1.0f, 1.0e-5f) << c.frames;
        EXPECT_NEAR (maxAbs (source->overview), 1.0f, 1.0e-5f) << c.frames;
        EXPECT_EQ (source->name, "sample");
        EXPECT_EQ (source->path, "/library/sample.wav");
        EXPECT_EQ (source->frozenIndex, -1);
    }
}

TEST (LoadedSource, FailsOnlyWhenTooShort)
{
    juce::String error = "untouched";
    // Null data fails without writing an error; only a too-short file reports one.
    EXPECT_EQ (halvane::analyseSource (nullptr, "x", {}, false, error, -1), nullptr);
    EXPECT_EQ (error, "untouched");

    // 31 frames fails and 32 passes, so 32 is the shortest accepted length; the 32-frame call also
    // carries frozen index 3 onto the source.
    EXPECT_EQ (halvane::analyseSource (makeData (31, 44100.0, sine (440.0, 44100.0)), "x", {}, true, error, -1), nullptr);
    EXPECT_EQ (error, "File too short");

    error = {};
    const auto frozen = halvane::analyseSource (makeData (32, 44100.0, sine (440.0, 44100.0)), "Frozen", {}, false, error, 3);
    ASSERT_NE (frozen, nullptr);
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (frozen->frozenIndex, 3);
}

TEST (LoadedSource, TheLoopCrossfadesItsStartUnderItsEndAtEqualPower)
{
    // Opposite ramps on the two channels make each input frame's value distinct, so each output
    // sample can be traced to the frames it came from.
    const auto ramp = [] (int c, int k) { return (c == 0 ? 1.0f : -1.0f) * (float) k / 10000.0f; };
    const auto data = makeData (10000, 44100.0, ramp);
    const auto source = analyse (data, true);
    const auto fade = 10000 / 4; // 0.15 s is more than a quarter
    ASSERT_EQ (source->frames, 10000 - fade);

    // The gain is one factor over the whole loop: recover it from the first frame.
    const auto gain = source->buffer.getSample (0, 0) / ramp (0, fade);
    for (int c = 0; c < 2; ++c)
    {
        // Before the fade, loop frame k is input frame k + fade: the loop begins fade frames into
        // the file.
        for (int k : { 0, 1000, source->frames - fade - 1 })
            EXPECT_NEAR (source->buffer.getSample (c, k), gain * ramp (c, k + fade), 1.0e-5f);
        // In the last fade frames the file's tail, weighted by cos, fades out under its opening
        // frames, weighted by sin, so the loop ends leading into input frame fade, where it
        // starts; sin² + cos² = 1 keeps the power even.
        for (int j : { 0, 1, fade / 2, fade - 1 })
        {
            const auto x = (float) j / (float) fade * juce::MathConstants<float>::halfPi;
            const auto expected = std::sin (x) * ramp (c, j) + std::cos (x) * ramp (c, source->frames + j);
            EXPECT_NEAR (source->buffer.getSample (c, source->frames - fade + j), gain * expected, 1.0e-5f) << j;
        }
    }
}

TEST (LoadedSource, TheLoopRunsOnIntoItsStartWithoutAStep)
{
    // 440 Hz does not divide the loop: without the crossfade the seam would jump.
    const auto source = analyse (makeData (44100, 44100.0, sine (440.0, 44100.0)), false);
    const auto* x = source->buffer.getReadPointer (0);
    float largestStep = 0.0f;
    // The largest step between neighbours inside the loop is the yardstick for the wrap.
    for (int k = 1; k < source->frames; ++k)
        largestStep = std::max (largestStep, std::abs (x[k] - x[k - 1]));
    // The wrap from the last frame to the first may be no larger than the largest interior step,
    // with 1% slack.
    EXPECT_LE (std::abs (x[0] - x[source->frames - 1]), largestStep * 1.01f);
}

TEST (LoadedSource, LoudnessIsLevelledWithinPeakAndGainLimits)
{
    // The crossfade changes a quiet sine's level a little before the gain cap of 40.
    struct Case { const char* what; Signal signal; float rms, peak, tolerance; };
    // Rows with a negative target skip that check. The sine is levelled to an RMS of 0.16, and the
    // spikes end with their peak at 0.99. The quiet sine hits the gain cap of 40, giving 40 × 1e-4
    // / √2. Silence stays silent.
    const Case cases[] = {
        { "sine", sine (200.0, 44100.0), 0.16f, -1.0f, 0.01f },
        { "spikes", [] (int, int k) { return k % 1000 == 0 ? 1.0f : 0.0f; }, -1.0f, 0.99f, 0.0f },
        { "quiet", sine (200.0, 44100.0, 1.0e-4f), 40.0f * 1.0e-4f / std::sqrt (2.0f), -1.0f, 0.05f },
        { "silence", [] (int, int) { return 0.0f; }, 0.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto source = analyse (makeData (20000, 44100.0, c.signal), false);
        const auto& b = source->buffer;
        // The RMS of both channels together, from the mean of their squared RMS levels over the
        // loop frames only.
        const auto rms = std::sqrt ((std::pow (b.getRMSLevel (0, 0, source->frames), 2.0f)
                                     + std::pow (b.getRMSLevel (1, 0, source->frames), 2.0f)) / 2.0f);
        if (c.rms >= 0.0f)
        {
            EXPECT_NEAR (rms, c.rms, c.rms * c.tolerance + 1.0e-7f) << c.what;
        }
        if (c.peak >= 0.0f)
        {
            EXPECT_NEAR (b.getMagnitude (0, source->frames), c.peak, 1.0e-5f) << c.what;
        }
    }

    // Silence under a name with no note yields an all-zero preview, with no NaN from scaling by
    // its zero peak, and keeps root 60.
    const auto silent = analyse (makeData (20000, 44100.0, [] (int, int) { return 0.0f; }), false, "Quiet pad");
    EXPECT_EQ (maxAbs (silent->preview), 0.0f);
    EXPECT_EQ (silent->rootNote, 60);
}

TEST (LoadedSource, PreviewsShowOnePeriodOrTwentyMilliseconds)
{
    // A3 is 220 Hz: one period of 200.45 frames from a third into the loop.
    const auto tonal = analyse (makeData (44100, 44100.0, sine (220.0, 44100.0)), false, "Pad A3");
    const auto crossings = [] (const std::vector<float>& p)
    {
        int n = 0;
        for (size_t d = 1; d < p.size(); ++d)
            n += (p[d - 1] < 0.0f) != (p[d] < 0.0f);
        return n;
    };
    // One period of a sine crosses zero twice; one either way allows for where the period starts.
    EXPECT_NEAR (crossings (tonal->preview), 2, 1);

    // C-1 (8.18 Hz) has a period longer than the loop: the preview spans the whole loop.
    const auto slow = analyse (makeData (4097, 44100.0, [] (int, int k) { return (float) k; }), false, "Drone C-1");
    // 4097 frames at 44.1 kHz fade by a quarter, 1024, leaving 3073.
    ASSERT_EQ (slow->frames, 3073);
    // The preview starts a third in, at 1024, steps frames / 128 frames per point, wraps modulo
    // frames, then scales by its largest magnitude.
    const auto start = slow->frames / 3;
    const auto* left = slow->buffer.getReadPointer (0);
    std::vector<float> expected (128);
    for (size_t d = 0; d < expected.size(); ++d)
        expected[d] = left[(start + (int) ((double) d * slow->frames / 128)) % slow->frames];
    const auto largest = maxAbs (expected);
    for (size_t d = 0; d < expected.size(); ++d)
        ASSERT_NEAR (slow->preview[d], expected[d] / largest, 1.0e-5f) << d;

    // A texture shows 20 ms (20 periods of 1 kHz) and keeps root 60.
    const auto texture = analyse (makeData (48000, 48000.0, sine (1000.0, 48000.0)), true, "Rain C4");
    // 20 ms at 48 kHz is 960 frames, and 20 periods cross zero 40 times; the texture ignores the
    // C4 in its name.
    EXPECT_NEAR (crossings (texture->preview), 40, 2);
    EXPECT_EQ (texture->rootNote, 60);
    EXPECT_FALSE (texture->rootFromName);
}

TEST (SourcePreviews, BuiltInsHavePreviewsAndOverviews)
{
    // For each of the eight waves, the 512-point overview is its 128-point preview passed through
    // cycleOverview.
    for (int i = 0; i < 8; ++i)
    {
        const auto preview = halvane::wavePreview (false, i);
        ASSERT_EQ (preview.size(), 128u);
        EXPECT_NEAR (maxAbs (preview), 1.0f, 1.0e-5f);
        EXPECT_EQ (halvane::texturePreview (false, i), halvane::cycleOverview (preview));
    }
    // Indices clamp: 12 reads as the last wave, 7, and -1 as the first.
    EXPECT_EQ (halvane::wavePreview (false, 12), halvane::wavePreview (false, 7));
    EXPECT_EQ (halvane::wavePreview (false, -1), halvane::wavePreview (false, 0));

    // Seven textures, whose previews and 512-bin overviews repeat exactly across calls.
    for (int i = 0; i < 7; ++i)
    {
        const auto preview = halvane::wavePreview (true, i);
        ASSERT_EQ (preview.size(), 128u);
        EXPECT_NEAR (maxAbs (preview), 1.0f, 1.0e-5f);
        EXPECT_EQ (preview, halvane::wavePreview (true, i)) << "rendered from a fixed seed";

        const auto overview = halvane::texturePreview (true, i);
        ASSERT_EQ (overview.size(), 512u);
        EXPECT_NEAR (maxAbs (overview), 1.0f, 1.0e-5f);
        EXPECT_EQ (overview, halvane::texturePreview (true, i));
    }
}

TEST (SourcePreviews, OverviewsBinTheWholeSourceIn64Bits)
{
    // 60 s at 96 kHz: 32-bit bin edges would overflow and lose the last bins.
    const int frames = 60 * 96000;
    std::vector<float> left ((size_t) frames, 0.0f), right ((size_t) frames, 0.0f);
    left.back() = right.back() = 1.0f;
    // The middle frame lands in bin 256, as 2,880,000 × 512 / 5,760,000 = 256; bins hold peak
    // magnitudes scaled by the largest, here 1, so -0.5 shows as 0.5.
    left[(size_t) frames / 2] = right[(size_t) frames / 2] = -0.5f;
    const auto overview = halvane::peakOverview (left.data(), right.data(), frames);
    EXPECT_EQ (overview[511], 1.0f);
    EXPECT_EQ (overview[256], 0.5f);
    EXPECT_EQ (overview[510], 0.0f);

    // Fewer frames than bins: neighbouring bins share a frame, none is empty.
    const float few[] = { 0.2f, -0.4f, 0.1f };
    // Three frames over 512 bins: bin b reads frame b × 3 / 512, so bin 0 holds 0.2, bin 200 holds
    // 0.4 and bin 511 holds 0.1, each divided by the peak 0.4.
    const auto small = halvane::peakOverview (few, few, 3);
    EXPECT_EQ (small[0], 0.5f);
    EXPECT_EQ (small[200], 1.0f);
    EXPECT_EQ (small[511], 0.25f);
    // Zero frames gives 512 zeros.
    EXPECT_EQ (halvane::peakOverview (few, few, 0), std::vector<float> (512, 0.0f));

    std::vector<float> preview (128);
    for (size_t i = 0; i < preview.size(); ++i)
        preview[i] = (float) i - 64.0f;
    // cycleOverview lays the 128-point preview four times across the 512 bins as magnitudes,
    // without rescaling: bin 0 is |-64| = 64, and bin 129 is |preview[1]| = 63.
    const auto cycle = halvane::cycleOverview (preview);
    ASSERT_EQ (cycle.size(), 512u);
    EXPECT_EQ (cycle[0], 64.0f);
    EXPECT_EQ (cycle[129], 63.0f);
    EXPECT_EQ (cycle[511], 63.0f);
}

} // namespace
