#include "engine/sources/TextureKernel.h"
#include "engine/dsp/simd/WideLanes.h"

#include <immintrin.h>
#include <limits>

// Built with AVX2 enabled, and only ever called where the processor has it.
namespace halvane::textureKernel
{

namespace
{
    /** Eight generators in the lanes of AVX2. */
    struct WideTextureLanes
    {
        static constexpr int count = 8;
        using Float = WideFloatLanes;

        template <typename Field>
        static Float gather (int numGenerators, Field field) noexcept
        {
            const auto last = numGenerators - 1;
            const auto at = [&] (int g) { return field (std::min (g, last)); };
            return _mm256_setr_ps (at (0), at (1), at (2), at (3), at (4), at (5), at (6), at (7));
        }

        /** Runs of eight values of up to eight generators, one Float for each of the eight. */
        template <typename Run>
        static forcedinline void gatherRuns (int numGenerators, Run runOf, Float* out) noexcept
        {
            for (int g = 0; g < count; ++g)
                out[g] = _mm256_loadu_ps (runOf (std::min (g, numGenerators - 1)));
            transpose (out);
        }

        /** Turns the Floats in place, where no copy of them, which the compiler would make in
            halves, keeps the transpose's whole-register reads waiting for both halves to land. */
        template <typename Run>
        static forcedinline void scatterRuns (int numGenerators, Run runOf, Float* in) noexcept
        {
            transpose (in);
            for (int g = 0; g < numGenerators; ++g)
                _mm256_storeu_ps (runOf (g), in[g].v);
        }

        static void store (float* out, Float x) noexcept { _mm256_store_ps (out, x.v); }
        static Float load (const float* in) noexcept { return _mm256_load_ps (in); }
        static int lanesBelow (Float a, Float b) noexcept { return _mm256_movemask_ps (_mm256_cmp_ps (a.v, b.v, _CMP_LT_OQ)); }

        /** Eight rows at a time turn into eight samples of each generator. */
        template <int n>
        static forcedinline void storeColumns (const float (*rows)[count], float* const* outs, int offset, int length) noexcept
        {
            int i = 0;
            for (; i + 8 <= length; i += 8)
            {
                Float r[8];
                for (int k = 0; k < 8; ++k)
                    r[k] = _mm256_load_ps (rows[i + k]);
                transpose (r);
                for (int g = 0; g < n; ++g)
                    _mm256_storeu_ps (outs[g] + offset + i, r[g].v);
            }

            for (int g = 0; g < n; ++g)
                for (int k = i; k < length; ++k)
                    outs[g][offset + k] = rows[k][g];
        }

        /** The random states of n generators in the lanes of one register, stepped together as
            nextRandom steps each. Lanes past the last generator repeat it. */
        template <int n>
        struct Draws
        {
            __m256i states;

            explicit Draws (TextureGenerator* const* generators) noexcept
            {
                const auto at = [generators] (int g) { return (int) generators[std::min (g, n - 1)]->rng; };
                states = _mm256_setr_epi32 (at (0), at (1), at (2), at (3), at (4), at (5), at (6), at (7));
            }

            void saveTo (TextureGenerator* const* generators) const noexcept
            {
                alignas (32) uint32_t values[count];
                _mm256_store_si256 ((__m256i*) values, states);
                for (int g = 0; g < n; ++g)
                    generators[g]->rng = values[g];
            }

            template <typename Function>
            void forEachState (Function&& function) noexcept
            {
                alignas (32) uint32_t values[count];
                _mm256_store_si256 ((__m256i*) values, states);
                for (int g = 0; g < n; ++g)
                    function (g, values[g]);
                for (int g = n; g < count; ++g)
                    values[g] = values[n - 1];
                states = _mm256_load_si256 ((const __m256i*) values);
            }

            /** As unitDraw: the top 24 bits, which convert exactly as a signed number. */
            Float unit() noexcept
            {
                advance();
                return Float (_mm256_cvtepi32_ps (_mm256_srli_epi32 (states, 8))) * (1.0f / 16777216.0f);
            }

            /** As signedDraw, in steps of drawStep: the top 24 bits less 2^23, which the top bit
                flipped and shifted in as the sign gives. */
            Float signedSteps() noexcept
            {
                advance();
                const auto flipped = _mm256_xor_si256 (states, _mm256_set1_epi32 (std::numeric_limits<int32_t>::min()));
                return _mm256_cvtepi32_ps (_mm256_srai_epi32 (flipped, 8));
            }

        private:
            void advance() noexcept
            {
                states = _mm256_xor_si256 (states, _mm256_slli_epi32 (states, 13));
                states = _mm256_xor_si256 (states, _mm256_srli_epi32 (states, 17));
                states = _mm256_xor_si256 (states, _mm256_slli_epi32 (states, 5));
            }
        };
    };
} // namespace

void renderGeneratorsWide (int kind, TextureGenerator* const* generators, int numGenerators, const Coefficients* k,
                           float gain, float* const* lefts, float* const* rights, int count) noexcept
{
    renderGenerators<WideTextureLanes> (kind, generators, numGenerators, k, gain, lefts, rights, count);

    // The callers are SSE2 code, which would otherwise stall on the wide registers' upper halves.
    _mm256_zeroupper();
}

} // namespace halvane::textureKernel
