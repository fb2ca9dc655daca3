// DOS files and directories over the host: handles, reading and writing, seeking and
// truncating, deleting, file date and time both ways, and the error codes with 59h.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "machine/dos/dosSupport.h"
#include "machine/machineFixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(DosFiles, CreateWriteSeekReadTruncate) {
    MachineOnDirs m;
    DosResult h = m.dos().create("\\OUT.TXT", 0);
    ASSERT_TRUE(h.ok());
    EXPECT_GE(h.ax, 5) << "handles 0 to 4 are the standard devices";
    // On success ax carries the result, here the byte count; on failure the same field carries the
    // DOS error code.
    EXPECT_EQ(m.dos().write(h.ax, "hello world", 11).ax, 11);
    uint32_t pos = 0;
    ASSERT_TRUE(m.dos().seek(h.ax, 0, 6, pos).ok());
    EXPECT_EQ(pos, 6u);
    char buf[16] = {};
    // Sixteen bytes are asked for and five are left after position 6 of 11, so the read comes back
    // short. The zeroed buffer ends the string for the next check.
    EXPECT_EQ(m.dos().read(h.ax, buf, sizeof buf).ax, 5);
    EXPECT_STREQ(buf, "world");
    // Origin 2 counts from the end of the file: 11 - 6 = 5, the position just behind "hello".
    ASSERT_TRUE(m.dos().seek(h.ax, 2, -6, pos).ok());
    EXPECT_EQ(pos, 5u);
    // The file is cut at the current position, 5, so the seek to its end below gives 5 instead of
    // 11.
    EXPECT_EQ(m.dos().write(h.ax, nullptr, 0).ax, 0) << "a write of nothing truncates";
    ASSERT_TRUE(m.dos().seek(h.ax, 2, 0, pos).ok());
    EXPECT_EQ(pos, 5u);
    EXPECT_TRUE(m.dos().close(h.ax).ok());
    EXPECT_EQ(m.read("OUT.TXT"), "hello");
    EXPECT_EQ(m.dos().close(h.ax).ax, 6) << "a closed handle is invalid";
    EXPECT_EQ(m.dos().seek(h.ax, 0, 0, pos).ax, 6);
}

TEST(DosFiles, AccessModesAreKept) {
    MachineOnDirs m;
    m.write("f.txt", "abc");
    DosResult r = m.dos().open("F.TXT", 0);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(m.dos().write(r.ax, "x", 1).ax, 5) << "read-only handle";
    m.dos().close(r.ax);
    DosResult w = m.dos().open("F.TXT", 1);
    ASSERT_TRUE(w.ok());
    char c;
    EXPECT_EQ(m.dos().read(w.ax, &c, 1).ax, 5) << "write-only handle";
    // Opening for writing neither empties the file nor moves to its end: the one byte lands at
    // position 0 and "bc" stays behind it.
    EXPECT_EQ(m.dos().write(w.ax, "X", 1).ax, 1);
    m.dos().close(w.ax);
    EXPECT_EQ(m.read("f.txt"), "Xbc");
    // Access modes are 0 for reading, 1 for writing and 2 for both; 3 is refused with error 12
    // before any handle is given out.
    EXPECT_EQ(m.dos().open("F.TXT", 3).ax, 12) << "no such access mode";
}

TEST(DosFiles, TooManyOpenFiles) {
    MachineOnDirs m;
    m.write("f.txt", "abc");
    std::vector<uint16_t> open;
    DosResult r;
    while ((r = m.dos().open("F.TXT", 0)).ok()) open.push_back(r.ax);
    // The loop ends with r holding the failed open: error 4, too many open files.
    EXPECT_EQ(r.ax, 4);
    EXPECT_EQ(open.size(), 15u) << "20 handles less the five standard ones";
    // A create that gets no handle must not touch the host either, or an empty file would be left
    // behind by a call that failed.
    EXPECT_EQ(m.dos().create("NEW.TXT", 0).ax, 4);
    EXPECT_FALSE(fs::exists(m.root() / "NEW.TXT"));
    for (uint16_t h : open) m.dos().close(h);
    EXPECT_TRUE(m.dos().open("F.TXT", 0).ok());
}

