/*
 * Shortens an int, float or double to a number part and a suffix from one of two constant tables.
 * The public methods only choose how the two parts are handed back: joined in one string, as a new
 * struct, or in the caller's struct. The work happens in two workers, one for int and one shared
 * by float and double, which divide the magnitude by 1000 until it drops below 1000 or the
 * suffixes run out. The number of divisions made, less one, is the index of the suffix. No state
 * is kept between calls.
 */
#include "format/ShortScale.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/core/Format.h"

// Constant-initialised: usable from any other static initialiser.
constinit const std::array<std::string_view, 101> ShortScale::ShortScaleReference = {
    "thousand",
    "million",
    "billion",
    "trillion",
    "quadrillion",
    "quintillion",
    "sextillion",
    "septillion",
    "octillion",
    "nonillion",
    "decillion",
    "undecillion",
    "duodecillion",
    "tredecillion",
    "quattuordecillion",
    "quindecillion",
    "sexdecillion",
    "septendecillion",
    "octodecillion",
    "novemdecillion",
    "vigintillion",
    "unvigintillion",
    "duovigintillion",
    "trevigintillion",
    "quattuorvigintillion",
    "quinvigitillion",
    "sexvigintillion",
    "septenvigitillion",
    "octovigintillion",
    "novemvigitillion",
    "trigintillion",
    "untrigintillion",
    "duotrigintillion",
    "tretrigintillion",
    "quattuortrigintillion",
    "quintrigintillion",
    "sextrigintillion",
    "septentrigintillion",
    "octotrigintillion",
    "novemtrigintillion",
    "quadragintillion",
    "unquadragintillion",
    "duoquadragintillion",
    "trequadragintillion",
    "quattuorquadragintillion",
    "quinquadragintillion",
    "sexquadragintillion",
    "septenquadragintillion",
    "octoquadragintillion",
    "novemquadragintillion",
    "quinquagintillion",
    "unquinquagintillion",
    "duoquinquagintillion",
    "trequinquagintillion",
    "quattuorquinquagintillion",
    "quinquinquagintillion",
    "sexquinquagintillion",
    "septenquinquagintillion",
    "octoquinquagintillion",
    "novemquinquagintillion",
    "sexagintillion",
    "unsexagintillion",
    "duosexagintillion",
    "tresexagintillion",
    "quattuorsexagintillion",
    "quinsexagintillion",
    "sexsexagintillion",
    "septensexagintillion",
    "octosexagintillion",
    "novemsexagintillion",
    "septuagintillion",
    "unseptuagintillion",
    "duoseptuagintillion",
    "treseptuagintillion",
    "quattuorseptuagintillion",
    "quinseptuagintillion",
    "sexseptuagintillion",
    "septenseptuagintillion",
    "octoseptuagintillion",
    "novemseptuagintillion",
    "octogintillion",
    "unoctogintillion",
    "duooctogintillion",
    "treoctogintillion",
    "quattuoroctogintillion",
    "quinoctogintillion",
    "sexoctogintillion",
    "septenoctogintillion",
    "octooctogintillion",
    "novemoctogintillion",
    "nonagintillion",
    "unnonagintillion",
    "duononagintillion",
    "trenonagintillion",
    "quattuornonagintillion",
    "quinnonagintillion",
    "sexnonagintillion",
    "septennonagintillion",
    "octononagintillion",
    "novemnonagintillion",
    "centillion",
};

// Must stay in step with the first 11 names, since both tables are read with the same index. Case
// matters: "q" is quadrillion and "Q" quintillion, "s" is sextillion and "S" septillion.
constinit const std::array<std::string_view, 11> ShortScale::ShortScaleSymbolReference = {
    "K", "M", "B", "T", "q", "Q", "s", "S", "O", "N", "D",
};

