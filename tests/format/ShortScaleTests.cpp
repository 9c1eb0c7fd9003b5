/*
 * Checks how numbers are shortened to a value and a scale suffix, such as 1K or 1.5 thousand. The
 * int form gives whole numbers joined directly to the suffix, while the float and double forms
 * keep decimals and put a space between the two parts. Split forms return the parts separately or
 * write them into a given object. Further tests cover the threshold below which no suffix is used,
 * the precision, the limits of both suffix tables and the refusal of a negative precision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "format/ShortScale.h"

namespace {
const int Precision = 3;
const int Threshold = 1000;
const bool Symbols = true;
const bool Names = false;
}  // namespace

TEST(ShortScale, IntWithSymbolsAsTheGameCallsIt) {
    struct Case {
        int value;
        const char* expected;
    };
    // Whole units are cut toward zero, so 1999 gives 1K and -1500 gives -1K. 999999999 gives 1B
    // and not 999M, which is what rounding to a float first leads to: the nearest float is
    // 1000000000.
    const Case cases[] = {
        {0, "0"},
        {5, "5"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1K"},
        {1999, "1K"},
        {-1500, "-1K"},
        {999999, "999K"},
        {1000000, "1M"},
        {1234567, "1M"},
        {999999999, "1B"},
        {2147483647, "2B"},
        {16777216, "16M"},
        {-1000000, "-1M"},
        {1000000000, "1B"},
        {-2147483647, "-2B"},
        {-2147483647 - 1, "-2B"},  // the most negative int has no 32-bit magnitude
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortScale::ParseInt(c.value, Precision, Threshold, Symbols), c.expected)
            << c.value;
    }
}

TEST(ShortScale, IntThresholdNamesAndPrecision) {
    // With the threshold raised to 10000, 5000 is written out with a thousands separator, while
    // 12345 is past it and becomes 12K.
    const int high = 10000;
    EXPECT_EQ(ShortScale::ParseInt(5000, Precision, high, Symbols), "5,000");
    EXPECT_EQ(ShortScale::ParseInt(-5000, Precision, high, Symbols), "-5,000");
    EXPECT_EQ(ShortScale::ParseInt(12345, Precision, high, Symbols), "12K");
    // A threshold below 1000 never puts a suffix on smaller numbers.
    EXPECT_EQ(ShortScale::ParseInt(500, Precision, 10, Symbols), "500");

    EXPECT_EQ(ShortScale::ParseInt(1500, Precision, Threshold, Names), "1thousand");
    EXPECT_EQ(ShortScale::ParseInt(2147483647, Precision, Threshold, Names), "2billion");

    // An int result has no decimals, so precision 0 and precision 3 must give the same text over
    // small, negative and very large values.
    for (int value : {0, 7, 999, 1000, 1999, 123456, -98765, 999999999, 2147483647}) {
        EXPECT_EQ(ShortScale::ParseInt(value, 0, Threshold, Symbols),
                  ShortScale::ParseInt(value, Precision, Threshold, Symbols))
            << value;
    }
}

TEST(ShortScale, IntSplitFormsMatchTheJoinedForm) {
    const ShortScaleData data = ShortScale::ParseIntSplit(25000, Precision, Threshold, Symbols);
    EXPECT_EQ(data.value, "25");
    EXPECT_EQ(data.symbol, "K");
    // Starts with old text in both fields to show that they are overwritten, including the symbol,
    // which becomes empty for 42.
    ShortScaleData filled{"old", "old"};
    ShortScale::ParseIntSplit(42, filled, Precision, Threshold, Names);
    EXPECT_EQ(filled.value, "42");
    EXPECT_EQ(filled.symbol, "");
    ShortScale::ParseIntSplit(3000000, filled, Precision, Threshold, Names);
    EXPECT_EQ(filled.value + filled.symbol, "3million");
}

TEST(ShortScale, DoubleWithSymbols) {
    struct Case {
        double value;
        const char* expected;
    };
    // The scaled value is floored at three decimals, then trailing zeros and a zero before the
    // point are dropped. So -1.2345678 becomes -1.235, 999.9999 does not round up to 1,000, and
    // 0.0001 leaves no digits at all, while 0.0 itself and a value that is not a number print 0.
    // The space stays even without a suffix. The symbols end at D for 10^33, so 10^36 is written
    // as 1,000 D.
    const Case cases[] = {
        {1234.5678, "1.234 K"},
        {-1234.5678, "-1.235 K"},  // the floor acts on the signed value
        {1000.0, "1 K"},
        {999.9999, "999.999 "},
        {0.5, ".5 "},
        {0.0001, " "},
        {0.0, "0 "},
        {std::nan(""), "0 "},
        {-0.5, "-.5 "},
        {1.0e36, "1,000 D"},
        {2.5e6, "2.5 M"},
        {1.0e33, "1 D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortScale::ParseDouble(c.value, Precision, Threshold, Symbols), c.expected)
            << c.value;
    }
}

TEST(ShortScale, DoubleWithNamesThresholdAndPrecision) {
    // The names reach further than the symbols: 10^36 has a name of its own, and the list ends at
    // 10^303. Beyond that the number part grows, so 10^306 becomes 1,000 centillion.
    EXPECT_EQ(ShortScale::ParseDouble(1.0e36, Precision, Threshold, Names), "1 undecillion");
    EXPECT_EQ(ShortScale::ParseDouble(1.0e303, Precision, Threshold, Names), "1 centillion");
    EXPECT_EQ(ShortScale::ParseDouble(1.0e306, Precision, Threshold, Names), "1,000 centillion");
    EXPECT_EQ(ShortScale::ParseDouble(1500.0, Precision, Threshold, Names), "1.5 thousand");
    // Below the raised threshold the number keeps its separator and decimals, and the joining
    // space remains with no suffix after it.
    EXPECT_EQ(ShortScale::ParseDouble(5000.25, Precision, 10000.0, Symbols), "5,000.25 ");
    EXPECT_EQ(ShortScale::ParseDouble(1234.5678, 0, Threshold, Symbols), "1 K");
    EXPECT_EQ(ShortScale::ParseDouble(1234.5678, 1, Threshold, Symbols), "1.2 K");
    // The third decimal is cut and not rounded: 12.3456 at two decimals gives 12.34, where
    // rounding would give 12.35.
    EXPECT_EQ(ShortScale::ParseDouble(12.3456, 2, Threshold, Symbols), "12.34 ");

    const ShortScaleData data = ShortScale::ParseDoubleSplit(1234.5678, Precision, 1000.0, Symbols);
    EXPECT_EQ(data.value, "1.234");
    EXPECT_EQ(data.symbol, "K");
    ShortScaleData filled;
    ShortScale::ParseDoubleSplit(0.5, filled, Precision, 1000.0, Symbols);
    EXPECT_EQ(filled.value, ".5");
    // The split form leaves the symbol truly empty; the space seen in the joined text belongs to
    // neither part.
    EXPECT_EQ(filled.symbol, "");
}

TEST(ShortScale, FloatWorksInSinglePrecision) {
    EXPECT_EQ(ShortScale::ParseFloat(1234.5678f, Precision, 1000.0f, Symbols), "1.234 K");
    EXPECT_EQ(ShortScale::ParseFloat(-1234.5678f, Precision, 1000.0f, Symbols), "-1.235 K");
    EXPECT_EQ(ShortScale::ParseFloat(1000.0f, Precision, 1000.0f, Symbols), "1 K");
    EXPECT_EQ(ShortScale::ParseFloat(0.5f, Precision, 1000.0f, Symbols), ".5 ");
    EXPECT_EQ(ShortScale::ParseFloat(0.0f, Precision, 1000.0f, Symbols), "0 ");
    EXPECT_EQ(ShortScale::ParseFloat(std::nanf(""), Precision, 1000.0f, Symbols), "0 ");
    EXPECT_EQ(ShortScale::ParseFloat(2500000.0f, Precision, 1000.0f, Names), "2.5 million");
    EXPECT_EQ(ShortScale::ParseFloat(5000.0f, Precision, 10000.0f, Symbols), "5,000 ");
    // A float is printed as the double it widens to: 0.1f keeps its own decimals.
    EXPECT_EQ(ShortScale::ParseFloat(0.1f, Precision, 1000.0f, Symbols), ".1 ");
    // The largest float (about 3.4e38) runs past "D": the number part keeps the extra digits.
    const std::string big =
        ShortScale::ParseFloat(std::numeric_limits<float>::max(), Precision, 1000.0f, Symbols);
    EXPECT_EQ(big.substr(big.size() - 2), " D");
    // Dividing about 3.4028235e38 by 10^33 leaves roughly 340282.35. The first eight characters
    // cover the whole part and the point, and the decimals after them are not compared.
    EXPECT_EQ(big.substr(0, 8), "340,282.");

    const ShortScaleData data = ShortScale::ParseFloatSplit(1500.0f, Precision, 1000.0f, Names);
    EXPECT_EQ(data.value, "1.5");
    EXPECT_EQ(data.symbol, "thousand");
    ShortScaleData filled;
    ShortScale::ParseFloatSplit(999.5f, filled, Precision, 1000.0f, Names);
    EXPECT_EQ(filled.value, "999.5");
    EXPECT_EQ(filled.symbol, "");
}

TEST(ShortScale, NegativePrecisionFailsBeforeWritingAnything) {
    const int negative = -1;
    // Precision has no effect on the text of an int, yet a negative one is refused there too, even
    // for values that need no suffix.
    EXPECT_THROW(ShortScale::ParseInt(5, negative, Threshold, Symbols), std::out_of_range);
    EXPECT_THROW(ShortScale::ParseInt(0, negative, Threshold, Symbols), std::out_of_range);
    EXPECT_THROW(ShortScale::ParseFloat(5.0f, negative, 1000.0f, Symbols), std::out_of_range);
    EXPECT_THROW(ShortScale::ParseDouble(5.0, negative, 1000.0, Symbols), std::out_of_range);
    // The fields hold marker text, so a parser that wrote one part before checking the precision
    // would be noticed below.
    ShortScaleData data{"keep", "me"};
    EXPECT_THROW(ShortScale::ParseIntSplit(5000, data, negative, Threshold, Symbols),
                 std::out_of_range);
    EXPECT_THROW(ShortScale::ParseDoubleSplit(5000.0, data, negative, 1000.0, Symbols),
                 std::out_of_range);
    EXPECT_EQ(data.value, "keep");
    EXPECT_EQ(data.symbol, "me");
}

TEST(ShortScale, Tables) {
    // Entry i stands for 10^(3i + 3): index 0 is thousand, index 10 is 10^33 and index 100 is
    // 10^303. The shorter symbol table follows the same indexing and stops at index 10.
    ASSERT_EQ(ShortScale::ShortScaleReference.size(), 101u);
    ASSERT_EQ(ShortScale::ShortScaleSymbolReference.size(), 11u);
    EXPECT_EQ(ShortScale::ShortScaleReference[0], "thousand");
    EXPECT_EQ(ShortScale::ShortScaleReference[10], "decillion");
    EXPECT_EQ(ShortScale::ShortScaleReference[25], "quinvigitillion");
    EXPECT_EQ(ShortScale::ShortScaleReference[27], "septenvigitillion");
    EXPECT_EQ(ShortScale::ShortScaleReference[29], "novemvigitillion");
    EXPECT_EQ(ShortScale::ShortScaleReference[50], "quinquagintillion");
    EXPECT_EQ(ShortScale::ShortScaleReference[99], "novemnonagintillion");
    EXPECT_EQ(ShortScale::ShortScaleReference[100], "centillion");
    // Case matters here: q and Q are neighbouring entries, and so are s and S.
    const char* symbols[] = {"K", "M", "B", "T", "q", "Q", "s", "S", "O", "N", "D"};
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(ShortScale::ShortScaleSymbolReference[i], symbols[i]);
        // Each power of ten gets the entry at its index, by name and by symbol.
        const double power = std::pow(10.0, 3.0 * static_cast<double>(i) + 3.0);
        // Doubling the power keeps the value well inside its range, away from the boundary where
        // an inexact power could select the entry below. For i = 0 the value is 2000, giving 2 K.
        EXPECT_EQ(ShortScale::ParseDouble(power * 2.0, 0, 1000.0, true),
                  std::string("2 ") + symbols[i]);
    }
    for (std::size_t i = 0; i < 101; ++i) {
        EXPECT_FALSE(ShortScale::ShortScaleReference[i].empty());
        // Comparing with the earlier entries alone covers each pair once and shows that no name
        // occurs twice.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(ShortScale::ShortScaleReference[i], ShortScale::ShortScaleReference[j]);
        }
    }
}
