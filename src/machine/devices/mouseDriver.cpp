// The mouse driver, INT 33h, in the 80x25 text mode: 640x200 virtual pixels, 8 per cell.
#include <algorithm>
#include <array>

#include "machine/machineImpl.h"

namespace qm {

namespace {

// Sits between the program's INT 33h calls and the host's mouse events: hostMove and hostButtons
// update the position, buttons and press records that state and pressData report. When not
// installed, calls change nothing and queries answer zero.
class MouseDriver final : public Mouse {
public:
    MouseDriver(Machine& m, Machine::Impl& s, bool installed) : m_(m), s_(s), installed_(installed) {
        resetState();
    }

    uint16_t reset(uint16_t& buttons) override {
        if (!installed_) {
            buttons = 0;
            return 0;
        }
        resetState();
        buttons = 2;
        return 0xFFFF;
    }
    void show() override {
        // Hides nest: two hides need two shows. The level stops at 0, so extra shows are not saved
        // up against a later hide.
        if (installed_ && hideLevel_ < 0) ++hideLevel_;
    }
    void hide() override {
        if (installed_) --hideLevel_;
    }
    void state(uint16_t& buttons, uint16_t& x, uint16_t& y) override {
        if (!installed_) {
            buttons = x = y = 0;
            return;
        }
        // Polled before buttons_ and the position are read, so whatever the poll changes is
        // already in this answer.
        m_.inputPolled();
        buttons = buttons_;
        for (size_t b = 0; b < 3; ++b)
            if (buttons_ & (1u << b)) ++s_.heldReads[b];
        x = uint16_t(x_);
        y = uint16_t(y_);
    }
    void setPosition(uint16_t x, uint16_t y) override {
        if (!installed_) return;
        // Coordinates are signed 16-bit: FFFFh means -1 and is clamped to the lower limit.
        moveTo(int16_t(x), int16_t(y));
    }
    void pressData(uint16_t button, uint16_t& buttons, uint16_t& count, uint16_t& x, uint16_t& y) override {
        if (!installed_) {
            buttons = count = x = y = 0;
            return;
        }
        m_.inputPolled();
        buttons = buttons_;
        if (button > 2) {
            count = x = y = 0;
            return;
        }
        count = presses_[button];
        x = uint16_t(pressX_[button]);
        y = uint16_t(pressY_[button]);
        // Reading uses up the count but not the position: a second call without a new press gives
        // count 0 and the same x and y.
        presses_[button] = 0;
    }
    void setHorizontalLimits(uint16_t min, uint16_t max) override {
        if (!installed_) return;
        int a = int16_t(min), b = int16_t(max);
        // Limits may come in either order, 600 and 100 giving 100 to 600; std::clamp in moveTo
        // needs the lower one first.
        minX_ = std::min(a, b);
        maxX_ = std::max(a, b);
        // Pulls a pointer now outside the new range back to its edge.
        moveTo(x_, y_);
    }
    void setVerticalLimits(uint16_t min, uint16_t max) override {
        if (!installed_) return;
        int a = int16_t(min), b = int16_t(max);
        minY_ = std::min(a, b);
        maxY_ = std::max(a, b);
        moveTo(x_, y_);
    }
    void setTextPointer(uint16_t type, uint16_t screenMask, uint16_t cursorMask) override {
        if (!installed_ || type != 0) return;  // the hardware text cursor is not offered
        screenMask_ = screenMask;
        cursorMask_ = cursorMask;
    }

    bool installed() const override { return installed_; }
    void hostMove(int x, int y) override {
        if (!installed_) return;
        moveTo(x, y);
        noteInputArrived(s_);
    }
    void hostButtons(uint16_t buttons) override {
        if (!installed_) return;
        buttons &= 0x07;
        for (int b = 0; b < 3; ++b) {
            uint16_t bit = uint16_t(1 << b);
            // Only a change from up to down counts as a press, and the count stops at FFFFh
            // instead of wrapping to 0. The place recorded is the current one, so a move belonging
            // to the click must be passed to hostMove first.
            if ((buttons & bit) && !(buttons_ & bit)) {
                if (presses_[size_t(b)] < 0xFFFF) ++presses_[size_t(b)];
                pressX_[size_t(b)] = x_;
                pressY_[size_t(b)] = y_;
            }
        }
        buttons_ = buttons;
        noteInputArrived(s_);
    }
    bool pointerShown() const override { return installed_ && hideLevel_ == 0; }
    void pointerCell(int& row, int& col) const override {
        // The program's limits may reach past the screen: x 700 is column 87 and is shown in 79.
        row = std::clamp(y_ / 8, 0, 24);
        col = std::clamp(x_ / 8, 0, 79);
    }
    // With the default masks, cell 1741h stays 1741h after the AND and becomes 6041h after the
    // XOR: the character is kept, the colours are inverted and blink is cleared.
    uint16_t applyPointer(uint16_t cell) const override { return uint16_t((cell & screenMask_) ^ cursorMask_); }
    uint16_t buttons() const override { return buttons_; }

private:
    // buttons_ is left alone, so a button held down across a reset is not counted as a new press
    // at the next hostButtons.
    void resetState() {
        hideLevel_ = -1;
        minX_ = 0;
        maxX_ = 639;
        minY_ = 0;
        maxY_ = 199;
        x_ = 320;
        y_ = 100;
        presses_ = {};
        pressX_ = {};
        pressY_ = {};
        screenMask_ = 0x77FF;
        cursorMask_ = 0x7700;
    }
    void moveTo(int x, int y) {
        x_ = std::clamp(x, minX_, maxX_);
        y_ = std::clamp(y, minY_, maxY_);
    }

    Machine& m_;
    Machine::Impl& s_;
    bool installed_;
    int hideLevel_ = -1;  // shown at 0, as the driver's internal cursor flag
    int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
    int x_ = 320, y_ = 100;
    uint16_t buttons_ = 0;
    std::array<uint16_t, 3> presses_{};
    std::array<int, 3> pressX_{}, pressY_{};
    uint16_t screenMask_ = 0x77FF, cursorMask_ = 0x7700;
};

}  // namespace

std::unique_ptr<Mouse> makeMouseDriver(Machine& m, Machine::Impl& s, bool installed) {
    return std::make_unique<MouseDriver>(m, s, installed);
}

}  // namespace qm
