// Terminal bytes -> keys in the PC encoding: one code page 437 character, or
// "\0" followed by the scan character. Knows the xterm, rxvt, screen/tmux and
// Linux console forms; nothing else in the program sees escape sequences.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvx {

// Modifier bits as xterm counts them (its parameter is 1 + these).
enum KeyMods { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// The PC encoding of an extended key held with modifiers, given the key's
// plain encoding ("\0" + scan): Ctrl+PgUp is "\0\x84", Ctrl+End "\0u".
// Keys without such a form come back unchanged.
std::string modified_key(const std::string& plain, int mods);

class KeyDecoder {
public:
    // How long a lone Esc (or a cut-off sequence) waits for the rest.
    static constexpr int kEscDelayMs = 30;

    void feed(std::string_view bytes, int64_t now_ms);
    // The next complete key, if any; a lone Esc counts once it has waited.
    std::optional<std::string> next(int64_t now_ms);
    // Milliseconds until a waiting Esc or partial sequence resolves; -1 if none.
    int pending_ms(int64_t now_ms) const;
    bool empty() const { return buf_.empty(); }

private:
    // Decodes from the front of the buffer: a key, or nothing with *used = 0
    // when more bytes are needed (or *used > 0 for bytes dropped).
    std::optional<std::string> decode(bool timed_out, size_t* used) const;
    std::optional<std::string> decode_escape(bool timed_out, size_t* used) const;
    std::optional<std::string> decode_utf8(bool timed_out, size_t* used) const;

    std::string buf_;
    int64_t last_feed_ms_ = 0;
};

}  // namespace qvx
