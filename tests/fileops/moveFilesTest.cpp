// Where a move and a copy differ on the host: within one host file system a move renames the
// file (its date, permissions and links stay, and it needs no room); across file systems it
// copies and deletes the source only when the source is still the file it copied. Copies take
// the source's permission bits less the creation mask, and over an old file keep the old
// file's, as cp does; a file moved by a copy keeps them exactly.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fileops/fileOpsRun.h"
#include "support/smallDisk.h"

namespace qm::test {
namespace {

constexpr size_t page = 4096;

struct stat statOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// The list shows D:\WORK on a disk with no room left; the file moved to D:\OUT is the same
// file, with its date, mode and second name, and nothing asked for room.
TEST(MoveByRename, WithinOneFileSystemTheFileItselfMoves) {
    for (bool overwriting : {false, true}) {
        SCOPED_TRACE(overwriting ? "over an old file" : "to a new name");
        TestMachineOptions o = workOptions({'C', 'D'});
        o.startDrive = 'D';
        TestMachine t(o);
        QM_SMALL_DISK(disk, t.root('D'), 4 * page);
        fs::create_directories(t.root('D') / "WORK");
        fs::create_directories(t.root('D') / "OUT");
        t.writeFile("WORK/BIG.BIN", bytes(2 * page), 'D');
        const fs::path source = t.root('D') / "WORK" / "BIG.BIN";
        ::chmod(source.c_str(), 0751);
        setMtime(source, 981200000);
        fs::create_hard_link(source, t.root('D') / "LINK.BIN");
        if (overwriting) t.writeFile("OUT/BIG.BIN", "old", 'D');
        disk.fillUpTo(0);
        const struct stat before = statOf(source);
        startList(t);
        markNamed(t, {"BIG.BIN"});
        PauseWatch seen(t, 6, 9, 25);
        fileCommand(t, 'm', "D:\\OUT");
        if (overwriting) t.press("y");
        EXPECT_FALSE(wasSeen(seen, "No room to move file!    "));
        EXPECT_FALSE(fs::exists(source));
        const struct stat after = statOf(t.root('D') / "OUT" / "BIG.BIN");
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a copy";
        EXPECT_EQ(after.st_mode & 07777, 0751u);
        EXPECT_EQ(after.st_mtime, 981200000);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(t.readFile("OUT/BIG.BIN", 'D'), bytes(2 * page));
    }
}

// Across file systems (onto a small disk): a source that another program changed after the
// move took it up (here while the overwrite question waits) is not deleted.
TEST(MoveAcrossDisks, ASourceThatChangedIsKept) {
    TestMachine t(workOptions({'C', 'D'}));
    QM_SMALL_DISK(disk, t.root('D'), 8 * page);
    t.writeFile("WORK/LOG.TXT", "first line\r\n");
    t.writeFile("LOG.TXT", "old", 'D');
    startList(t);
    markNamed(t, {"LOG.TXT"});
    fileCommand(t, 'm', "D:\\");
    ASSERT_EQ(textAt(t, 6, 9, 30), " File Exist!  Overwrite? (y/n)");
    std::ofstream(t.root() / "WORK" / "LOG.TXT", std::ios::app) << "appended\r\n";
    t.press("y");
    EXPECT_EQ(t.readFile("WORK/LOG.TXT"), "first line\r\nappended\r\n") << "the source kept";
    EXPECT_EQ(t.readFile("LOG.TXT", 'D'), "first line\r\nappended\r\n");
}

// Permission bits: a copy takes the source's less the creation mask (a new file) or keeps the
// old file's; a move onto another disk keeps the source's exactly.
TEST(CopyPermissions, CopyAndMoveKeepTheSourcesBits) {
    struct Case {
        const char* what;
        char op;
        mode_t source;
        bool old;
        mode_t expected;
    } cases[] = {
        {"copy of a private file", 'c', 0600, false, 0600},
        {"copy of a script", 'c', 0755, false, 0750},
        {"copy over an old file", 'c', 0755, true, 0644},
        {"copy of a set-user-id program", 'c', 04755, false, 0750},
        {"move of a script", 'm', 0755, false, 0755},
        {"move over an old file", 'm', 0700, true, 0700},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestMachineOptions o = workOptions({'C', 'D'});
        o.capacities = {{'D', 1'000'000}};  // a disk of its own: the move copies
        TestMachine t(o);
        t.writeFile("WORK/F.BIN", "content");
        ::chmod((t.root() / "WORK" / "F.BIN").c_str(), k.source);
        if (k.old) {
            t.writeFile("F.BIN", "old", 'D');
            ::chmod((t.root('D') / "F.BIN").c_str(), 0644);
        }
        const mode_t mask = ::umask(027);
        startList(t);
        markNamed(t, {"F.BIN"});
        fileCommand(t, k.op, "D:\\");
        if (k.old) t.press("y");
        ::umask(mask);
        EXPECT_EQ(t.readFile("F.BIN", 'D'), "content");
        EXPECT_EQ(statOf(t.root('D') / "F.BIN").st_mode & 07777, k.expected);
        EXPECT_EQ(t.fileExists("WORK/F.BIN"), k.op == 'c');
    }
}

// As root, a file moved by a copy keeps its owner too, as mv does; a copy is root's own.
TEST(CopyPermissions, AMoveKeepsTheOwnerWhereItMayGiveIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachineOptions o = workOptions({'C', 'D'});
        o.capacities = {{'D', 1'000'000}};
        TestMachine t(o);
        t.writeFile("WORK/THEIRS.BIN", "theirs");
        const fs::path source = t.root() / "WORK" / "THEIRS.BIN";
        ASSERT_EQ(::chown(source.c_str(), 65534, 65534), 0);
        ::chmod(source.c_str(), 02754);
        const mode_t mask = ::umask(027);
        startList(t);
        markNamed(t, {"THEIRS.BIN"});
        fileCommand(t, op, "D:\\");
        ::umask(mask);
        const struct stat st = statOf(t.root('D') / "THEIRS.BIN");
        EXPECT_EQ(st.st_uid, op == 'm' ? 65534u : 0u);
        EXPECT_EQ(st.st_mode & 07777, op == 'm' ? 02754u : 0750u);
    }
}

}  // namespace
}  // namespace qm::test
