// Fuzz target: game.json through the content loader.

#include "FuzzContent.h"
#include "content/ContentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::ParseContent(
        data, size, [](const std::string& text) { content::ParseGameSettings(text, "game.json"); });
}