TEST(DosFiles, ErrorCodesAndTheExtendedError) {
    MachineOnDirs m({'C', 'D'});
    m.write("file.txt", "x");
    fs::create_directory(m.root() / "dir");
    struct Case {
        const char* what;
        DosResult r;
        uint16_t code;
    };
    uint16_t attributes = 0;
    // Every call in this table runs while the array is being filled, in the order written; the
    // loop below only looks at the stored results. The paths without a drive letter therefore all
    // start from C:'s root, and the failed changeDir calls must leave it that way.
    const Case cases[] = {
        {"missing file", m.dos().open("NOFILE.TXT", 0), 2},
        {"missing path", m.dos().open("\\NODIR\\FILE.TXT", 0), 3},
        {"file as a directory", m.dos().open("\\FILE.TXT\\X", 0), 3},
        {"unmapped drive", m.dos().open("Q:\\FILE.TXT", 0), 15},
        {"no drive letter", m.dos().open("1:\\FILE.TXT", 0), 15},
        {"a directory opened", m.dos().open("DIR", 0), 5},
        {"a directory deleted", m.dos().remove("DIR"), 5},
        {"delete a missing file", m.dos().remove("NOFILE.TXT"), 2},
        {"attributes of a missing file", m.dos().getAttributes("D:\\X", attributes), 2},
        {"create in a missing directory", m.dos().create("\\NODIR\\NEW.TXT", 0), 3},
        {"a name no DOS name may be", m.dos().open("BAD+NAME.TXT", 0), 2},
        {"an empty path", m.dos().open("", 0), 3},
        {"a directory over its end", m.dos().changeDir("\\DIR\\NOPE"), 3},
        {"change to a file", m.dos().changeDir("FILE.TXT"), 3},
        {"handle never opened", m.dos().read(9, nullptr, 1), 6},
        {"handle out of range", m.dos().close(200), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.r.carry);
        EXPECT_EQ(c.r.ax, c.code);
    }
    // 59h tells the code of the last failure, until another one fails.
    m.dos().open("\\NODIR\\X", 0);
    EXPECT_TRUE(m.dos().open("FILE.TXT", 0).ok());
    // The successful open just before must not clear the record: the code is still 3 from the
    // missing path.
    ExtendedError e = m.dos().extendedError();
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.errorClass, 8) << "not found";
    m.dos().open("DIR", 0);
    // Asking does not use the record up: the second call on the next line still sees the same
    // failure.
    EXPECT_EQ(m.dos().extendedError().code, 5);
    EXPECT_EQ(m.dos().extendedError().errorClass, 3) << "authorization";
}

TEST(DosFiles, ReadOnlyFilesAndUnreadableOnes) {
    // Permission bits do not hold root back, so the refusals below would not come.
    if (runningAsRoot()) GTEST_SKIP() << "root reads and writes every file";
    MachineOnDirs m;
    m.write("ro.txt", "r");
    m.write("secret.txt", "s");
    ::chmod((m.root() / "ro.txt").c_str(), 0444);
    ::chmod((m.root() / "secret.txt").c_str(), 0);
    uint16_t attributes = 0;
    ASSERT_TRUE(m.dos().getAttributes("RO.TXT", attributes).ok());
    // 0x21 is read-only (0x01) plus archive (0x20).
    EXPECT_EQ(attributes, 0x21);
    EXPECT_EQ(m.dos().open("RO.TXT", 2).ax, 5);
    // Creating over an existing file would empty it, so the refusal has to come before the
    // truncation; the content check below would show the loss.
    EXPECT_EQ(m.dos().create("RO.TXT", 0).ax, 5);
    // A POSIX host lets a file be unlinked whatever its own mode, as the directory's permission
    // decides. The refusal has to come from the DOS side, going by the read-only attribute.
    EXPECT_EQ(m.dos().remove("RO.TXT").ax, 5);
    EXPECT_EQ(m.read("ro.txt"), "r");
    EXPECT_EQ(m.dosRead("SECRET.TXT"), "<error 5>");
    ::chmod((m.root() / "secret.txt").c_str(), 0644);
}

