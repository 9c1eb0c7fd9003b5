#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flow/BinarySaveSystem.h"
#include "flow/ISaveSystem.h"
#include "flow/SaveData.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The file laid out field by field, as the stream format fixes it.
Bytes ExpectedFile(std::int32_t level, std::int32_t money) {
    // Offsets that the tests below rely on: the library name has its length byte at 22 and its 70
    // characters at 23 to 92; the class name ends at 106; the member names start at 112 and 135;
    // the two type bytes sit at 159 and 160; level fills 165 to 168, money 169 to 172, and the
    // closing byte is 173, which makes 174 in all.
    Bytes b;
    auto byte = [&](int v) { b.push_back(static_cast<std::uint8_t>(v)); };
    auto int32 = [&](std::int32_t v) {
        // Shifting is done on the unsigned value, so negative numbers give their two's complement
        // bytes, lowest byte first: 250 becomes FA 00 00 00.
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) byte(static_cast<int>((u >> (8 * i)) & 0xFF));
    };
    auto str = [&](const std::string& s) {
        // One length byte is enough only while the text is shorter than 128 characters, because a
        // set high bit means that the length goes on in the next byte. The longest text here has
        // 70.
        byte(static_cast<int>(s.size()));
        for (char c : s) byte(static_cast<unsigned char>(c));
    };
    byte(0);
    int32(1);
    int32(-1);
    int32(1);
    int32(0);
    byte(12);
    int32(2);
    str("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    byte(5);
    int32(1);
    str("SaveData");
    int32(2);
    str("<Level>k__BackingField");
    str("<Money>k__BackingField");
    byte(0);
    byte(0);
    byte(8);
    byte(8);
    int32(2);
    int32(level);
    int32(money);
    byte(11);
    return b;
}

Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A fresh data folder per test, removed afterwards.
class SaveFileTest : public ::testing::Test {
protected:
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders. Clearing the folder first matters because an earlier run that was killed
    // never reached the destructor, and its leftovers would break the checks on the folder's
    // contents.
    SaveFileTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("td-save-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SaveFileTest() override { fs::remove_all(dir); }

    fs::path File() const { return dir / "Save.dat"; }
    fs::path Corrupt() const { return dir / "Save.dat.corrupt"; }
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        // A directory is iterated in no particular order, so the names are sorted before a test
        // compares them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Loads whatever is in Save.dat now, with the report captured.
    SaveData LoadReporting(std::string& report) {
        // Each call uses a new system and a new stream, so the report holds the messages of this
        // one Load and an empty report means that nothing was complained about. The stream is
        // declared first because the system writes to it and must not outlive it.
        std::ostringstream out;
        BinarySaveSystem system(dir, out);
        const SaveData d = system.Load();
        report = out.str();
        return d;
    }

    fs::path dir;
};

}  // namespace

TEST_F(SaveFileTest, FirstLaunchYieldsDefaultsAndWritesNothing) {
    std::string report;
    EXPECT_EQ(LoadReporting(report), SaveData(0, 0));
    EXPECT_TRUE(report.empty());
    EXPECT_TRUE(Listing().empty());
    // A data folder that does not exist yet is a first launch too.
    BinarySaveSystem missing(dir / "not-yet");
    EXPECT_EQ(missing.Load(), SaveData(0, 0));
    EXPECT_FALSE(fs::exists(dir / "not-yet"));
}

TEST_F(SaveFileTest, WritesTheExactBytes) {
    BinarySaveSystem system(dir);
    EXPECT_EQ(system.FilePath(), File());
    system.Save(SaveData(3, 250));
    const Bytes file = ReadAll(File());
    ASSERT_EQ(file.size(), 174u);
    EXPECT_EQ(file, ExpectedFile(3, 250));
    // The last nine bytes written out by hand, as a check that does not lean on ExpectedFile:
    // level 3, money 250 (0xFA), then the closing byte 11.
    const Bytes tail(file.end() - 9, file.end());
    EXPECT_EQ(tail, (Bytes{0x03, 0, 0, 0, 0xFA, 0, 0, 0, 0x0B}));
    const auto encoded = BinarySaveSystem::Encode(SaveData(3, 250));
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), file);
    // Nothing but the save is left in the folder: the temporary file was renamed.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Save.dat"}));
}

