// Files created on the host: links planted by another user refused wherever they stand on a
// path, the user's own links followed, paths otherwise walked as the kernel walks them; new
// content that appears only when whole; the clean-up of a killed run's temporaries.
//
// Planting a link as another user takes root (lchown to nobody); the kernel's own
// protected-links setting plays no part, the program holds the rule itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "hostfiles/hostFiles.h"
#include "support/plantedLinks.h"
#include "support/scratchDir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using namespace qm::hostfiles;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Writes `text` through openGuarded; the errno when it could not be opened, else 0.
int writeThrough(const fs::path& p, const std::string& text, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
    int fd = openGuarded(p.string(), flags, 0644);
    if (fd < 0) return errno;
    EXPECT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    ::close(fd);
    return 0;
}

// A 0600 file of root's, a link to it or to its directory planted by nobody in a directory that
// others may write, sticky (as /tmp) or not: every way of reaching the file through the link,
// as the last name or as a directory on the way, is refused and the file stays as it was.
TEST(GuardedPathsPermission, LinksPlantedByAnotherUserAreRefusedOnEveryComponent) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting a link as another user takes root";
    struct Case {
        const char* what;
        mode_t sharedMode;
        const char* link;  // planted in shared/, to ../private or ../private/secret
        bool toDirectory;
        const char* written;  // the path written, below the scratch directory
    } cases[] = {
        {"the last name, sticky", 01777, "capture.prn", false, "shared/capture.prn"},
        {"the last name, not sticky", 0777, "capture.prn", false, "shared/capture.prn"},
        {"the last name, group-writable", 0770, "capture.prn", false, "shared/capture.prn"},
        {"a directory on the way, sticky", 01777, "jobs", true, "shared/jobs/secret"},
        {"a directory on the way, not sticky", 0777, "jobs", true, "shared/jobs/secret"},
        {"a directory, then .. back out", 01777, "jobs", true, "shared/jobs/../private/secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir s;
        fs::create_directory(s / "private");
        ASSERT_EQ(::chmod((s / "private").c_str(), 0700), 0);
        put(s / "private/secret", "root's own");
        ASSERT_EQ(::chmod((s / "private/secret").c_str(), 0600), 0);
        fs::create_directory(s / "shared");
        ASSERT_EQ(::chmod((s / "shared").c_str(), c.sharedMode), 0);
        plantAsNobody(c.toDirectory ? s / "private" : s / "private/secret", s / "shared" / c.link);

        EXPECT_EQ(writeThrough(s / c.written, "overwritten"), EACCES);
        EXPECT_EQ(writeThrough(s / c.written, "appended", O_WRONLY | O_APPEND | O_CREAT), EACCES);
        Landing l;
        EXPECT_FALSE(land((s / c.written).string(), l));
        EXPECT_EQ(errno, EACCES);
        WholeFile w;
        EXPECT_FALSE(w.create((s / c.written).string()));
        EXPECT_EQ(contents(s / "private/secret"), "root's own");
        EXPECT_EQ(entries(s / "private"), std::set<std::string>{"secret"});
    }
}

// Links that the rule lets through: the user's own in a shared directory, the directory
// owner's, and anyone's in a directory only its owner may write.
TEST(GuardedPathsPermission, LinksOfTheUserOrTheDirectoryOwnerAreFollowed) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        mode_t sharedMode;
        uid_t dirOwner, linkOwner;  // -1: the user running the test
        bool needsRoot;
    } cases[] = {
        {"the user's own link, sticky", 01777, uid_t(-1), uid_t(-1), false},
        {"the user's own link, not sticky", 0777, uid_t(-1), uid_t(-1), false},
        {"the directory owner's link", 01777, nobodyUid, nobodyUid, true},
        {"another user's link where only the owner writes", 0755, uid_t(-1), nobodyUid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;  // giving a file to another user takes root
        ScratchDir s;
        fs::create_directory(s / "target");
        put(s / "target/file", "old");
        fs::create_directory(s / "shared");
        fs::create_symlink(s / "target/file", s / "shared/file");
        fs::create_symlink(s / "target", s / "shared/dir");
        if (c.linkOwner != uid_t(-1)) {
            ASSERT_EQ(::lchown((s / "shared/file").c_str(), c.linkOwner, c.linkOwner), 0);
            ASSERT_EQ(::lchown((s / "shared/dir").c_str(), c.linkOwner, c.linkOwner), 0);
        }
        if (c.dirOwner != uid_t(-1)) {
            ASSERT_EQ(::chown((s / "shared").c_str(), c.dirOwner, c.dirOwner), 0);
        }
        ASSERT_EQ(::chmod((s / "shared").c_str(), c.sharedMode), 0);

        EXPECT_EQ(writeThrough(s / "shared/file", "through the link"), 0);
        EXPECT_EQ(contents(s / "target/file"), "through the link");
        EXPECT_EQ(writeThrough(s / "shared/dir/new", "through the directory link"), 0);
        EXPECT_EQ(contents(s / "target/new"), "through the directory link");
        EXPECT_TRUE(fs::is_symlink(s / "shared/file"));
    }
}

