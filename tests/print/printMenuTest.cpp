// The print menu: the settings it shows when it opens, the pitch letters and the pitch row's
// mouse zones on both builds, the imitate, header, print-mode and box items with their
// fields and the status line, and the form feed on demand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/listWithSettings.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

// The expected colours are read from this block, so the checks compare roles such as highlight or
// bar colour and hold no attribute values of their own.
const SettingsBlock& c = colours();

// The pitch labels of row 5: each label in the highlight colour when its pitch is set, the
// bar colour otherwise; the hot letter always highlighted.
struct Pitches {
    // All three false is a valid state, with no pitch selected. The expectations below set at most
    // one.
    bool pica, nlq, compress;
};

// These checks are non-fatal: a mismatch is reported and the caller still runs its remaining
// steps.
void expectPitches(const TestMachine& t, Pitches want) {
    EXPECT_EQ(textAt(t, 5, 13, 4), "picA");
    EXPECT_EQ(textAt(t, 5, 26, 3), "Nlq");
    EXPECT_EQ(textAt(t, 5, 37, 8), "Compress");
    auto label = [&](int col, int length, int hot, bool on, const char* name) {
        for (int i = 0; i < length; ++i) {
            // The condition groups as (i == hot || on). With a label off, just its hot letter is
            // lit, so the other letters tell off from on. In "picA" the hot letter is the last,
            // index 3, which is column 16.
            uint8_t colour = i == hot || on ? c.hiliteColour : c.markColour;
            EXPECT_EQ(t.attrAt(5, col + i), colour) << name << " position " << i;
        }
    };
    label(13, 4, 3, want.pica, "pica");
    label(26, 3, 0, want.nlq, "nlq");
    label(37, 8, 0, want.compress, "compress");
}

// The colours of "F1", "F2", "F3" on row 14: the current print mode's in the normal colour.
void expectModeLabels(const TestMachine& t, int mode, uint8_t others) {
    for (int k = 1; k <= 3; ++k) {
        uint8_t want = k == mode ? c.normalColour : others;
        // The labels are two cells wide and start five columns apart: F1 at 13, F2 at 18, F3 at
        // 23.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(t.attrAt(14, 13 + 5 * (k - 1) + i), want) << "F" << k;
    }
}

TEST(PrintMenu, OpensWithTheSettingsItShows) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startWith(t);
    t.type("p");
    // A fatal check, because everything after it reads cells that the open menu, number 2, has
    // drawn.
    ASSERT_EQ(openMenu(t), 2);
    expectPitches(t, {true, false, false});
    EXPECT_EQ(textAt(t, 10, 39, 5), " OFF ");
    EXPECT_EQ(textAt(t, 12, 39, 5), " ON  ");
    EXPECT_EQ(textAt(t, 20, 19, 25), "IBM Box Graphics         ");
    expectModeLabels(t, 1, c.markColour);
    int row = 0, col = 0;
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(std::pair(row, col), std::pair(8, 9)) << "the pointer starts on the first item";

    // Other settings, other fields.
    TestMachine u;
    u.writeFile("A.TXT", "a");
    // Each field differs from what the first machine showed. The header flag is inverted, so a
    // nonzero value must show OFF, and pica has to be cleared or two pitches would be set at once.
    startWith(u, [](SettingsBlock& b) {
        b.imitateSkip = 1;
        b.headerOff = 7;  // any value but 0 is off
        b.userBoxGraphics = 1;
        b.printMode = 3;
        b.picaOn = 0;
        b.compressOn = 1;
    });
    u.type("p");
    expectPitches(u, {false, false, true});
    EXPECT_EQ(textAt(u, 10, 39, 5), " ON  ");
    EXPECT_EQ(textAt(u, 12, 39, 5), " OFF ");
    EXPECT_EQ(textAt(u, 20, 19, 25), "User Defined Box Graphics");
    expectModeLabels(u, 3, c.markColour);
}

