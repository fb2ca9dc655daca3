// Find first and next: order, "." and ".." in subdirectories only, attributes and the search
// attribute filter, the record's fields, snapshots, large directories, the virtual
// AUTOEXEC.BAT and the errors of a search.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>

#include "machine/dos/dosListingDetails.h"
#include "machine/dos/dosSupport.h"
#include "machine/machineFixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::string numbered(const char* format, int i) {
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

TEST(DosFind, SortedByDosNameWithDotsFirstInSubdirectoriesOnly) {
    MachineOnDirs m;
    m.write("zeta.txt", "z");
    m.write("Alpha.txt", "a");
    m.write("SUB/b.txt", "b");
    m.write("SUB/a.txt", "a");
    fs::create_directory(m.root() / "mid");
    EXPECT_EQ(m.names("*.*", 0x10), (Names{"ALPHA.TXT", "MID", "SUB", "ZETA.TXT"}));
    EXPECT_EQ(m.names("\\SUB\\*.*", 0x10), (Names{".", "..", "A.TXT", "B.TXT"}));
    // Without the directory attribute there are no "." and ".." and no directories.
    EXPECT_EQ(m.names("\\SUB\\*.*", 0), (Names{"A.TXT", "B.TXT"}));
    EXPECT_EQ(m.names("*.*", 0), (Names{"ALPHA.TXT", "ZETA.TXT"}));
    EXPECT_EQ(m.names("*.TXT", 0x10), (Names{"ALPHA.TXT", "ZETA.TXT"}));
    EXPECT_EQ(m.names("C:\\SUB\\A*.*", 0), (Names{"A.TXT"}));
}

TEST(DosFind, AttributesAndTheSearchFilter) {
    MachineOnDirs m;
    m.write("plain.txt", "p");
    m.write(".hidden", "h");
    m.write("locked.txt", "l");
    fs::create_directory(m.root() / "dir");
    fs::create_directory(m.root() / ".git");
    ::chmod((m.root() / "locked.txt").c_str(), 0444);
    std::map<std::string, uint8_t> attrs;
    for (auto& e : m.find("*.*", 0x16)) attrs[e.name] = e.attribute;
    EXPECT_EQ(attrs["PLAIN.TXT"], 0x20);
    EXPECT_EQ(attrs["HIDDEN~1"], 0x22);
    EXPECT_EQ(attrs["DIR"], 0x10);
    EXPECT_EQ(attrs["GIT~1"], 0x12);
    if (!runningAsRoot()) {  // root may write anything
        EXPECT_EQ(attrs["LOCKED.TXT"], 0x21);
    }
    // Normal files (read-only and archive included) always; hidden and directories when asked.
    EXPECT_EQ(m.names("*.*", 0), (Names{"LOCKED.TXT", "PLAIN.TXT"}));
    EXPECT_EQ(m.names("*.*", 0x02), (Names{"HIDDEN~1", "LOCKED.TXT", "PLAIN.TXT"}));
    EXPECT_EQ(m.names("*.*", 0x10), (Names{"DIR", "LOCKED.TXT", "PLAIN.TXT"}));
    EXPECT_EQ(m.names("*.*", 0x08), Names{}) << "a label-only search: there is no label";
    uint16_t attributes = 0;
    ASSERT_TRUE(m.dos().getAttributes("DIR", attributes).ok());
    EXPECT_EQ(attributes, 0x10);
    ASSERT_TRUE(m.dos().getAttributes("plain.txt", attributes).ok());
    EXPECT_EQ(attributes, 0x20);
}

