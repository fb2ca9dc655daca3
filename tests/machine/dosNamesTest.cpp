// 8.3 names over host names: plain names, aliases of long, mixed-case, colliding, dot-first
// and non-ASCII names, aliases that stay when other files appear, and case-insensitive
// lookups through aliases in every path component.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "machine/dos/dosNames.h"
#include "machine/machineFixture.h"
#include "support/smallDisk.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The DOS name each host name gets when they all appear in one directory at once.
std::map<std::string, std::string> namesOf(const std::vector<std::string>& hostNames) {
    dosnames::NameTable table;
    table.name(hostNames);
    std::map<std::string, std::string> out;
    for (const std::string& h : hostNames) out[h] = *table.dosName(h);
    return out;
}

TEST(DosNames, EachHostNameGetsItsDosName) {
    struct Case {
        const char* host;
        const char* dos;
    };
    const Case cases[] = {
        {"readme.txt", "README.TXT"},  // plain, upper-cased
        {"Makefile", "MAKEFILE"},
        {"a", "A"},
        {"longfilename.text", "LONGFI~1.TEX"},  // stem and extension too long
        {"with blank.txt", "WITHBL~1.TXT"},     // blanks dropped
        {".bashrc", "BASHRC~1"},                // dot-first: leading dots dropped
        {".config.json", "CONFIG~1.JSO"},
        {"a.b.c", "AB~1.C"},                // the last dot starts the extension
        {"caf\xc3\xa9.txt", "CAF_~1.TXT"},  // one '_' per non-ASCII character
        {"plus+sign", "PLUS_S~1"},          // characters DOS refuses become '_'
        {"trailing.", "TRAILI~1"},
        {"x.toolong", "X~1.TOO"},
        {"...", "_~1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(namesOf({c.host})[c.host], c.dos);
    }
}

TEST(DosNames, NamesThatCollideWhenFoldedGetDistinctAliases) {
    auto names = namesOf({"readme.txt", "ReadMe.Txt", "README.TXT", "LONGFI~1.TXT", "longfilename.txt"});
    // Byte order decides: the upper-case name keeps the plain form.
    EXPECT_EQ(names["README.TXT"], "README.TXT");
    EXPECT_EQ(names["ReadMe.Txt"], "README~1.TXT");
    EXPECT_EQ(names["readme.txt"], "README~2.TXT");
    // A host name that looks like an alias keeps it; the long name takes the next number.
    EXPECT_EQ(names["LONGFI~1.TXT"], "LONGFI~1.TXT");
    EXPECT_EQ(names["longfilename.txt"], "LONGFI~2.TXT");
}

// A directory lists its names in no particular order; the names they get must not depend on it.
TEST(DosNames, TheNamesDoNotDependOnTheOrderTheHostListsThem) {
    std::vector<std::string> hosts{"LONGFI~1.TXT",     "README.TXT", "ReadMe.Txt",
                                   "longfilename.txt", "notes",      "readme.txt"};
    const auto expected = namesOf(hosts);
    EXPECT_EQ(expected.at("README.TXT"), "README.TXT");
    EXPECT_EQ(expected.at("readme.txt"), "README~2.TXT");
    do {
        ASSERT_EQ(namesOf(hosts), expected) << hosts[0] << " " << hosts[1] << " " << hosts[2];
    } while (std::next_permutation(hosts.begin(), hosts.end()));

    // A plain name whose host file is gone goes to the first in byte order of those that
    // want it now, however they are listed.
    for (bool reversed : {false, true}) {
        dosnames::NameTable table;
        table.name(std::vector<std::string>{"readme.txt", "other"});
        std::vector<std::string> now{"README.TXT", "Readme.txt", "other"};
        if (reversed) std::reverse(now.begin(), now.end());
        table.name(now);
        EXPECT_EQ(*table.dosName("README.TXT"), "README.TXT");
        EXPECT_EQ(*table.dosName("Readme.txt"), "README~1.TXT");
        EXPECT_EQ(*table.hostName("README.TXT"), "README.TXT");
        EXPECT_EQ(table.hostName("README~1.TXT").value_or(""), "Readme.txt");
    }
}

// A directory's first reading names its names without looking each one up by host name; a
// table named so must answer every look-up, and every later reading and file made, exactly as
// one whose first reading looked them up.
TEST(DosNames, AFirstReadingOfDistinctNamesIsNamedAsAnyOther) {
    std::vector<std::string> first{"readme.txt",       "ReadMe.Txt", "README.TXT",           "LONGFI~1.TXT",
                                   "longfilename.txt", "notes",      "caf\xc3\xa9 menu.txt", ".hidden"};
    for (int i = 0; i < 30; ++i) first.push_back("similar name " + std::to_string(i) + ".text");
    std::string packed;
    for (const std::string& h : first) packed.append(h).push_back('\0');
    dosnames::NameTable looked, distinct;
    looked.name(packed);
    std::vector<uint32_t> entries;
    distinct.name(packed, &entries, true);
    ASSERT_EQ(entries.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i]);
        EXPECT_EQ(distinct.dosAt(entries[i]), looked.dosName(first[i]).value_or("-"));
        EXPECT_EQ(distinct.dosName(first[i]).value_or("-"), looked.dosName(first[i]).value_or("-"));
        EXPECT_EQ(distinct.hostName(*looked.dosName(first[i])).value_or("-"), first[i]);
    }
    // Later: a file made through DOS, then a reading where names came and went.
    for (dosnames::NameTable* t : {&looked, &distinct}) {
        t->add("made by the program.txt", "MADEBY~1.TXT");
        t->name(
            std::vector<std::string>{"readme.txt", "Notes", "similar name 99.text", "made by the program.txt"});
    }
    for (const char* h : {"readme.txt", "Notes", "similar name 99.text", "made by the program.txt", "notes"})
        EXPECT_EQ(distinct.dosName(h).value_or("-"), looked.dosName(h).value_or("-")) << h;
}

