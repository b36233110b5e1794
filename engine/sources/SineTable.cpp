#include "engine/sources/SineTable.h"

#include <algorithm>
#include <cmath>

namespace halvane
{

const std::array<float, sineTableSize + 2>& sineTable()
{
    static const auto table = []
    {
        std::array<float, sineTableSize + 2> t {};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = (float) std::sin (2.0 * 3.14159265358979323846 * (double) i / sineTableSize);
        return t;
    }();
    return table;
}

float sineAt (float phase)
{
    const auto& t = sineTable();
    const auto p = (phase - std::floor (phase)) * (float) sineTableSize;
    // A phase just below an integer rounds its fraction up to 1: keep i in range.
    const auto i = std::min ((int) p, sineTableSize - 1);
    return t[(size_t) i] + (t[(size_t) i + 1] - t[(size_t) i]) * (p - (float) i);
}

} // namespace halvane