TEST(DosFind, PipesSocketsAndDevicesAreNeitherListedNorOpened) {
    MachineOnDirs m;
    m.write("file.txt", "f");
    ASSERT_EQ(::mkfifo((m.root() / "fifo").c_str(), 0644), 0);
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockPath = (m.root() / "sock").string();
    bool haveSocket = sockPath.size() < sizeof addr.sun_path;
    if (haveSocket) {
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sockPath.c_str());
        haveSocket = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    fs::create_symlink("/dev/null", m.root() / "devnull");
    EXPECT_EQ(m.names("*.*", 0x16), Names{"FILE.TXT"});
    EXPECT_EQ(m.dosRead("FIFO"), "<error 2>");     // not even named
    EXPECT_EQ(m.dosRead("DEVNULL"), "<error 5>");  // a link to a device: named, never opened
    if (haveSocket) {
        EXPECT_EQ(m.dosRead("SOCK"), "<error 2>");
    }
    ::close(s);
}

TEST(DosFind, TheRecordHoldsAttributeTimeDateSizeAndName) {
    MachineOnDirs m;
    m.write("data.bin", std::string(70000, 'x'));
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 1;
    tm.tm_mday = 29;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 31;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    timespec times[2] = {{t, 0}, {t, 0}};  // exactly that second: no clock read in between
    ASSERT_EQ(::utimensat(AT_FDCWD, (m.root() / "data.bin").c_str(), times, 0), 0);
    uint8_t record[43];
    std::memset(record, 0xEE, sizeof record);
    m.dos().setDta(record);
    ASSERT_TRUE(m.dos().findFirst("*.*", 0).ok());
    EXPECT_EQ(record[21], 0x20);
    EXPECT_EQ(record[22] | record[23] << 8, 13 << 11 | 45 << 5 | 15);
    EXPECT_EQ(record[24] | record[25] << 8, 44 << 9 | 2 << 5 | 29);
    EXPECT_EQ(record[26] | record[27] << 8 | record[28] << 16 | record[29] << 24, 70000);
    EXPECT_STREQ(reinterpret_cast<char*>(record + 30), "DATA.BIN");
    EXPECT_EQ(record[30 + 9], 0) << "the name is NUL-terminated";
    EXPECT_EQ(m.dos().findNext().ax, 0x12);
}

TEST(DosFind, DatesOutsideTheDosRangeAreClamped) {
    MachineOnDirs m;
    m.write("old.txt", "o");
    m.write("new.txt", "n");
    auto setTime = [&](const char* name, std::time_t when) {
        timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (m.root() / name).c_str(), times, 0), 0);
    };
    setTime("old.txt", 86400 * 365);                              // 1971
    setTime("new.txt", std::time_t(4354819200LL) + 86400 * 400);  // after 2108
    std::map<std::string, MachineOnDirs::Entry> e;
    for (auto& f : m.find("*.*", 0)) e[f.name] = f;
    EXPECT_EQ(e["OLD.TXT"].date, 0 << 9 | 1 << 5 | 1);
    EXPECT_EQ(e["OLD.TXT"].time, 0);
    EXPECT_EQ(e["NEW.TXT"].date, 127 << 9 | 12 << 5 | 31);
    EXPECT_EQ(e["NEW.TXT"].time, 23 << 11 | 59 << 5 | 29);
}

// The details readers keep an entry's time in 32 bits and the search stamps it as it hands
// the entry out, remembering what it stamped: every time stamps as it would itself, at the
// ends of the DOS years, beyond them and where the host's calendar gives up.
TEST(DosFind, ATimeKeptForTheSearchStampsAsItself) {
    const std::time_t cases[] = {std::numeric_limits<std::time_t>::min(),
                                 -1'000'000'000'000LL,
                                 0,
                                 315'359'999,
                                 315'360'000,
                                 315'532'800,
                                 315'619'200,
                                 1'766'620'800,
                                 1'766'620'801,
                                 4'354'819'199,
                                 4'354'905'599,
                                 4'354'905'600,
                                 4'354'905'601,
                                 100'000'000'000LL,
                                 100'000'000'000'000'000LL,
                                 std::numeric_limits<std::time_t>::max()};
    DosStamps stamps;
    for (int round = 0; round < 2; ++round)  // the second from what it remembers
        for (std::time_t t : cases) {
            uint16_t time = 1, date = 1, wantTime = 2, wantDate = 2;
            dosStamp(t, wantTime, wantDate);
            stamps.stamp(keptTime(t), time, date);
            EXPECT_EQ(time, wantTime) << t;
            EXPECT_EQ(date, wantDate) << t;
        }
}

