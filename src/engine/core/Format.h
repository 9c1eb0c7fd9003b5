#pragma once
// Number and text formatting: custom digit patterns ("#,#", "#,#.###"), composite formats
// ("{0}/{1}"), shortest text of a number, and rounding half to even.
//
// Every function here is culture-invariant: the group separator is always ",", the decimal
// point always "." and the minus sign always "-", whatever the device's language settings.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Prints `value` with a custom numeric pattern made of these characters only:
///  - '#' a digit placeholder that shows no leading or trailing zero,
///  - '0' a digit placeholder that always shows a digit (leading or trailing zeros kept),
///  - ',' between two integer placeholders: group the integer digits by threes from the right,
///  - '.' the decimal point (the first one; placeholders after it are the decimals).
/// The value is first taken to 15 significant digits, then rounded half away from zero to as
/// many decimals as the pattern has placeholders after the point; trailing zeros beyond the
/// last '0' are dropped and the point is left out when no decimal is shown. A value whose
/// printed digits are all zero gets no sign, so 0 prints "" with "#,#", and 0.5 prints ".5".
/// Infinities print "Infinity" / "-Infinity", not-a-number prints "NaN".
/// Throws std::invalid_argument for any other character in the pattern.
std::string FormatNumber(double value, std::string_view pattern);
/// As above, with the integer's exact digits (no 15-digit limit).
std::string FormatNumber(std::int64_t value, std::string_view pattern);
inline std::string FormatNumber(int value, std::string_view pattern) {
    return FormatNumber(static_cast<std::int64_t>(value), pattern);
}
inline std::string FormatNumber(float value, std::string_view pattern) {
    return FormatNumber(static_cast<double>(value), pattern);
}

/// Plain decimal text of an integer: "-42".
std::string ToText(std::int64_t value);
inline std::string ToText(int value) {
    return ToText(static_cast<std::int64_t>(value));
}
/// The shortest text that reads back as the same float: 1.3f prints "1.3", 2.0f prints "2",
/// 0.1f + 0.2f prints "0.3" (as a float it is 0.3f). Very large or small magnitudes use an
/// exponent ("1e+20") where that is shorter. Non-finite values as FormatNumber.
std::string ToText(float value);
/// The shortest text that reads back as the same double: 0.1 + 0.2 prints "0.30000000000000004".
std::string ToText(double value);
inline std::string ToText(bool value) {
    return value ? "True" : "False";
}
inline std::string ToText(std::string_view value) {
    return std::string(value);
}
inline std::string ToText(const char* value) {
    return std::string(value);
}
inline std::string ToText(const std::string& value) {
    return value;
}

/// Rounds to `decimals` places (0..15), halves to the even neighbour: the value is scaled by
/// 10^decimals, rounded to a whole number (ties to even) and scaled back. So 0.25 -> 0.2,
/// 2.5 -> 2 with 0 places, and 1.15 -> 1.2 (stored a hair below 1.15, it scales to exactly 11.5).
/// Magnitudes of 1e16 and more and non-finite values come back unchanged.
/// Throws std::out_of_range for `decimals` outside 0..15.
double RoundHalfEven(double value, int decimals);
/// One decimal, half to even, back in single precision: 1.3000002f -> 1.3f, 0.25f -> 0.2f.
float RoundToOneDecimal(float value);

namespace detail {
/// ToText's shortest round-trip text built on printf and strtod, for standard libraries without
/// a floating-point std::to_chars; prints what std::to_chars prints. `value` is finite.
std::string ShortestText(float value);
std::string ShortestText(double value);

std::string FormatComposite(std::string_view format, const std::string* args, std::size_t count);

template <class T>
std::string FormatArg(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return ToText(value);
    } else if constexpr (std::is_integral_v<T>) {
        return ToText(static_cast<std::int64_t>(value));
    } else {
        return ToText(value);
    }
}
}  // namespace detail

/// Fills the placeholders "{0}", "{1}", ... of `format` with the arguments as ToText prints
/// them; "{{" and "}}" print one brace. Format a number with FormatNumber first when it needs
/// a pattern. Throws std::invalid_argument for a malformed placeholder and std::out_of_range
/// for a placeholder index without an argument.
/// Format("{0}/{1}", 0, 5) -> "0/5"; Format("Level {0}", 1) -> "Level 1".
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return detail::FormatComposite(format, nullptr, 0);
    } else {
        const std::string texts[] = {detail::FormatArg(args)...};
        return detail::FormatComposite(format, texts, sizeof...(Args));
    }
}

}  // namespace engine