// Host names whose 8.3 names depend on one another: names that fold to the same plain name,
// families of long names sharing a stem well past ten aliases (where "REPORT~1" and "REPOR~10"
// come from stems that differ in their sixth letter), plain names that look like aliases, and
// non-ASCII ones.
std::vector<std::string> entangledNames() {
    std::vector<std::string> hosts;
    for (int i = 0; i < 140; ++i) {
        hosts.push_back("Report number " + std::to_string(i) + ".text");
        hosts.push_back("Repor_x " + std::to_string(i) + ".text");
    }
    for (int i = 0; i < 400; ++i)
        for (const char* form : {"readme%d.txt", "README%d.TXT", "ReadMe%d.txt"}) {
            char name[32];
            std::snprintf(name, sizeof name, form, i);
            hosts.push_back(name);
        }
    for (const char* h :
         {"REPORT~3.TEX", "REPOR~12.TEX", "repor~13.tex", "caf\xc3\xa9 au lait.txt", "Caf_ au lait.txt"})
        hosts.push_back(h);
    return hosts;
}

// A first reading named while it is read, in pieces as they come, names every host name as
// one naming of the whole reading does: aliases wait for the end, whatever the cuts.
TEST(DosNames, AReadingNamedAsItArrivesIsNamedAsAtOnce) {
    const std::vector<std::string> hosts = entangledNames();
    std::string packed;
    for (const std::string& h : hosts) packed.append(h).push_back('\0');
    dosnames::NameTable whole;
    whole.name(packed);
    for (size_t every : {size_t(1), size_t(7), size_t(1000), hosts.size()}) {
        SCOPED_TRACE(every);
        std::shared_ptr<char[]> block(new char[packed.size()]);
        std::memcpy(block.get(), packed.data(), packed.size());
        dosnames::NameTable table;
        std::vector<uint32_t> given;
        table.startReading(std::shared_ptr<const char>(block, block.get()), 16);
        size_t end = 0, inPiece = 0;
        for (const std::string& h : hosts) {
            end += h.size() + 1;
            if (++inPiece == every) {
                table.arrived(end, given);
                inPiece = 0;
            }
            if (end > packed.size() / 2 && block) {
                // The block moves once, as a reading's does when its names outgrew it.
                std::shared_ptr<char[]> moved(new char[packed.size()]);
                std::memcpy(moved.get(), block.get(), packed.size());
                table.movedTo(std::shared_ptr<const char>(moved, moved.get()));
                block.reset();
            }
        }
        table.arrived(end, given);
        table.finishReading();
        ASSERT_EQ(given.size(), hosts.size());
        for (size_t i = 0; i < hosts.size(); ++i) {
            ASSERT_EQ(table.dosAt(given[i]), whole.dosName(hosts[i]).value_or("-")) << hosts[i];
            ASSERT_EQ(table.dosName(hosts[i]).value_or("-"), whole.dosName(hosts[i]).value_or("-")) << hosts[i];
        }
        // A later reading goes on from there as it would from the whole naming.
        for (dosnames::NameTable* t : {&table, &whole})
            t->name(std::vector<std::string>{"Report number 999.text"});
        EXPECT_EQ(table.dosName("Report number 999.text"), whole.dosName("Report number 999.text"));
    }
}

