/*
 * Stores a level and an amount of money as one fixed-size binary record and reads it back,
 * expecting that the file may be damaged. Encode writes through Writer and Decode checks the same
 * fields in the same order through Reader, so a layout change has to be made in both. Load starts
 * afresh when the file is missing, moves a broken one aside, and leaves an unreadable one in place
 * while setting _keptProblem, which makes Save throw until another Load clears it.
 * CheckBeforeStart reports such obstacles as a message, empty when it finds none.
 */
#include "flow/BinarySaveSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Report.h"

namespace {

// Record types of the stream.
constexpr std::uint8_t SerializedStreamHeader = 0;
constexpr std::uint8_t ClassWithMembersAndTypes = 5;
constexpr std::uint8_t BinaryLibrary = 12;
constexpr std::uint8_t MessageEnd = 11;
// Member types.
constexpr std::uint8_t BinaryTypePrimitive = 0;
constexpr std::uint8_t PrimitiveTypeInt32 = 8;

// The ids Encode writes. Decode accepts other positive ids, as long as the two differ and the
// class record repeats them.
constexpr std::int32_t RootId = 1;
constexpr std::int32_t LibraryId = 2;
// Decode only asks that this name is not empty, but its length counts towards FileSize.
constexpr std::string_view LibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// The class and member names are part of the stored format: Decode compares them exactly, so
// changing one makes existing saves undecodable.
constexpr std::string_view ClassName = "SaveData";
constexpr std::string_view LevelMember = "<Level>k__BackingField";
constexpr std::string_view MoneyMember = "<Money>k__BackingField";

// Anything longer than this is not one of our saves; it is never read in full.
constexpr std::size_t MaxReadSize = 4096;

// Appends to a fixed array through at(), so writing more than FileSize bytes throws
// std::out_of_range instead of running past the end.
class Writer {
public:
    explicit Writer(std::array<std::uint8_t, BinarySaveSystem::FileSize>& out) : _out(out) {}
    void Byte(std::uint8_t b) { _out.at(_pos++) = b; }
    // Lowest byte first, whatever the machine's own order: 300 (0x12C) is written as 2C 01 00 00.
    void Int32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // From 128 up the top bit of the prefix would tell Reader::String that another length byte
    // follows. LibraryName, at 70 characters, gets the single prefix byte 0x46.
    void String(std::string_view s) {
        // 7-bit length prefix; every string we write is shorter than 128 bytes.
        Byte(static_cast<std::uint8_t>(s.size()));
        for (char c : s) Byte(static_cast<std::uint8_t>(c));
    }
    std::size_t Position() const { return _pos; }

private:
    std::array<std::uint8_t, BinarySaveSystem::FileSize>& _out;
    std::size_t _pos = 0;
};

// Thrown by the reading code and turned into an error string by Decode. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct DecodeError {
    std::string message;
};

