#pragma once

/** The shapes behind the instrument editor's filter and envelope curves: pure functions from
    0..1 across to 0..1 up of the few values each curve reads, and the check of whether those
    values have changed since a curve was last shown. */
namespace halvane::curves
{
/** What the filter curve shows: the cutoff in hertz, the resonance, the type (rounded: 0
    low-pass, 1 band-pass, anything else high-pass) and the newest held voice's filter drift,
    which moves the cutoff by 2.5 octaves per unit as the voices' filter moves it. */
struct FilterInputs
{
    float cutoff = 0.0f;
    float resonance = 0.0f;
    float type = 0.0f;
    float drift = 0.0f;
};

/** What the envelope curve shows: the parameters' normalised (0..1) positions, so that their
    skewed ranges shape the picture, not the seconds. */
struct EnvelopeInputs
{
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
};

/** The filter's magnitude from 20 Hz (x = 0) to 20 kHz (x = 1) on a logarithmic axis, in dB
    from -30 (0) to +18 (1). */
float filterResponse (float x, const FilterInputs& filter) noexcept;

/** The envelope: attack, decay, a fixed plateau at the sustain level, and release, the ramps
    curved with an exponent of 2.5. */
float envelopeShape (float x, const EnvelopeInputs& envelope) noexcept;

/** The smallest move of the filter drift that a filter curve this many device pixels wide
    shows: one that shifts the curve sideways by half a pixel. */
float smallestShownDrift (float pixelsAcross) noexcept;

/** Whether a curve shown with one set of inputs needs painting again for another: whether any
    value differs, the filter drift by at least the smallest move shown (it moves on every audio
    block while a held voice's filter drifts, mostly by less than the eye could tell). A NaN
    that stays NaN is no change, so an input gone bad repaints its curve once, not on every
    look. */
bool changed (const FilterInputs& shown, const FilterInputs& now, float smallestDrift) noexcept;
bool changed (const EnvelopeInputs& shown, const EnvelopeInputs& now) noexcept;
} // namespace halvane::curves
