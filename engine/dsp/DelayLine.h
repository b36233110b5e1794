#pragma once

#include <cstddef>
#include <vector>

namespace halvane
{

/** A circular float buffer of power-of-two size, indexed with a mask. Reading d samples back
    from the newest sample: d = 0 is the sample written last. One guard sample past the end
    repeats the first, so that any two neighbours, the last and the first too, lie side by side. */
class DelayLine
{
public:
    /** Sizes the buffer to the smallest power of two holding minimumSize samples, zero-filled,
        with the write index at 0. Allocates: call it while preparing, never while rendering. */
    void prepare (int minimumSize);

    /** Zero-fills the buffer; the write index stays. */
    void clear() noexcept;

    int size() const noexcept { return mask + 1; }

    void write (float sample) noexcept
    {
        buffer[(size_t) writeIndex] = sample;
        if (writeIndex == 0)
            buffer[(size_t) size()] = sample;
        writeIndex = (writeIndex + 1) & mask;
    }

    float read (int samplesBack) const noexcept
    {
        return buffer[(size_t) ((writeIndex - 1 - samplesBack) & mask)];
    }

    /** Reads a fractional distance back, interpolating linearly between the two neighbours. */
    float readInterpolated (float samplesBack) const noexcept
    {
        const auto whole = (int) samplesBack;
        const auto fraction = samplesBack - (float) whole;
        const auto newer = read (whole);
        return newer + (read (whole + 1) - newer) * fraction;
    }

    /** Writes samples[0] .. samples[n - 1], as n calls of write() would. */
    void writeRun (const float* samples, int n) noexcept;

    /** Where the next n samples go, for loops that write them in place, if they fit before the
        end of the buffer; null if they do not. written (n) then takes them as writeRun would. */
    float* placeFor (int n) noexcept { return writeIndex + n <= size() ? buffer.data() + writeIndex : nullptr; }

    void written (int n) noexcept
    {
        if (writeIndex == 0)
            buffer[(size_t) size()] = buffer[0];
        writeIndex = (writeIndex + n) & mask;
    }

    /** The buffer (with its guard), its mask and the index the next sample goes to, for loops
        that read several lines written in step. */
    const float* data() const noexcept { return buffer.data(); }
    int indexMask() const noexcept { return mask; }
    int nextWriteIndex() const noexcept { return writeIndex; }

    /** Copies n samples in the order they were written, oldest first: out[k] = read (samplesBack - k). */
    void copyOut (int samplesBack, float* out, int n) const noexcept;

    /** The same n samples, read in place where they lie in one run of the buffer, which they
        mostly do, and otherwise copied into scratch (of n floats). */
    const float* runBehind (int samplesBack, int n, float* scratch) const noexcept
    {
        const auto start = (writeIndex - 1 - samplesBack) & mask;
        if (start + n <= size())
            return buffer.data() + start;
        copyOut (samplesBack, scratch, n);
        return scratch;
    }

    /** The most samples readBehindEach reads at once. */
    static constexpr int maxReadRun = 32;

    /** What readInterpolated (samplesBack) gave right after each of the last n writes, n at
        most maxReadRun, in one vectorised run. */
    void readBehindEach (float samplesBack, int n, float* out) const noexcept;

private:
    std::vector<float> buffer;
    int mask = 0;
    int writeIndex = 0;
};

} // namespace halvane