// Reads the stream front to back; every read checks that the bytes are there first.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::uint8_t Byte(const char* what) {
        Need(1, what);
        return _bytes[_pos++];
    }
    // All four bytes are checked for before the first is consumed. They are joined as unsigned and
    // cast at the end, so FF FF FF FF gives -1.
    std::int32_t Int32(const char* what) {
        Need(4, what);
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(_bytes[_pos++]) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    // A length-prefixed string, viewed in place: nothing is allocated from the length.
    std::string_view String(const char* what) {
        const std::size_t start = _pos;
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail(start, std::string(what) + " has a malformed length");
            const std::uint8_t b = Byte(what);
            // The fifth length byte supplies bits 28 to 31, so only its low four bits may be set.
            // The mask also rejects a continuation bit here, which keeps a length to five bytes.
            if (shift == 28 && (b & 0xF0) != 0) {
                Fail(start, std::string(what) + " has a malformed length");
            }
            // Seven bits per byte, lowest group first: 0x96 0x01 gives 0x16 + (1 << 7) = 150.
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        // The length is compared with what is left rather than added to _pos, so a huge claimed
        // length cannot wrap around and pass.
        if (length > _bytes.size() - _pos) {
            throw DecodeError{"the file ends at byte " + std::to_string(_bytes.size()) +
                              " in the middle of the " + what + ", which claims " +
                              std::to_string(length) + " bytes from byte " + std::to_string(start)};
        }
        // The view points into the caller's bytes and is valid only as long as they are.
        std::string_view s(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
        _pos += length;
        return s;
    }

    // The Expect functions note the position before reading, so the error names the byte where the
    // field starts, not where it ends.
    void ExpectByte(std::uint8_t expected, const char* what) {
        const std::size_t at = _pos;
        const std::uint8_t b = Byte(what);
        if (b != expected) {
            Fail(at, std::string(what) + " is " + std::to_string(b) + ", expected " +
                         std::to_string(expected));
        }
    }
    void ExpectInt32(std::int32_t expected, const char* what) {
        const std::size_t at = _pos;
        const std::int32_t v = Int32(what);
        if (v != expected) {
            Fail(at, std::string(what) + " is " + std::to_string(v) + ", expected " +
                         std::to_string(expected));
        }
    }
    void ExpectString(std::string_view expected, const char* what) {
        const std::size_t at = _pos;
        if (String(what) != expected) {
            Fail(at, std::string(what) + " is not \"" + std::string(expected) + "\"");
        }
    }

    std::size_t Position() const { return _pos; }
    std::size_t Remaining() const { return _bytes.size() - _pos; }

    [[noreturn]] static void Fail(std::size_t at, const std::string& message) {
        throw DecodeError{message + " (at byte " + std::to_string(at) + ")"};
    }

private:
    // Keeps _pos at or below the size, which the unsigned subtraction here and in Remaining()
    // relies on.
    void Need(std::size_t n, const char* what) {
        if (n > _bytes.size() - _pos) {
            throw DecodeError{"the file ends at byte " + std::to_string(_bytes.size()) +
                              " in the middle of the " + what};
        }
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _pos = 0;
};

/// Renames `from` to `to` unless something is called `to` already; false (errno EEXIST) then.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    // The kernel checks for the target and renames in one step. EINVAL and ENOSYS mean the flag or
    // the call is not supported and lead to the fallback below; other errors are final, with errno
    // left for the caller.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;  // else a file system without it
#endif
    struct stat st {};
    // lstat does not follow links, so even a symbolic link that points nowhere counts as a name
    // already taken.
    if (::lstat(to.c_str(), &st) == 0) {
        // MoveAside reads errno to decide whether to try the next name, so this branch must report
        // the same code as renameat2.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

BinarySaveSystem::BinarySaveSystem(const std::filesystem::path& dataDirectory)
    : BinarySaveSystem(dataDirectory, std::cerr) {}

BinarySaveSystem::BinarySaveSystem(const std::filesystem::path& dataDirectory, std::ostream& report)
    : _filePath(dataDirectory / FileName), _report(report) {}

// The first copy has no number: n = 1 appends ".corrupt", n = 2 appends ".corrupt-2".
std::filesystem::path BinarySaveSystem::CorruptPath(int n) const {
    std::filesystem::path p = _filePath;
    p += ".corrupt";
    if (n > 1) p += "-" + std::to_string(n);
    return p;
}

std::array<std::uint8_t, BinarySaveSystem::FileSize> BinarySaveSystem::Encode(
    const SaveData& data) {
    std::array<std::uint8_t, FileSize> bytes{};
    Writer w(bytes);
    w.Byte(SerializedStreamHeader);
    w.Int32(RootId);
    w.Int32(-1);  // no headers
    w.Int32(1);   // major version
    w.Int32(0);   // minor version
    w.Byte(BinaryLibrary);
    w.Int32(LibraryId);
    w.String(LibraryName);
    w.Byte(ClassWithMembersAndTypes);
    w.Int32(RootId);
    w.String(ClassName);
    w.Int32(2);
    w.String(LevelMember);
    w.String(MoneyMember);
    w.Byte(BinaryTypePrimitive);
    w.Byte(BinaryTypePrimitive);
    w.Byte(PrimitiveTypeInt32);
    w.Byte(PrimitiveTypeInt32);
    w.Int32(LibraryId);
    w.Int32(data.Level());
    w.Int32(data.Money());
    w.Byte(MessageEnd);
    // The fields add up to 174 bytes: 17 for the header, 76 for the library, 80 for the class with
    // its values and 1 for the end. A total below FileSize is caught here; one above it has
    // already thrown in Writer::Byte.
    if (w.Position() != FileSize) throw std::logic_error("save record has the wrong size");
    return bytes;
}

// Gives either a complete SaveData or nullopt with the reason in `error`; on success `error` is
// left untouched. Checks run in stream order, so the reason describes the first mismatch.
std::optional<SaveData> BinarySaveSystem::Decode(std::span<const std::uint8_t> bytes,
                                                 std::string& error) {
    try {
        Reader r(bytes);
        if (bytes.empty()) throw DecodeError{"the file is empty"};
        r.ExpectByte(SerializedStreamHeader, "record type of the stream header");
        const std::int32_t rootId = r.Int32("root object id");
        if (rootId <= 0)
            Reader::Fail(1, "root object id " + std::to_string(rootId) + " is not positive");
        r.ExpectInt32(-1, "header id");
        r.ExpectInt32(1, "major version");
        r.ExpectInt32(0, "minor version");

        // The library the class lives in: any name is accepted, it is only an identity.
        r.ExpectByte(BinaryLibrary, "record type of the library record");
        const std::size_t libraryAt = r.Position();
        const std::int32_t libraryId = r.Int32("library id");
        if (libraryId <= 0 || libraryId == rootId) {
            Reader::Fail(libraryAt, "library id " + std::to_string(libraryId) + " is not usable");
        }
        // The id takes four bytes, so the name's length prefix starts at libraryAt + 4.
        if (r.String("library name").empty()) Reader::Fail(libraryAt + 4, "library name is empty");

        r.ExpectByte(ClassWithMembersAndTypes, "record type of the class record");
        r.ExpectInt32(rootId, "object id of the class record");
        r.ExpectString(ClassName, "class name");
        r.ExpectInt32(2, "member count");
        // The two members, in either order.
        const std::size_t namesAt = r.Position();
        const std::string_view first = r.String("first member name");
        const std::string_view second = r.String("second member name");
        // Remembers which value comes first, because the values further on follow the order of the
        // names.
        bool levelFirst = false;
        if (first == LevelMember && second == MoneyMember) {
            levelFirst = true;
        } else if (!(first == MoneyMember && second == LevelMember)) {
            Reader::Fail(namesAt, "member names are not those of a SaveData");
        }
        r.ExpectByte(BinaryTypePrimitive, "type of the first member");
        r.ExpectByte(BinaryTypePrimitive, "type of the second member");
        r.ExpectByte(PrimitiveTypeInt32, "primitive type of the first member");
        r.ExpectByte(PrimitiveTypeInt32, "primitive type of the second member");
        r.ExpectInt32(libraryId, "library id of the class");
        const std::int32_t a = r.Int32("first member value");
        const std::int32_t b = r.Int32("second member value");
        r.ExpectByte(MessageEnd, "record type of the message end");
        // A valid record followed by extra bytes is refused too, so a file must match from its
        // first byte to its last.
        if (r.Remaining() != 0) {
            Reader::Fail(r.Position(),
                         std::to_string(r.Remaining()) + " bytes follow the end of the stream");
        }
        // SaveData takes the level first, so the values are swapped when the money was stored
        // first.
        return levelFirst ? SaveData(a, b) : SaveData(b, a);
    } catch (const DecodeError& e) {
        error = e.message;
        return std::nullopt;
    }
}

// Each obstacle ends in a std::runtime_error naming the file and the reason. The refusals that
// need no disk access by this function come first, before a folder is created or the file is
// replaced.
void BinarySaveSystem::Save(const SaveData& data) {
    const auto bytes = Encode(data);
    auto refuse = [&](const std::string& why) {
        throw std::runtime_error("cannot write the save file " + _filePath.string() + ": " + why);
    };
    // Set by Load when a file exists but could not be read; saving now would replace progress
    // nobody has seen.
    if (!_keptProblem.empty()) refuse(_keptProblem);
    // An optional extra check: when one is set, a non-empty answer refuses the save and becomes
    // the reason.
    if (_writeCheck) {
        if (std::string why = _writeCheck(); !why.empty()) refuse(why);
    }
    const std::filesystem::path directory = _filePath.parent_path();
    std::error_code ec;
    // The parent is empty when the path is a bare file name; there is no folder to create then.
    if (!directory.empty()) {
        std::filesystem::create_directories(directory, ec);
        if (ec) refuse("cannot create its folder: " + ec.message());
    }
    const std::string problem = engine::WriteFileAtomically(
        _filePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!problem.empty()) refuse(problem);
}

// A regular file with damaged contents is not reported here, since Load deals with that by moving
// it aside and starting afresh.
std::string BinarySaveSystem::CheckBeforeStart() const {
    const engine::FileRead file = engine::ReadRegularFile(_filePath, {.maxBytes = MaxReadSize});
    if (file.status == engine::FileRead::Status::Unreadable) {
        return "the save file " + _filePath.string() + " " + file.problem +
               "; it is left as it is: make it readable (or start with another --data-dir)";
    }
    if (std::string why = engine::CheckAtomicWrite(_filePath); !why.empty())
        return "the save file " + _filePath.string() + " cannot be written: " + why;
    if (file.status == engine::FileRead::Status::NotAFile && !FreeCorruptPath()) {
        return "the save file " + _filePath.string() + " " + file.problem +
               ", and it cannot be moved aside: " + std::to_string(MaxCorruptCopies) +
               " damaged copies are kept next to it already; remove those to go on";
    }
    return {};
}

std::optional<std::filesystem::path> BinarySaveSystem::FreeCorruptPath() const {
    for (int n = 1; n <= MaxCorruptCopies; ++n) {
        const std::filesystem::path p = CorruptPath(n);
        struct stat st {};
        // Only ENOENT proves the name free. Any other lstat failure, such as a denied permission,
        // counts as taken.
        if (::lstat(p.c_str(), &st) != 0 && errno == ENOENT) return p;
    }
    return std::nullopt;
}

SaveData BinarySaveSystem::Load() {
    // An earlier refusal must not outlive this attempt: once the file can be read, Save works
    // again.
    _keptProblem.clear();
    const engine::FileRead file = engine::ReadRegularFile(_filePath, {.maxBytes = MaxReadSize});
    std::string problem;
    switch (file.status) {
        case engine::FileRead::Status::Missing:
            return SaveData(0, 0);
        case engine::FileRead::Status::Unreadable:
            // There, but not readable now: the progress in it may be fine. Keep it, and never
            // write over what was not read.
            _keptProblem = "the save file there " + file.problem + " and was not read; it is kept";
            _report << "Save file " << engine::EscapeControlBytes(_filePath.string()) << " "
                    << file.problem
                    << ". It is left as it is, and this run does not save over it.\n";
            _report.flush();
            return SaveData(0, 0);
        case engine::FileRead::Status::Read: {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
            // On failure Decode has filled `problem`, and the break leads to the shared report and
            // move below, as for a file that is too long or not a file.
            if (std::optional<SaveData> data = Decode({bytes, file.bytes.size()}, problem))
                return *data;
            break;
        }
        case engine::FileRead::Status::TooLarge:
            problem = "it is longer than " + std::to_string(MaxReadSize) +
                      " bytes, far too long for a save";
            break;
        case engine::FileRead::Status::NotAFile:
            problem = "it " + file.problem;
            break;
    }

    _report << "Save file " << engine::EscapeControlBytes(_filePath.string())
            << " is unusable: " << problem << ". ";
    MoveAside();
    _report << " Starting from the first level with no money.\n";
    _report.flush();
    return SaveData(0, 0);
}

// Writes only the middle of the report line: Load has already named the file and the problem, and
// ends the line afterwards. It therefore reports a failure as text and does not throw for it.
void BinarySaveSystem::MoveAside() {
    // Each damaged file keeps a name of its own: an earlier one is never overwritten.
    for (int n = 1; n <= MaxCorruptCopies; ++n) {
        const std::filesystem::path aside = CorruptPath(n);
        if (RenameNoReplace(_filePath, aside)) {
            _report << "Moved it aside to " << aside.filename().string() << ".";
            return;
        }
        // Only a taken name is worth another try; any other error would likely meet the next name
        // as well, so it is reported at once.
        if (errno != EEXIST) {
            _report << "It could not be moved aside (" << engine::ErrnoText(errno) << ").";
            return;
        }
    }
    _report << "It could not be moved aside: " << MaxCorruptCopies
            << " damaged copies are kept next to it already.";
}