TEST_F(SaveFileTest, RoundTripsAnyPairOfInts) {
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    // Besides ordinary values the pairs cover negative money and both ends of the int range, in
    // both positions, so a sign or width mistake in either field shows up.
    const SaveData cases[] = {{0, 0}, {3, 250}, {0, -20}, {12, -1}, {max, min}, {min, max}};
    for (const auto& data : cases) {
        BinarySaveSystem(dir).Save(data);
        std::string report;
        EXPECT_EQ(LoadReporting(report), data);
        EXPECT_TRUE(report.empty()) << report;
        EXPECT_EQ(ReadAll(File()), ExpectedFile(data.Level(), data.Money()));
    }
    // A negative balance is its two's complement.
    BinarySaveSystem(dir).Save(SaveData(0, -20));
    // Money occupies offsets 169 to 172. For -20 the 32-bit pattern is 0xFFFFFFEC, stored lowest
    // byte first.
    const Bytes file = ReadAll(File());
    EXPECT_EQ(Bytes(file.begin() + 169, file.begin() + 173), (Bytes{0xEC, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SaveFileTest, SavingTwiceGivesIdenticalFilesAndReplacesOlderOnes) {
    // Writing over the old file without cutting it would leave 826 old bytes behind the new
    // record; the size check at the end rules that out.
    WriteAll(File(), Bytes(1000, 0x55));  // an older, longer file
    BinarySaveSystem system(dir);
    system.Save(SaveData(4, 90));
    const Bytes first = ReadAll(File());
    system.Save(SaveData(4, 90));
    EXPECT_EQ(ReadAll(File()), first);
    EXPECT_EQ(first.size(), 174u);
}

TEST_F(SaveFileTest, SaveCreatesAMissingDataFolder) {
    BinarySaveSystem system(dir / "a" / "b");
    system.Save(SaveData(1, 2));
    EXPECT_EQ(system.Load(), SaveData(1, 2));
}

TEST_F(SaveFileTest, AFailedWriteKeepsThePreviousSave) {
    BinarySaveSystem system(dir);
    system.Save(SaveData(5, 500));
    {
        // Files may grow to 100 bytes only: the write stops part way, as on a full disk.
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Going over the file size limit raises SIGXFSZ, whose default action ends the process.
        // With the signal ignored, the write call fails with an error instead, and that is the
        // path Save has to handle.
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards. A record of 174 bytes cannot fit into 100.
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string error;
        try {
            system.Save(SaveData(6, 600));
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        // The limit and the signal handler belong to the whole process, so both are put back
        // before the next assertion: a failing ASSERT returns from the test at once and would
        // leave later tests with the small limit.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_FALSE(error.empty()) << "Save reported success";
        EXPECT_NE(error.find(File().string()), std::string::npos) << error;
        EXPECT_NE(error.find("write failed"), std::string::npos) << error;
    }
    EXPECT_EQ(ReadAll(File()), ExpectedFile(5, 500));
    // The half-written temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(system.Load(), SaveData(5, 500));

    // A data folder that is a file cannot hold a save either.
    WriteAll(dir / "plain", Bytes{1});
    EXPECT_THROW(BinarySaveSystem(dir / "plain").Save(SaveData(1, 1)), std::runtime_error);
}

// Several writers on one folder (two games, or a save at exit racing a save at a level start)
// each write a file of their own and rename it into place: none fails, none takes another's
// file, and what stays is one whole save with no temporary files left behind.
TEST_F(SaveFileTest, ConcurrentWritersNeverTakeEachOthersTemporaryFile) {
    constexpr int Writers = 4, Saves = 60;
    // One slot per writer, allocated before the threads start. Each thread touches only its own
    // slot, so no lock is needed, and the main thread reads them after the joins. An exception has
    // to be caught inside the thread, since one that escapes would end the process.
    std::vector<std::string> failures(Writers);
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w) {
        threads.emplace_back([&, w] {
            BinarySaveSystem system(dir);
            for (int i = 0; i < Saves && failures[w].empty(); ++i) {
                try {
                    system.Save(SaveData(w, i));
                } catch (const std::exception& e) {
                    failures[w] = e.what();
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int w = 0; w < Writers; ++w) EXPECT_EQ(failures[w], "") << "writer " << w;
    const SaveData last = BinarySaveSystem(dir).Load();
    EXPECT_GE(last.Level(), 0);
    EXPECT_LT(last.Level(), Writers);
    // Whichever rename came last overall was also the last one of its own writer, as any earlier
    // save is followed by another from the same thread. So the money is 59 no matter how the
    // threads interleave, while the level may be any writer's number from 0 to 3.
    EXPECT_EQ(last.Money(), Saves - 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SaveFileTest, EveryTruncationIsReportedAndMovedAside) {
    const Bytes good = ExpectedFile(3, 250);
    for (std::size_t length = 0; length < good.size(); ++length) {
        const Bytes cut(good.begin(), good.begin() + static_cast<long>(length));
        WriteAll(File(), cut);
        std::string report;
        ASSERT_EQ(LoadReporting(report), SaveData(0, 0)) << length;
        EXPECT_NE(report.find(File().string()), std::string::npos) << report;
        EXPECT_NE(report.find(length == 0 ? "empty" : "ends at byte"), std::string::npos) << report;
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadAll(Corrupt()), cut);
        fs::remove(Corrupt());  // each damaged file is kept under a name of its own
    }
    // The game goes on: the next save writes a good file again.
    BinarySaveSystem(dir).Save(SaveData(0, 0));
    std::string report;
    EXPECT_EQ(LoadReporting(report), SaveData(0, 0));
    EXPECT_TRUE(report.empty());
}

TEST_F(SaveFileTest, EveryBitFlipIsEitherAValueOrRejected) {
    const Bytes good = ExpectedFile(3, 250);
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bad = good;
            bad[at] = static_cast<std::uint8_t>(bad[at] ^ (1 << bit));
            WriteAll(File(), bad);
            std::string report;
            const SaveData loaded = LoadReporting(report);
            const bool inLibraryName = at >= 23 && at < 93;
            const bool inLevel = at >= 165 && at < 169;
            const bool inMoney = at >= 169 && at < 173;
            if (inLibraryName || inLevel || inMoney) {
                // Still a well-formed record: only the numbers (or the library's name) differ.
                const std::size_t valueStart = inLevel ? 165 : 169;
                const int original = inLevel ? 3 : 250;
                const std::uint32_t mask =
                    inLibraryName ? 0u : 1u << (8 * (at - valueStart) + static_cast<unsigned>(bit));
                const int flipped = static_cast<int>(static_cast<std::uint32_t>(original) ^ mask);
                EXPECT_EQ(loaded, SaveData(inLevel ? flipped : 3, inMoney ? flipped : 250))
                    << at << ":" << bit;
                EXPECT_TRUE(report.empty()) << report;
                EXPECT_TRUE(fs::exists(File()));
            } else {
                EXPECT_EQ(loaded, SaveData(0, 0)) << at << ":" << bit;
                EXPECT_NE(report.find(File().string()), std::string::npos) << report;
                EXPECT_FALSE(fs::exists(File())) << at << ":" << bit;
                EXPECT_EQ(ReadAll(Corrupt()), bad);
                fs::remove(Corrupt());
            }
        }
    }
}

TEST_F(SaveFileTest, ForeignFilesAreReportedByWhatIsWrong) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    Bytes otherClass = ExpectedFile(1, 1);
    otherClass[106] = 'e';  // "SaveDate"
    Bytes trailing = ExpectedFile(1, 1);
    trailing.push_back(0);
    Bytes hugeLength = ExpectedFile(1, 1);
    hugeLength[22] = 0xFF;  // the library name claims a length far beyond the file
    hugeLength[23] = 0xFF;
    hugeLength[24] = 0xFF;
    hugeLength[25] = 0x7F;
    Bytes badLength = ExpectedFile(1, 1);
    for (int i = 22; i < 28; ++i) badLength[static_cast<std::size_t>(i)] = 0xFF;  // 6-byte length
    Bytes floatMember = ExpectedFile(1, 1);
    floatMember[160] = 11;  // Single instead of Int32
    const std::string text = "level=3 money=250\n";
    const Case cases[] = {
        {"text", Bytes(text.begin(), text.end()), "record type of the stream header"},
        {"other class", otherClass, "class name"},
        {"trailing", trailing, "follow the end"},
        {"huge length", hugeLength, "which claims"},
        {"bad length", badLength, "malformed length"},
        {"float member", floatMember, "primitive type of the second member"},
        {"long", Bytes(1 << 20, 0), "too long"},
    };
    for (const auto& c : cases) {
        WriteAll(File(), c.bytes);
        std::string report;
        EXPECT_EQ(LoadReporting(report), SaveData(0, 0)) << c.name;
        EXPECT_NE(report.find(c.reason), std::string::npos) << c.name << ": " << report;
        EXPECT_NE(report.find("Save.dat.corrupt"), std::string::npos) << report;
        EXPECT_FALSE(fs::exists(File())) << c.name;
        EXPECT_EQ(fs::file_size(Corrupt()), c.bytes.size()) << c.name;
        fs::remove(Corrupt());
    }
}

TEST_F(SaveFileTest, AFolderInPlaceOfTheFileIsMovedAside) {
    fs::create_directory(File());
    std::string report;
    EXPECT_EQ(LoadReporting(report), SaveData(0, 0));
    EXPECT_NE(report.find("not a regular file"), std::string::npos) << report;
    EXPECT_TRUE(fs::is_directory(Corrupt()));
    BinarySaveSystem(dir).Save(SaveData(2, 3));
    EXPECT_EQ(BinarySaveSystem(dir).Load(), SaveData(2, 3));
}

// Damaged files found one after another each keep a name of their own: an earlier one is
// never overwritten, and once a few are kept the next stays where it is, said so.
TEST_F(SaveFileTest, EachDamagedFileKeepsANameOfItsOwn) {
    std::vector<std::string> expected;
    for (int n = 1; n <= BinarySaveSystem::MaxCorruptCopies + 1; ++n) {
        SCOPED_TRACE(n);
        const Bytes bad(static_cast<std::size_t>(n), 0xEE);
        WriteAll(File(), bad);
        std::string report;
        EXPECT_EQ(LoadReporting(report), SaveData(0, 0));
        if (n <= BinarySaveSystem::MaxCorruptCopies) {
            const fs::path aside = BinarySaveSystem(dir).CorruptPath(n);
            EXPECT_NE(report.find("Moved it aside to " + aside.filename().string()),
                      std::string::npos)
                << report;
            expected.push_back(aside.filename());
        } else {
            EXPECT_NE(report.find("could not be moved aside"), std::string::npos) << report;
            expected.push_back("Save.dat");
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(), expected);
    for (int n = 1; n <= BinarySaveSystem::MaxCorruptCopies; ++n)
        EXPECT_EQ(ReadAll(BinarySaveSystem(dir).CorruptPath(n)).size(),
                  static_cast<std::size_t>(n));

    // A folder in the file's place with no name left to move it to: no save of the run could
    // be written, and the check before the start says so.
    fs::remove(File());
    EXPECT_EQ(BinarySaveSystem(dir).CheckBeforeStart(), "");
    fs::create_directory(File());
    const std::string problem = BinarySaveSystem(dir).CheckBeforeStart();
    EXPECT_NE(problem.find("cannot be moved aside"), std::string::npos) << problem;
    EXPECT_NE(problem.find(File().string()), std::string::npos) << problem;
}

// A good save that cannot be opened for a passing reason (here: no descriptor left) is not
// damaged: it is left where it is, the check before the start refuses with the reason, and a
// game that loads it anyway never saves over it.
TEST_F(SaveFileTest, ASaveThatCannotBeOpenedNowIsLeftAloneAndNeverSavedOver) {
    BinarySaveSystem(dir).Save(SaveData(7, 900));
    const Bytes kept = ReadAll(File());
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::ostringstream out;
        BinarySaveSystem system(dir, out);
        // The sanitizer checks a stream's type through a pipe the first time it sees it, which
        // it cannot make once the descriptors run out: let it see this stream here.
        static_cast<std::ostream&>(out) << std::string() << "";
        static_cast<std::ostream&>(out).flush();
        const rlimit few{8, 8};
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) ::_exit(10);
        while (::dup(0) >= 0) {
        }
        const std::string problem = system.CheckBeforeStart();
        if (problem.find("Too many open files") == std::string::npos) ::_exit(1);
        if (problem.find("left as it is") == std::string::npos) ::_exit(2);
        if (system.Load() != SaveData(0, 0)) ::_exit(3);
        if (out.str().find("left as it is") == std::string::npos) ::_exit(4);
        for (int fd = 3; fd < 8; ++fd) ::close(fd);
        try {
            system.Save(SaveData(0, 0));
            ::_exit(5);
        } catch (const std::runtime_error& e) {
            if (std::string(e.what()).find("was not read") == std::string::npos) ::_exit(6);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Listing(), std::vector<std::string>{"Save.dat"});
    EXPECT_EQ(ReadAll(File()), kept);
}

TEST(SaveDecode, AcceptsOtherLibraryNamesAndMemberOrder) {
    std::string error;
    // Members in the other order, the values with them.
    Bytes swapped = ExpectedFile(7, 9);
    // Both patches are seven characters long, like the text they replace, so the length bytes and
    // all later offsets stay right. The first value, 7, now belongs to Money and the second, 9, to
    // Level, hence SaveData(9, 7).
    std::copy_n("<Money>", 7, swapped.begin() + 112);
    std::copy_n("<Level>", 7, swapped.begin() + 135);
    const auto d = BinarySaveSystem::Decode(swapped, error);
    ASSERT_TRUE(d.has_value()) << error;
    EXPECT_EQ(*d, SaveData(9, 7));

    // Two members of the same name are no SaveData.
    Bytes twice = ExpectedFile(7, 9);
    std::copy_n("<Level>", 7, twice.begin() + 135);
    EXPECT_FALSE(BinarySaveSystem::Decode(twice, error).has_value());
    EXPECT_NE(error.find("member names"), std::string::npos) << error;
}

TEST(SaveDecode, RandomDamageNeverReadsOutOfBounds) {
    // Runs under the address sanitizer: any read past the buffer fails the test run.
    std::mt19937 rng(1234);
    const Bytes good = ExpectedFile(3, 250);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes b = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 3) {
                case 0:  // overwrite a byte
                    b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
                    break;
                case 1:  // cut the end
                    b.resize(rng() % (b.size() + 1));
                    break;
                default:  // insert a byte
                    b.insert(b.begin() + static_cast<long>(rng() % (b.size() + 1)),
                             static_cast<std::uint8_t>(rng()));
                    break;
            }
            // A cut can leave nothing, and the overwrite case would then take a remainder by zero.
            if (b.empty()) break;
        }
        // After a cut, b still owns its longer allocation, where a read past the end could land on
        // leftover memory unnoticed. A fresh copy has no such slack.
        Bytes exact(b.begin(), b.end());  // a buffer of exactly this size
        std::string error;
        const auto d = BinarySaveSystem::Decode(exact, error);
        if (d) {
            ++accepted;
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // Most damage is caught; the rest only touched the numbers or the library name.
    EXPECT_LT(accepted, 20000 / 2);
    for (int round = 0; round < 5000; ++round) {
        Bytes noise(rng() % 300);
        for (auto& x : noise) x = static_cast<std::uint8_t>(rng());
        // About half of the non-empty buffers get the correct first byte, so that the decoder goes
        // past its first check and meets noise in the later fields too.
        if (!noise.empty() && rng() % 2) noise[0] = 0;
        std::string error;
        EXPECT_FALSE(BinarySaveSystem::Decode(noise, error).has_value());
    }
}

TEST(SaveSystemRole, WorksThroughTheInterface) {
    const fs::path dir = fs::temp_directory_path() / ("td-save-role-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        BinarySaveSystem concrete(dir);
        ISaveSystem& system = concrete;
        system.Save(SaveData(8, 80));
        EXPECT_EQ(system.Load(), SaveData(8, 80));
        EXPECT_EQ(system.Load().Level(), 8);
        EXPECT_EQ(system.Load().Money(), 80);
    }
    fs::remove_all(dir);
}
