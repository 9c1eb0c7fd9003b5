/*
 * Joins the parts of a content fault into one message and keeps each part for the accessors.
 */
#include "content/ContentError.h"

namespace content {

namespace {

std::string Compose(const std::string& file, const std::string& entry, const std::string& field,
                    const std::string& problem) {
    std::string text = file;
    if (!entry.empty()) text += ": " + entry;
    if (!field.empty()) text += ": field \"" + field + "\"";
    text += ": " + problem;
    return text;
}

}  // namespace

// The base class is built first, so Compose reads the four strings before the member initialisers
// move them away.
ContentError::ContentError(std::string file, std::string entry, std::string field,
                           std::string problem)
    : std::runtime_error(Compose(file, entry, field, problem)),
      _file(std::move(file)),
      _entry(std::move(entry)),
      _field(std::move(field)),
      _problem(std::move(problem)) {}

}  // namespace content