// The machine names a directory's entries while it reads them on a thread of its own: a
// directory of entangled names lists under the names the table gives them read at once.
TEST(DosNames, AFirstListingGivesTheNamesOfTheWholeReading) {
    MachineOnDirs m;
    const std::vector<std::string> hosts = entangledNames();
    for (const std::string& h : hosts) std::ofstream(m.root() / h) << "x";
    std::map<std::string, std::string> expected = namesOf(hosts);
    std::vector<std::string> wanted;
    for (auto& [host, dos] : expected) wanted.push_back(dos);
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(m.names("*.*", 0), wanted);
    for (const char* h : {"Report number 139.text", "Repor_x 139.text", "ReadMe399.txt", "repor~13.tex"}) {
        char dos[13];
        ASSERT_TRUE(m.dos().dosNameIn("C:\\", h, dos).ok()) << h;
        EXPECT_EQ(dos, expected[h]) << h;
    }
}

// A file system whose directory size does not bound its names' bytes (tmpfs counts 20 bytes
// an entry): the names that outgrow the reading's block wait for its end, and the listing is
// still that of the whole reading.
TEST(DosNames, NamesThatOutgrowTheirReadingsBlockAreNamedAsTheRest) {
    MachineOnDirs m;
    QM_SMALL_DISK(disk, m.root(), 256 * 4096);
    std::vector<std::string> hosts;
    for (int i = 0; i < 300; ++i) {
        hosts.push_back("a rather long report, number " + std::to_string(i) + ".text");
        hosts.push_back("Repor_x " + std::to_string(i) + ".text");
    }
    for (const std::string& h : hosts) std::ofstream(m.root() / h);
    std::map<std::string, std::string> expected = namesOf(hosts);
    std::vector<std::string> wanted;
    for (auto& [host, dos] : expected) wanted.push_back(dos);
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(m.names("*.*", 0), wanted);
}

TEST(DosNames, AliasesOfManySimilarNamesStayDistinctAndShort) {
    std::vector<std::string> hosts;
    for (int i = 0; i < 120; ++i) hosts.push_back("document number " + std::to_string(i) + ".text");
    auto names = namesOf(hosts);
    std::set<std::string> distinct;
    for (auto& [host, dos] : names) {
        EXPECT_TRUE(dosnames::isPlain83(dos)) << dos;
        distinct.insert(dos);
    }
    EXPECT_EQ(distinct.size(), hosts.size());
    EXPECT_TRUE(distinct.count("DOCUME~1.TEX"));
    EXPECT_TRUE(distinct.count("DOCUM~10.TEX"));
    EXPECT_TRUE(distinct.count("DOCU~100.TEX"));
}

// Files created and re-created under names taken from one another, many times over: every
// look-up, of names held and of names given up, answers as a plain pair of maps would.
TEST(DosNames, NamesBoundAndGivenUpManyTimesAreLookedUpExactly) {
    dosnames::NameTable table;
    std::map<std::string, std::string> dosByHost, hostByDos;
    auto hostOf = [](int i) { return "file number " + std::to_string(i) + ".text"; };
    auto dosOf = [](int i) { return "D" + std::to_string(i) + ".TXT"; };
    uint32_t seed = 12345;
    auto next = [&](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(below));
    };
    const int pool = 3000;
    for (int step = 0; step < 40000; ++step) {
        std::string host = hostOf(next(pool)), dos = dosOf(next(pool));
        auto held = hostByDos.find(dos);
        if (held != hostByDos.end() && held->second != host) dosByHost.erase(held->second);
        auto old = dosByHost.find(host);
        if (old != dosByHost.end() && old->second != dos) hostByDos.erase(old->second);
        dosByHost[host] = dos;
        hostByDos[dos] = host;
        table.add(host, dos);
    }
    ASSERT_GT(dosByHost.size(), 1000u);
    for (int i = 0; i < pool; ++i) {
        auto d = dosByHost.find(hostOf(i));
        EXPECT_EQ(table.dosName(hostOf(i)).value_or("-"), d == dosByHost.end() ? "-" : d->second) << hostOf(i);
        auto h = hostByDos.find(dosOf(i));
        EXPECT_EQ(table.hostName(dosOf(i)).value_or("-"), h == hostByDos.end() ? "-" : h->second) << dosOf(i);
    }

    // A large directory named at once, on top of what is there: every name distinct and both
    // ways round the same.
    std::vector<std::string> many;
    for (int i = 0; i < 20000; ++i) many.push_back(i % 2 ? "F" + std::to_string(i) + ".TXT" : hostOf(i));
    table.name(many);
    std::set<std::string> seen;
    for (const std::string& h : many) {
        auto dos = table.dosName(h);
        ASSERT_TRUE(dos) << h;
        EXPECT_TRUE(seen.insert(std::string(*dos)).second) << *dos;
        EXPECT_EQ(table.hostName(*dos).value_or("-"), h);
    }
}

