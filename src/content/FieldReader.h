/*
 * Wraps one JSON object and hands out its fields as typed, range-checked values. The typed readers
 * go through Get, which refuses a missing field, then check the type and the limits. Complaints
 * leave through Fail, which throws with the file, entry and field, so a value that is returned has
 * passed its checks. Nested objects get a reader of their own from Child, and lists pass their
 * elements to a callback.
 */
#pragma once
// Reads the fields of one JSON object of a content file, checking each against its range and
// naming the file, the entry and the field in every complaint.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "content/ContentError.h"
#include "content/ContentJson.h"

namespace content {

// Refers to the JSON object without copying it, so the parsed document must outlive the reader and
// any reader made from it by Child.
class FieldReader {
public:
    FieldReader(const nlohmann::json& obj, std::string file, std::string entry)
        : _obj(obj), _file(std::move(file)), _entry(std::move(entry)) {
        // The file and entry are already set when the body runs, so Fail can name them. The field
        // is left blank because the complaint is about the entry as a whole.
        if (!_obj.is_object()) Fail("", "must be a JSON object, got " + Describe(_obj));
    }

    const std::string& Entry() const { return _entry; }
    // Changes only the name used in later complaints; readers already made by Child keep the name
    // they were given.
    void SetEntry(std::string entry) { _entry = std::move(entry); }

    // Never returns, which lets the readers below end in a Fail call without a return value after
    // it.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ContentError(_file, _entry, field, problem);
    }

    /// Every field must be one of `allowed`; `what` names the kind of entry for the message.
    void Allow(std::initializer_list<const char*> allowed, const std::string& what) const {
        // Checks only for names that do not belong; a missing field shows up when it is read.
        // Without this a misspelt optional field would go unnoticed and its default would be used.
        for (auto it = _obj.begin(); it != _obj.end(); ++it) {
            bool known = std::any_of(allowed.begin(), allowed.end(),
                                     [&](const char* a) { return it.key() == a; });
            if (known) continue;
            std::string list;
            for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
            Fail(it.key(), "unknown field for " + what + " (known fields: " + list + ")");
        }
    }

    // Tells only whether the key is there: a field set to null counts as present, so FloatOr then
    // fails on its type instead of using the fallback.
    bool Has(const char* field) const { return _obj.contains(field); }

    // The reference leads into the document itself and is valid as long as that is.
    const nlohmann::json& Get(const char* field) const {
        auto it = _obj.find(field);
        if (it == _obj.end()) Fail(field, "missing");
        return *it;
    }

