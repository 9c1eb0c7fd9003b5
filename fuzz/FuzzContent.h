#pragma once
// Shared by the content fuzz targets: runs one parser on the input and lets nothing but the
// loader's own ContentError through.

#include <cstddef>
#include <cstdint>
#include <string>

#include "content/ContentError.h"

namespace fuzz {

template <class Parse>
int ParseContent(const std::uint8_t* data, std::size_t size, Parse&& parse) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        parse(text);
    } catch (const content::ContentError& e) {
        // Bad content must say where: the file always, the problem always.
        if (e.File().empty() || e.Problem().empty()) __builtin_trap();
    }
    return 0;
}

}  // namespace fuzz