namespace {

// The decimal places of the number part, as a pattern tail of '#'.
std::string DecimalTail(int precision) {
    // Checked before the cast below, which would turn a negative count into a huge unsigned
    // length.
    if (precision < 0) {
        throw std::out_of_range("ShortScale: precision must be 0 or more, got " +
                                std::to_string(precision));
    }
    // A precision of 2 gives "##", so the workers' pattern becomes "#,#.##".
    return std::string(static_cast<std::size_t>(precision), '#');
}

// The highest index the workers may reach: 10 for symbols, 100 for names.
int LastIndex(bool useSymbol) {
    return static_cast<int>(useSymbol ? ShortScale::ShortScaleSymbolReference.size()
                                      : ShortScale::ShortScaleReference.size()) -
           1;
}

// Does no range check: the index must lie between 0 and LastIndex for the same useSymbol, which
// the workers' loops guarantee.
std::string_view Suffix(bool useSymbol, int index) {
    return useSymbol ? ShortScale::ShortScaleSymbolReference[static_cast<std::size_t>(index)]
                     : ShortScale::ShortScaleReference[static_cast<std::size_t>(index)];
}

// Keeps at most `scale` decimals of the signed value, rounding toward minus infinity.
double FloorTo(double signedValue, double scale) {
    // With scale 100, 1.239 becomes 1.23 but -1.239 becomes -1.24, because the sign is already on
    // the value.
    return std::floor(signedValue * scale) / scale;
}

// The scale of the decimals: 10^precision, in single precision.
double DecimalScale(int precision) {
    // Powers up to 10^10 are exact in a float; above that the scale is the nearest float, so the
    // cut can be slightly off the true decimal place.
    return static_cast<double>(static_cast<float>(std::pow(10.0, precision)));
}

}  // namespace

// Works in whole numbers throughout: 1234567 goes to 1234 at index 0, then to 1 at index 1, and
// ends as "1" with "M".
void ShortScale::ParseIntInternal(int value, std::string& strVal, std::string& symbol,
                                  int precision, int startShortScale, bool useSymbol) {
    // Built before the value is looked at, so a negative precision throws even for 0, and throws
    // before either output is written.
    const std::string pattern = "#,#." + DecimalTail(precision);
    if (value == 0) {
        strVal = "0";
        symbol.clear();
        return;
    }
    const std::int64_t sign = value < 0 ? -1 : 1;
    // 64 bits, so that the most negative int has a magnitude too.
    std::int64_t magnitude = sign * static_cast<std::int64_t>(value);
    // Two separate limits: below 1000 there is no suffix even if startShortScale is 0 or negative,
    // and a higher threshold holds larger numbers back. With a threshold of 100000, 25000 prints
    // as "25,000", while 100000 itself is shortened.
    if (magnitude < 1000 || magnitude < startShortScale) {
        strVal = engine::FormatNumber(sign * magnitude, "#,#");
        symbol.clear();
        return;
    }
    const int last = LastIndex(useSymbol);
    int index = -1;
    // The magnitude is at least 1000 here, so one division is always due, and starting from -1
    // makes that first one land on index 0. An int needs three at most: 2147483648 goes to
    // 2147483, 2147 and 2, which is "B".
    do {
        ++index;
        // Through single precision on purpose: 999999999 reads as 1B.
        const double wide = static_cast<double>(static_cast<float>(magnitude));
        // The fraction is dropped on every pass, so no decimals are left to show, whatever the
        // precision.
        magnitude = static_cast<std::int64_t>(std::trunc(wide * 0.001));
    } while (index < last && magnitude >= 1000);
    // The sign returns only after the scaling, so negatives are cut toward zero: -1999 becomes -1,
    // not -2.
    strVal = engine::FormatNumber(sign * magnitude, pattern);
    symbol = Suffix(useSymbol, index);
}

// The float and double workers: the same steps, with the magnitude, the sign, the threshold
// tests and the division by 1000 all in the worker's own precision. The signed number part is
// widened to double before its decimals are cut and it is printed.
template <class Real>
void ShortScale::ParseRealInternal(Real value, std::string& strVal, std::string& symbol,
                                   int precision, Real startShortScale, bool useSymbol) {
    // As in the int worker, a negative precision throws here, before any output changes.
    const std::string pattern = "#,#." + DecimalTail(precision);
    const double scale = DecimalScale(precision);
    // NaN has to be caught here: it compares false with everything, so it would pass the threshold
    // test below and come out with a suffix. Negative zero equals zero and also gives "0".
    if (value == Real(0) || std::isnan(value)) {
        strVal = "0";
        symbol.clear();
        return;
    }
    const Real sign = value < Real(0) ? Real(-1) : Real(1);
    Real magnitude = sign * value;
    // Values that stay unshortened still have their decimals cut by FloorTo, so a small negative
    // moves away from zero: -0.001 at precision 2 becomes -0.01.
    if (magnitude < Real(1000) || magnitude < startShortScale) {
        strVal =
            engine::FormatNumber(FloorTo(static_cast<double>(sign * magnitude), scale), pattern);
        symbol.clear();
        return;
    }
    const int last = LastIndex(useSymbol);
    int index = -1;
    // The index limit ends the loop for numbers too big for the table, and for infinity, which no
    // division makes smaller. With symbols, 2.5e37 stops at "D" with about 25000 still in front of
    // it.
    do {
        ++index;
        // Unlike the int worker, this keeps the fraction: 1234.5 becomes about 1.2345. The cast
        // keeps a float's product in single precision, where a plain 0.001 would compute it in
        // double.
        magnitude *= static_cast<Real>(0.001);
    } while (index < last && magnitude >= Real(1000));
    // The floor acts on the signed value, so at precision 2 a value of 1234.5 shows 1.23 and
    // -1234.5 shows -1.24.
    strVal = engine::FormatNumber(FloorTo(static_cast<double>(sign * magnitude), scale), pattern);
    symbol = Suffix(useSymbol, index);
}