// Find next walks the snapshot of names that find first took: files that appear later do
// not show, so its cost cannot depend on the directory or on earlier calls. An entry gone
// from the host by the time it is handed out is skipped, and its details are those of then.
TEST(DosFind, FindNextWalksTheSnapshotOfFindFirst) {
    MachineOnDirs m;
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) m.write(n, n);
    uint8_t record[43] = {};
    m.dos().setDta(record);
    ASSERT_TRUE(m.dos().findFirst("*.*", 0).ok());
    EXPECT_STREQ(reinterpret_cast<char*>(record + 30), "A.TXT");
    fs::remove(m.root() / "b.txt");
    m.write("bb.txt", "new");
    m.write("c.txt", "longer now");
    ASSERT_TRUE(m.dos().findNext().ok());
    EXPECT_STREQ(reinterpret_cast<char*>(record + 30), "C.TXT") << "B.TXT is gone, BB.TXT came too late";
    EXPECT_EQ(MachineOnDirs::entryOf(record).size, 10u);
    ASSERT_TRUE(m.dos().findNext().ok());
    EXPECT_STREQ(reinterpret_cast<char*>(record + 30), "D.TXT");
    EXPECT_EQ(m.dos().findNext().ax, 0x12);
    EXPECT_EQ(m.dos().findNext().ax, 0x12) << "and stays at its end";
    // A file found that is gone before it is opened gives an error, not a crash.
    ASSERT_TRUE(m.dos().findFirst("D.TXT", 0).ok());
    fs::remove(m.root() / "d.txt");
    EXPECT_EQ(m.dosRead(reinterpret_cast<char*>(record + 30)), "<error 2>");
}

// A directory that has not changed for a moment keeps its names from one search to the next.
// Every change to it must still show on the next find first: a file added or removed at once,
// an addition whose modification time was set back (only the change time tells), a file made
// through DOS; and the details of an entry are always read afresh.
TEST(DosFind, ASettledDirectoryIsListedAgainOnceItChanges) {
    MachineOnDirs m;
    m.write("a.txt", "a");
    m.write("b.txt", "b");
    m.write("SUB/x.txt", "x");
    auto settle = [&] { m.pass(150'000'000); };
    auto modified = [&](const fs::path& dir) {
        struct stat st {};
        EXPECT_EQ(::stat(dir.c_str(), &st), 0);
        return st.st_mtim;
    };
    settle();
    EXPECT_EQ(m.names("*.*", 0), (Names{"A.TXT", "B.TXT"}));
    EXPECT_EQ(m.names("*.*", 0), (Names{"A.TXT", "B.TXT"}));
    m.write("c.txt", "c");
    EXPECT_EQ(m.names("*.*", 0), (Names{"A.TXT", "B.TXT", "C.TXT"})) << "added";
    settle();
    EXPECT_EQ(m.names("*.*", 0), (Names{"A.TXT", "B.TXT", "C.TXT"}));
    fs::remove(m.root() / "a.txt");
    EXPECT_EQ(m.names("*.*", 0), (Names{"B.TXT", "C.TXT"})) << "removed";

    settle();
    EXPECT_EQ(m.names("*.*", 0), (Names{"B.TXT", "C.TXT"}));
    timespec before = modified(m.root());
    m.write("d.txt", "d");
    timespec times[2] = {before, before};
    ASSERT_EQ(::utimensat(AT_FDCWD, m.root().c_str(), times, 0), 0);
    EXPECT_EQ(m.names("*.*", 0), (Names{"B.TXT", "C.TXT", "D.TXT"})) << "added, modification time set back";
    fs::remove(m.root() / "b.txt");
    fs::remove(m.root() / "d.txt");

    settle();
    EXPECT_EQ(m.names("*.*", 0), Names{"C.TXT"});
    DosResult made = m.dos().create("NEW.TXT", 0);
    ASSERT_TRUE(made.ok());
    m.dos().close(made.ax);
    EXPECT_EQ(m.names("*.*", 0), (Names{"C.TXT", "NEW.TXT"})) << "made through DOS";

    // Details come from the file as it is now, the directory untouched.
    settle();
    EXPECT_EQ(m.find("C.TXT", 0).at(0).size, 1u);
    m.write("c.txt", "longer");
    EXPECT_EQ(m.find("C.TXT", 0).at(0).size, 6u);

    // A search under way keeps its own snapshot while a newer one sees the change.
    m.write("SUB/y.txt", "y");
    m.write("SUB/z.txt", "z");
    settle();
    EXPECT_EQ(m.names("SUB\\*.*", 0), (Names{"X.TXT", "Y.TXT", "Z.TXT"}));
    uint8_t first[43] = {};
    m.dos().setDta(first);
    ASSERT_TRUE(m.dos().findFirst("SUB\\*.*", 0).ok());
    fs::remove(m.root() / "SUB" / "z.txt");
    m.write("SUB/w.txt", "w");
    EXPECT_EQ(m.names("SUB\\*.*", 0), (Names{"W.TXT", "X.TXT", "Y.TXT"}));
    m.dos().setDta(first);
    ASSERT_TRUE(m.dos().findNext().ok());
    EXPECT_STREQ(reinterpret_cast<char*>(first + 30), "Y.TXT");
    EXPECT_EQ(m.dos().findNext().ax, 0x12) << "Z.TXT is gone, W.TXT came too late";
}

