#pragma once
// Reporting of failures that the frame loop catches around each callback and then carries on.

#include <cstddef>
#include <deque>
#include <exception>
#include <string>
#include <string_view>

namespace engine {

/// `text` safe to print on a terminal: control bytes (C0, DEL, and C1 as UTF-8) shown escaped
/// ("\x1b"), so a name or a value read from a file can neither move the cursor nor retitle
/// the window. Everything else, UTF-8 included, is kept.
std::string EscapeControlBytes(std::string_view text);

/// Collects reported failures (the last few are kept for tests) and prints each on stderr,
/// control bytes escaped.
class ErrorLog {
public:
    void Report(const std::string& where, std::exception_ptr error);
    void Report(const std::string& where, const std::string& message);
    std::size_t Count() const { return _count; }
    const std::deque<std::string>& Recent() const { return _recent; }
    /// When false, reports are kept but not printed (tests that expect failures).
    void SetPrint(bool print) { _print = print; }

private:
    std::size_t _count = 0;
    std::deque<std::string> _recent;
    bool _print = true;
};

}  // namespace engine
