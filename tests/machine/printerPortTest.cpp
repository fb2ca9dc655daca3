// The printer port in front of its target: status bits of the register, the BIOS byte and the
// DOS device under scripted faults, one order for both paths; DOS function 05h in runs as it is
// byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/devices/printerPort.h"
#include "machine/machineFixture.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

TEST(PrinterPort, StatusBitsFollowTheFault) {
    struct Case {
        PrinterFault fault;
        uint8_t bios;
        uint8_t deviceCode;
    };
    // BIOS byte: 80h not busy, 20h paper out, 10h selected, 08h I/O error, 01h time-out (a
    // byte refused); busy printers show neither 80h nor the acknowledge bit 40h.
    const Case cases[] = {
        {PrinterFault::paperOut, 0x38, 9},
        {PrinterFault::offLine, 0x08, 2},
        {PrinterFault::notReady, 0x18, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault));
        TestMachine t;
        Machine& m = t.machine();
        EXPECT_EQ(m.bdaWord(bda::printerPort1), 0x378);
        EXPECT_EQ(m.in(0x379), lptStatus::ready);
        t.printerFault(c.fault, 2);
        EXPECT_EQ(m.printerOutput(0, 'a'), 0x90) << "all well: not busy and selected";
        EXPECT_EQ(m.printerOutput(0, 'b'), c.bios) << "taken; the fault shows after two bytes";
        EXPECT_EQ(PrinterPort::biosFromRegister(m.in(0x379)), c.bios);
        EXPECT_FALSE(PrinterPort::registerReady(m.in(0x379)));
        EXPECT_EQ(m.printerOutput(0, 'c'), c.bios | 0x01) << "refused: time-out";
        std::vector<uint8_t> codes;
        m.dos().setCriticalErrorHandler([&](const CriticalError& e) {
            codes.push_back(e.code);
            return uint8_t(3);
        });
        m.dos().printerOutput('d');
        EXPECT_EQ(codes, std::vector<uint8_t>{c.deviceCode});
        EXPECT_EQ(t.printed(), "ab") << "refused bytes are not printed";
        // Cleared: both paths go on, in the order they were sent.
        t.printerFault(PrinterFault::none);
        m.printerOutput(0, '1');
        m.dos().printerOutput('2');
        m.printerOutput(0, '3');
        EXPECT_EQ(t.printed(), "ab123");
    }
}

TEST(PrinterPort, NoPrinterConfigured) {
    TestMachineOptions o;
    o.printer = false;
    TestMachine t(o);
    Machine& m = t.machine();
    EXPECT_EQ(m.bdaWord(bda::printerPort1), 0);
    EXPECT_EQ(m.bdaWord(bda::equipment) & 0xC000, 0) << "no printer counted";
    EXPECT_EQ(m.in(0x379), 0xFF);
    EXPECT_TRUE(m.printerOutput(0, 'x') & 0x01);
    EXPECT_EQ(m.printerOutput(1, 'x'), 0x09) << "only the first port exists";
}