// DX:AX and the record's size field hold 32 bits: files beyond 4 GiB show the largest figure
// rather than a wrapped small one.
TEST(DosFiles, SizesBeyondFourGigabytesDoNotWrap) {
    MachineOnDirs m;
    m.write("huge.img", "");
    std::error_code ec;
    // The 7 makes the low 32 bits distinctive: a wrapped size would show as 0x40000007, a little
    // over 1 GiB, instead of the largest figure.
    fs::resize_file(m.root() / "huge.img", (uint64_t(5) << 30) + 7, ec);  // sparse
    if (ec) GTEST_SKIP() << "no sparse 5 GiB file here: " << ec.message();
    auto found = m.find("HUGE.IMG", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size, 0xFFFFFFFFu);
    DosResult h = m.dos().open("HUGE.IMG", 0);
    ASSERT_TRUE(h.ok());
    uint32_t pos = 0;
    // The position reported is capped in the same way as the size in the search record.
    ASSERT_TRUE(m.dos().seek(h.ax, 2, 0, pos).ok());
    EXPECT_EQ(pos, 0xFFFFFFFFu);
    m.dos().close(h.ax);
}

TEST(DosFiles, DeleteRemovesTheHostFile) {
    MachineOnDirs m;
    m.write("Some Long Name.txt", "x");
    // The short name is built from the long one without its spaces, in upper case: six characters,
    // then ~1.
    EXPECT_TRUE(m.dos().remove("SOMELO~1.TXT").ok());
    EXPECT_FALSE(fs::exists(m.root() / "Some Long Name.txt"));
    EXPECT_EQ(m.dos().remove("SOMELO~1.TXT").ax, 2);
}

// A name that is not there is not read for again and again while the directory stays as it
// was; once anything comes or goes there, it is, so a file made on the host meanwhile, in any
// case, is found.
TEST(DosFiles, AMissingNameIsFoundOnceTheHostMakesIt) {
    MachineOnDirs m;
    m.write("OTHER.TXT", "x");
    m.pass(150'000'000);  // settled
    // Repeated misses give a remembered absence the chance to take hold, so that the open after
    // the host's write shows whether it is dropped again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.dos().open("LATER.TXT", 0).ax, 2);
    m.write("Later.Txt", "made on the host");
    DosResult r = m.dos().open("LATER.TXT", 0);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(m.dos().close(r.ax).ok());
    // Gone from the host, then back under another case while the directory had settled.
    fs::remove(m.root() / "Later.Txt");
    m.pass(150'000'000);
    // This miss comes after the directory has settled without the file, so the next write has to
    // undo a fresh absence, not the earlier one.
    EXPECT_EQ(m.dos().open("LATER.TXT", 0).ax, 2);
    m.write("later.txt", "again");
    r = m.dos().open("LATER.TXT", 0);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(m.dos().close(r.ax).ok());
}

TEST(DosFiles, FileDateAndTimeBothWays) {
    MachineOnDirs m;
    m.write("f.txt", "x");
    DosResult h = m.dos().open("F.TXT", 2);
    ASSERT_TRUE(h.ok());
    // The time word packs hours, minutes and seconds halved, so 21 stands for 42 seconds; an odd
    // second could not come back unchanged. The date word packs years since 1980, month and day:
    // 1980 + 25 = 2005.
    const uint16_t time = 9 << 11 | 30 << 5 | 21, date = 25 << 9 | 7 << 5 | 14;  // 2005-07-14 09:30:42
    ASSERT_TRUE(m.dos().setFileTime(h.ax, time, date).ok());
    uint16_t t = 0, d = 0;
    ASSERT_TRUE(m.dos().getFileTime(h.ax, t, d).ok());
    EXPECT_EQ(t, time);
    EXPECT_EQ(d, date);
    m.dos().close(h.ax);
    // On the host: that local time.
    struct stat st;
    // The file is looked at after the close, so this also shows that closing the handle does not
    // stamp it with the present time.
    ASSERT_EQ(::stat((m.root() / "f.txt").c_str(), &st), 0);
    std::tm tm{};
    // The DOS words carry no time zone, so the host's timestamp has to be turned back into local
    // time before the fields can be compared.
    localtime_r(&st.st_mtime, &tm);
    EXPECT_EQ(tm.tm_year + 1900, 2005);
    EXPECT_EQ(tm.tm_mon + 1, 7);
    EXPECT_EQ(tm.tm_mday, 14);
    EXPECT_EQ(tm.tm_hour, 9);
    EXPECT_EQ(tm.tm_min, 30);
    EXPECT_EQ(tm.tm_sec, 42);
    // And a search sees the same words.
    auto found = m.find("F.TXT", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].time, time);
    EXPECT_EQ(found[0].date, date);
}

