// Fuzz target: the save file reader. Whatever it accepts must write back as a save that reads
// as the same record.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "flow/BinarySaveSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto save = BinarySaveSystem::Decode(std::span(data, size), error);
    if (!save) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    const auto bytes = BinarySaveSystem::Encode(*save);
    const auto again = BinarySaveSystem::Decode(bytes, error);
    if (!again || !(*again == *save)) __builtin_trap();
    return 0;
}
