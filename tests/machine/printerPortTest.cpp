// The printer port in front of its target: status bits of the register, the BIOS byte and the
// DOS device under scripted faults, one order for both paths.
#include <gtest/gtest.h>

#include "machine/devices/printerPort.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

TEST(PrinterPort, StatusBitsFollowTheFault) {
    struct Case { PrinterFault fault; uint8_t bios; uint8_t deviceCode; };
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
        m.dos().setCriticalErrorHandler([&](const CriticalError& e) { codes.push_back(e.code); return uint8_t(3); });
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

} // namespace
} // namespace qm::test