// Without planted links the walk lands where the kernel's own lookup lands, and fails as it
// fails: relative and absolute links, "..", a dangling link created through, loops, a file
// used as a directory, O_NOFOLLOW and O_EXCL on a link.
TEST(GuardedPaths, WalkLikeTheKernelWhereNoLinkIsRefused) {
    ScratchDir s;
    fs::create_directories(s / "a/b");
    put(s / "a/b/file", "x");
    fs::create_symlink("b", s / "a/toB");
    fs::create_symlink(s / "a/b/file", s / "absolute");
    fs::create_symlink("a/toB/../b/file", s / "relative");
    fs::create_symlink("nothing-yet", s / "a/dangling");
    fs::create_symlink("loop2", s / "loop1");
    fs::create_symlink("loop1", s / "loop2");
    fs::create_symlink("a/toB", s / "chain");
    const std::string paths[] = {
        "a/b/file",   "a/toB/file",      "absolute",           "relative",
        "chain/file", "a/toB/../b/file", "a/b/../../a/b/file", "loop1",
        "a/b/file/x", "a/missing/file",  "chain/../b",         ".",
        "a/toB/",
    };
    const int flagSets[] = {O_RDONLY, O_WRONLY | O_APPEND, O_RDONLY | O_NOFOLLOW, O_PATH | O_NOFOLLOW};
    ASSERT_EQ(::chdir(s.path().c_str()), 0);
    for (const std::string& p : paths) {
        for (int flags : flagSets) {
            for (const std::string& spelled : {p, (s.path() / p).string()}) {
                SCOPED_TRACE(spelled + " flags " + std::to_string(flags));
                errno = 0;
                int mine = openGuarded(spelled, flags);
                int mineErrno = errno;
                int theirs = ::open(spelled.c_str(), flags | O_CLOEXEC);
                int theirErrno = errno;
                ASSERT_EQ(mine >= 0, theirs >= 0) << "errno " << mineErrno << " against " << theirErrno;
                if (mine >= 0) {
                    struct stat a, b;
                    ASSERT_EQ(::fstat(mine, &a), 0);
                    ASSERT_EQ(::fstat(theirs, &b), 0);
                    EXPECT_EQ(a.st_ino, b.st_ino);
                    ::close(mine);
                    ::close(theirs);
                } else {
                    EXPECT_EQ(mineErrno, theirErrno);
                }
            }
        }
    }
    // Created through a dangling link, as open(2) does; refused on a link with O_EXCL.
    EXPECT_EQ(writeThrough(s / "a/dangling", "made"), 0);
    EXPECT_EQ(contents(s / "a/nothing-yet"), "made");
    EXPECT_EQ(writeThrough(s / "absolute", "no", O_WRONLY | O_CREAT | O_EXCL), EEXIST);
    EXPECT_EQ(contents(s / "a/b/file"), "x");
    ASSERT_EQ(::chdir("/"), 0);
}

