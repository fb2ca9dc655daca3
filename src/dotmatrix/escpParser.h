#pragma once
// The printer's byte stream cut into what it says: runs of printable bytes, control codes, and
// escape sequences with their parameters. How many parameter bytes a command takes depends on
// the command and its first parameters only, never on the printer's state, so a stream can be
// parsed apart from the printer that acts on it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

class EscpParser {
public:
    struct Handler {
        virtual void text(const uint8_t* data, size_t size) = 0;  // printable bytes (20h-FFh but 7Fh)
        virtual void control(uint8_t byte) = 0;
        virtual void escape(uint8_t command, const std::vector<uint8_t>& params) = 0;
    protected:
        ~Handler() = default;
    };

    void feed(const uint8_t* data, size_t size, Handler& handler);
    // A sequence cut short is dropped.
    void reset() { inEscape_ = false; }

    static bool printable(uint8_t byte) { return byte >= 0x20 && byte != 0x7F; }

private:
    int paramCount() const;

    bool inEscape_ = false;
    bool haveCommand_ = false;
    uint8_t command_ = 0;
    std::vector<uint8_t> params_;
};

}  // namespace qm