TEST(DosFiles, PathsNeverLeaveTheDriveRoot) {
    MachineOnDirs m({'C', 'D'});
    m.write("top.txt", "c top", 'C');
    m.write("SUB/in.txt", "in", 'C');
    // ".." at a root stays at the root, however often.
    EXPECT_EQ(m.dosRead("\\..\\..\\..\\TOP.TXT"), "c top");
    // The current directory is still the root here, so the relative ".." has nowhere to go and is
    // dropped.
    EXPECT_EQ(m.dosRead("..\\TOP.TXT"), "c top");
    EXPECT_EQ(m.dosRead("\\SUB\\..\\..\\SUB\\IN.TXT"), "in");
    EXPECT_EQ(m.dosRead("\\.\\SUB\\.\\IN.TXT"), "in");
    ASSERT_TRUE(m.dos().changeDir("\\..\\..").ok());
    // The root is reported as an empty string, as the path comes without its leading backslash.
    EXPECT_EQ(m.currentDir(), "");
    ASSERT_TRUE(m.dos().changeDir("SUB").ok());
    ASSERT_TRUE(m.dos().changeDir("..\\..\\..").ok());
    EXPECT_EQ(m.currentDir(), "");
    // The drive's host directory has a neighbour: no DOS path reaches it.
    fs::path outside = m.root('C').parent_path() / "outside.txt";
    std::ofstream(outside) << "outside";
    // With ".." dropped at the root, the name is looked up in C:'s own root, where no such file
    // exists: error 2, file not found.
    EXPECT_EQ(m.dosRead("\\..\\OUTSIDE.TXT"), "<error 2>");
    // Here D is a directory name on C:, not the drive. It does not exist, so the path fails with
    // error 3 even though the ".." after it would cancel it out.
    EXPECT_EQ(m.dosRead("..\\D\\..\\OUTSIDE.TXT"), "<error 3>");
    fs::remove(outside);
}

// A host link to a directory, even one outside the drive, is a directory of the drive: listed,
// entered and read through; ".." from inside it goes back up the DOS path, never to the link
// target's host parent, and nothing climbs above the drive's root.
TEST(DosFiles, LinkedDirectoriesAreFollowedWithinTheDrive) {
    MachineOnDirs m({'C'});
    m.write("top.txt", "c top", 'C');
    const fs::path away = m.root('C').parent_path() / "away";
    fs::create_directories(away / "deeper");
    std::ofstream(away / "far.txt") << "far";
    // This file lies in the host directory that holds both the link's target and C:'s root, so a
    // climb out of either one would come upon it.
    std::ofstream(away.parent_path() / "beside.txt") << "beside";
    fs::create_directory_symlink(away, m.root('C') / "LINKED");
    // Search attribute 0x10 lets directories into the results beside the plain files.
    auto listed = m.find("*.*", 0x10);
    bool found = false;
    for (const auto& e : listed)
        if (e.name == "LINKED") found = e.attribute & 0x10;
    EXPECT_TRUE(found) << "the linked directory is listed as a directory";
    EXPECT_EQ(m.dosRead("\\LINKED\\FAR.TXT"), "far");
    ASSERT_TRUE(m.dos().changeDir("\\LINKED\\DEEPER").ok());
    EXPECT_EQ(m.currentDir(), "LINKED\\DEEPER");
    EXPECT_EQ(m.dosRead("..\\FAR.TXT"), "far");
    // Going by host parents, two steps up from deeper would end beside the link's target, where
    // there is no top.txt.
    EXPECT_EQ(m.dosRead("..\\..\\TOP.TXT"), "c top") << "up the DOS path, back on the drive";
    // Two steps reach C:'s root. A third, if it were followed on the host, would reach the
    // directory holding beside.txt, so error 2 shows that it was dropped.
    EXPECT_EQ(m.dosRead("..\\..\\..\\BESIDE.TXT"), "<error 2>") << "never above the root";
    ASSERT_TRUE(m.dos().changeDir("..\\..\\..\\..").ok());
    EXPECT_EQ(m.currentDir(), "");
    fs::remove_all(away);
    fs::remove(away.parent_path() / "beside.txt");
}