TEST(DosFind, EachRecordContinuesItsOwnSearch) {
    MachineOnDirs m;
    m.write("a.txt", "");
    m.write("b.txt", "");
    m.write("SUB/x.dat", "");
    m.write("SUB/y.dat", "");
    uint8_t first[43] = {}, second[43] = {};
    m.dos().setDta(first);
    ASSERT_TRUE(m.dos().findFirst("*.TXT", 0).ok());
    m.dos().setDta(second);
    ASSERT_TRUE(m.dos().findFirst("SUB\\*.DAT", 0).ok());
    m.dos().setDta(first);
    ASSERT_TRUE(m.dos().findNext().ok());
    EXPECT_STREQ(reinterpret_cast<char*>(first + 30), "B.TXT");
    m.dos().setDta(second);
    ASSERT_TRUE(m.dos().findNext().ok());
    EXPECT_STREQ(reinterpret_cast<char*>(second + 30), "Y.DAT");
}

TEST(DosFind, ALargeDirectoryIsListedCompletelyAndInOrder) {
    MachineOnDirs m;
    constexpr int count = 20000;
    for (int i = 0; i < count; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "file number %05d.text", i);
        std::ofstream(m.root() / name);
    }
    std::vector<std::string> names = m.names("*.*", 0);
    ASSERT_EQ(names.size(), size_t(count));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), size_t(count));
    // The names stay what they were on the next search.
    EXPECT_EQ(m.names("*.*", 0), names);
}

