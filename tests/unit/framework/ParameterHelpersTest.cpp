/*
 * Tests the parameter text helpers, the float parameter factory and the table of tempo divisions.
 * The cases pin down valueToText's rounding: two decimals below 10 (0.125 becomes 0.13), fewer
 * above that, and a switch to kHz at 1000 only when the unit is exactly "Hz". A tiny negative
 * value shows as an unsigned 0.00.
 */
#include "framework/ParameterHelpers.h"
#include "framework/RateDivisions.h"
#include "tests/support/ParameterHost.h"

#include <gtest/gtest.h>

namespace
{
struct TextCase
{
    float value;
    const char* unit;
    const char* text;
};

TEST (ValueToText, FormatsWithUnitAndRounding)
{
    const TextCase cases[] = {
        { 0.004f, "ms", "0.00 ms" },    { -0.004f, "ms", "0.00 ms" },   { 9.999f, "Hz", "10.00 Hz" },
        { 999.9f, "Hz", "999.9 Hz" },   { 1000.0f, "Hz", "1.00 kHz" },  { -2000.0f, "Hz", "-2.00 kHz" },
        { 1500.0f, "Hz", "1.50 kHz" },  { 1500.0f, "hz", "1500 hz" },   { 1500.0f, " Hz", "1500  Hz" },
        { 50.0f, "", "50.0" },          { 120.0f, "%", "120 %" },        { 250.0f, "", "250" },
        { 12345.67f, "", "12345.7" },   { 0.125f, "ms", "0.13 ms" },     { 12.25f, "%", "12.3 %" },
        { -0.125f, "s", "-0.13 s" },    { 2.5f, "dB", "2.50 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ambient::valueToText (c.value, c.unit), juce::String (c.text)) << c.value << " " << c.unit;
}

// textToValue reads the leading number and multiplies it by 1000 when a kHz suffix appears in any
// letter case; text with no number reads as 0.
TEST (TextToValue, ReadsLeadingNumberAndKilohertz)
{
    EXPECT_FLOAT_EQ (ambient::textToValue ("3.5 s"), 3.5f);
    EXPECT_FLOAT_EQ (ambient::textToValue ("abc"), 0.0f);
    EXPECT_FLOAT_EQ (ambient::textToValue ("1.50 kHz"), 1500.0f);
    EXPECT_FLOAT_EQ (ambient::textToValue ("2 KHZ "), 2000.0f);
    EXPECT_FLOAT_EQ (ambient::textToValue ("-20 dB"), -20.0f);
}

// addFloat skews the range so the centre maps to normalised 0.5, but only when the centre lies
// strictly between min and max. A centre at or beyond either end keeps the mapping linear, so a
// quarter of the range maps to 0.25.
TEST (AddFloat, SkewsAboutCentreOnlyInsideRange)
{
    struct Case { float min, max, centre; bool skewed; };
    const Case cases[] = { { 20, 20000, 1000, true }, { 0, 10, 0, false }, { 0, 10, 10, false }, { 0, 10, 20, false }, { 0, 10, -1, false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        ambient::addFloat (layout, "p", "P", c.min, c.max, c.min, "Hz", c.centre);
        testsupport::ParameterHost dummy;
        juce::AudioProcessorValueTreeState tree (dummy, nullptr, "T", std::move (layout));
        auto* parameter = tree.getParameter ("p");
        ASSERT_NE (parameter, nullptr);
        if (c.skewed)
            EXPECT_NEAR (parameter->convertTo0to1 (c.centre), 0.5f, 1e-4f);
        else
            EXPECT_NEAR (parameter->convertTo0to1 (c.min + 0.25f * (c.max - c.min)), 0.25f, 1e-5f);
        // The factory wires valueToText in as the parameter's text function, skewed or not.
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.max), 32), ambient::valueToText (c.max, "Hz"));
    }
}

// Rows are grouped by note value, triplet before straight before dotted, which is why 1/16 D
// (0.375 beats) precedes 1/8 T (1/3 beat). A triplet is two thirds of its straight note and a
// dotted note one and a half times it.
TEST (RateDivisions, SeventeenRowsInGroupOrder)
{
    const auto& rows = ambient::rateDivisions();
    ASSERT_EQ (rows.size(), 17u);
    const char* names[] = { "1/64", "1/32 T", "1/32", "1/16 T", "1/16", "1/16 D", "1/8 T", "1/8", "1/8 D",
                            "1/4 T", "1/4", "1/4 D", "1/2", "1/1", "2 bar", "4 bar", "8 bar" };
    const double beats[] = { 0.0625, 1.0 / 12, 0.125, 1.0 / 6, 0.25, 0.375, 1.0 / 3, 0.5, 0.75,
                             2.0 / 3, 1.0, 1.5, 2.0, 4.0, 8.0, 16.0, 32.0 };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_STREQ (rows[i].name, names[i]);
        EXPECT_DOUBLE_EQ (rows[i].beats, beats[i]);
    }
}
} // namespace
