#include "engine/sources/SourceAnalysis.h"

#include "engine/sources/MipSet.h"
#include "engine/sources/SourcePreviews.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace halvane
{
namespace
{
constexpr int minimumFrames = 32;
constexpr int singleCycleFrames = 4096;
constexpr float targetRms = 0.16f;

/** A float file can carry NaN or infinity; one such sample would turn the
    levelled loop, and after it every filter and the reverb, into NaN. Finite
    but absurd values are limited too, so that no sum in the mix, the crossfade
    or the band-limiting can overflow to infinity; levelling scales the rest. */
float finite (float x) noexcept
{
    constexpr float limit = 1.0e6f;
    return std::isfinite (x) ? std::clamp (x, -limit, limit) : 0.0f;
}

/** Reads a channel of the data, mono data standing in for both channels. */
const float* channel (const juce::AudioBuffer<float>& buffer, int c)
{
    return buffer.getReadPointer (std::min (c, buffer.getNumChannels() - 1));
}

float midiToHz (int note)
{
    return 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f);
}

void makeSingleCycle (LoadedSource& source, const juce::AudioBuffer<float>& in)
{
    const auto n = in.getNumSamples();
    const auto* left = channel (in, 0);
    const auto* right = channel (in, 1);

    std::vector<float> mono ((size_t) n);
    for (int k = 0; k < n; ++k)
        mono[(size_t) k] = (finite (left[k]) + finite (right[k])) * 0.5f;

    auto mips = buildMipmaps (mono, 1.0f, targetRms);
    source.singleCycle = true;
    source.cycleFactor = mips.cycleFactor;
    source.preview = levelPreview (mips.level (2));
    source.overview = cycleOverview (source.preview);
    source.mipTable = std::move (mips.mipTable);
    source.levelPairs = std::move (mips.levelPairs);
}

int fadeLength (int n, double sampleRate, bool isTexture)
{
    const auto seconds = isTexture ? 0.15 : 0.08;
    const auto wanted = seconds * sampleRate;
    // Compared in double first: a rate from a file header can be anything.
    const auto fade = wanted < (double) (n / 4) ? (int) wanted : n / 4;
    return std::max (fade, 8);
}

/** The first fade frames are cut off the start and faded in, at equal power,
    under the last fade frames, so the loop's end runs on into its start. */
void buildLoop (LoadedSource& source, const juce::AudioBuffer<float>& in, int fade)
{
    const auto frames = source.frames;
    source.buffer.setSize (2, frames);

    for (int c = 0; c < 2; ++c)
    {
        const auto* from = channel (in, c);
        auto* out = source.buffer.getWritePointer (c);
        for (int k = 0; k < frames - fade; ++k)
            out[k] = finite (from[k + fade]);

        for (int j = 0; j < fade; ++j)
        {
            const auto k = frames - fade + j;
            const auto x = (float) j / (float) fade * juce::MathConstants<float>::halfPi;
            out[k] = std::sin (x) * finite (from[j]) + std::cos (x) * finite (from[k + fade]);
        }
    }
}

void levelLoudness (juce::AudioBuffer<float>& loop)
{
    double squares = 0.0;
    float peak = 1.0e-6f;
    for (int c = 0; c < 2; ++c)
    {
        const auto* samples = loop.getReadPointer (c);
        for (int k = 0; k < loop.getNumSamples(); ++k)
        {
            squares += (double) samples[k] * samples[k];
            peak = std::max (peak, std::abs (samples[k]));
        }
    }

    const auto meanSquare = std::max (squares / (2.0 * loop.getNumSamples()), 1.0e-12);
    const auto gain = std::min ({ (float) (targetRms / std::sqrt (meanSquare)), 0.99f / peak, 40.0f });
    loop.applyGain (gain);
}

void takeRootNote (LoadedSource& source)
{
    const auto note = rootNoteFromName (source.name);
    source.rootFromName = note >= 0;
    source.rootNote = source.rootFromName ? note : 60;
    source.rootFrequency = midiToHz (source.rootNote);
}

/** One period of a tonal source or 20 ms of a texture, from a third into the loop. */
void makeLoopPreview (LoadedSource& source)
{
    const auto frames = source.frames;
    const auto wanted = source.isTexture ? source.sampleRate * 0.02 : source.sampleRate / source.rootFrequency;
    const auto span = std::min (wanted, (double) frames);
    const auto start = frames / 3;
    const auto* left = source.buffer.getReadPointer (0);
    const auto* right = source.buffer.getReadPointer (1);

    source.preview.resize (previewPoints);
    for (int d = 0; d < previewPoints; ++d)
    {
        const auto i = (start + (int) ((double) d * span / previewPoints)) % std::max (frames, 1);
        source.preview[(size_t) d] = (left[i] + right[i]) * 0.5f;
    }
    normalisePeak (source.preview);
}

bool isLetterOrDigit (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c);
}

