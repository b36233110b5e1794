#pragma once

namespace halvane::simd
{

/** The two builds of every vector kernel: four lanes in SSE2, which every processor the
    instrument runs on has, and eight in AVX2 with fused multiply-adds (see README.md). */
enum class Width
{
    narrow,
    wide
};

/** The widest the processor runs, found on the first call and kept. Any thread but the audio
    thread, before the first note: finding out reads the system's processor description. */
Width widest() noexcept;

/** Of a kernel built in both widths, the one of the width widest() found. */
template <typename Kernel>
Kernel ofWidest (Kernel narrow, Kernel wide) noexcept
{
    return widest() == Width::wide ? wide : narrow;
}

} // namespace halvane::simd
