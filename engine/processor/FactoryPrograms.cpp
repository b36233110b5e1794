/*
 * Defines the instrument's factory programs. Each program is a name and a list of parameter ids
 * with values. Thirteen programs give their list inline. The eight frozen ones, Still Lake through
 * Selvint, pass their own list through frozenStart, which puts a fixed list of eight base entries
 * in front of it. Nothing here checks an id or a value against the parameter layout; the lists are
 * plain data handed back to the caller.
 */
#include "engine/processor/FactoryPrograms.h"

namespace halvane
{
namespace
{
using Program = ambient::BaseProcessor::Program;
using Values = std::vector<ambient::BaseProcessor::ParameterValue>;

// The frozen programs share a still, dry-textured starting point; their own values follow it,
// and a later value for the same id is the one that holds.
Values frozenStart (const Values& own)
{
    // Of the eight frozen programs, only two list a base id again. Still Lake sets t2_vol to -8 in
    // place of -3. White Breath sets t1_vol to -1, t2_vol to -10 and pitch_drift to 8 in place of
    // -3, -3 and 3. The other six keep all eight base values unchanged.
    Values values { { "drift_depth", 0.0f }, { "pitch_drift", 3.0f }, { "flutter", 0.0f }, { "fdrift_depth", 0.0f },
                    { "tx_vol", -60.0f },    { "key_track", 0.0f },   { "t1_vol", -3.0f }, { "t2_vol", -3.0f } };
    // The two lists are appended, not merged. White Breath's vector holds 8 + 9 = 17 entries, and
    // t1_vol, t2_vol and pitch_drift each appear twice, with the base copy first.
    values.insert (values.end(), own.begin(), own.end());
    // own is only read, so a braced list of pairs can be passed straight in as a temporary.
    return values;
}
} // namespace

// Builds a new vector of 21 programs on every call. Frozen Fragment sets similar values inline
// instead of going through frozenStart. It uses drift_depth 20 and pitch_drift 4 rather than the
// base's 0 and 3, and it lists no tx_vol, t1_vol or t2_vol. Tempo Tide is the only program that
// uses the sync indices: drift_sync 14 and fdrift_sync 15. Glass Lantern is the only one with
// ftype 1; Rain Window, Hoar Glass and Brittle Signal use 2.
std::vector<ambient::BaseProcessor::Program> factoryPrograms()
{
    // Values in each parameter's own units; choices by index ("ftype" 1 = BP, 2 = HP;
    // sync 14 = 1/1, 15 = 2 bar).
    return {
        Program { "Amber Horizon",
                  { { "drift_depth", 40.0f }, { "drift_rate", 0.12f }, { "pitch_drift", 10.0f }, { "cutoff", 5200.0f },
                    { "attack", 2.0f }, { "release", 6.0f }, { "rev_size", 70.0f }, { "rev_mix", 40.0f },
                    { "tone", -15.0f } } },
        Program { "Glass Lantern",
                  { { "t2_oct", 1.0f }, { "t2_fine", 7.0f }, { "ftype", 1.0f }, { "cutoff", 2400.0f }, { "reso", 2.2f },
                    { "fdrift_depth", 45.0f }, { "fdrift_rate", 0.25f }, { "attack", 0.4f }, { "release", 5.0f },
                    { "rev_mix", 50.0f }, { "tone", 25.0f }, { "tx_vol", -22.0f } } },
        Program { "Night Tide",
                  { { "t1_oct", -1.0f }, { "cutoff", 900.0f }, { "reso", 1.4f }, { "fdrift_depth", 55.0f },
                    { "fdrift_rate", 0.05f }, { "drift_depth", 55.0f }, { "drift_rate", 0.06f }, { "attack", 4.0f },
                    { "release", 10.0f }, { "rev_size", 90.0f }, { "rev_mix", 55.0f }, { "tx_vol", -10.0f } } },
        Program { "Dust Choir",
                  { { "crush", 28.0f }, { "tone", -35.0f }, { "cutoff", 3800.0f }, { "pitch_drift", 18.0f },
                    { "flutter", 25.0f }, { "attack", 1.5f }, { "release", 5.0f }, { "tx_vol", -12.0f },
                    { "rev_mix", 38.0f } } },
        Program { "Hollow Signal",
                  { { "t2_oct", -1.0f }, { "pitch_drift", 30.0f }, { "flutter", 45.0f }, { "drift_rate", 0.4f },
                    { "cutoff", 4200.0f }, { "attack", 0.25f }, { "decay", 3.0f }, { "sustain", 60.0f },
                    { "release", 3.5f }, { "rev_mix", 30.0f } } },
        Program { "Slow Bloom",
                  { { "attack", 9.0f }, { "release", 14.0f }, { "drift_depth", 60.0f }, { "drift_rate", 0.03f },
                    { "fdrift_depth", 35.0f }, { "fdrift_rate", 0.03f }, { "cutoff", 2600.0f }, { "rev_size", 95.0f },
                    { "rev_mix", 60.0f } } },
        Program { "Rain Window",
                  { { "ftype", 2.0f }, { "cutoff", 260.0f }, { "reso", 1.0f }, { "t1_oct", 1.0f }, { "tx_vol", -8.0f },
                    { "attack", 0.8f }, { "release", 6.0f }, { "tone", 20.0f }, { "rev_mix", 45.0f } } },
        Program { "Deep Field",
                  { { "t1_oct", -1.0f }, { "t2_oct", -2.0f }, { "t2_vol", -9.0f }, { "cutoff", 1400.0f }, { "reso", 2.8f },
                    { "fdrift_depth", 70.0f }, { "fdrift_rate", 0.08f }, { "attack", 2.5f }, { "release", 9.0f },
                    { "rev_size", 80.0f } } },
        Program { "Tape Memory",
                  { { "flutter", 70.0f }, { "pitch_drift", 22.0f }, { "crush", 15.0f }, { "tone", -25.0f },
                    { "cutoff", 4800.0f }, { "drift_depth", 45.0f }, { "attack", 0.6f }, { "release", 4.0f },
                    { "tx_vol", -11.0f }, { "rev_mix", 32.0f } } },
        Program { "Still Lake",
                  frozenStart ({ { "attack", 2.5f }, { "decay", 4.0f }, { "sustain", 85.0f }, { "release", 6.0f },
                                 { "rev_mix", 55.0f }, { "rev_size", 80.0f }, { "cutoff", 9000.0f }, { "t2_oct", 1.0f },
                                 { "t2_vol", -8.0f } }) },
        Program { "Hoar Glass",
                  frozenStart ({ { "attack", 0.02f }, { "decay", 3.0f }, { "sustain", 40.0f }, { "release", 5.0f },
                                 { "crush", 18.0f }, { "rev_mix", 60.0f }, { "rev_size", 75.0f }, { "ftype", 2.0f },
                                 { "cutoff", 180.0f }, { "reso", 0.7f }, { "shimmer", 25.0f } }) },
        Program { "Polar Night",
                  frozenStart ({ { "attack", 4.0f }, { "decay", 6.0f }, { "sustain", 90.0f }, { "release", 10.0f },
                                 { "rev_mix", 75.0f }, { "rev_size", 100.0f }, { "cutoff", 2400.0f }, { "t1_oct", -1.0f },
                                 { "volume", -8.0f } }) },
        Program { "Brittle Signal",
                  frozenStart ({ { "attack", 0.3f }, { "decay", 1.5f }, { "sustain", 70.0f }, { "release", 2.5f },
                                 { "crush", 55.0f }, { "sat", 30.0f }, { "ftype", 2.0f }, { "cutoff", 320.0f },
                                 { "reso", 0.7f }, { "rev_mix", 35.0f } }) },
        Program { "White Breath",
                  frozenStart ({ { "attack", 6.0f }, { "decay", 5.0f }, { "sustain", 100.0f }, { "release", 9.0f },
                                 { "rev_mix", 65.0f }, { "rev_size", 90.0f }, { "t1_vol", -1.0f }, { "t2_vol", -10.0f },
                                 { "pitch_drift", 8.0f } }) },
        Program { "Aurora Veil",
                  frozenStart ({ { "attack", 1.8f }, { "decay", 3.5f }, { "sustain", 75.0f }, { "release", 7.0f },
                                 { "rev_mix", 70.0f }, { "rev_size", 85.0f }, { "shimmer", 45.0f }, { "t2_oct", 1.0f },
                                 { "t2_fine", 7.0f }, { "volume", -6.0f } }) },
        Program { "Frozen Engine",
                  frozenStart ({ { "attack", 0.08f }, { "decay", 2.0f }, { "sustain", 80.0f }, { "release", 3.0f },
                                 { "sat", 65.0f }, { "crush", 22.0f }, { "cutoff", 5200.0f }, { "rev_mix", 40.0f },
                                 { "rev_size", 55.0f } }) },
        Program { "Selvint",
                  frozenStart ({ { "attack", 0.01f }, { "decay", 2.8f }, { "sustain", 25.0f }, { "release", 4.5f },
                                 { "rev_mix", 50.0f }, { "rev_size", 65.0f }, { "t1_oct", 1.0f }, { "t2_fine", -9.0f } }) },
        Program { "Wide Choir",
                  { { "t1_uni", 3.0f }, { "t2_uni", 2.0f }, { "uni_detune", 18.0f }, { "uni_width", 80.0f },
                    { "glide", 0.25f }, { "drift_depth", 30.0f }, { "attack", 1.5f }, { "release", 6.0f },
                    { "tx_vol", -18.0f }, { "rev_mix", 45.0f }, { "rev_size", 75.0f }, { "cutoff", 5600.0f } } },
        Program { "Tempo Tide",
                  { { "drift_sync", 14.0f }, { "drift_depth", 60.0f }, { "fdrift_sync", 15.0f }, { "fdrift_depth", 55.0f },
                    { "cutoff", 1800.0f }, { "reso", 1.6f }, { "hp", 120.0f }, { "t1_oct", -1.0f }, { "attack", 2.0f },
                    { "release", 7.0f }, { "tx_vol", -12.0f }, { "rev_mix", 40.0f } } },
        Program { "Frozen Fragment",
                  { { "t1_start", 35.0f }, { "t1_len", 12.0f }, { "t2_start", 60.0f }, { "t2_len", 20.0f },
                    { "drift_depth", 20.0f }, { "pitch_drift", 4.0f }, { "flutter", 0.0f }, { "fdrift_depth", 0.0f },
                    { "key_track", 0.0f }, { "rev_decay", 14.0f }, { "shimmer", 30.0f }, { "lp", 9000.0f },
                    { "attack", 1.2f }, { "release", 8.0f }, { "rev_mix", 55.0f }, { "rev_size", 85.0f } } },
        Program { "Glide Lead",
                  { { "voices", 1.0f }, { "glide", 0.6f }, { "t1_uni", 2.0f }, { "uni_detune", 9.0f }, { "t2_oct", -1.0f },
                    { "t2_vol", -9.0f }, { "attack", 0.05f }, { "decay", 1.0f }, { "sustain", 90.0f },
                    { "release", 1.5f }, { "cutoff", 3200.0f }, { "drift_depth", 15.0f }, { "flutter", 20.0f },
                    { "rev_mix", 25.0f } } },
    };
}
} // namespace halvane
