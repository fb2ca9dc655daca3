// The built-in settings and the layout of the settings block, pinned by a fixture written by
// hand from the data file's documented layout rather than taken from the code: a wrong default,
// a field or a printer code slot out of place shows here even where every other test takes its
// expectations from defaultSettings().
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "print/printerOutput.h"
#include "program/settingsBlock.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

// The data file a first run writes: 198 bytes, field by field in file order.
std::string goldenDefaults() {
    std::string b;
    auto put = [&](std::initializer_list<int> bytes) {
        for (int v : bytes) b += char(v);
    };
    auto fill = [&](size_t count, int v) { b.append(count, char(v)); };
    put({0x07});           //   0 normalColour
    put({0x07});           //   1 listColour
    put({0x31});           //   2 hiliteColour
    put({0x1F});           //   3 markColour
    put({0x6E});           //   4 cursorColour
    put({0x09});           //   5 todayColour
    put({0x00});           //   6 headerOff
    put({0x01});           //   7 printMode
    put({0x00});           //   8 imitateSkip
    put({'*', '.', '*'});  //   9 fileMask "*.*", then zeros to 68 bytes
    fill(65, 0x00);
    put({0x07});                                                        //  77 reserved
    put({0x00, 0x00});                                                  //  78 reserved
    put({0x00, 0x00});                                                  //  80 reserved
    put({'+', '+', '+', '+', '+', '|', '-', '+', '+', '+', '+', '#'});  //  82 userBoxChars
    put({0x00});                                                        //  94 userBoxGraphics
    put({0x00});                                                        //  95 autoMarkAdvance
    put({0x00});                                                        //  96 soundOff
    put({0x1B, 0x40});                                                  //  97 slot 0, 11 bytes: initialize
    fill(9, 0xFF);
    put({0x1B, 0x43, 0x42});  // 108 slot 1, 12 bytes: form length
    fill(9, 0xFF);
    put({0x1B, 0x4E, 0x06});  // 120 slot 2, 12 bytes: skip perforation
    fill(9, 0xFF);
    put({0x1B, 0x4F});  // 132 slot 3, 11 bytes: release skip perforation
    fill(9, 0xFF);
    put({0x1B, 0x50});  // 143 slot 4, 11 bytes: pica
    fill(9, 0xFF);
    put({0x1B, 0x0F});  // 154 slot 5, 11 bytes: compress
    fill(9, 0xFF);
    put({0x1B, 0x6E});  // 165 slot 6, 11 bytes: NLQ
    fill(9, 0xFF);
    put({0x1B, 0x40});  // 176 slot 7, 12 bytes: end
    fill(10, 0xFF);
    put({0x42, 0x00});  // 188 imitateFormLines, 66 little-endian
    put({0x01});        // 190 picaOn
    put({0x00});        // 191 nlqOn
    put({0x00});        // 192 compressOn
    put({0x01});        // 193 filterControls
    put({0x00});        // 194 mouseReversed
    put({0x00});        // 195 lineNumbers
    put({0x4B});        // 196 mouseScrollSpeed, 75
    put({0x00});        // 197 newCopyDate
    return b;
}

TEST(DefaultSettings, AreTheDocumentedBytesOfTheDataFile) {
    const std::string golden = goldenDefaults();
    ASSERT_EQ(golden.size(), 198u) << "the fixture itself is out of shape";
    const SettingsBlock s = defaultSettings();
    ASSERT_EQ(sizeof s, golden.size());
    const std::string actual(reinterpret_cast<const char*>(&s), sizeof s);
    for (size_t at = 0; at < golden.size(); ++at)
        EXPECT_EQ(uint8_t(actual[at]), uint8_t(golden[at])) << "byte " << at;
}

