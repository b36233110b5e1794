#pragma once

#include "engine/dsp/OnePole.h"
#include "engine/master/Reverb.h"
#include "engine/master/ShimmerLine.h"
#include "engine/dsp/StereoSvf.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>

namespace halvane
{

/** The parameter values the master stage reads, as the parameters hold them. */
struct MasterSettings
{
    float saturation = 0.0f;       // "sat", %
    float crush = 0.0f;            // "crush", %
    float tone = 0.0f;             // "tone", -100..100 %
    float highPass = 20.0f;        // "hp", Hz; 20 is off
    float lowPass = 20000.0f;      // "lp", Hz; 20000 is off
    float reverbSize = 60.0f;      // "rev_size", %
    float reverbDamping = 6500.0f; // "rev_damp", Hz
    float reverbDecay = 0.0f;      // "rev_decay", s; below 0.5 the decay follows the size
    float reverbMix = 35.0f;       // "rev_mix", %
    float volume = -3.0f;          // "volume", dB; -60 is silence
    float shimmer = 0.0f;          // "shimmer", %
};

/** The instrument's output chain, run once over each mixed stereo block: saturation, crush,
    tone tilt, high- and low-pass, the reverb with its shimmer, the reverb mix and the output
    volume, in that order. Every buffer is sized in prepare(); process() allocates nothing,
    takes no lock and flushes denormals itself.

    The block goes through the chain in the reverb's spans, which keep to one grid over the
    whole stream, and at each line of that grid the filters' inaudible states are cleared. So a
    stage fed silence falls silent, and once the reverb's tail has ended too the whole stage is
    silent: a block of silence then only moves on what keeps time (the reverb's modulation, the
    shimmer's window, the crush's hold) and costs next to nothing, with the same output as the
    full chain would give. */
class MasterStage
{
public:
    /** Sizes everything for the sample rate, starts every smoother at the current settings
        without a ramp, and silences the stage. Allocates. */
    void prepare (double sampleRate, const MasterSettings& current);

    /** Silences every signal-carrying state; settings and smoothers stay. */
    void reset() noexcept;

    /** Processes channels 0 and 1 of the first numSamples samples in place; silentInput tells it
        they hold nothing but zeros, which it would otherwise look for. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, const MasterSettings& settings,
                  bool silentInput = false) noexcept;

    /** Where the gliding filter cutoffs are now, in Hz. */
    float highPassCutoff() const noexcept { return highPass.cutoff; }
    float lowPassCutoff() const noexcept { return lowPass.cutoff; }

    /** Whether the last block found the stage silent, fed silence and settled, and skipped it. */
    bool skippedLastBlock() const noexcept { return skipped; }

    /** Off, silent blocks run through the whole chain too, for comparing the two. */
    bool skipsSilence = true;

private:
    using Smoother = juce::SmoothedValue<float>;

    /** One fourth-order Butterworth filter: two state-variable stages and a cutoff that glides
        in log frequency towards its target. */
    struct GlidingFilter
    {
        std::array<StereoSvf, 2> stages;
        bool active = false;
        float cutoff;

        /** Per block: switches on with cleared states at the target, or glides towards it. */
        void update (bool wanted, float target, float glide, float sampleRate) noexcept;
    };

    using Span = std::array<float, reverbMaxSpan>;

    void beginBlock (int numSamples, const MasterSettings& settings) noexcept;
    void applyReverbSettings (const MasterSettings& settings) noexcept;
    bool settled() const noexcept;
    void skipSilence (int numSamples) noexcept;
    void flushTinyStates() noexcept;

    void saturateSpan (float* left, float* right, int n) noexcept;
    void crushSpan (float* left, float* right, int n) noexcept;
    void tiltSpan (float* left, float* right, int n) noexcept;
    void filterSpan (float* left, float* right, int n) noexcept;
    void reverberateSpan (float* left, float* right, int n) noexcept;
    void shimmer (const Span& wetLeft, const Span& wetRight, Span& shimmerLeft, Span& shimmerRight, int n) noexcept;

    float sampleRate = 44100.0f;

    GlidingFilter highPass { {}, false, 20.0f };
    GlidingFilter lowPass { {}, false, 20000.0f };

    std::array<OnePole, 2> offsetRemovers;
    bool saturationActive = false;
    Smoother saturationAmount;

    std::array<float, 2> crushHeld {};
    float crushCounter = 0.0f;
    bool crushActive = false;
    float crushLevels = 1.0f, crushHold = 1.0f; // of the block

    bool toneActive = false;
    Smoother toneLowGain, toneHighGain;
    std::array<OnePole, 2> toneSplit { OnePole { 0.0f, 0.1f }, OnePole { 0.0f, 0.1f } };

    ShimmerLine shimmerLine;
    std::array<OnePole, 2> shimmerLowPass;
    std::array<float, 2> previousReverb {};
    bool shimmerActive = false;
    Smoother shimmerAmount;

    Reverb reverb;
    float appliedSize = 0.0f, appliedDamping = 0.0f, appliedDecay = 0.0f;

    Smoother reverbMix, volumeGain;

    // The settings in decibels whose targets were last set, none at first.
    struct DecibelTargets
    {
        float tone = std::numeric_limits<float>::quiet_NaN();
        float volume = std::numeric_limits<float>::quiet_NaN();
    };
    DecibelTargets targetsOf;

    bool skipped = false;
};

} // namespace halvane