TEST(DosDrives, SelectCurrentAndCountOfDrives) {
    MachineOnDirs m({'C', 'D', 'H'});
    // Drives count from 0 = A here, so C is 2. selectDisk returns a count instead of a number: H
    // is number 7, which makes 8.
    EXPECT_EQ(m.dos().currentDisk(), 2);
    EXPECT_EQ(m.dos().selectDisk(3), 8) << "the highest mapped letter is H";
    EXPECT_EQ(m.dos().currentDisk(), 3);
    // Number 5 is F, which is not mapped. The return value is the same as for a good drive, so
    // only currentDisk tells whether the selection took place.
    EXPECT_EQ(m.dos().selectDisk(5), 8);
    EXPECT_EQ(m.dos().currentDisk(), 3) << "an unmapped drive leaves the current one";
    MachineOnDirs one;
    // C alone would make a count of 3; the result is raised to 5.
    EXPECT_EQ(one.dos().selectDisk(2), 5) << "LASTDRIVE=E at least";
}

TEST(DosDrives, EachDriveKeepsItsCurrentDirectory) {
    MachineOnDirs m({'C', 'D'}, "\\WORK\\Deep");
    fs::create_directories(m.root('D') / "Data Files" / "x");
    EXPECT_EQ(m.currentDir(), "WORK\\DEEP") << "upper case, no leading backslash";
    // This call counts from 1 = A with 0 for the current drive, unlike selectDisk, where C is 2.
    EXPECT_EQ(m.currentDir(3), "WORK\\DEEP") << "3 = C";
    EXPECT_EQ(m.currentDir(4), "");
    ASSERT_TRUE(m.dos().changeDir("D:\\DATAFI~1\\X").ok());
    EXPECT_EQ(m.dos().currentDisk(), 2) << "changing D:'s directory does not select D:";
    // The directory is kept under its short DOS name, not as "Data Files", the way the host spells
    // it.
    EXPECT_EQ(m.currentDir(4), "DATAFI~1\\X");
    m.dos().selectDisk(3);
    EXPECT_EQ(m.currentDir(), "DATAFI~1\\X");
    ASSERT_TRUE(m.dos().changeDir("..").ok());
    EXPECT_EQ(m.currentDir(), "DATAFI~1");
    EXPECT_EQ(m.currentDir(3), "WORK\\DEEP");
    // Number 9 is I, which is not mapped; the failure is recorded as error 15, invalid drive.
    EXPECT_EQ(m.currentDir(9), "<error>");
    EXPECT_EQ(m.dos().extendedError().code, 15);
    // Relative paths go from each drive's own current directory.
    m.write("WORK/Deep/here.txt", "c here", 'C');
    // D: is the current drive by now, so the name is found only if C:'s own directory, WORK\DEEP,
    // is put before it.
    EXPECT_EQ(m.dosRead("C:HERE.TXT"), "c here");
}

