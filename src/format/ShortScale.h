#pragma once
// Short-scale money text: 25000 becomes "25K" (symbols) or "25thousand" (names).
// Group separator "," and decimal point "." are always used, whatever the device's language.

#include <array>
#include <string>
#include <string_view>

/// The two parts of a short-scale text: the number part and the suffix (empty when none).
struct ShortScaleData {
    std::string value;
    std::string symbol;
};

/// Stateless: static members only. `precision` is the number of decimals the number part may
/// show (must be 0 or more, else std::out_of_range), `startShortScale` the smallest magnitude
/// that gets a suffix (below 1000 none ever does), `useSymbol` picks symbols ("K") over names
/// ("thousand"). Reference parameters are inputs only.
class ShortScale {
public:
    ShortScale() = delete;

    /// Suffix names; entry k names 10^(3k + 3), from "thousand" up to "centillion".
    static const std::array<std::string_view, 101> ShortScaleReference;
    /// Suffix symbols with the same index rule, "K" up to "D" (decillion).
    static const std::array<std::string_view, 11> ShortScaleSymbolReference;

    /// Number part immediately followed by the suffix: "1K", "1thousand", "999". Truncates:
    /// 1999 gives "1K".
    static std::string ParseInt(int value, const int& precision, const int& startShortScale,
                                const bool& useSymbol);
    static ShortScaleData ParseIntSplit(int value, const int& precision, const int& startShortScale,
                                        const bool& useSymbol);
    static void ParseIntSplit(int value, ShortScaleData& data, const int& precision,
                              const int& startShortScale, const bool& useSymbol);

    /// Number part, one blank, suffix (also when the suffix is empty): "1.234 K", "999.999 ".
    static std::string ParseFloat(float value, const int& precision, const float& startShortScale,
                                  const bool& useSymbol);
    static ShortScaleData ParseFloatSplit(float value, const int& precision,
                                          const float& startShortScale, const bool& useSymbol);
    static void ParseFloatSplit(float value, ShortScaleData& data, const int& precision,
                                const float& startShortScale, const bool& useSymbol);

    /// Number part, one blank, suffix: "1.234 K", "1 undecillion", ".5 ".
    static std::string ParseDouble(double value, const int& precision, double startShortScale,
                                   bool useSymbol);
    static ShortScaleData ParseDoubleSplit(const double& value, const int& precision,
                                           const double& startShortScale, const bool& useSymbol);
    static void ParseDoubleSplit(const double& value, ShortScaleData& data, const int& precision,
                                 const double& startShortScale, const bool& useSymbol);

private:
    static void ParseIntInternal(int value, std::string& strVal, std::string& symbol, int precision,
                                 int startShortScale, bool useSymbol);
    static void ParseFloatInternal(float value, std::string& strVal, std::string& symbol,
                                   int precision, float startShortScale, bool useSymbol);
    static void ParseDoubleInternal(double value, std::string& strVal, std::string& symbol,
                                    int precision, double startShortScale, bool useSymbol);
    template <class Real>
    static void ParseRealInternal(Real value, std::string& strVal, std::string& symbol,
                                  int precision, Real startShortScale, bool useSymbol);
};
