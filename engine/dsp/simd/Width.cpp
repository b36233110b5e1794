/*
 * Picks the vector width once, from whether the processor has AVX2 and FMA.
 */
#include "engine/dsp/simd/Width.h"

#include "platform/Platform.h"

namespace halvane::simd
{

Width widest() noexcept
{
    // Initialised on the first call only; later calls return the kept value.
    static const auto width = platform::hasAVX2AndFMA() ? Width::wide : Width::narrow;
    return width;
}

} // namespace halvane::simd