// Fixes the shared worker to float, so the threshold test and every division round as floats do.
void ShortScale::ParseFloatInternal(float value, std::string& strVal, std::string& symbol,
                                    int precision, float startShortScale, bool useSymbol) {
    ParseRealInternal<float>(value, strVal, symbol, precision, startShortScale, useSymbol);
}

// Fixes the shared worker to double, which carries magnitudes far beyond the float range, such as
// 1e39.
void ShortScale::ParseDoubleInternal(double value, std::string& strVal, std::string& symbol,
                                     int precision, double startShortScale, bool useSymbol) {
    ParseRealInternal<double>(value, strVal, symbol, precision, startShortScale, useSymbol);
}

// The worker sets both strings on every normal return, so an unshortened number joins with an
// empty suffix and gains no trailing character.
std::string ShortScale::ParseInt(int value, const int& precision, const int& startShortScale,
                                 const bool& useSymbol) {
    std::string strVal, symbol;
    ParseIntInternal(value, strVal, symbol, precision, startShortScale, useSymbol);
    return strVal + symbol;
}

ShortScaleData ShortScale::ParseIntSplit(int value, const int& precision,
                                         const int& startShortScale, const bool& useSymbol) {
    ShortScaleData data;
    ParseIntInternal(value, data.value, data.symbol, precision, startShortScale, useSymbol);
    return data;
}

// Replaces both members of the caller's struct, so one struct can be reused from call to call. If
// the precision is negative, the exception leaves its old contents in place.
void ShortScale::ParseIntSplit(int value, ShortScaleData& data, const int& precision,
                               const int& startShortScale, const bool& useSymbol) {
    ParseIntInternal(value, data.value, data.symbol, precision, startShortScale, useSymbol);
}

std::string ShortScale::ParseFloat(float value, const int& precision, const float& startShortScale,
                                   const bool& useSymbol) {
    std::string strVal, symbol;
    ParseFloatInternal(value, strVal, symbol, precision, startShortScale, useSymbol);
    // The blank is added without a look at the suffix, so 999.5 at precision 1 ends in a blank.
    // Use the split forms where that matters.
    return strVal + " " + symbol;
}

ShortScaleData ShortScale::ParseFloatSplit(float value, const int& precision,
                                           const float& startShortScale, const bool& useSymbol) {
    ShortScaleData data;
    ParseFloatInternal(value, data.value, data.symbol, precision, startShortScale, useSymbol);
    return data;
}

// Gives the parts without the joining blank; the struct's previous contents are overwritten.
void ShortScale::ParseFloatSplit(float value, ShortScaleData& data, const int& precision,
                                 const float& startShortScale, const bool& useSymbol) {
    ParseFloatInternal(value, data.value, data.symbol, precision, startShortScale, useSymbol);
}

std::string ShortScale::ParseDouble(double value, const int& precision, double startShortScale,
                                    bool useSymbol) {
    std::string strVal, symbol;
    ParseDoubleInternal(value, strVal, symbol, precision, startShortScale, useSymbol);
    // Joined as in ParseFloat, blank included, and so unlike ParseInt.
    return strVal + " " + symbol;
}

ShortScaleData ShortScale::ParseDoubleSplit(const double& value, const int& precision,
                                            const double& startShortScale, const bool& useSymbol) {
    ShortScaleData data;
    ParseDoubleInternal(value, data.value, data.symbol, precision, startShortScale, useSymbol);
    return data;
}

// Same reuse rule as the other struct-filling forms: both members are replaced, or neither if the
// precision is rejected.
void ShortScale::ParseDoubleSplit(const double& value, ShortScaleData& data, const int& precision,
                                  const double& startShortScale, const bool& useSymbol) {
    ParseDoubleInternal(value, data.value, data.symbol, precision, startShortScale, useSymbol);
}