TEST(PrintMenu, PitchLettersSelectOneOrNone) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startWith(t);
    t.type("p");
    // The steps build on each other: each starts from the pitch the previous one left, the first
    // from pica. Choosing another pitch replaces the current one, and choosing the current one
    // again clears it.
    struct Step {
        const char* key;
        Pitches after;
    } steps[] = {
        {"a", {false, false, false}},                               // pica was set: now none
        {"n", {false, true, false}},  {"C", {false, false, true}},  // clears NLQ
        {"A", {true, false, false}},  {"c", {false, false, true}}, {"c", {false, false, false}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        t.type(s.key);
        expectPitches(t, s.after);
        EXPECT_EQ(openMenu(t), 2);
    }
}

TEST(PrintMenu, PitchRowClicksByZoneOnBothBuilds) {
    // The x values sit on zone edges, at 8 pixels a column: 104 to 135 covers columns 13 to 16,
    // the label "picA", and 208 to 231 covers columns 26 to 28, "Nlq". 360 is the last pixel that
    // still selects compress.
    struct Case {
        int x;
        Pitches main, dos;
    } cases[] = {
        {104, {false, false, false}, {false, false, false}},  // pica toggled off
        {135, {false, false, false}, {false, false, false}},
        {136, {true, false, false}, {true, false, false}},  // between labels: nothing
        {208, {false, true, false}, {false, true, false}},
        {231, {false, true, false}, {false, true, false}},
        {232, {true, false, false}, {false, false, true}},  // the second build's wider zone
        {295, {true, false, false}, {false, false, true}},
        {296, {false, false, true}, {false, false, true}},
        {360, {false, false, true}, {false, false, true}},
        {361, {true, false, false}, {true, false, false}},
    };
    for (Build build : {Build::biosPrinter, Build::dosPrinter}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "x " << k.x << " build " << int(build));
            // A fresh machine for each click starts with pica set, so an expected {true, false,
            // false} means that the click changed nothing.
            TestMachine t;
            t.writeFile("A.TXT", "a");
            startWith(t, {}, build);
            t.type("p");
            // At 8 pixels a row, y 40 is row 5, the pitch row.
            t.mouseMovePixels(k.x, 40);
            t.mouseDown();
            t.mouseUp();
            expectPitches(t, build == Build::biosPrinter ? k.main : k.dos);
            EXPECT_EQ(openMenu(t), 2);
        }
    }
}

TEST(PrintMenu, ImitateHeaderAndBoxItemsShowTheirFieldsAndTheStatusLine) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startWith(t);
    t.type("p");
    t.type("i");
    EXPECT_EQ(textAt(t, 10, 39, 5), " ON  ");
    // The status line pads ON to the width of OFF, so a leftover letter from the longer word would
    // show here.
    EXPECT_EQ(textAt(t, 24, 36, 4), " ON ");
    t.type("I");
    EXPECT_EQ(textAt(t, 10, 39, 5), " OFF ");
    EXPECT_EQ(textAt(t, 24, 36, 4), " OFF");

    t.type("h");
    EXPECT_EQ(textAt(t, 12, 39, 5), " OFF ");
    // The hot letters leave the bar on item 1, so this field keeps the bar colour although it has
    // just changed.
    EXPECT_EQ(t.attrAt(12, 39), c.markColour);
    EXPECT_EQ(textAt(t, 24, 22, 5), " OFF ");
    t.type("h");
    EXPECT_EQ(textAt(t, 12, 39, 5), " ON  ");
    EXPECT_EQ(textAt(t, 24, 22, 5), " ON  ");

    t.type("b");
    EXPECT_EQ(textAt(t, 20, 19, 25), "User Defined Box Graphics");
    EXPECT_EQ(t.attrAt(20, 19), c.markColour);
    EXPECT_EQ(textAt(t, 24, 43, 25), "User Defined Box Graphics");

    // Enter on the items does the same; a field on the bar's row is highlighted.
    t.press("Down");  // item 2, imitate
    // Imitate was switched back to OFF above, so Enter turns it ON.
    t.press("Enter");
    EXPECT_EQ(textAt(t, 10, 39, 5), " ON  ");
    EXPECT_EQ(t.attrAt(10, 39), c.hiliteColour);
    for (int i = 0; i < 5; ++i) t.press("Down");  // item 7, box
    t.press("Enter");
    EXPECT_EQ(textAt(t, 20, 19, 25), "IBM Box Graphics         ");
    EXPECT_EQ(t.attrAt(20, 19), c.hiliteColour);
    EXPECT_EQ(textAt(t, 24, 43, 25), "IBM Box Graphics         ");
    EXPECT_EQ(openMenu(t), 2);
}

