// The terminal input decoder with any bytes: whatever a terminal (or line noise) sends, every
// event is a key word or a mouse report inside the 80x25 screen, and the same bytes give the
// same events whether they arrive at once or one by one (reads split sequences anywhere).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fuzzMachine.h"
#include "terminal/inputDecoder.h"

using namespace qm;

namespace {

void check(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::mouse) {
            if (e.col < 0 || e.col > 79 || e.row < 0 || e.row > 24)
                fuzz::fail("mouse report outside the screen: " + std::to_string(e.col) + "," +
                           std::to_string(e.row));
            if (e.buttons > 7) fuzz::fail("mouse buttons beyond three");
        } else if (e.key == 0) {
            fuzz::fail("a key event without a key word");
        }
    }
}

std::vector<InputEvent> decode(std::string_view bytes, bool rxvt, size_t chunk) {
    InputDecoder decoder(InputDecoderOptions{25, rxvt});
    std::vector<InputEvent> out;
    for (size_t at = 0; at < bytes.size(); at += chunk) decoder.feed(bytes.substr(at, chunk), out);
    decoder.expire(out);
    if (decoder.waiting()) fuzz::fail("bytes still held after the delay expired");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool rxvt = data[0] & 1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<InputEvent> whole = decode(bytes, rxvt, bytes.size() + 1);
    check(whole);
    std::vector<InputEvent> single = decode(bytes, rxvt, 1);
    check(single);
    if (whole != single) fuzz::fail("bytes fed one by one decode differently from all at once");

    // With the delay expiring after every read, a lone ESC may turn into the Esc key early, so
    // only the screen bounds are checked.
    InputDecoder decoder(InputDecoderOptions{25, rxvt});
    std::vector<InputEvent> out;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        decoder.feed(bytes.substr(at, 3), out);
        if (decoder.waiting() && (data[0] & 2)) decoder.expire(out);
    }
    decoder.expire(out);
    check(out);
    return 0;
}