TEST(DosDrives, ADirectoryPathTooLongForFunction47IsRefused) {
    MachineOnDirs m;
    std::string host = m.root().string();
    for (int i = 0; i < 8; ++i) host += "/DIRNAME" + std::to_string(i);
    fs::create_directories(host);
    // Seven levels make 62 characters; the eighth would not fit 47h's 64 bytes.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(m.dos().changeDir(("DIRNAME" + std::to_string(i)).c_str()).ok());
    // Seven names of 8 characters and six backslashes make 56 + 6 = 62, or 63 with the closing
    // zero. An eighth level would need 71 characters.
    EXPECT_EQ(m.currentDir().size(), 62u);
    // The directory does exist on the host; it is the length alone that brings error 3.
    EXPECT_EQ(m.dos().changeDir("DIRNAME7").ax, 3);
    EXPECT_EQ(m.currentDir().size(), 62u) << "the current directory stays";
}

TEST(DosDrives, FreeSpaceOfLargeDisksDoesNotWrap) {
    struct Case {
        uint64_t total, free;
        uint16_t spc, avail, clusters;
    };
    const uint64_t mib = 1 << 20, gib = mib << 10, tib = gib << 10;
    // The cluster grows until the count fits 16 bits: 100 MiB is 204800 sectors, too many at 1 or
    // 2 per cluster, while 4 give 51200. It stops at 64 sectors, or 32 KiB, and from there the
    // counts are capped at 0xFFFE. Total and free are capped separately, so 10 MiB free on a 2 TiB
    // disk still shows its true 320 clusters.
    const Case cases[] = {
        {20 * mib, 10 * mib, 1, 20480, 40960},
        {100 * mib, 50 * mib, 4, 25600, 51200},
        {2 * tib, tib, 64, 0xFFFE, 0xFFFE},
        {2 * tib, 10 * mib, 64, 320, 0xFFFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        DiskFreeInfo info = dosFreeSpaceOf(c.total, c.free);
        EXPECT_EQ(info.bytesPerSector, 512);
        EXPECT_EQ(info.sectorsPerCluster, c.spc);
        EXPECT_EQ(info.availableClusters, c.avail);
        EXPECT_EQ(info.totalClusters, c.clusters);
        uint32_t freeBytes = uint32_t(info.availableClusters) * info.sectorsPerCluster * info.bytesPerSector;
        // The largest capped figure is 0xFFFE * 64 * 512 = 2147418112, which is 65536 below the
        // limit.
        EXPECT_LT(freeBytes, 0x80000000u) << "fits a signed 32-bit figure";
        // Rounding and capping may only lower the figure: a program must not be promised more room
        // than the disk has.
        EXPECT_LE(uint64_t(freeBytes), c.free);
    }
    MachineOnDirs m;
    DiskFreeInfo real = m.dos().freeSpace(0);
    // 0xFFFF sectors per cluster is the answer for an invalid drive, so it must not appear for the
    // current one, asked for as 0.
    EXPECT_NE(real.sectorsPerCluster, 0xFFFF);
    // Only the cluster size is compared, as the free clusters of a live host disk can differ
    // between two calls.
    EXPECT_EQ(m.dos().freeSpace(3).sectorsPerCluster, real.sectorsPerCluster) << "1 = A, so 3 = C";
    EXPECT_EQ(m.dos().freeSpace(4).sectorsPerCluster, 0xFFFF) << "D: is not mapped";
}

TEST(DosDevices, DateTimeAndPrinterWithTheCriticalErrorAnswer) {
    MachineOnDirs m;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    DosDate d = m.dos().getDate();
    EXPECT_EQ(d.year, tm.tm_year + 1900);
    EXPECT_EQ(d.month, tm.tm_mon + 1);
    EXPECT_LE(m.dos().getTime().hundredths, 99);
    // No printer at all: the device refuses; the handler is asked and its fail ends the call.
    std::vector<CriticalError> asked;
    // The answer 3 means fail. A retry, 1, would try the device again and could bring the handler
    // back, which the count of one call below would show.
    m.dos().setCriticalErrorHandler([&](const CriticalError& e) {
        asked.push_back(e);
        return uint8_t(3);
    });
    m.dos().printerOutput('x');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].code, 2) << "not ready";
    EXPECT_TRUE(asked[0].ah & 0x80) << "a character device";
}

}  // namespace
}  // namespace qm::test
