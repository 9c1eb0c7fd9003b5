/*
 * Stores a level and a money value as one fixed-size binary record and reads them back. Save
 * encodes in memory, writes a temporary file in the same folder, flushes it and renames it over
 * the old save, so a failed write leaves the old record in place. Load reads a bounded number of
 * bytes and decodes them; a missing file means a fresh start, and an unusable one is reported and
 * moved aside. Encode and Decode walk the same field order and must be changed together. Save
 * throws on failure, while Load falls back to SaveData(0, 0).
 */
#include "flow/BinarySaveSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Record types of the stream.
constexpr std::uint8_t SerializedStreamHeader = 0;
constexpr std::uint8_t ClassWithMembersAndTypes = 5;
constexpr std::uint8_t BinaryLibrary = 12;
constexpr std::uint8_t MessageEnd = 11;
// Member types.
constexpr std::uint8_t BinaryTypePrimitive = 0;
constexpr std::uint8_t PrimitiveTypeInt32 = 8;

// Encode writes these two ids, but Decode takes other positive values too, as long as they differ
// and the class record repeats them.
constexpr std::int32_t RootId = 1;
constexpr std::int32_t LibraryId = 2;
constexpr std::string_view LibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// Decode compares the class name and both member names exactly. Changing one of them makes
// existing saves undecodable, and Load would then move them aside.
constexpr std::string_view ClassName = "SaveData";
constexpr std::string_view LevelMember = "<Level>k__BackingField";
constexpr std::string_view MoneyMember = "<Money>k__BackingField";

// Anything longer than this is not one of our saves; it is never read in full.
constexpr std::size_t MaxReadSize = 4096;

