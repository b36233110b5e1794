#include "engine/processor/ProgramSources.h"

namespace halvane
{
namespace
{
using Sources = std::array<SourceRef, 3>;

// T1 wave, T2 wave, TX texture of programs 0 to 9; row 0 is also the layers' fallback.
const std::array<std::array<int32_t, 3>, 10>& programBuiltIns()
{
    static const std::array<std::array<int32_t, 3>, 10> rows { {
        { 1, 0, 1 }, { 1, 0, 0 }, { 2, 5, 0 }, { 7, 4, 4 }, { 4, 6, 3 },
        { 3, 0, 6 }, { 4, 1, 1 }, { 6, 2, 5 }, { 7, 1, 2 }, { 1, 3, 6 },
    } };
    return rows;
}

// T1 and T2 frozen recipes of programs 10 to 17.
const std::array<std::array<int32_t, 2>, 8>& programFrozenPairs()
{
    static const std::array<std::array<int32_t, 2>, 8> rows { {
        { 3, 0 }, { 1, 2 }, { 5, 4 }, { 0, 1 }, { 2, 3 }, { 4, 1 }, { 5, 0 }, { 3, 4 },
    } };
    return rows;
}

// Programs 18 to 21, kept in the text form of the saved state.
const std::array<std::array<const char*, 3>, 4>& programSourceTriples()
{
    static const std::array<std::array<const char*, 3>, 4> rows { {
        { "builtin:4", "builtin:1", "builtin:0" },
        { "builtin:7", "builtin:2", "builtin:4" },
        { "frozen:4", "frozen:3", "none" },
        { "builtin:3", "builtin:0", "none" },
    } };
    return rows;
}

Sources builtInRow (int row)
{
    const auto& numbers = programBuiltIns()[(size_t) row];
    return { SourceRef::builtIn (numbers[0]), SourceRef::builtIn (numbers[1]), SourceRef::builtIn (numbers[2]) };
}

// "Init" plays the user's own library when there is one: the first two tonal files (the first
// twice when there is only one) and the first texture file.
Sources initSources (const std::vector<juce::File>& tonalFiles, const std::vector<juce::File>& textureFiles)
{
    auto sources = builtInRow (0);
    if (! tonalFiles.empty())
    {
        sources[0] = SourceRef::fromFile (tonalFiles.front());
        sources[1] = SourceRef::fromFile (tonalFiles[juce::jmin ((size_t) 1, tonalFiles.size() - 1)]);
    }
    if (! textureFiles.empty())
        sources[2] = SourceRef::fromFile (textureFiles.front());
    return sources;
}
} // namespace

Sources programSources (int program, const std::vector<juce::File>& tonalFiles, const std::vector<juce::File>& textureFiles)
{
    constexpr int firstFrozen = 10, firstTriple = 18;

    if (program >= firstTriple)
    {
        const auto& texts = programSourceTriples()[(size_t) juce::jmin (program - firstTriple, 3)];
        return { parseSourceRef (texts[0]), parseSourceRef (texts[1]), parseSourceRef (texts[2]) };
    }
    if (program >= firstFrozen)
    {
        const auto& pair = programFrozenPairs()[(size_t) juce::jmin (program - firstFrozen, 7)];
        return { SourceRef::frozen (pair[0]), SourceRef::frozen (pair[1]), SourceRef::builtIn (0) };
    }
    if (program == 0)
        return initSources (tonalFiles, textureFiles);
    return builtInRow (juce::jmax (program, 0));
}
} // namespace halvane