/** The note named from position m, or -1: letter, accidental, sign, one digit. */
int noteAt (const std::vector<juce::juce_wchar>& s, size_t m)
{
    static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto letter = juce::CharacterFunctions::toUpperCase (s[m]);
    if (letter < 'A' || letter > 'G' || (m > 0 && isLetterOrDigit (s[m - 1])))
        return -1;

    auto semitone = semitones[letter - 'A'];
    auto pos = m + 1;
    if (pos >= s.size())
        return -1;

    if (s[pos] == '#' || s[pos] == 's')
        ++semitone, ++pos;
    else if (s[pos] == 'b')
        --semitone, ++pos;

    const auto negative = pos < s.size() && s[pos] == '-';
    if (negative)
        ++pos;

    if (pos >= s.size() || ! juce::CharacterFunctions::isDigit (s[pos]))
        return -1;
    if (pos + 1 < s.size() && isLetterOrDigit (s[pos + 1]))
        return -1;

    const auto octave = (int) (s[pos] - '0');
    return std::clamp (semitone + 12 + (negative ? -12 : 12) * octave, 0, 127);
}
} // namespace

int rootNoteFromName (const juce::String& text)
{
    std::vector<juce::juce_wchar> s;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        s.push_back (p.getAndAdvance());

    auto note = -1;
    for (size_t m = 0; m < s.size(); ++m)
        if (const auto found = noteAt (s, m); found >= 0)
            note = found;
    return note;
}

std::shared_ptr<LoadedSource> analyseSource (std::shared_ptr<ambient::SampleData> data,
                                             const juce::String& name,
                                             const juce::String& path,
                                             bool isTexture,
                                             juce::String& error,
                                             int32_t frozenIndex,
                                             const std::function<bool()>& shouldStop)
{
    if (data == nullptr)
        return nullptr;

    const auto& in = data->buffer;
    const auto n = in.getNumChannels() > 0 ? in.getNumSamples() : 0;
    if (n < minimumFrames)
    {
        error = "File too short";
        return nullptr;
    }

    auto source = std::make_shared<LoadedSource>();
    source->name = name;
    source->path = path;
    source->frozenIndex = frozenIndex;
    source->isTexture = isTexture;
    // Only a usable rate: the loop and preview lengths are derived from it.
    source->sampleRate = data->sampleRate > 0.0 && std::isfinite (data->sampleRate) ? data->sampleRate : 44100.0;

    if (! isTexture && n <= singleCycleFrames)
    {
        makeSingleCycle (*source, in);
        return source;
    }

    // A minute of audio takes each pass tens of milliseconds: a stop is seen between them.
    const auto stopped = [&shouldStop] { return shouldStop && shouldStop(); };
    const auto fade = fadeLength (n, source->sampleRate, isTexture);
    source->frames = n - fade;
    buildLoop (*source, in, fade);
    data.reset();
    if (stopped())
        return nullptr;

    levelLoudness (source->buffer);
    if (stopped())
        return nullptr;

    if (! isTexture)
        takeRootNote (*source);
    makeLoopPreview (*source);
    source->overview = peakOverview (source->buffer.getReadPointer (0), source->buffer.getReadPointer (1), source->frames);
    return source;
}

} // namespace halvane
