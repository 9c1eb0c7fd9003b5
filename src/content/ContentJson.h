#pragma once
// The content files' JSON: parsed in one sweep that names the first fault's entry and field, and
// the wording of values in the messages.

#include <nlohmann/json.hpp>
#include <string>

namespace content {

/// Parses JSON text, refusing duplicate keys and deep nesting; every fault becomes ContentError.
nlohmann::json ParseJson(const std::string& text, const std::string& file);

/// A number as the messages show it: "0.5", "200".
std::string NumberText(double v);

/// A short description of a JSON value for messages: "a list", "\"apple\"", "12".
std::string Describe(const nlohmann::json& v);

}  // namespace content