TEST(PrintMenu, FunctionKeysAndTheModeItemSetThePrintMode) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startWith(t);
    t.type("p");
    t.press("F2");
    expectModeLabels(t, 2, c.markColour);
    EXPECT_EQ(textAt(t, 24, 9, 3), "II ");
    t.press("F3");
    expectModeLabels(t, 3, c.markColour);
    EXPECT_EQ(textAt(t, 24, 9, 3), "III");
    // The function keys did not move the bar either: three steps from item 1 reach item 4.
    for (int i = 0; i < 3; ++i) t.press("Down");  // item 4: the labels under the bar
    expectModeLabels(t, 3, c.hiliteColour);
    // Enter moves on to the next mode and wraps: from 3, set by F3 above, to 1, then 2, then 3.
    struct Step {
        int mode;
        const char* status;
    } steps[] = {{1, "I  "}, {2, "II "}, {3, "III"}};
    for (const Step& s : steps) {
        t.press("Enter");
        expectModeLabels(t, s.mode, c.hiliteColour);
        EXPECT_EQ(textAt(t, 24, 9, 3), s.status);
    }
    // Leaving the item returns the other labels to the bar colour while mode 3 stays current.
    t.press("Down");
    expectModeLabels(t, 3, c.markColour);
}

TEST(PrintMenu, FormFeedGoesOutAndIsConfirmedAlsoWithThePrinterOffLine) {
    for (bool offLine : {false, true}) {
        SCOPED_TRACE(offLine ? "off line" : "ready");
        TestMachine t;
        t.writeFile("A.TXT", "a");
        startWith(t);
        t.type("p");
        // The fault comes after the menu has opened, so it is the form feed alone that meets the
        // off-line printer.
        if (offLine) t.printerFault(PrinterFault::offLine);
        // The counters and the screen are taken just before the key, so the checks below measure
        // what "f" alone causes.
        uint64_t beeps = t.beeps();
        uint64_t spins = t.spinIterations();
        std::string before = screenCells(t);
        t.type("f");
        if (!offLine) {
            EXPECT_EQ(t.printed(), "\x0c");
        }
        EXPECT_EQ(t.beeps(), beeps + 1) << "the box beeps, and nothing else does";
        // This is a lower bound, since other waiting may add to the count.
        EXPECT_GE(t.spinIterations() - spins, 10 * busyPauseSpins()) << "the box stays for its pause";
        EXPECT_EQ(openMenu(t), 2);
        EXPECT_EQ(screenCells(t), before) << "the box is gone again";
        // "OFF Line!" on row 3 belongs to the error dialog of a print pass, which a form feed must
        // not bring up.
        EXPECT_EQ(t.rowText(3).find("Line!"), std::string::npos);
    }
}

TEST(PrintMenu, EscAndTheSidewaysKeysCloseWithoutPrinting) {
    // openAfter is the number of the menu open after the key: 0 for none, 1 and 3 for the
    // neighbours of menu 2.
    struct Case {
        const char* key;
        int openAfter;
    } cases[] = {
        {"Esc", 0},
        {"Left", 1},
        {"Right", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        TestMachine t;
        t.writeFile("A.TXT", "a");
        startWith(t);
        t.type("p");
        t.press(k.key);
        EXPECT_EQ(openMenu(t), k.openAfter);
        EXPECT_EQ(t.printed(), "");
    }
}

}  // namespace
}  // namespace qm::test
