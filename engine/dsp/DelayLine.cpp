#include "engine/dsp/DelayLine.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

namespace halvane
{

void DelayLine::prepare (int minimumSize)
{
    int newSize = 1;

    while (newSize < minimumSize)
        newSize *= 2;

    buffer.assign ((size_t) newSize + 1, 0.0f);
    mask = newSize - 1;
    writeIndex = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

void DelayLine::copyOut (int samplesBack, float* out, int n) const noexcept
{
    const auto start = (writeIndex - 1 - samplesBack) & mask;
    const auto firstRun = std::min (n, size() - start);

    // Runs of a few dozen samples: copied in place, four at a time, as a library call would cost
    // more than the copy.
    const auto copy = [] (const float* from, float* to, int count)
    {
        int k = 0;
        for (; k + 4 <= count; k += 4)
            _mm_storeu_ps (to + k, _mm_loadu_ps (from + k));
        for (; k < count; ++k)
            to[k] = from[k];
    };
    copy (buffer.data() + start, out, firstRun);
    copy (buffer.data(), out + firstRun, n - firstRun);
}

void DelayLine::writeRun (const float* samples, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const auto run = std::min (n - done, size() - writeIndex);
        // The library's copy, with its wide stores, writes these runs into memory last touched a
        // whole buffer ago faster than stores of four floats do.
        std::memcpy (buffer.data() + writeIndex, samples + done, sizeof (float) * (size_t) run);

        if (writeIndex == 0)
            buffer[(size_t) size()] = samples[done];

        done += run;
        writeIndex = (writeIndex + run) & mask;
    }
}

void DelayLine::readBehindEach (float samplesBack, int n, float* out) const noexcept
{
    // After the k-th of the last n writes, the newer sample lay samplesBack (whole part) behind
    // it and the older one just before: the run of both neighbours, oldest first, is contiguous.
    const auto whole = (int) samplesBack;
    const auto fraction = samplesBack - (float) whole;
    float scratch[maxReadRun + 1];
    const auto* neighbours = runBehind (whole + n, n + 1, scratch);

    for (int k = 0; k < n; ++k)
        out[k] = neighbours[k + 1] + (neighbours[k] - neighbours[k + 1]) * fraction;
}

} // namespace halvane
