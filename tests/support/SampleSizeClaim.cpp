#include "tests/support/SampleSizeClaim.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport
{
namespace
{
/** Where the chunk id first appears in the file; the file's size when it does not. */
size_t chunkAt (const juce::MemoryBlock& file, const char* id)
{
    const auto* begin = static_cast<const char*> (file.getData());
    const auto* end = begin + file.getSize();
    return (size_t) (std::search (begin, end, id, id + 4) - begin);
}
} // namespace

void claimSampleSize (juce::MemoryBlock& file, std::uint16_t bits)
{
    const auto isWav = file.getSize() >= 4 && std::equal (file.begin(), file.begin() + 4, "RIFF");
    // WAV's fmt chunk: id, size, format tag, channels, rate, bytes a second, block align, then the
    // sample size, little-endian. AIFF's COMM: id, size, channels, frames, then the sample size,
    // big-endian.
    const auto at = isWav ? chunkAt (file, "fmt ") + 22 : chunkAt (file, "COMM") + 14;
    ASSERT_LE (at + 2, file.getSize()) << "no header to change";
    auto* field = static_cast<std::uint8_t*> (file.getData()) + at;
    field[isWav ? 0 : 1] = (std::uint8_t) (bits & 0xff);
    field[isWav ? 1 : 0] = (std::uint8_t) (bits >> 8);
}
} // namespace testsupport