TEST(DosNames, WildcardsMatchAsDosDoes) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "MAKEFILE", true},
        {"*.*", "..", true},
        {"*", "MAKEFILE", true},
        {"*", "README.TXT", false},  // "*" has a blank extension
        {"*.TXT", "README.TXT", true},
        {"*.txt", "README.TXT", true},
        {"*.TXT", "README.DOC", false},
        {"R?ADME.*", "README.TXT", true},
        {"R?ADME.*", "RXADME", true},
        {"R?.*", "README.TXT", false},
        {"??????.???", "README", true},
        {"A*B.*", "AXXX.TXT", true},  // text after * is ignored
        {"README.TXT", "README.TXT", true},
        {"README", "README.TXT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dosnames::matches(dosnames::expandPattern(c.mask), c.name), c.match) << c.mask << " " << c.name;
}

// Through DOS on a real directory: lookups ignore case and accept aliases in every component.
TEST(DosNames, LookupsThroughAliasesAndCaseInEveryComponent) {
    MachineOnDirs m;
    m.write("Long Directory Name/Sub Dir/deep file.txt", "deep");
    m.write("Mixed/Case.Txt", "mixed");
    EXPECT_EQ(m.dosRead("\\LONGDI~1\\SUBDIR~1\\DEEPFI~1.TXT"), "deep");
    EXPECT_EQ(m.dosRead("c:\\longdi~1\\subdir~1\\deepfi~1.txt"), "deep");
    EXPECT_EQ(m.dosRead("\\mixed\\case.txt"), "mixed");
    EXPECT_EQ(m.dosRead("/MIXED/CASE.TXT"), "mixed");
    // The host name itself is no DOS name.
    EXPECT_EQ(m.dosRead("\\Long Directory Name\\Sub Dir\\deep file.txt"), "<error 3>");
    // DOS cuts long components to 8.3 before looking.
    EXPECT_EQ(m.dosRead("\\MIXED\\CASEXYZ.TXTXX"), "<error 2>");
    EXPECT_EQ(m.dosRead("\\MIXEDDIRECTORY\\CASE.TXT"), "<error 3>");
}

TEST(DosNames, AnAliasStaysWhenAnotherFileAppears) {
    MachineOnDirs m;
    m.write("readme.txt", "first");
    EXPECT_EQ(m.names(), std::vector<std::string>{"README.TXT"});
    // A host file whose name would take the plain form appears later: it gets the alias.
    m.write("README.TXT", "second");
    EXPECT_EQ(m.names(), (std::vector<std::string>{"README.TXT", "README~1.TXT"}));
    EXPECT_EQ(m.dosRead("README.TXT"), "first");
    EXPECT_EQ(m.dosRead("README~1.TXT"), "second");
    m.write("verylongname1.txt", "a");
    EXPECT_EQ(m.dosRead("VERYLO~1.TXT"), "a");
    m.write("verylongname0.txt", "b");  // sorts before it, comes later: the next number
    EXPECT_EQ(m.dosRead("VERYLO~1.TXT"), "a");
    EXPECT_EQ(m.dosRead("VERYLO~2.TXT"), "b");
}

TEST(DosNames, AFileRecreatedInAnotherCaseKeepsItsPlainName) {
    MachineOnDirs m;
    m.write("notes.txt", "old");
    EXPECT_EQ(m.names(), std::vector<std::string>{"NOTES.TXT"});
    fs::remove(m.root() / "notes.txt");
    m.write("NOTES.TXT", "new");
    EXPECT_EQ(m.names(), std::vector<std::string>{"NOTES.TXT"});
    EXPECT_EQ(m.dosRead("NOTES.TXT"), "new");
}

TEST(DosNames, CreatedFilesKeepTheCaseTheProgramGave) {
    MachineOnDirs m;
    DosResult r = m.dos().create("quil5.dat", 0);
    ASSERT_TRUE(r.ok());
    m.dos().close(r.ax);
    r = m.dos().create("C:\\NEWFILE.TXT", 0);
    ASSERT_TRUE(r.ok());
    m.dos().close(r.ax);
    EXPECT_TRUE(fs::exists(m.root() / "quil5.dat"));
    EXPECT_TRUE(fs::exists(m.root() / "NEWFILE.TXT"));
    EXPECT_EQ(m.names(), (std::vector<std::string>{"NEWFILE.TXT", "QUIL5.DAT"}));
    // Creating it again by another case truncates the same host file.
    m.write("quil5.dat", "data");
    r = m.dos().create("QUIL5.DAT", 0);
    ASSERT_TRUE(r.ok());
    m.dos().close(r.ax);
    EXPECT_EQ(m.read("quil5.dat"), "");
    EXPECT_FALSE(fs::exists(m.root() / "QUIL5.DAT"));
}

}  // namespace
}  // namespace qm::test
