/*
 * Gives 16 voices each four unison voices, each pointing at its own phase and position slot, then
 * renders ten seconds of 32-sample chunks through renderUnison and divides the CPU time by the
 * phase-samples produced.
 */
#include "engine/sources/BuiltInWaves.h"
#include "engine/voice/LayerOscillators.h"
#include "tools/bench/Bench.h"

#include <algorithm>
#include <array>
#include <cmath>

// The wave-table oscillators alone, as the worst case plays them: 16 voices spread over four
// octaves, each with two built-in layers of four unison voices, in 32-sample sub-blocks at 48 kHz.
namespace
{
using namespace halvane;

constexpr float rate = 48000.0f;
constexpr int voices = 16;
constexpr int unisonCount = 4;
constexpr int chunk = 32;
constexpr int seconds = 10;

// The state each UnisonVoice points into; it lives in a fixed std::array that is never resized, so
// those pointers stay valid.
struct LayerVoices
{
    std::array<OscillatorPhases, unisonCount> phases {};
    std::array<double, unisonCount> positions {};
    std::array<UnisonVoice, unisonCount> unison {};
};

double measure (int wave)
{
    prepareOscillatorTables();
    LayerBlock layer;
    layer.builtInIndex = wave;

    std::array<LayerVoices, voices> all {};
    for (int v = 0; v < voices; ++v)
    {
        // 65.4 Hz times 2^(v/4): v = 0 gives 65.4 Hz, v = 15 about 880 Hz.
        const auto frequency = 65.4f * std::exp2 ((float) v / 4.0f);
        for (int u = 0; u < unisonCount; ++u)
        {
            auto& layerVoices = all[(size_t) v];
            layerVoices.phases[(size_t) u] = { 0.1f * (float) u, 0.3f, 0.7f };
            layerVoices.unison[(size_t) u] = { &layerVoices.phases[(size_t) u], &layerVoices.positions[(size_t) u],
                                               frequency * (1.0f + 0.01f * (float) u), 0.5f, 0.5f };
        }
    }

    float left[chunk] {}, right[chunk] {}, scratchLeft[chunk] {}, scratchRight[chunk] {};
    auto sum = 0.0f;
    // 10 * 48000 / 32 gives 15000 chunks.
    const auto chunks = (int) (seconds * rate / chunk);
    const auto before = bench::cpuSeconds();

    for (int c = 0; c < chunks; ++c)
        for (auto& layerVoices : all)
        {
            renderUnison (layer, layerVoices.unison.data(), unisonCount, rate, left, right, scratchLeft, scratchRight, chunk);
            // Summing one output sample per render keeps the results in use.
            sum += left[c % chunk];
        }

    const auto used = bench::cpuSeconds() - before;
    if (! std::isfinite (sum))
        bench::report ("non-finite output", sum, "");
    // Counts three phase-samples per voice sample: 15000 * 32 * 16 * 4 * 3 gives 92,160,000.
    return used * 1.0e9 / ((double) chunks * chunk * voices * unisonCount * 3);
}

BENCH ("oscillators: built-in waves")
{
    for (const auto wave : { 1, 4 })
        bench::report ("16 voices of 4 unison voices, wave " + std::to_string (wave), measure (wave), "ns per phase-sample");
}
} // namespace
