#pragma once
// The one error of bad content: names the file, the entry and the field, and says what is wrong.

#include <stdexcept>
#include <string>

namespace content {

class ContentError : public std::runtime_error {
public:
    /// `entry` and `field` may be empty (a file that is not JSON at all has neither).
    ContentError(std::string file, std::string entry, std::string field, std::string problem);

    const std::string& File() const { return _file; }
    const std::string& Entry() const { return _entry; }
    const std::string& Field() const { return _field; }
    const std::string& Problem() const { return _problem; }

private:
    std::string _file;
    std::string _entry;
    std::string _field;
    std::string _problem;
};

}  // namespace content
