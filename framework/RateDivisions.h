#pragma once

#include <vector>

namespace ambient
{
/** One tempo division: its display text and its length in beats (quarter notes). */
struct RateDivision
{
    const char* name;
    double beats;
};

/** The 17 tempo divisions from "1/64" to "8 bar", grouped by note value (triplet, plain, dotted). */
const std::vector<RateDivision>& rateDivisions();
} // namespace ambient
