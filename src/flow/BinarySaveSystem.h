#pragma once
// The save file "Save.dat": one SaveData record in the binary object stream format, 174 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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

    /// How many damaged files are kept aside at most: Save.dat.corrupt, Save.dat.corrupt-2, ...
    static constexpr int MaxCorruptCopies = 5;

    /// Writes the record to a temporary file of its own next to Save.dat (created new, a
    /// unique name per write, so two writers never take each other's), flushes it to the disk
    /// and renames it over Save.dat, so a crash or a full disk never leaves a half-written
    /// save. Creates the data folder when it is missing. Throws std::runtime_error when the
    /// file cannot be written, the write check refuses, or this run could not read the
    /// Save.dat that is there; the previous Save.dat then stays as it was.
    void Save(const SaveData& data) override;

    /// The saved record; level 0 and money 0 when there is no file (nothing is written then).
    /// A file that was read and is truncated, damaged or not a save of this game (or is not a
    /// file at all) is reported, naming the file and the fault, moved aside under a name of
    /// its own (Save.dat.corrupt, then -2, ..., never over an earlier one), and the defaults
    /// are returned, so the player can go on. A file that cannot be opened now (permissions,
    /// no descriptors left) is reported and left alone, and this object then refuses to save
    /// over it.
    SaveData Load() override;

    /// What every save of this run will need, checked before the game starts: a Save.dat that
    /// can be read (or none), a temporary file that can be made next to it, and a free name to
    /// move aside a Save.dat that is not a file. Empty when all holds, else one line naming
    /// the file and the reason.
    std::string CheckBeforeStart() const;

    /// Asked before each write: a non-empty answer refuses the write with that reason (the
    /// data folder changed hands, say).
    void SetWriteCheck(std::function<std::string()> check) { _writeCheck = std::move(check); }

    const std::filesystem::path& FilePath() const { return _filePath; }
    /// The `n`th name a damaged file is moved aside to, from 1.
    std::filesystem::path CorruptPath(int n = 1) const;

    /// The exact bytes of the file for a record.
    static std::array<std::uint8_t, FileSize> Encode(const SaveData& data);
    /// The record in `bytes`, or nothing with `error` telling what is wrong.
    static std::optional<SaveData> Decode(std::span<const std::uint8_t> bytes, std::string& error);

private:
    std::optional<std::filesystem::path> FreeCorruptPath() const;
    void MoveAside();

    const std::filesystem::path _filePath;
    std::ostream& _report;
    std::function<std::string()> _writeCheck;
    std::string _keptProblem;  // why the Save.dat there was not read and must not be replaced
};