// A long search finds the details of its entries read ahead: while the listing was made, or
// in batches once those are stale. What it hands out must still be what is on the host, no
// older than the moment details serve: every size right, entries removed before the search
// reached them skipped, directories kept out of a search for files, and a search taken up
// again after a pause reads afresh.
TEST(DosFind, ALongSearchHandsOutWhatIsThereThoughItReadsAhead) {
    MachineOnDirs m;
    constexpr int count = 3000;
    auto nameOf = [](int i) { return numbered("F%04d.TXT", i); };
    for (int i = 0; i < count; ++i) m.write(nameOf(i), std::string(size_t(i % 7), 'x'));
    for (int i : {5, 600, 2500}) {
        fs::remove(m.root() / nameOf(i));
        fs::create_directory(m.root() / nameOf(i));
    }
    const long long pastFreshness = freshForNs + 50'000'000;
    uint8_t record[43] = {};
    m.dos().setDta(record);
    ASSERT_TRUE(m.dos().findFirst("*.*", 0).ok());
    m.pass(pastFreshness);
    for (int i : {1000, 1001, 2999}) fs::remove(m.root() / nameOf(i));
    m.write(nameOf(300), "changed");

    std::vector<MachineOnDirs::Entry> found{MachineOnDirs::entryOf(record)};
    for (int n = 1; n < 400; ++n) {
        ASSERT_TRUE(m.dos().findNext().ok());
        found.push_back(MachineOnDirs::entryOf(record));
    }
    // Paused past any batch's life: the change made meanwhile shows.
    m.pass(pastFreshness);
    m.write(nameOf(402), "now much longer");
    m.write(nameOf(1500), "longer too");
    while (m.dos().findNext().ok()) found.push_back(MachineOnDirs::entryOf(record));

    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i)
        if (i != 5 && i != 600 && i != 2500 && i != 1000 && i != 1001 && i != 2999) expected.push_back(nameOf(i));
    ASSERT_EQ(found.size(), expected.size());
    for (size_t k = 0; k < found.size(); ++k) {
        ASSERT_EQ(found[k].name, expected[k]);
        int i = std::stoi(found[k].name.substr(1, 4));
        uint32_t size = i == 300 ? 7 : i == 402 ? 15 : i == 1500 ? 10 : uint32_t(i % 7);
        EXPECT_EQ(found[k].size, size) << found[k].name;
        EXPECT_EQ(found[k].attribute, 0x20) << found[k].name;
    }
    // With the directory attribute the three directories come in their places.
    std::vector<std::string> withDirs = m.names("*.*", 0x10);
    EXPECT_EQ(withDirs.size(), expected.size() + 3);
    EXPECT_TRUE(std::is_sorted(withDirs.begin(), withDirs.end()));
}

// The details read on other threads for a large listing, in its order: each entry's
// own, hidden and directory attributes included, for the search that made the listing and for
// the next one while they serve; a listing taken again after that reads them again, and a
// search for some names only does not read the whole directory's.
TEST(DosFind, DetailsReadWhileTheListingIsMadeAreEachEntrysOwn) {
    MachineOnDirs m;
    constexpr int count = 5000;
    auto nameOf = [](int i) { return numbered("G%04d.DAT", i); };
    for (int i = 0; i < count; ++i) m.write(nameOf(i), std::string(size_t(i % 11), 'y'));
    fs::create_directory(m.root() / "SUB");
    m.write(".hidden", "abc");
    const time_t noon = 315'532'800 + 86'400 * 400 + 43'200;  // 1981-02-04, 12:00 UTC
    struct timespec when[2] = {{noon, 0}, {noon, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (m.root() / nameOf(4321)).c_str(), when, 0), 0);
    m.pass(150'000'000);  // settled: its listing is kept
    auto check = [&](const std::vector<MachineOnDirs::Entry>& found, const char* round, int grown = -1) {
        ASSERT_EQ(found.size(), size_t(count + 2)) << round;
        uint16_t dateOf4321 = 0;
        for (const MachineOnDirs::Entry& e : found) {
            if (e.name == "SUB") {
                EXPECT_EQ(e.attribute, 0x10) << round;
            } else if (e.name[0] == 'G') {
                int i = std::stoi(e.name.substr(1, 4));
                EXPECT_EQ(e.size, i == grown ? 100u : uint32_t(i % 11)) << round << " " << e.name;
                EXPECT_EQ(e.attribute, 0x20) << round << " " << e.name;
                if (i == 4321) dateOf4321 = e.date;
            } else {
                EXPECT_EQ(e.attribute, 0x22) << round << " " << e.name;  // the dot name is hidden
                EXPECT_EQ(e.size, 3u) << round;
            }
        }
        EXPECT_EQ(dateOf4321, uint16_t((1981 - 1980) << 9 | 2 << 5 | 4)) << round;
    };
    check(m.find("*.*", 0x16), "made");
    check(m.find("*.*", 0x16), "taken again");
    m.pass(freshForNs + 50'000'000);
    m.write(nameOf(17), std::string(100, 'z'));
    check(m.find("*.*", 0x16), "after the details' time", 17);
    std::vector<MachineOnDirs::Entry> some = m.find("G00??.DAT", 0);
    ASSERT_EQ(some.size(), 100u);
    EXPECT_EQ(some[42].size, 42u % 11);
}

