/*
 * Turns numbers into text and fills "{0}" templates. FormatNumber reads the pattern with
 * ParsePattern, brings the value to integer and decimal digit strings, and hands both to Layout,
 * which the double and integer overloads share. ToText takes the shortest round-trip text from
 * std::to_chars, or from detail::ShortestText where the library lacks it; there ShortestDigits
 * finds the digits and Shortest picks between Fixed and Scientific. RoundHalfEven works on the
 * number itself, not on text. No function keeps state between calls.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <version>

namespace engine {

namespace {

// For "#,##0.0#" the fields are 1, true, 2 and 1.
struct Pattern {
    int minIntDigits = 0;  // placeholders from the first '0' of the integer part to its end
    bool grouping = false;
    int decimals = 0;     // placeholders after the point
    int minDecimals = 0;  // up to the last '0' after the point
};

Pattern ParsePattern(std::string_view pattern) {
    if (pattern.empty()) throw std::invalid_argument("number pattern is empty");
    Pattern p;
    bool afterPoint = false;
    bool seenZero = false;
    int placeholders = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '#' || c == '0') {
            ++placeholders;
            if (afterPoint) {
                ++p.decimals;
                if (c == '0') p.minDecimals = p.decimals;
            } else {
                seenZero |= c == '0';
                // After the first '0' a '#' counts as well, because a digit inside the number
                // cannot be left out: 7 with "0##" prints "007".
                if (seenZero) ++p.minIntDigits;
            }
        } else if (c == '.' && !afterPoint) {
            // A second '.' or a ',' after the point matches none of these branches and ends in the
            // throw for unsupported characters.
            afterPoint = true;
        } else if (c == ',' && !afterPoint) {
            const bool placeholderBefore =
                i > 0 && (pattern[i - 1] == '#' || pattern[i - 1] == '0');
            const bool placeholderAfter =
                i + 1 < pattern.size() && (pattern[i + 1] == '#' || pattern[i + 1] == '0');
            if (!placeholderBefore || !placeholderAfter) {
                throw std::invalid_argument("number pattern \"" + std::string(pattern) +
                                            "\": a ',' must stand between two digit placeholders");
            }
            p.grouping = true;
        } else {
            throw std::invalid_argument("number pattern \"" + std::string(pattern) +
                                        "\": unsupported character '" + std::string(1, c) + "'");
        }
    }
    if (placeholders == 0) {
        throw std::invalid_argument("number pattern \"" + std::string(pattern) +
                                    "\" has no digit placeholder");
    }
    return p;
}

// Lays out an unsigned number given as integer digits (no leading zeros, may be empty) and
// exactly `pattern.decimals` decimal digits.
std::string Layout(bool negative, std::string intDigits, std::string decimals, const Pattern& p) {
    // The size test comes first, so back() is never called on an empty string. With "#.0##" the
    // decimals "500" shrink to "5", and "000" to "0".
    while (static_cast<int>(decimals.size()) > p.minDecimals && decimals.back() == '0') {
        decimals.pop_back();
    }
    // Padding comes before grouping, so added zeros are grouped too: 5 with "0,000" prints
    // "0,005".
    if (static_cast<int>(intDigits.size()) < p.minIntDigits) {
        intDigits.insert(0, p.minIntDigits - intDigits.size(), '0');
    }
    // The sign depends on the digits left after rounding, not on the value: -0.04 with "0.0" has
    // become "0" and "0" here and prints "0.0".
    bool anyNonZero = false;
    for (char c : intDigits) anyNonZero |= c != '0';
    for (char c : decimals) anyNonZero |= c != '0';

    std::string out;
    out.reserve(intDigits.size() + intDigits.size() / 3 + decimals.size() + 2);
    if (negative && anyNonZero) out += '-';
    const std::size_t n = intDigits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // n - i is the count of digits still to print, so "1234567" gets its commas at i = 1 and i
        // = 4: "1,234,567".
        if (p.grouping && i > 0 && (n - i) % 3 == 0) out += ',';
        out += intDigits[i];
    }
    if (!decimals.empty()) {
        out += '.';
        out += decimals;
    }
    return out;
}

// NaN is tested first because it compares false with 0 and would otherwise print as "Infinity".
std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
    // Parsed before the value is looked at, so a bad pattern throws for NaN and infinities too.
    const Pattern p = ParsePattern(pattern);
    if (!std::isfinite(value)) return NonFinite(value);
    const bool negative = std::signbit(value);

    // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]x
    char buf[40];
    // Cutting to 15 digits first hides binary noise: 2.675 is stored slightly below that, but
    // gives 2.67500000000000 here, so "#.##" prints "2.68" and not "2.67".
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    const char* s = buf;
    for (; *s && *s != 'e'; ++s) {
        if (*s >= '0' && *s <= '9') digits += *s;
    }
    const int exponent = *s == 'e' ? std::atoi(s + 1) : 0;
    // Zero or negative when the value is below 1: 1234.5 gives 4, 0.5 gives 0, and 0.05 gives -1,
    // meaning one zero between the point and the first digit.
    int pointPos = exponent + 1;  // digits before the decimal point
    if (digits.find_first_not_of('0') == std::string::npos) {
        // Zero becomes an empty digit string, so only the '0' placeholders of the pattern put
        // digits back.
        digits.clear();
        pointPos = 0;
    }

    // Round half away from zero at the pattern's last decimal.
    const long keep = static_cast<long>(pointPos) + p.decimals;
    // The first significant digit lies more than one place past the last decimal shown, so nothing
    // can round up: 0.001 with "#.#" gives keep = -1.
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<long>(digits.size())) {
        // keep may be 0, which drops every digit yet can still round up: 0.06 with "#.#" looks at
        // '6', empties the string, and the carry below makes it "1" with pointPos 0, printed ".1".
        const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (roundUp) {
            long i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i < 0) {
                // The carry ran through all kept digits, so the number grows by one place: 9.96
                // with "#.#" goes from "99" to "00" to "100", pointPos becomes 2, and "10" is
                // printed.
                digits.insert(digits.begin(), '1');
                ++pointPos;
            } else {
                ++digits[static_cast<std::size_t>(i)];
            }
        }
    }

    std::string intDigits;
    std::string decimals;
    if (pointPos > 0) {
        const auto ip = static_cast<std::size_t>(pointPos);
        intDigits = digits.substr(0, std::min(ip, digits.size()));
        // Places beyond the 15 known digits are filled with zeros: 1e20 has pointPos 21 and gets
        // six.
        if (intDigits.size() < ip) intDigits.append(ip - intDigits.size(), '0');
        if (digits.size() > ip) decimals = digits.substr(ip);
    } else {
        // The zeros between the point and the first digit come back here: 0.05 has digits starting
        // with '5' and pointPos -1, which gives "05".
        decimals.assign(static_cast<std::size_t>(-pointPos), '0');
        decimals += digits;
    }
    const std::size_t firstNonZero = intDigits.find_first_not_of('0');
    intDigits = firstNonZero == std::string::npos ? std::string() : intDigits.substr(firstNonZero);
    // Layout needs exactly p.decimals digits. This pads a short string, and cuts surplus zeros
    // when a tiny value was rounded away.
    decimals.resize(static_cast<std::size_t>(p.decimals), '0');
    return Layout(negative, std::move(intDigits), std::move(decimals), p);
}

std::string FormatNumber(std::int64_t value, std::string_view pattern) {
    const Pattern p = ParsePattern(pattern);
    const bool negative = value < 0;
    // Unsigned negation is defined for the most negative value too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Layout takes zero as no digits at all, hence not "0": with "#" it prints "", with "0" the
    // padding restores the digit.
    std::string intDigits = magnitude == 0 ? std::string() : std::to_string(magnitude);
    return Layout(negative, std::move(intDigits),
                  std::string(static_cast<std::size_t>(p.decimals), '0'), p);
}

std::string ToText(std::int64_t value) {
    return std::to_string(value);
}

std::string ToText(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
#if defined(__cpp_lib_to_chars)
    char buf[64];
    // to_chars writes no terminating null, so the string is built from the end pointer. The float
    // overload must not widen to double, or 1.3f would print as 1.2999999523162842.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
#else
    return detail::ShortestText(value);
#endif
}

std::string ToText(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
#if defined(__cpp_lib_to_chars)
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
#else
    return detail::ShortestText(value);
#endif
}

namespace {

// A float is parsed by strtof directly; going through strtod and narrowing would round twice and
// could land on a neighbouring float.
template <class F>
F ReadBack(const char* text) {
    if constexpr (std::is_same_v<F, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

/// Adds `step` (+1 or -1) to the last place of a digit string; false when it would lose a digit.
bool StepLastDigit(std::string& digits, int step) {
    // Carries or borrows from the right: "19" + 1 gives "20". "99" + 1 and "10" - 1 return false,
    // and the string has been changed even then.
    for (std::size_t i = digits.size(); i-- > 0;) {
        int d = digits[i] - '0' + step;
        if (d >= 0 && d <= 9) {
            digits[i] = static_cast<char>('0' + d);
            return !(i == 0 && digits[0] == '0');
        }
        digits[i] = step > 0 ? '0' : '9';
    }
    return false;
}

/// A decimal of the form d.ddd x 10^exponent, without trailing zeros.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

/// The fewest significant digits that read back as `magnitude` (positive): the nearest decimal
/// of that length, or a neighbour of it where the value sits next to a power of two.
template <class F>
Decimal ShortestDigits(F magnitude) {
    Decimal d;
    char buf[64];
    // Precision grows from one digit, so the first text that reads back is the shortest.
    // max_digits10 digits identify a value uniquely, so the loop finds one for any finite input.
    for (int precision = 1; precision <= std::numeric_limits<F>::max_digits10; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
        std::string text = buf;
        const std::size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
        const int exp10 = std::atoi(text.c_str() + e + 1);
        auto reads = [&](const std::string& m) {
            // The digits are read as a whole number, so the exponent drops by their count less
            // one: 1.3 is tried as "13e-1".
            std::string t = m + "e" + std::to_string(exp10 - static_cast<int>(m.size()) + 1);
            return ReadBack<F>(t.c_str()) == magnitude;
        };
        if (reads(mantissa)) {
            d.digits = mantissa;
            d.exponent = exp10;
            break;
        }
        bool found = false;
        for (int step : {1, -1}) {
            // A fresh copy for each step, as StepLastDigit alters its argument even when it fails.
            std::string m = mantissa;
            if (StepLastDigit(m, step) && reads(m)) {
                d.digits = m;
                d.exponent = exp10;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

std::string Scientific(const Decimal& d) {
    std::string scientific = d.digits.substr(0, 1);
    if (d.digits.size() > 1) scientific += "." + d.digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return scientific + exp;
}

template <class F>
std::string Fixed(const Decimal& d, F magnitude) {
    const int n = static_cast<int>(d.digits.size());
    // The last digit stands at or left of the units place: "12" with exponent 3 is 1200. The
    // buffer cuts a longer number to 63 characters, still more than the 23 that Scientific can
    // need, so Shortest never returns a cut text.
    if (d.exponent >= n - 1) {
        // A whole number: its exact value, as std::to_chars prints it.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(magnitude));
        return buf;
    }
    // "1234" with exponent 2 becomes "123.4"; below, "15" with exponent -3 becomes "0.0015".
    if (d.exponent >= 0)
        return d.digits.substr(0, static_cast<std::size_t>(d.exponent) + 1) + "." +
               d.digits.substr(static_cast<std::size_t>(d.exponent) + 1);
    return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
}

template <class F>
std::string Shortest(F value) {
    const bool negative = std::signbit(value);
    const F magnitude = std::fabs(value);
    std::string sign = negative ? "-" : "";
    // Handled apart because ShortestDigits needs a positive value; negative zero keeps its sign
    // and prints "-0".
    if (magnitude == 0) return sign + "0";
    const Decimal d = ShortestDigits(magnitude);
    const std::string scientific = Scientific(d);
    const std::string fixed = Fixed(d, magnitude);
    // A tie goes to the fixed form: 10000 and "1e+04" are both five characters, so "10000" is
    // printed, while 100000 prints "1e+05".
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace

namespace detail {

std::string ShortestText(float value) {
    return Shortest(value);
}

std::string ShortestText(double value) {
    return Shortest(value);
}

}  // namespace detail

double RoundHalfEven(double value, int decimals) {
    if (decimals < 0 || decimals > 15) {
        throw std::out_of_range("RoundHalfEven: decimals must be 0..15, got " +
                                std::to_string(decimals));
    }
    // Doubles this large have no fractional part, so there is nothing to round.
    if (!std::isfinite(value) || std::fabs(value) >= 1e16) return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    double rounded = std::round(scaled);  // halves away from zero
    // Halving a tie moves it off the half, so std::round finds the nearest whole number and
    // doubling makes it even: 2.5 goes by 1.25 and 1 to 2, 3.5 by 1.75 and 2 to 4.
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5) {
        rounded = 2.0 * std::round(scaled / 2.0);  // the even neighbour
    }
    return rounded / scale;
}

float RoundToOneDecimal(float value) {
    // Scaling in double keeps false ties out: 0.35f holds about 0.34999999 and gives 0.3f, whereas
    // a float product would round to exactly 3.5.
    return static_cast<float>(RoundHalfEven(static_cast<double>(value), 1));
}

namespace detail {

std::string FormatComposite(std::string_view format, const std::string* args, std::size_t count) {
    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '{') {
            if (i + 1 < format.size() && format[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool anyDigit = false;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
                // The index stops growing past a million, so a long run of digits cannot overflow
                // and still fails the range check below.
                if (index <= 1000000)
                    index = index * 10 + static_cast<std::size_t>(format[j] - '0');
                anyDigit = true;
                ++j;
            }
            if (!anyDigit || j >= format.size() || format[j] != '}') {
                throw std::invalid_argument("format \"" + std::string(format) +
                                            "\": malformed placeholder at " + std::to_string(i));
            }
            if (index >= count) {
                throw std::out_of_range("format \"" + std::string(format) + "\": placeholder {" +
                                        std::to_string(index) + "} has no argument");
            }
            // The argument is copied as it is; braces inside it are not scanned as placeholders.
            out += args[index];
            i = j;
        } else if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw std::invalid_argument("format \"" + std::string(format) + "\": lone '}' at " +
                                        std::to_string(i));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace detail

}  // namespace engine
