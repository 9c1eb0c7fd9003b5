/*
 * Checks the conversion of numbers to text: FormatNumber with digit patterns, ToText with the
 * shortest text that reads back, the two rounding helpers, and Format with numbered placeholders.
 * The functions share no state, so the cases are mainly tables of input and expected text.
 * Rounding differs between them: FormatNumber takes halves away from zero, RoundHalfEven takes
 * them to the even neighbour. Malformed patterns and placeholders must throw instead of printing
 * something.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Format.h"

using engine::Format;
using engine::FormatNumber;
using engine::RoundHalfEven;
using engine::RoundToOneDecimal;
using engine::ToText;

struct PatternCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(FormatNumber, DoublePatterns) {
    // A '#' prints a digit only where the number has one, while '0' also pads: 0 gives empty text
    // under "#,#", 0.5 gives ".5" under "#,#.###", and 7 gives "007" under "000". A comma between
    // digit places groups the whole part by thousands.
    const PatternCase cases[] = {
        {0.0, "#,#", ""},
        {0.0, "#,#.###", ""},
        {0.5, "#,#.###", ".5"},
        {-0.5, "#,#.###", "-.5"},
        {1.0, "#,#.###", "1"},
        {1.234, "#,#.###", "1.234"},
        {1.2, "#,#.###", "1.2"},
        {1000.0, "#,#.###", "1,000"},
        {1234567.891, "#,#.###", "1,234,567.891"},
        {-1234567.0, "#,#", "-1,234,567"},
        {999.999, "#,#.###", "999.999"},
        {999.9996, "#,#.###", "1,000"},  // carry through every digit
        {0.0004, "#,#.###", ""},         // rounds to nothing: no sign, no point
        {-0.0004, "#,#.###", ""},
        {0.0005, "#,#.###", ".001"},   // half away from zero
        {1.2345, "#,#.###", "1.235"},  // 15 significant digits first, then the half rounds up
        {2.5, "#,#", "3"},
        {-2.5, "#,#", "-3"},
        {1.5, "#", "2"},
        {123.0, "#", "123"},
        {1234.0, "#", "1234"},  // no comma, no grouping
        {0.05, "0.00", "0.05"},
        {3.0, "0.00", "3.00"},
        {3.1, "0.0#", "3.1"},
        {3.0, "0.0#", "3.0"},
        {7.0, "000", "007"},
        {1.0e36, "#,#", "1,000,000,000,000,000,000,000,000,000,000,000,000"},
        {1.0e-20, "#,#.###", ""},
        {0.001, "#,#.###", ".001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected)
            << c.value << " with \"" << c.pattern << "\"";
    }
}

TEST(FormatNumber, IntegersLookTheSameWithOrWithoutDecimalPlaceholders) {
    const std::int64_t values[] = {0, 5, -999, 1000, 12345, -1500, 2147483647, -2147483648LL};
    const char* expected[] = {"",       "5",      "-999",          "1,000",
                              "12,345", "-1,500", "2,147,483,647", "-2,147,483,648"};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // An integer has no fraction, so optional decimals, or a bare point at the end of the
        // pattern, must add nothing to the text.
        EXPECT_EQ(FormatNumber(values[i], "#,#"), expected[i]);
        EXPECT_EQ(FormatNumber(values[i], "#,#."), expected[i]);
        EXPECT_EQ(FormatNumber(values[i], "#,#.###"), expected[i]);
    }
    // The smallest 64-bit value has no positive counterpart, so simply negating it to print its
    // digits would overflow.
    EXPECT_EQ(FormatNumber(std::numeric_limits<std::int64_t>::min(), "#,#"),
              "-9,223,372,036,854,775,808");
    // Decimals marked with '0' are printed for integers too.
    EXPECT_EQ(FormatNumber(42, "0.00"), "42.00");
}

TEST(FormatNumber, NonFiniteValues) {
    // Infinities and NaN give fixed words; the pattern has no influence on them.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "#,#"), "Infinity");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "#,#"), "-Infinity");
    EXPECT_EQ(FormatNumber(std::nan(""), "#,#"), "NaN");
}

TEST(FormatNumber, RejectsPatternsItCannotPrint) {
    // Refused are patterns without a digit place, commas that do not stand between two digit
    // places of the whole part, and characters other than '#', '0', comma and point.
    for (const char* bad : {"", ".", ",#", "#,", "#,.##", "#%", "#.#,#", "x#", "#E0"}) {
        EXPECT_THROW(FormatNumber(1.0, bad), std::invalid_argument) << '"' << bad << '"';
        // The int argument must be refused for the same patterns as the double above.
        EXPECT_THROW(FormatNumber(1, bad), std::invalid_argument) << '"' << bad << '"';
    }
}

TEST(ToText, FloatsPrintTheirShortestText) {
    // Floats must be printed as floats: widened to double first, 1.3f would come out as
    // 1.2999999523162842.
    EXPECT_EQ(ToText(1.3f), "1.3");
    EXPECT_EQ(ToText(2.0f), "2");
    EXPECT_EQ(ToText(0.0f), "0");
    EXPECT_EQ(ToText(-0.5f), "-0.5");
    EXPECT_EQ(ToText(2.4f), "2.4");
    // A different float from 1.3f, so the extra digits are needed to tell the two apart.
    EXPECT_EQ(ToText(1.3000002f), "1.3000002");
    EXPECT_EQ(ToText(1000.0f), "1000");
    EXPECT_EQ(ToText(0.1), "0.1");
    EXPECT_EQ(ToText(0.1 + 0.2), "0.30000000000000004");
    // Shortest text reads back to the same bits.
    for (float f = 0.01f; f < 50.0f; f = f * 1.37f + 0.003f) {
        EXPECT_EQ(std::stof(ToText(f)), f) << ToText(f);
    }
}

TEST(ToText, Integers) {
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(-42), "-42");
    EXPECT_EQ(ToText(2147483647), "2147483647");
    EXPECT_EQ(ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // The value is scaled, rounded and scaled back: 0.25 to one decimal becomes 2.5, then 2, then
    // 0.2, while 0.75 becomes 7.5, then 8, then 0.8.
    const Case cases[] = {
        {0.25, 1, 0.2},  {0.75, 1, 0.8}, {-0.25, 1, -0.2}, {2.5, 0, 2.0},   {3.5, 0, 4.0},
        {-2.5, 0, -2.0}, {0.26, 1, 0.3}, {0.24, 1, 0.2},   {1.05, 1, 1.0},  {2.449, 1, 2.4},
        {7.0, 1, 7.0},   {0.0, 1, 0.0},  {1.25, 1, 1.2},   {1e17, 1, 1e17},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.expected)
            << c.value << " to " << c.decimals;
    }
    // The value is scaled first: 1.15 and 12.345 are stored a hair off, but scaling lands them
    // exactly on a half, which then goes to the even neighbour.
    EXPECT_EQ(RoundHalfEven(1.15, 1), 1.2);
    // 12.345 times 100 is 1234.5; the even neighbour is 1234, which gives 12.34.
    EXPECT_EQ(RoundHalfEven(12.345, 2), 12.34);
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""), 1)));
    // A count of decimals outside the accepted range throws and is not clamped.
    EXPECT_THROW(RoundHalfEven(1.0, -1), std::out_of_range);
    EXPECT_THROW(RoundHalfEven(1.0, 16), std::out_of_range);
}

TEST(RoundHalfEven, OneDecimalLabelsOfSummedTenths) {
    // Boards of a tower carry sums of 0.1f that drift off n / 10; the label must not show it.
    float sum = 0.0f;
    for (int n = 0; n <= 40; ++n) {
        const float rounded = RoundToOneDecimal(sum);
        // The check comes before the addition, so board n holds n additions of 0.1f and is
        // compared with n / 10 computed directly.
        EXPECT_EQ(ToText(rounded), ToText(static_cast<float>(n) / 10.0f)) << "board " << n;
        sum += 0.1f;
    }
    EXPECT_EQ(ToText(RoundToOneDecimal(1.3000002f)), "1.3");
    EXPECT_EQ(ToText(RoundToOneDecimal(1.0000001f)), "1");
    EXPECT_EQ(ToText(RoundToOneDecimal(2.39999986f)), "2.4");
    EXPECT_EQ(ToText(RoundToOneDecimal(0.0f)), "0");
    // 0.25f is stored exactly, so this is a true half and goes down to the even 0.2.
    EXPECT_EQ(RoundToOneDecimal(0.25f), 0.2f);
}

TEST(Format, FillsNumberedPlaceholders) {
    EXPECT_EQ(Format("{0}/{1}", 0, 5), "0/5");
    EXPECT_EQ(Format("{1}/{0}", 0, 5), "5/0");
    EXPECT_EQ(Format("Level {0}", 1), "Level 1");
    EXPECT_EQ(Format("{0}$", 25), "25$");
    EXPECT_EQ(Format("{0}x", RoundToOneDecimal(1.3000002f)), "1.3x");
    EXPECT_EQ(Format("{0}{0}", "ab"), "abab");
    EXPECT_EQ(Format("level_{0}", std::string("3")), "level_3");
    // Doubled braces print one brace each, so this reads as "{{", then "{0}", then "}}".
    EXPECT_EQ(Format("{{{0}}}", -7), "{-7}");
    // The index is read to the closing brace: "{10}" is argument ten, not argument one followed by
    // a 0.
    EXPECT_EQ(Format("{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "10");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    EXPECT_EQ(Format("{0}", 2.5), "2.5");
    EXPECT_EQ(Format("{0}", true), "True");
}

TEST(Format, MalformedPlaceholdersThrow) {
    // Stray or unclosed braces, and anything but digits between them, are errors of form and give
    // invalid_argument. A well-formed index without a matching argument gives out_of_range
    // instead.
    for (const char* bad : {"{", "{0", "{}", "{x}", "}", "a}b", "{0:#}", "{ 0}"}) {
        EXPECT_THROW(Format(bad, 1), std::invalid_argument) << bad;
    }
    EXPECT_THROW(Format("{1}", 1), std::out_of_range);
    EXPECT_THROW(Format("{0}"), std::out_of_range);
    // Twenty nines do not fit in 64 bits; the index must be reported as out of range and not wrap
    // round to a small number.
    EXPECT_THROW(Format("{99999999999999999999}", 1), std::out_of_range);
}
