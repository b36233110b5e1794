#pragma once

/** The shapes behind the instrument editor's filter and envelope curves: pure functions from
    0..1 across to 0..1 up, which the curves sample with the current parameter values whenever
    they paint. */
namespace halvane::curves
{
/** The filter's magnitude from 20 Hz (x = 0) to 20 kHz (x = 1) on a logarithmic axis, in dB
    from -30 (0) to +18 (1): the cutoff in hertz, moved by the filter drift at 2.5 octaves per
    unit as the voices' filter moves it, the resonance, and the type rounded to 0 low-pass,
    1 band-pass or anything else high-pass. */
float filterResponse (float x, float cutoff, float resonance, float filterType, float drift) noexcept;

/** The envelope drawn from the parameters' normalised (0..1) positions, so that their skewed
    ranges shape the picture: attack, decay, a fixed plateau at the sustain level, and release,
    the ramps curved with an exponent of 2.5. */
float envelopeShape (float x, float attack, float decay, float sustain, float release) noexcept;
} // namespace halvane::curves