// What the program itself writes shows in the next search at once, though the details read
// for the last one would still serve: writing over a file leaves its directory as it was.
TEST(DosFind, AFileTheProgramChangedShowsAtOnce) {
    MachineOnDirs m;
    for (int i = 0; i < 1000; ++i) m.write(numbered("H%04d.TXT", i), "abc");
    m.pass(150'000'000);  // settled: its listing is kept
    auto entryNamed = [&](const std::string& name) {
        for (const MachineOnDirs::Entry& e : m.find("*.*", 0))
            if (e.name == name) return e;
        return MachineOnDirs::Entry{};
    };
    ASSERT_EQ(entryNamed("H0500.TXT").size, 3u);

    DosResult r = m.dos().create("H0500.TXT", 0);
    ASSERT_TRUE(r.ok());
    uint16_t h = r.ax;
    ASSERT_TRUE(m.dos().write(h, "twelve bytes", 12).ok());
    ASSERT_TRUE(m.dos().setFileTime(h, 0, uint16_t((1990 - 1980) << 9 | 6 << 5 | 15)).ok());
    ASSERT_TRUE(m.dos().close(h).ok());
    MachineOnDirs::Entry e = entryNamed("H0500.TXT");
    EXPECT_EQ(e.size, 12u);
    EXPECT_EQ(e.date, uint16_t((1990 - 1980) << 9 | 6 << 5 | 15));
}

TEST(DosFind, Errors) {
    MachineOnDirs m({'C', 'D'});
    uint16_t error = 0;
    m.find("*.*", 0x10, &error);
    EXPECT_EQ(error, 0x12) << "an empty root: no more files";
    m.find("*.ZZZ", 0, &error);
    EXPECT_EQ(error, 0x12);
    m.find("\\NOWHERE\\*.*", 0, &error);
    EXPECT_EQ(error, 3);
    m.find("Q:*.*", 0, &error);
    EXPECT_EQ(error, 15);
    EXPECT_EQ(m.dos().extendedError().code, 15);
    m.write("x.txt", "");
    m.find("\\X.TXT\\*.*", 0, &error);
    EXPECT_EQ(error, 3) << "a file is no directory";
}

TEST(DosFind, TheVirtualAutoexecStandsInTheRootOfC) {
    MachineOnDirs m({'C', 'D'}, "", nullptr, std::string("SET QUILDATA=C:\\Q\r\n"));
    m.write("SUB/x.txt", "");
    EXPECT_EQ(m.names("*.*", 0), Names{"AUTOEXEC.BAT"});
    EXPECT_EQ(m.dosRead("\\autoexec.bat"), "SET QUILDATA=C:\\Q\r\n");
    EXPECT_EQ(m.dosRead("\\SUB\\AUTOEXEC.BAT"), "<error 2>");
    EXPECT_EQ(m.dosRead("D:\\AUTOEXEC.BAT"), "<error 2>");
    EXPECT_FALSE(m.dos().open("\\AUTOEXEC.BAT", 1).ok()) << "it cannot be written";
    // A real one on the host takes its place.
    m.write("autoexec.bat", "REAL");
    EXPECT_EQ(m.dosRead("\\AUTOEXEC.BAT"), "REAL");
    EXPECT_EQ(m.names("*.*", 0), Names{"AUTOEXEC.BAT"});
}

}  // namespace
}  // namespace qm::test
