// Fuzz target: items.json through the content loader.

#include "FuzzContent.h"
#include "content/ContentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::ParseContent(data, size, [](const std::string& text) {
        auto items = content::ParseItems(text, "items.json");
        // Accepted input must give between one and MaxItems goods; a ContentError never gets here,
        // as ParseContent catches it.
        if (items.empty() || items.size() > content::MaxItems) __builtin_trap();
    });
}
