// Writes reach the host in whole pages, the rest held back: whatever the program does next
// with the file (reads it back, seeks, asks its size, opens it again, finds it, closes it)
// sees every byte written, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "machineFixture.h"

namespace qm::test {
namespace {

std::string pattern(size_t n, int seed) {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + size_t(seed)) % 26);
    return s;
}

TEST(DosPagedWrites, EveryByteIsSeenByWhatFollows) {
    MachineOnDirs m;
    Dos& dos = m.dos();
    m.write("OUT.BIN", "");
    uint16_t h = dos.open("\\OUT.BIN", 2).ax;  // written in place, seen at once by other handles
    std::string expected;
    int seed = 0;
    for (size_t n :
         {size_t(1), size_t(4095), size_t(4096), size_t(46000), size_t(3), size_t(8191), size_t(46000)}) {
        std::string part = pattern(n, seed++);
        ASSERT_EQ(dos.write(h, part.data(), uint16_t(n)).ax, n);
        expected += part;
    }
    // The size from the end, and a second handle reading it whole.
    uint32_t size = 0;
    ASSERT_TRUE(dos.seek(h, 2, 0, size).ok());
    EXPECT_EQ(size, expected.size());
    DosResult other = dos.open("\\OUT.BIN", 0);
    ASSERT_TRUE(other.ok());
    std::string back(60000, '\0');
    ASSERT_TRUE(dos.seek(other.ax, 0, uint32_t(expected.size() - 60000), size).ok());
    EXPECT_EQ(dos.read(other.ax, back.data(), 60000).ax, 60000);
    EXPECT_EQ(back, expected.substr(expected.size() - 60000));
    dos.close(other.ax);
    // Written on after a seek into the middle, then read back through the same handle.
    ASSERT_TRUE(dos.seek(h, 0, 5000, size).ok());
    ASSERT_EQ(dos.write(h, "MIDDLE", 6).ax, 6);
    expected.replace(5000, 6, "MIDDLE");
    ASSERT_TRUE(dos.seek(h, 0, 4998, size).ok());
    char near[10] = {};
    EXPECT_EQ(dos.read(h, near, 10).ax, 10);
    EXPECT_EQ(std::string(near, 10), expected.substr(4998, 10));
    // The tail of a last odd write and a date set just before the close both arrive.
    ASSERT_TRUE(dos.seek(h, 2, 0, size).ok());
    ASSERT_EQ(dos.write(h, "END", 3).ax, 3);
    expected += "END";
    uint16_t time = 0, date = 0;
    dos.getFileTime(h, time, date);
    ASSERT_TRUE(dos.setFileTime(h, 0, uint16_t((20 << 9) | (1 << 5) | 1)).ok());  // 2000-01-01
    ASSERT_TRUE(dos.close(h).ok());
    EXPECT_EQ(m.read("OUT.BIN"), expected);
    uint16_t again = dos.open("\\OUT.BIN", 0).ax;
    dos.getFileTime(again, time, date);
    EXPECT_EQ(date, uint16_t((20 << 9) | (1 << 5) | 1)) << "the held bytes went out before the date was set";
    dos.close(again);
}

TEST(DosPagedWrites, AFileFoundWhileOpenShowsItsWholeSizeAndACreatedOneArrivesWhole) {
    MachineOnDirs m;
    Dos& dos = m.dos();
    m.write("OPEN.BIN", "");
    uint16_t h = dos.open("\\OPEN.BIN", 1).ax;
    std::string part = pattern(46000, 1);
    ASSERT_EQ(dos.write(h, part.data(), 46000).ax, 46000);
    uint8_t record[findRecord::size] = {};
    dos.setDta(record);
    ASSERT_TRUE(dos.findFirst("\\OPEN.BIN", 0).ok());
    uint32_t found = 0;
    std::memcpy(&found, record + findRecord::fileSize, 4);
    EXPECT_EQ(found, 46000u);
    dos.close(h);
    EXPECT_EQ(m.read("OPEN.BIN"), part);

    uint16_t c = dos.create("\\NEW.BIN", 0).ax;
    std::string expected;
    for (size_t n : {size_t(46000), size_t(46000), size_t(17)}) {
        std::string piece = pattern(n, int(n));
        ASSERT_EQ(dos.write(c, piece.data(), uint16_t(n)).ax, n);
        expected += piece;
    }
    ASSERT_TRUE(dos.close(c).ok());
    EXPECT_EQ(m.read("NEW.BIN"), expected);
}

// A copy reads its source between the writes of its target, and those writes keep gathering;
// a handle opened on the target before them, by its own name or a hard link's, still reads
// every byte written.
TEST(DosPagedWrites, ReadsOfTheSameFileSeeGatheredWritesAndOtherFilesDoNotHandThemOver) {
    MachineOnDirs m;
    Dos& dos = m.dos();
    const std::string source = pattern(30 * 46000 + 123, 7);
    m.write("SRC.BIN", source);
    m.write("DST.BIN", "");
    std::filesystem::create_hard_link(m.root() / "DST.BIN", m.root() / "LINK.BIN");
    uint16_t in = dos.open("\\SRC.BIN", 0).ax;
    uint16_t out = dos.open("\\DST.BIN", 1).ax;
    uint16_t sameName = dos.open("\\DST.BIN", 0).ax, linked = dos.open("\\LINK.BIN", 0).ax;
    std::vector<std::pair<uint16_t, size_t>> readers = {{sameName, 0}, {linked, 0}};  // handle, bytes read
    std::string buffer(46000, '\0');
    size_t copied = 0;
    for (;;) {
        uint16_t n = dos.read(in, buffer.data(), 46000).ax;
        if (n == 0) break;
        ASSERT_EQ(dos.write(out, buffer.data(), n).ax, n);
        copied += n;
        // Now and then the target read on through the early handles (reads only: any other
        // call would hand every held byte over), up to the last byte written.
        if (copied % (7 * 46000) == 0 || copied == source.size()) {
            for (auto& [reader, seen] : readers) {
                std::string more(copied - seen, '\0');
                size_t got = 0;
                while (got < more.size()) {
                    uint16_t r = dos.read(reader, more.data() + got,
                                          uint16_t(std::min<size_t>(46000, more.size() - got)))
                                     .ax;
                    ASSERT_GT(r, 0) << "only " << seen + got << " of " << copied << " bytes seen";
                    got += r;
                }
                EXPECT_EQ(more, source.substr(seen, more.size()));
                seen = copied;
            }
        }
    }
    EXPECT_EQ(copied, source.size());
    for (uint16_t h : {in, out, sameName, linked}) EXPECT_TRUE(dos.close(h).ok());
    EXPECT_EQ(m.read("DST.BIN"), source);
}

}  // namespace
}  // namespace qm::test
