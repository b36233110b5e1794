#pragma once

#include <vector>

namespace testsupport
{
/** The time a response takes to fall by 60 dB, in seconds, from Schroeder's backward-integrated
    energy of both channels. Samples before firstSample are left out (a dry impulse, say). The
    render must run well past that fall; returns a negative value when it does not fall that far. */
double reverberationTime (const std::vector<float>& left, const std::vector<float>& right,
                          double sampleRate, int firstSample = 0);
} // namespace testsupport
