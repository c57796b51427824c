// Fuzz target: terminal bytes through the key decoder, in pieces that arrive
// at different times, every key checked for the program's encoding.
//   the input is a sequence of pieces: one byte (low 4 bits: the piece's
//   length, high 4 bits: the milliseconds waited before it, times 4), then
//   the piece's bytes
#include "fuzz_support.h"
#include "platform/linux/key_decoder.h"

using namespace qvx;

namespace {

// One character, or a zero character and the scan character.
bool well_formed(const std::string& key) {
    return key.size() == 1 || (key.size() == 2 && key[0] == '\0');
}

}  // namespace

namespace {

void decode_all(const uint8_t* data, size_t size, bool keys_reported) {
    fuzz::Input in(data, size);
    KeyDecoderMode mode;
    mode.keys_reported = keys_reported;
    KeyDecoder decoder(mode);
    int64_t now = 0;
    size_t fed = 0, keys = 0;
    auto drain = [&] {
        while (auto key = decoder.next(now)) {
            if (!well_formed(*key)) fuzz::fail("a key that is neither a character nor an extended key");
            if (++keys > fed) fuzz::fail("more keys than bytes");
        }
    };
    while (!in.empty()) {
        uint8_t head = in.byte();
        now += (head >> 4) * 4;
        std::string_view piece = in.take(head & 15);
        decoder.feed(piece, now);
        fed += piece.size();
        drain();
        decoder.pending_ms(now);
    }
    // Long after the last byte every waiting Esc and cut-off sequence is resolved.
    now += 10000;
    drain();
    if (!decoder.empty() || decoder.pending_ms(now) != -1) fuzz::fail("bytes are still waiting");
}

}  // namespace

// Both ways of reading Esc: Alt inferred from timing, and keys reported by
// the terminal itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode_all(data, size, false);
    decode_all(data, size, true);
    return 0;
}
