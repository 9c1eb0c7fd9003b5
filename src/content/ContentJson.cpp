#include "content/ContentJson.h"

#include <cstddef>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "content/ContentError.h"

namespace content {

namespace {

using nlohmann::json;

// Our files nest four deep; anything much deeper is not content.
constexpr std::size_t MaxNesting = 32;

/// The JSON library's message without its "[json.exception.kind.id] " prefix.
std::string JsonProblem(const nlohmann::json::exception& e) {
    std::string what = e.what();
    auto at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

/// Reads JSON text in one linear sweep, building the document while it checks it: finds the
/// first syntax error, value the library cannot hold (a number too large for a double), key
/// given twice or nesting too deep, and names the entry and the field where it is.
class JsonChecker {
public:
    explicit JsonChecker(std::string file) : _file(std::move(file)), _builder(_doc, false) {}

    /// The document of `text`; throws the ContentError of its first fault.
    json Parse(const std::string& text) {
        if (json::sax_parse(text, this, json::input_format_t::json, true, false))
            return std::move(_doc);
        if (_error) throw *_error;
        throw ContentError(_file, "", "", "not valid JSON");
    }

    // The SAX interface of the JSON library; what passes the checks goes on to the builder.
    bool null() { return Value() && _builder.null(); }
    bool boolean(bool b) { return Value() && _builder.boolean(b); }
    bool number_integer(json::number_integer_t n) { return Value() && _builder.number_integer(n); }
    bool number_unsigned(json::number_unsigned_t n) {
        return Value() && _builder.number_unsigned(n);
    }
    bool number_float(json::number_float_t n, const json::string_t& s) {
        return Value() && _builder.number_float(n, s);
    }
    bool string(json::string_t& s) { return Value() && _builder.string(s); }
    bool binary(json::binary_t& b) { return Value() && _builder.binary(b); }
    bool start_object(std::size_t n) { return Open(false) && _builder.start_object(n); }
    bool start_array(std::size_t n) { return Open(true) && _builder.start_array(n); }
    bool end_object() { return Close() && _builder.end_object(); }
    bool end_array() { return Close() && _builder.end_array(); }
    bool key(json::string_t& k) {
        Frame& f = _stack.back();
        f.key = k;
        if (f.keys.insert(k).second) return _builder.key(k);
        std::string entry = Where().first;
        return Fail(entry.empty() ? "top level" : entry, k, "appears twice in the same object");
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        std::string problem = JsonProblem(e);
        if (problem.rfind("parse error ", 0) == 0)
            return Fail("", "", "not valid JSON " + problem.substr(12));
        // Raised while reading one value, e.g. a number too large for a double: name the field.
        auto [entry, field] = Where();
        return Fail(entry.empty() && !field.empty() ? "top level" : entry, field, problem);
    }

private:
    struct Frame {
        bool isArray = false;
        int index = 0;
        std::string key;
        std::set<std::string> keys;
    };

    bool Value() {
        if (!_stack.empty() && _stack.back().isArray) ++_stack.back().index;
        return true;
    }
    bool Open(bool isArray) {
        _stack.emplace_back();
        _stack.back().isArray = isArray;
        if (_stack.size() <= MaxNesting) return true;
        auto [entry, field] = Where();
        return Fail(entry, field,
                    "nests lists and objects more than " + std::to_string(MaxNesting) + " deep");
    }
    bool Close() {
        _stack.pop_back();
        return Value();
    }
    bool Fail(const std::string& entry, const std::string& field, const std::string& problem) {
        _error = ContentError(_file, entry, field, problem);
        return false;
    }
    /// The entry and the field the parser is in: "camera.running" and "offset[1]".
    std::pair<std::string, std::string> Where() const {
        std::string entry;
        std::string field;
        for (const Frame& f : _stack) {
            if (f.isArray) {
                field += "[" + std::to_string(f.index) + "]";
            } else {
                if (!field.empty()) entry += (entry.empty() ? "" : ".") + field;
                field = f.key;
            }
        }
        return {entry, field};
    }

    std::string _file;
    std::vector<Frame> _stack;
    std::optional<ContentError> _error;
    json _doc;
    nlohmann::detail::json_sax_dom_parser<json> _builder;
};

}  // namespace

/// Parses JSON text, refusing duplicate keys; every fault becomes ContentError.
json ParseJson(const std::string& text, const std::string& file) {
    return JsonChecker(file).Parse(text);
}

std::string NumberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        case json::value_t::string: {
            std::string s = v.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "\"" + s + "\"";
        }
        case json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        default:
            return v.dump();
    }
}

}  // namespace content
