// The printf-based shortest text (used where the standard library has no floating-point
// std::to_chars, as in the browser build) against std::to_chars itself and a table of texts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <version>

#include "engine/core/Format.h"

using engine::detail::ShortestText;

namespace {

template <class F>
F FromBits(std::uint64_t bits) {
    F value;
    if constexpr (sizeof(F) == 4) {
        auto b = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &b, sizeof value);
    } else {
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

}  // namespace

TEST(ShortestText, Table) {
    struct Case {
        double value;
        bool single;
        const char* text;
    };
    const Case cases[] = {
        {0.0, true, "0"},
        {-0.0, true, "-0"},
        {1.3, true, "1.3"},
        {2.0, true, "2"},
        {1000.0, true, "1000"},
        {-0.5, true, "-0.5"},
        {1.3000002, true, "1.3000002"},
        {1e20, true, "1e+20"},
        {123456792.0, true, "123456792"},  // a whole number prints exactly
        {1e-7, true, "1e-07"},
        {0.0001, true, "1e-04"},  // the shorter form wins
        {1.5e-5, true, "1.5e-05"},
        {3.4028234663852886e38, true, "3.4028235e+38"},
        {1e-45, true, "1e-45"},
        {0.1, false, "0.1"},
        {0.30000000000000004, false, "0.30000000000000004"},
        {1e22, false, "1e+22"},
        {123456.0, false, "123456"},
        {100000.0, false, "1e+05"},
        {10000.0, false, "10000"},  // a tie goes to the plain form
        {1e16, false, "1e+16"},
        {5e-324, false, "5e-324"},
        {1.7976931348623157e308, false, "1.7976931348623157e+308"},
        {9007199254740993.0, false, "9007199254740992"},
    };
    for (const Case& c : cases) {
        std::string got =
            c.single ? ShortestText(static_cast<float>(c.value)) : ShortestText(c.value);
#if defined(__cpp_lib_to_chars)
        // The table is what the standard library prints; where this differs the table is wrong.
        char buf[64];
        auto r = c.single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(c.value))
                          : std::to_chars(buf, buf + sizeof buf, c.value);
        EXPECT_EQ(std::string(buf, r.ptr), got) << c.text;
#endif
        EXPECT_EQ(got, c.text) << c.value;
    }
}

/// The text reads back as `value` and, where the standard library has it, is std::to_chars's.
template <class F>
void ExpectShortest(F value) {
    const std::string t = ShortestText(value);
    if constexpr (sizeof(F) == 4) {
        ASSERT_EQ(std::strtof(t.c_str(), nullptr), value) << t;
    } else {
        ASSERT_EQ(std::strtod(t.c_str(), nullptr), value) << t;
    }
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    ASSERT_EQ(t, std::string(buf, r.ptr));
#endif
}

TEST(ShortestText, ReadsBackAsTheSameValueAndMatchesToChars) {
    std::mt19937_64 rng(20261223);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = rng();
        const float f = FromBits<float>(bits);
        const double d = FromBits<double>(bits);
        if (std::isfinite(f)) {
            ExpectShortest(f);
            ++checked;
        }
        if (std::isfinite(d)) ExpectShortest(d);
        // Values of the size the game shows: money, distances, multipliers.
        ExpectShortest(static_cast<float>(bits % 2000000) / 100.0f);
    }
    EXPECT_GT(checked, 15000);
}
