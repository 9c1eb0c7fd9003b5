#pragma once
// The save file "Save.dat": one SaveData record in the binary object stream format, 174 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "flow/ISaveSystem.h"

class BinarySaveSystem : public ISaveSystem {
public:
    static constexpr std::size_t FileSize = 174;
    static constexpr const char* FileName = "Save.dat";

    /// `dataDirectory` is the application's private data folder; the file is Save.dat in it.
    /// Problems with a damaged file are reported on `report`.
    explicit BinarySaveSystem(const std::filesystem::path& dataDirectory);
    BinarySaveSystem(const std::filesystem::path& dataDirectory, std::ostream& report);

    /// Writes the record to a temporary file of its own next to Save.dat (a unique name per
    /// write, so two writers never take each other's), flushes it to the disk and
    /// renames it over Save.dat, so a crash or a full disk never leaves a half-written save.
    /// Creates the data folder when it is missing. Throws std::runtime_error when the file
    /// cannot be written; the previous Save.dat then stays as it was.
    void Save(const SaveData& data) override;

    /// The saved record; level 0 and money 0 when there is no file (nothing is written then).
    /// A file that cannot be read, is truncated, damaged or not a save of this game is
    /// reported (naming the file and the fault), moved aside to Save.dat.corrupt, and the
    /// defaults are returned, so the player can go on.
    SaveData Load() override;

    const std::filesystem::path& FilePath() const { return _filePath; }
    std::filesystem::path CorruptPath() const;

    /// The exact bytes of the file for a record.
    static std::array<std::uint8_t, FileSize> Encode(const SaveData& data);
    /// The record in `bytes`, or nothing with `error` telling what is wrong.
    static std::optional<SaveData> Decode(std::span<const std::uint8_t> bytes, std::string& error);

private:
    const std::filesystem::path _filePath;
    std::ostream& _report;
};