class Writer {
public:
    explicit Writer(std::array<std::uint8_t, BinarySaveSystem::FileSize>& out) : _out(out) {}
    // at() throws std::out_of_range if a record outgrows the array, so nothing is written past its
    // end.
    void Byte(std::uint8_t b) { _out.at(_pos++) = b; }
    void Int32(std::int32_t v) {
        // Lowest byte first, on the unsigned value so that negative numbers shift cleanly: 300
        // becomes 2C 01 00 00 and -1 becomes FF FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // The 70 characters of LibraryName, for example, take 71 bytes: 0x46 and then the text.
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

// Thrown by Reader and Decode and caught at the end of Decode, which passes only the message on.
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
    std::int32_t Int32(const char* what) {
        Need(4, what);
        std::uint32_t u = 0;
        // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a high byte
        // shifted by 24 could run into the sign bit.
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
            // The fifth byte supplies bits 28 to 31, so only its low four bits may be set. The
            // mask also covers the continuation bit, which rules out a sixth byte.
            if (shift == 28 && (b & 0xF0) != 0) {
                Fail(start, std::string(what) + " has a malformed length");
            }
            // Seven bits per byte, lowest group first: 0x46 alone is 70, while 0x80 0x01 gives 0 +
            // (1 << 7) = 128.
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        // Compared with what is left rather than by adding to _pos, so a huge claimed length
        // cannot overflow. _pos never passes the size, so the subtraction cannot wrap.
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

    void ExpectByte(std::uint8_t expected, const char* what) {
        // Taken before the read, so the message names the byte where the field starts and not the
        // one after it.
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
    // Must run before _pos moves: with three bytes left, Int32 fails here instead of reading part
    // of a number.
    void Need(std::size_t n, const char* what) {
        if (n > _bytes.size() - _pos) {
            throw DecodeError{"the file ends at byte " + std::to_string(_bytes.size()) +
                              " in the middle of the " + what};
        }
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _pos = 0;
};

std::string ErrnoText() {
    return std::strerror(errno);
}

// Writes all of `bytes` to `fd`, retrying short writes and interruptions.
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After a short write of 100 out of 174 bytes, the next round starts at byte 100 with 74
        // to go. On failure errno is left as write set it, for the caller to report.
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

BinarySaveSystem::BinarySaveSystem(const std::filesystem::path& dataDirectory)
    : BinarySaveSystem(dataDirectory, std::cerr) {}

// The stream is kept by reference and used by Load, so it must outlive this object.
BinarySaveSystem::BinarySaveSystem(const std::filesystem::path& dataDirectory, std::ostream& report)
    : _filePath(dataDirectory / FileName), _report(report) {}

std::filesystem::path BinarySaveSystem::CorruptPath() const {
    std::filesystem::path p = _filePath;
    // Appended to the whole file name, so the path stays in the save's folder and moving the file
    // there is a plain rename.
    p += ".corrupt";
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
    // The kinds of both members come first, then both primitive types; they are grouped, not
    // paired per member.
    w.Byte(BinaryTypePrimitive);
    w.Byte(BinaryTypePrimitive);
    w.Byte(PrimitiveTypeInt32);
    w.Byte(PrimitiveTypeInt32);
    w.Int32(LibraryId);
    w.Int32(data.Level());
    w.Int32(data.Money());
    w.Byte(MessageEnd);
    // The header takes 17 bytes, the library record 76, the class record 72, the two values 8 and
    // the end mark 1, 174 in all. A longer name or an added field changes the sum and has to be
    // matched by FileSize.
    if (w.Position() != FileSize) throw std::logic_error("save record has the wrong size");
    return bytes;
}

// On failure returns nullopt with the reason in `error`; on success `error` is left as it was.
std::optional<SaveData> BinarySaveSystem::Decode(std::span<const std::uint8_t> bytes,
                                                 std::string& error) {
    try {
        Reader r(bytes);
        if (bytes.empty()) throw DecodeError{"the file is empty"};
        r.ExpectByte(SerializedStreamHeader, "record type of the stream header");
        const std::int32_t rootId = r.Int32("root object id");
        // The id starts at byte 1, right after the one-byte record type.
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
        // The name starts four bytes after the library id.
        if (r.String("library name").empty()) Reader::Fail(libraryAt + 4, "library name is empty");

        r.ExpectByte(ClassWithMembersAndTypes, "record type of the class record");
        r.ExpectInt32(rootId, "object id of the class record");
        r.ExpectString(ClassName, "class name");
        r.ExpectInt32(2, "member count");
        // The two members, in either order.
        const std::size_t namesAt = r.Position();
        const std::string_view first = r.String("first member name");
        const std::string_view second = r.String("second member name");
        bool levelFirst = false;
        if (first == LevelMember && second == MoneyMember) {
            // The order of the names decides which of the two values read further down is the
            // level.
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
        // Anything after the end mark makes the whole file invalid, even if the record before it
        // is complete.
        if (r.Remaining() != 0) {
            Reader::Fail(r.Position(),
                         std::to_string(r.Remaining()) + " bytes follow the end of the stream");
        }
        // If the money name comes first and the values are 500 and 3, this yields SaveData(3,
        // 500).
        return levelFirst ? SaveData(a, b) : SaveData(b, a);
    } catch (const DecodeError& e) {
        error = e.message;
        return std::nullopt;
    }
}

void BinarySaveSystem::Save(const SaveData& data) {
    const auto bytes = Encode(data);
    const std::filesystem::path directory = _filePath.parent_path();
    // A name of its own for every write, so two writers never rename each other's file away.
    std::string pattern = _filePath.string() + ".tmp-XXXXXX";
    std::filesystem::path temporary;
    bool created = false;

    auto fail = [&](const std::string& step) {
        // The text is fetched first because unlink may overwrite errno. Callers must therefore
        // reach this lambda with errno still holding the failed step's error.
        const std::string why = ErrnoText();
        if (created) ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write the save file " + _filePath.string() + ": " + step +
                                 ": " + why);
    };

    std::error_code ec;
    // A bare file name has an empty parent path, which means the current folder and needs no
    // creating.
    if (!directory.empty()) {
        std::filesystem::create_directories(directory, ec);
        if (ec) {
            throw std::runtime_error("cannot write the save file " + _filePath.string() +
                                     ": cannot create its folder: " + ec.message());
        }
    }

    // Replaces the X characters inside `pattern` itself, so the real name is known only after the
    // call. From then on `created` makes each failure remove the file.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) fail("cannot create a temporary file next to it");
    temporary = pattern;
    created = true;
    // mkostemp creates the file readable by its owner only; the rename would carry that mode over
    // to the save.
    if (::fchmod(fd, 0644) != 0) {
        // close may change errno, so the value is kept across it for the message. The two failure
        // branches below do the same.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fail("cannot set the temporary file's permissions");
    }
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fail("write failed");
    }
    // The contents have to reach the disk before the rename; otherwise a crash could leave the
    // save's name on a file whose data was never stored.
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fail("flush failed");
    }
    if (::close(fd) != 0) fail("close failed");
    // Within one folder the rename swaps the file in a single step. If it fails, the old save is
    // still there and the temporary file is removed.
    if (::rename(temporary.c_str(), _filePath.c_str()) != 0) fail("cannot replace the old file");

    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int dirFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

SaveData BinarySaveSystem::Load() {
    std::error_code ec;
    const auto status = std::filesystem::status(_filePath, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) {
        // A missing file is the ordinary fresh start and is not reported. Other errors are
        // reported, but the file is left where it is.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            _report << "Save file " << _filePath.string() << " cannot be examined (" << ec.message()
                    << "); starting from the first level with no money.\n";
        }
        return SaveData(0, 0);
    }

    std::string problem;
    std::optional<SaveData> data;
    if (status.type() != std::filesystem::file_type::regular) {
        problem = "it is not a regular file";
    } else {
        std::ifstream in(_filePath, std::ios::binary);
        if (!in) {
            problem = "it cannot be opened (" + ErrnoText() + ")";
        } else {
            // The one extra byte tells a file of exactly 4096 bytes from a longer one: a 5000-byte
            // file fills all 4097 and is refused below.
            std::vector<std::uint8_t> bytes(MaxReadSize + 1);
            in.read(reinterpret_cast<char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
            // A file shorter than the buffer sets the end and fail bits, which is normal here, so
            // only bad() counts as a read error. gcount() then gives the real length.
            if (in.bad()) {
                problem = "it cannot be read";
            } else {
                bytes.resize(static_cast<std::size_t>(in.gcount()));
                if (bytes.size() > MaxReadSize) {
                    problem = "it is longer than " + std::to_string(MaxReadSize) +
                              " bytes, far too long for a save";
                } else {
                    data = Decode(bytes, problem);
                }
            }
        }
    }
    if (data) return *data;

    const std::filesystem::path aside = CorruptPath();
    _report << "Save file " << _filePath.string() << " is unusable: " << problem << ". ";
    // Keeps the unusable bytes from being overwritten by the next Save. An earlier file already
    // set aside under this name is replaced, so only the latest one remains.
    std::filesystem::rename(_filePath, aside, ec);
    if (ec) {
        _report << "It could not be moved aside (" << ec.message() << ").";
    } else {
        _report << "Moved it aside to " << aside.filename().string() << ".";
    }
    _report << " Starting from the first level with no money.\n";
    _report.flush();
    return SaveData(0, 0);
}
