/*
 * Provides the tempo-division table as one static list, built on the first call and then shared by
 * reference.
 */
#include "framework/RateDivisions.h"

namespace ambient
{
const std::vector<RateDivision>& rateDivisions()
{
    // A triplet is two thirds of its plain value and a dotted one is half again as long: 1/8 T =
    // 1/3 and 1/8 D = 0.75.
    static const std::vector<RateDivision> divisions {
        { "1/64", 0.0625 },  { "1/32 T", 1.0 / 12.0 }, { "1/32", 0.125 }, { "1/16 T", 1.0 / 6.0 },
        { "1/16", 0.25 },    { "1/16 D", 0.375 },      { "1/8 T", 1.0 / 3.0 }, { "1/8", 0.5 },
        { "1/8 D", 0.75 },   { "1/4 T", 2.0 / 3.0 },   { "1/4", 1.0 },     { "1/4 D", 1.5 },
        { "1/2", 2.0 },      { "1/1", 4.0 },           { "2 bar", 8.0 },   { "4 bar", 16.0 },
        { "8 bar", 32.0 },
    };
    return divisions;
}
} // namespace ambient
