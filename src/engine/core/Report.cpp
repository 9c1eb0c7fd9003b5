/*
 * Turns a caught exception or a plain message into one line, counts it, prints it on stderr with
 * control bytes escaped, and keeps the unescaped line in a bounded history.
 */
#include "engine/core/Report.h"

#include <cstdio>
#include <iostream>

namespace engine {

std::string EscapeControlBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", c);
        out += code;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Zero stands in past the end, so a trailing c2 byte matches no pair and is copied as it
        // is.
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1])
                                                       : static_cast<unsigned char>(0);
        if (c < 0x20 || c == 0x7f) {
            // C1 codes take two bytes in UTF-8: c2 9b comes out as "\xc2\x9b", while c2 a0 is
            // printable and kept.
            escape(c);
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            escape(c);
            escape(next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void ErrorLog::Report(const std::string& where, std::exception_ptr error) {
    std::string message = "unknown exception";
    try {
        // Rethrowing gives access to the message; a null pointer or a non-standard exception
        // leaves "unknown exception".
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    Report(where, message);
}

void ErrorLog::Report(const std::string& where, const std::string& message) {
    ++_count;
    std::string line = where + ": " + message;
    if (_print) std::cerr << "error: " << EscapeControlBytes(line) << '\n';
    _recent.push_back(std::move(line));
    // The oldest line goes once there are 65; _count keeps rising.
    if (_recent.size() > 64) _recent.pop_front();
}

}  // namespace engine
