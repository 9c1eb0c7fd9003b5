/*
 * Turns a caught exception into one line of text, counts it and keeps the latest 64 lines.
 */
#include "engine/core/Report.h"

#include <iostream>

namespace engine {

void ErrorLog::Report(const std::string& where, std::exception_ptr error) {
    std::string message = "unknown exception";
    try {
        // Rethrowing gives access to the exception's type; a null pointer leaves the default text
        // in place.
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
    if (_print) std::cerr << "error: " << line << '\n';
    _recent.push_back(std::move(line));
    if (_recent.size() > 64) _recent.pop_front();
}

}  // namespace engine