    int Int(const char* field, int min, int max) const {
        const nlohmann::json& v = Get(field);
        // Goes by how the number is written: 5 is accepted, while 5.0 is parsed as a
        // floating-point number and refused.
        if (!v.is_number_integer())
            Fail(field, "must be a whole number from " + std::to_string(min) + " to " +
                            std::to_string(max) + ", got " + Describe(v));
        // An unsigned value can exceed what a long long holds: 18446744073709551615 would turn
        // into -1 when cast. Capping it at 2 to the power 62 keeps it positive and still far above
        // any int limit, so the range check refuses it.
        long long n = v.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(
                                                   v.get<std::uint64_t>(), 1ull << 62))
                                             : v.get<long long>();
        // The comparison is made in long long, so the cast to int below cannot lose anything.
        if (n < min || n > max) {
            if (n < 0 && min >= 0) Fail(field, "must not be negative, got " + std::to_string(n));
            Fail(field, "must be from " + std::to_string(min) + " to " + std::to_string(max) +
                            ", got " + std::to_string(n));
        }
        return static_cast<int>(n);
    }

    /// A number in [min, max] (or (min, max] when `minOpen`).
    float Float(const char* field, double min, double max, bool minOpen = false) const {
        return CheckFloat(Get(field), field, min, max, minOpen);
    }

    // The fallback is returned as it is, without a range check; only a value from the file is
    // checked.
    float FloatOr(const char* field, float fallback, double min, double max,
                  bool minOpen = false) const {
        return Has(field) ? Float(field, min, max, minOpen) : fallback;
    }

    std::string String(const char* field) const {
        const nlohmann::json& v = Get(field);
        if (!v.is_string()) Fail(field, "must be a text in quotes, got " + Describe(v));
        std::string s = v.get<std::string>();
        if (s.empty()) Fail(field, "must not be empty");
        return s;
    }

    bool Bool(const char* field) const {
        const nlohmann::json& v = Get(field);
        if (!v.is_boolean()) Fail(field, "must be true or false, got " + Describe(v));
        return v.get<bool>();
    }

    /// A text that must be one of `known`, the names the game has of that kind (`what`).
    template <std::size_t N>
    std::string Name(const char* field, const std::array<std::string_view, N>& known,
                     const char* what) const {
        // String has already refused a missing, non-text or empty value, so only the match is left
        // to check. It is exact, case included.
        std::string s = String(field);
        if (std::find(known.begin(), known.end(), s) != known.end()) return s;
        std::string list;
        for (std::string_view k : known)
            list += std::string(list.empty() ? "\"" : ", \"") + std::string(k) + "\"";
        Fail(field, "unknown " + std::string(what) + " \"" + s + "\" (the game has " + list + ")");
    }

    /// One of `choices`; returns its index.
    int Choice(const char* field, std::initializer_list<const char*> choices) const {
        // The index follows the order of the caller's list: for sphere, box, cylinder and cone,
        // "box" gives 1. A value that is not a text skips the search and ends in the same
        // complaint as an unknown word.
        const nlohmann::json& v = Get(field);
        std::string list;
        for (const char* c : choices) list += std::string(list.empty() ? "\"" : ", \"") + c + "\"";
        if (v.is_string()) {
            int i = 0;
            for (const char* c : choices) {
                if (v.get<std::string>() == c) return i;
                ++i;
            }
        }
        Fail(field, "must be one of " + list + ", got " + Describe(v));
    }

    template <int N>
    std::array<float, N> Floats(const char* field, double min, double max) const {
        const nlohmann::json& v = Get(field);
        // The length must match exactly, so a list that is too long is refused rather than cut
        // short.
        if (!v.is_array() || v.size() != N)
            Fail(field, "must be a list of " + std::to_string(N) + " numbers, got " + Describe(v));
        std::array<float, N> out{};
        // Elements are named by position, so a bad second number of "offset" is reported as
        // "offset[1]".
        for (int i = 0; i < N; ++i)
            out[i] = CheckFloat(v[i], std::string(field) + "[" + std::to_string(i) + "]", min, max,
                                false);
        return out;
    }

    glm::vec2 Vec2(const char* field, double min, double max) const {
        auto a = Floats<2>(field, min, max);
        return {a[0], a[1]};
    }
    glm::vec3 Vec3(const char* field, double min, double max) const {
        auto a = Floats<3>(field, min, max);
        return {a[0], a[1], a[2]};
    }
    glm::vec4 Vec4(const char* field, double min, double max) const {
        auto a = Floats<4>(field, min, max);
        return {a[0], a[1], a[2], a[3]};
    }

    /// A list field of at most `max` entries; each is handed to `each(element, index)`.
    template <class F>
    void List(const char* field, std::size_t max, F&& each) const {
        const nlohmann::json& v = Get(field);
        if (!v.is_array()) Fail(field, "must be a list [...], got " + Describe(v));
        // The size is checked before the first callback, so an oversized list costs no work on its
        // elements.
        if (v.size() > max)
            Fail(field, "must hold at most " + std::to_string(max) + " entries, got " +
                            std::to_string(v.size()));
        for (size_t i = 0; i < v.size(); ++i) each(v[i], static_cast<int>(i));
    }

    // The caller gives the full entry name, since the reader does not join it to its own.
    FieldReader Child(const char* field, const std::string& entry) const {
        const nlohmann::json& v = Get(field);
        if (!v.is_object()) Fail(field, "must be an object {...}, got " + Describe(v));
        return FieldReader(v, _file, entry);
    }

    const std::string& File() const { return _file; }

private:
    float CheckFloat(const nlohmann::json& v, const std::string& field, double min, double max,
                     bool minOpen) const {
        // The range is spelt out only for a complaint: numbers are read by the thousand.
        auto range = [&] {
            return (minOpen ? "above " : "from ") + NumberText(min) + " to " + NumberText(max);
        };
        if (!v.is_number()) Fail(field, "must be a number " + range() + ", got " + Describe(v));
        double d = v.get<double>();
        // NaN compares false with both limits and would pass them, hence the separate test for a
        // finite value. With minOpen the lower limit itself is refused: for above 0 to 100, 0
        // fails and 100 passes. The check is done in double, before the value is narrowed to
        // float.
        if (!std::isfinite(d) || d < min || d > max || (minOpen && d <= min))
            Fail(field, "must be " + range() + ", got " + Describe(v));
        return static_cast<float>(d);
    }

    const nlohmann::json& _obj;
    std::string _file;
    std::string _entry;
};

}  // namespace content
