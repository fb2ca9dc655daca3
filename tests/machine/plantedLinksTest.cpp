// Links that another user planted in a directory that others may write, sticky (as /tmp) or
// not, are followed by no DOS path: not as a directory on the way to a copy, move or redirect
// target, not as the target itself. The user's own links there keep working. Planting a link
// as another user takes root.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/machineFixture.h"
#include "support/plantedLinks.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(DosPlantedLinksPermission, NoDosPathFollowsALinkAnotherUserPlanted) {
    if (!runningAsRoot()) GTEST_SKIP() << "planting a link as another user takes root";
    for (mode_t shared : {mode_t(01777), mode_t(0777)}) {
        SCOPED_TRACE(shared == 01777 ? "sticky" : "not sticky");
        MachineOnDirs m;
        m.write("PRIVATE/SECRET.TXT", "root's own");
        ASSERT_EQ(::chmod((m.root() / "PRIVATE").c_str(), 0700), 0);
        ASSERT_EQ(::chmod((m.root() / "PRIVATE/SECRET.TXT").c_str(), 0600), 0);
        fs::create_directories(m.root() / "TMP/STICKY");
        fs::create_directory(m.root() / "LOOT");
        ASSERT_EQ(::chown((m.root() / "LOOT").c_str(), nobodyUid, nobodyUid), 0);
        const fs::path dir = m.root() / "TMP/STICKY";
        ASSERT_EQ(::chmod(dir.c_str(), shared), 0);
        plantAsNobody("../../LOOT", dir / "SHARED");                  // a directory on the way
        plantAsNobody("../../PRIVATE/SECRET.TXT", dir / "NOTE.TXT");  // the target itself
        plantAsNobody("../../PRIVATE", dir / "INSIDE");               // a directory leading to the secret
        // The user's own link, whose target goes through the planted directory link.
        fs::create_symlink(dir / "SHARED" / "OUT.TXT", m.root() / "OUT.TXT");

        for (const char* path : {"\\TMP\\STICKY\\SHARED\\SECRET.TXT", "\\TMP\\STICKY\\NOTE.TXT",
                                 "\\TMP\\STICKY\\INSIDE\\SECRET.TXT", "\\OUT.TXT"}) {
            SCOPED_TRACE(path);
            DosResult created = m.dos().create(path, 0);
            EXPECT_FALSE(created.ok());
            EXPECT_EQ(created.ax, 5) << "access denied";
            if (created.ok()) m.dos().close(created.ax);
            DosResult opened = m.dos().open(path, 1);
            EXPECT_FALSE(opened.ok());
            if (opened.ok()) m.dos().close(opened.ax);
        }
        EXPECT_FALSE(m.dos().changeDir("\\TMP\\STICKY\\SHARED").ok());
        EXPECT_EQ(m.read("PRIVATE/SECRET.TXT"), "root's own");
        EXPECT_TRUE(fs::is_empty(m.root() / "LOOT")) << "something was written into the planted directory";
    }
}

TEST(DosPlantedLinksPermission, TheUsersOwnLinksInASharedDirectoryAreFollowed) {
    MachineOnDirs m;
    m.write("MINE/OLD.TXT", "old");
    fs::create_directories(m.root() / "TMP/STICKY");
    ASSERT_EQ(::chmod((m.root() / "TMP/STICKY").c_str(), 01777), 0);
    fs::create_symlink("../../MINE", m.root() / "TMP/STICKY/LINKED");
    DosResult created = m.dos().create("\\TMP\\STICKY\\LINKED\\NEW.TXT", 0);
    ASSERT_TRUE(created.ok()) << created.ax;
    ASSERT_EQ(m.dos().write(created.ax, "new", 3).ax, 3);
    ASSERT_TRUE(m.dos().close(created.ax).ok());
    EXPECT_EQ(m.read("MINE/NEW.TXT"), "new");
    EXPECT_TRUE(m.dos().changeDir("\\TMP\\STICKY\\LINKED").ok());
}

}  // namespace
}  // namespace qm::test
