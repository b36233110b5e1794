#pragma once

#include "engine/sources/SourceRef.h"

#include <array>
#include <vector>

namespace halvane
{
/** The three layer sources (T1, T2, TX) that a factory program gives, program being the index in
    the host's program list (0 = "Init"). Programs 1 to 9 use built-ins, 10 to 17 frozen pairs over
    the "Air" texture, 18 and later the four stored triples; "Init" takes the first library files
    where the library has them. A negative program gives Init's built-ins. */
std::array<SourceRef, 3> programSources (int program, const std::vector<juce::File>& tonalFiles,
                                         const std::vector<juce::File>& textureFiles);
} // namespace halvane
