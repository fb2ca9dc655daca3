/*
 * Each instance makes a fresh temporary directory with one subdirectory per drive letter and
 * starts a Machine whose drives are those subdirectories. Tests then work from two sides: write
 * and read touch the host files directly, while dosRead, find, names and currentDir go through the
 * machine's DOS calls, so the two views can be compared. A test may reset the machine early and
 * still check the host files, which last until the fixture is destroyed.
 */
#pragma once
// A Machine on real temporary directories with a host of its own that never waits: for tests
// that call the machine's services directly, without a program thread.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/machineProbe.h"
#include "support/quietHost.h"
#include "support/testClock.h"

namespace qm::test {

class MachineOnDirs {
public:
    // The letters must not be empty, as the first becomes the start drive. A startDir needs its
    // leading backslash: "\\A\\B" turns into "/A/B" and loses its first character, because joining
    // an absolute path would replace the root.
    explicit MachineOnDirs(std::vector<char> letters = {'C'}, std::string startDir = "",
                           std::unique_ptr<PrinterTarget> printer = nullptr,
                           std::optional<std::string> autoexec = std::nullopt) {
        std::string templ = (std::filesystem::temp_directory_path() / "qmmachine-XXXXXX").string();
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp");
        base_ = templ;
        MachineConfig config;
        for (char l : letters) {
            std::filesystem::create_directories(base_ / std::string(1, l));
            config.drives.push_back({l, (base_ / std::string(1, l)).string()});
        }
        config.startDrive = letters.front();
        config.startDirectory = startDir;
        config.printer = std::move(printer);
        config.virtualAutoexec = autoexec;
        config.host = &host;
        config.clock = &clock;
        if (!startDir.empty()) {
            std::string rel = startDir;
            for (char& c : rel)
                if (c == '\\') c = '/';
            std::filesystem::create_directories(root() / rel.substr(1));
        }
        machine = std::make_unique<Machine>(std::move(config));
    }
    ~MachineOnDirs() {
        // The machine goes first, while its directories still exist; the error_code overload keeps
        // a failed removal from throwing out of the destructor.
        machine.reset();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    std::filesystem::path root(char letter = 'C') const { return base_ / std::string(1, letter); }
    void write(const std::string& relative, const std::string& content, char letter = 'C') {
        std::filesystem::path p = root(letter) / relative;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the content has left its
        // buffer before the caller goes on.
        std::ofstream(p, std::ios::binary) << content;
    }
    // A missing file reads as an empty string, just like an empty one.
    std::string read(const std::string& relative, char letter = 'C') const {
        std::ifstream in(root(letter) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    Dos& dos() { return machine->dos(); }
    // Lets `ns` pass for the machine: what it reads on other threads is read first, as it
    // would be by then.
    void pass(long long ns) {
        MachineProbe::finishReadingAhead(*machine);
        clock.pass(ns);
    }

    // Every entry a search finds, as "NAME" strings, with the attribute byte beside each.
    struct Entry {
        std::string name;
        uint8_t attribute;
        uint16_t time, date;
        uint32_t size;
    };
    std::vector<Entry> find(const char* pattern, uint16_t attributes, uint16_t* error = nullptr) {
        uint8_t record[43] = {};
        std::vector<Entry> out;
        dos().setDta(record);
        DosResult r = dos().findFirst(pattern, attributes);
        while (r.ok()) {
            // The entry is copied out before findNext reuses the same record.
            out.push_back(entryOf(record));
            r = dos().findNext();
        }
        // This is the code of the call that ended the search, set even when entries were found.
        if (error) *error = r.ax;
        return out;
    }
    static Entry entryOf(const uint8_t* record) {
        // Words are low byte first: a size of 70000 is stored as 4464 and 1, giving 4464 + 1 *
        // 65536.
        auto word = [&](int at) { return uint16_t(record[at] | record[at + 1] << 8); };
        return {std::string(reinterpret_cast<const char*>(record + findRecord::name)),
                record[findRecord::attribute], word(findRecord::time), word(findRecord::date),
                uint32_t(word(findRecord::fileSize) | uint32_t(word(findRecord::fileSize + 2)) << 16)};
    }
    std::vector<std::string> names(const char* pattern = "*.*", uint16_t attributes = 0x16) {
        std::vector<std::string> out;
        for (const Entry& e : find(pattern, attributes)) out.push_back(e.name);
        return out;
    }
    std::string currentDir(uint8_t drive = 0) {
        char buffer[64];
        // With no zero in the buffer beforehand, the returned string ends at the terminator the
        // call itself wrote.
        std::memset(buffer, 'x', sizeof buffer);
        if (!dos().currentDir(drive, buffer).ok()) return "<error>";
        return buffer;
    }
    // The content of a DOS file read through the machine, or "<error N>".
    std::string dosRead(const char* path) {
        DosResult r = dos().open(path, 0);
        if (!r.ok()) return "<error " + std::to_string(r.ax) + ">";
        std::string out;
        char buffer[512];
        for (;;) {
            DosResult n = dos().read(r.ax, buffer, sizeof buffer);
            // A failed read ends the loop like the end of the file, so what came before it is
            // returned.
            if (!n.ok() || n.ax == 0) break;
            out.append(buffer, n.ax);
        }
        dos().close(r.ax);
        return out;
    }

    // Host and clock are declared before the machine, which holds pointers to them, so they
    // outlive it.
    QuietHost host;
    TestClock clock;  // the directory cache's windows pass when the test says
    std::unique_ptr<Machine> machine;

private:
    std::filesystem::path base_;
};

inline bool runningAsRoot() { return ::geteuid() == 0; }

}  // namespace qm::test