// A target that writes down every call the port makes of it; the writes named in `failing`
// (counted from 1) are refused.
struct LoggedTarget final : PrinterTarget {
    LoggedTarget(bool steady, std::vector<int> failing, std::string& log)
        : steady_(steady), failing_(std::move(failing)), log_(log) {}
    uint8_t status(uint64_t accepted) override {
        log_ += "s" + std::to_string(accepted) + " ";
        return lptStatus::ready;
    }
    bool statusSteady() const override { return steady_; }
    bool write(const uint8_t* data, size_t size) override {
        ++writes_;
        for (int w : failing_)
            if (w == writes_) {
                log_ += "refused" + std::to_string(size) + " ";
                return false;
            }
        log_ += "w" + std::to_string(size) + " ";
        bytes_.append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    void flush() override {}
    std::string describe() const override { return bytes_; }

private:
    bool steady_;
    std::vector<int> failing_;
    std::string& log_;
    int writes_ = 0;
    std::string bytes_;
};

TEST(PrinterPort, DosPrinterOutputInRunsIsByteByByte) {
    // Runs of five bytes, as the line numbers go, across the port's hand-overs of 4096 bytes; a
    // refused hand-over falls in the middle of a run, and a retry takes it later.
    // A single refusal is taken back by the retry at the next byte's status read; three make
    // the next bytes critical errors.
    struct Case {
        bool steady;
        std::vector<int> failing;
        uint8_t answer;
        bool refusesBytes;
    };
    const Case cases[] = {
        {true, {}, 3, false},       {true, {2}, 3, false},  {true, {2, 3, 4}, 3, true},
        {true, {2, 3, 4}, 1, true}, {false, {2}, 3, false}, {false, {2, 3, 4}, 1, true},
    };
    std::string text;
    for (int i = 0; text.size() < 3 * 4096 + 100; ++i) text += char('A' + i % 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.steady ? "steady" : "unsteady") + " target, " +
                     std::to_string(c.failing.size()) + " refused, answer " + std::to_string(c.answer));
        std::string logs[2], errors[2], delivered[2];
        for (int run = 0; run < 2; ++run) {
            MachineOnDirs m({'C'}, "", std::make_unique<LoggedTarget>(c.steady, c.failing, logs[run]));
            Dos& dos = m.dos();
            dos.setCriticalErrorHandler([&, run](const CriticalError& e) {
                errors[run] += std::to_string(e.code) + " ";
                return c.answer;
            });
            const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
            for (size_t at = 0; at < text.size(); at += 5) {
                const size_t n = std::min<size_t>(5, text.size() - at);
                if (run == 0)
                    for (size_t i = 0; i < n; ++i) dos.printerOutput(bytes[at + i]);
                else m.machine->printerDeviceRun(bytes + at, n);
            }
            errors[run] += "last " + std::to_string(dos.extendedError().code);
            m.machine->printerPort().flush();
            delivered[run] = m.machine->printerPort().target()->describe();
        }
        EXPECT_EQ(logs[1], logs[0]) << "the target sees the same calls";
        EXPECT_EQ(errors[1], errors[0]) << "the same critical errors";
        EXPECT_EQ(delivered[1], delivered[0]);
        if (c.failing.empty()) EXPECT_EQ(delivered[1], text);
        else EXPECT_NE(logs[1].find("refused"), std::string::npos);
        EXPECT_EQ(errors[1] != "last 0", c.refusesBytes) << errors[1];
    }
}

TEST(PrinterPort, BiosPrinterOutputInRunsIsByteByByte) {
    // Runs of one, five and 300 bytes across the hand-overs, each stopped after a byte whose
    // status shows a failure, as the program stops.
    struct Case {
        bool steady;
        std::vector<int> failing;
    };
    const Case cases[] = {{true, {}}, {true, {2}}, {true, {2, 3, 4}}, {false, {2, 3, 4}}};
    std::string text;
    for (int i = 0; text.size() < 3 * 4096 + 100; ++i) text += char('a' + i % 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.steady ? "steady" : "unsteady") + " target, " +
                     std::to_string(c.failing.size()) + " refused");
        std::string logs[2], answers[2], delivered[2];
        for (int run = 0; run < 2; ++run) {
            MachineOnDirs m({'C'}, "", std::make_unique<LoggedTarget>(c.steady, c.failing, logs[run]));
            Machine& machine = *m.machine;
            const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
            const size_t lengths[] = {1, 5, 300};
            for (size_t at = 0, k = 0; at < text.size(); at += lengths[k++ % 3]) {
                const size_t n = std::min<size_t>(lengths[k % 3], text.size() - at);
                size_t sent = 0;
                uint8_t status = 0;
                if (run == 0) {
                    while (sent < n) {
                        status = machine.printerOutput(0, bytes[at + sent++]);
                        if (status & biosPrinter::failed) break;
                    }
                } else {
                    sent = machine.printerOutputRun(0, bytes + at, n, status);
                }
                answers[run] += std::to_string(sent) + ":" + std::to_string(status) + " ";
            }
            machine.printerPort().flush();
            delivered[run] = machine.printerPort().target()->describe();
        }
        EXPECT_EQ(logs[1], logs[0]) << "the target sees the same calls";
        EXPECT_EQ(answers[1], answers[0]) << "the same bytes gone, the same status bytes";
        EXPECT_EQ(delivered[1], delivered[0]);
        if (c.failing.empty()) {
            EXPECT_EQ(delivered[1], text);
        }
    }
}

}  // namespace
}  // namespace qm::test