#define QM_FIELD(name) \
    { #name, offsetof(SettingsBlock, name), sizeof(SettingsBlock{}.name) }

struct Field {
    const char* name;
    size_t offset;
    size_t width;
};

// Every field at its file offset with its width; together they cover the 198 bytes without a
// gap or an overlap.
TEST(DefaultSettings, EveryFieldStandsAtItsFileOffset) {
    const Field fields[] = {
        QM_FIELD(normalColour), QM_FIELD(listColour),       QM_FIELD(hiliteColour),     QM_FIELD(markColour),
        QM_FIELD(cursorColour), QM_FIELD(todayColour),      QM_FIELD(headerOff),        QM_FIELD(printMode),
        QM_FIELD(imitateSkip),  QM_FIELD(fileMask),         QM_FIELD(reserved77),       QM_FIELD(reserved78),
        QM_FIELD(reserved80),   QM_FIELD(userBoxChars),     QM_FIELD(userBoxGraphics),  QM_FIELD(autoMarkAdvance),
        QM_FIELD(soundOff),     QM_FIELD(printerCodes),     QM_FIELD(imitateFormLines), QM_FIELD(picaOn),
        QM_FIELD(nlqOn),        QM_FIELD(compressOn),       QM_FIELD(filterControls),   QM_FIELD(mouseReversed),
        QM_FIELD(lineNumbers),  QM_FIELD(mouseScrollSpeed), QM_FIELD(newCopyDate),
    };
    const Field want[] = {
        {"normalColour", 0, 1},       {"listColour", 1, 1},         {"hiliteColour", 2, 1},
        {"markColour", 3, 1},         {"cursorColour", 4, 1},       {"todayColour", 5, 1},
        {"headerOff", 6, 1},          {"printMode", 7, 1},          {"imitateSkip", 8, 1},
        {"fileMask", 9, 68},          {"reserved77", 77, 1},        {"reserved78", 78, 2},
        {"reserved80", 80, 2},        {"userBoxChars", 82, 12},     {"userBoxGraphics", 94, 1},
        {"autoMarkAdvance", 95, 1},   {"soundOff", 96, 1},          {"printerCodes", 97, 91},
        {"imitateFormLines", 188, 2}, {"picaOn", 190, 1},           {"nlqOn", 191, 1},
        {"compressOn", 192, 1},       {"filterControls", 193, 1},   {"mouseReversed", 194, 1},
        {"lineNumbers", 195, 1},      {"mouseScrollSpeed", 196, 1}, {"newCopyDate", 197, 1},
    };
    static_assert(std::size(fields) == std::size(want));
    size_t end = 0;
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_STREQ(fields[i].name, want[i].name);
        EXPECT_EQ(fields[i].offset, want[i].offset);
        EXPECT_EQ(fields[i].width, want[i].width);
        EXPECT_EQ(fields[i].offset, end) << "a gap or an overlap before this field";
        end = fields[i].offset + fields[i].width;
    }
    EXPECT_EQ(end, 198u);
}

#undef QM_FIELD

// The eight printer code slots at their file offsets (97, 108, 120, 132, 143, 154, 165 and 176,
// of 11, 12, 12, 11, 11, 11, 11 and 12 bytes): a data file whose slots each hold nine codes of
// their own, an end mark and filler behind it; what the printer is sent for a slot is its own
// nine codes.
TEST(DefaultSettings, EachPrinterCodeSlotIsReadAtItsFileOffset) {
    const size_t slotAt[] = {97, 108, 120, 132, 143, 154, 165, 176, 188};  // and where the next field starts
    std::string file = goldenDefaults();
    for (size_t slot = 0; slot < 8; ++slot) {
        for (size_t at = slotAt[slot]; at < slotAt[slot + 1]; ++at) file[at] = char(0xEE);
        for (size_t i = 0; i < 9; ++i) file[slotAt[slot] + i] = char(0x10 * (slot + 1) + i);
        file[slotAt[slot] + 9] = char(0xFF);
    }
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        TestMachine t;
        runOnProgram(t, [&](Program& p) {
            std::memcpy(&p.settings, file.data(), sizeof p.settings);
            sendCodeSlot(p, slot);
        });
        EXPECT_EQ(t.printed(), file.substr(slotAt[slot], 9));
    }
}

}  // namespace
}  // namespace qm::test