// New content stays out of sight until commit(), then takes the name in one step; dropped,
// it leaves the old file as it was and nothing beside it. Unnamed and named alike.
TEST(WholeFiles, ContentAppearsOnlyWhenWholeAndNothingIsLeftBeside) {
    for (auto kind : {WholeFile::Temporary::unnamedWherePossible, WholeFile::Temporary::named}) {
        const bool named = kind == WholeFile::Temporary::named;
        SCOPED_TRACE(named ? "named" : "unnamed");
        ScratchDir s;
        put(s / "data", "old");
        const std::string more = "new and longer";
        Landing l;
        ASSERT_TRUE(land((s / "data").string(), l));

        {
            WholeFile w;
            ASSERT_TRUE(w.create(l.dir.get(), l.name, 0600, kind));
            EXPECT_EQ(w.unnamed(), !named);
            ASSERT_EQ(::write(w.fd(), more.data(), more.size()), ssize_t(more.size()));
            EXPECT_EQ(contents(s / "data"), "old");
            std::set<std::string> during = entries(s.path());
            ASSERT_EQ(during.size(), named ? 2u : 1u);
            for (const std::string& e : during) EXPECT_EQ(e == "data", !isTemporaryName(e)) << e;
        }  // dropped uncommitted
        EXPECT_EQ(contents(s / "data"), "old");
        EXPECT_EQ(entries(s.path()), std::set<std::string>{"data"});

        WholeFile taken;
        ASSERT_TRUE(taken.create(l.dir.get(), l.name, 0600, kind));
        EXPECT_FALSE(taken.commit(false));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(contents(s / "data"), "old");
        EXPECT_EQ(entries(s.path()), std::set<std::string>{"data"});

        WholeFile w;
        ASSERT_TRUE(w.create((s / "data").string(), 0600, kind));
        ASSERT_EQ(::write(w.fd(), more.data(), more.size()), ssize_t(more.size()));
        ASSERT_TRUE(w.commit(true));
        EXPECT_EQ(contents(s / "data"), more);
        EXPECT_EQ(fs::status(s / "data").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(entries(s.path()), std::set<std::string>{"data"});

        WholeFile fresh;
        ASSERT_TRUE(fresh.create((s / "fresh").string(), 0644, kind));
        ASSERT_TRUE(fresh.commit(false));
        EXPECT_EQ(entries(s.path()), (std::set<std::string>{"data", "fresh"}));
    }
}

// A temporary's name tells the program's own from anything else, and of which process.
TEST(WholeFiles, TemporaryNamesAreKnownAgainAndNothingElseIs) {
    pid_t pid = 0;
    const std::string made = temporaryName("job-20260101-120000.pdf");
    EXPECT_TRUE(isTemporaryName(made, &pid));
    EXPECT_EQ(pid, ::getpid());
    EXPECT_LE(temporaryName(std::string(300, 'n')).size(), size_t(NAME_MAX));
    EXPECT_TRUE(isTemporaryName(temporaryName(std::string(300, 'n'))));
    for (const char* other : {"notes.txt", ".notes.quillmate-12-0000000g", ".quillmate-12-00000000",
                              "x.quillmate-12-00000000", ".x.quillmate--00000000", ".x.quillmate-12-000000000",
                              ".x.quillmate-12-0000000", ".x.quillmate-1a-00000000"})
        EXPECT_FALSE(isTemporaryName(other)) << other;
}

// At start the program removes its own temporaries that a killed run left: of a process that
// is gone, untouched for a minute, regular files of the user. A live run's, a fresh one, the
// user's own files of similar names, a directory or link of that name all stay.
TEST(StaleTemporaries, OnlyTheProgramsOwnLeftoversOfEndedRunsGo) {
    pid_t gone = ::fork();
    if (gone == 0) std::_Exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    ScratchDir s;
    auto nameOf = [](pid_t pid, const char* random) {
        return ".data." + std::string("quillmate-") + std::to_string(pid) + "-" + random;
    };
    auto age = [&](const std::string& name, int seconds) {
        struct timespec t[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (s / name).c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    const std::string stale = nameOf(gone, "0badf00d"), fresh = nameOf(gone, "00000001"),
                      live = nameOf(::getppid(), "00000002"), own = nameOf(::getpid(), "00000003"),
                      dir = nameOf(gone, "00000004"), link = nameOf(gone, "00000005"),
                      lookalike = ".data.quillmate-backup";
    for (const std::string& n : {stale, fresh, live, own, lookalike}) put(s / n, "x");
    fs::create_directory(s / dir);
    fs::create_symlink("data", s / link);
    for (const std::string& n : {stale, live, own, dir, link, lookalike}) age(n, 3600);
    std::set<std::string> kept = {fresh, live, own, dir, link, lookalike};
    if (::geteuid() == 0) {
        const std::string others = nameOf(gone, "00000006");
        put(s / others, "x");
        ASSERT_EQ(::chown((s / others).c_str(), nobodyUid, nobodyUid), 0);
        age(others, 3600);
        kept.insert(others);
    }
    EXPECT_EQ(removeStaleTemporaries(s.path().string()), 1);
    EXPECT_EQ(entries(s.path()), kept);
}

}  // namespace
}  // namespace qm::test
