/*
 * Makes random hex ids and keeps one of them in a file as the data folder's install id. InstallId
 * trusts the stored text only if IsId accepts it, and otherwise makes a new id and tries to store
 * it. It returns a usable id on every path, even when the disk fails.
 */
#include "engine/analytics/AnalyticsIds.h"

#include <cstdint>
#include <random>

#include "engine/core/Files.h"

namespace engine {

std::string AnalyticsIds::RandomId() {
    static constexpr char Digits[] = "0123456789abcdef";
    std::random_device random;  // the system's entropy: ids of two devices never follow each other
    std::string id;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = random();
        // Lowest four bits first: 0x1234abcd becomes "dcba4321". Four words of eight digits give
        // the 32 that IsId expects.
        for (int i = 0; i < 8; ++i, bits >>= 4) id += Digits[bits & 0xf];
    }
    return id;
}

bool AnalyticsIds::IsId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string AnalyticsIds::InstallId(const std::filesystem::path& dataDirectory,
                                    std::string& problem) {
    problem.clear();
    const std::filesystem::path file = dataDirectory / InstallIdFileName;
    // 64 bytes leave room for the 32 digits and a line end. A longer file counts as damaged and is
    // replaced below.
    const FileRead read = ReadRegularFile(file, {.maxBytes = 64});
    if (read.Ok()) {
        std::string id = read.bytes;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        if (IsId(id)) return id;
    } else if (read.status != FileRead::Status::Missing &&
               read.status != FileRead::Status::TooLarge) {
        // Something that is not our file stands there: leave it, and keep an id for this run.
        problem = file.string() + " " + read.problem;
        return RandomId();
    }
    std::string id = RandomId();
    if (const std::string why = WriteFileAtomically(file, id + "\n"); !why.empty())
        problem = file.string() + " " + why;
    return id;
}

}  // namespace engine
