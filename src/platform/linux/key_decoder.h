// Terminal bytes -> keys in the PC encoding: one code page 437 character, or
// "\0" followed by the scan character. Knows the xterm, rxvt, st, screen/tmux
// and Linux console forms, in normal and in application keypad mode; nothing
// else in the program sees escape sequences.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// Modifier bits as xterm counts them (its parameter is 1 + these).
enum KeyMods { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// Scan code of the Num Lock key: the decoder gives it for the Linux console's
// Num Lock key in application keypad mode, which sends a code instead of
// switching the lock (the keyboard switches it).
constexpr int kNumLockScan = 69;

// The PC encoding of an extended key held with modifiers, given the key's
// plain encoding ("\0" + scan): Ctrl+PgUp is "\0\x84", Ctrl+End "\0u".
// Keys without such a form come back unchanged.
std::string modified_key(const std::string& plain, int mods);

// How long a lone Esc waits for the rest of a sequence unless ESCDELAY says.
constexpr int kDefaultEscDelayMs = 30;

// The Esc delay an ESCDELAY value asks for (milliseconds, as curses reads
// it); the default when it is unset or not a number of at most 10 seconds.
int esc_delay_from(const char* escdelay);

// What the decoder needs to know besides the bytes.
struct KeyDecoderMode {
    // How long a lone Esc (or a cut-off sequence) waits for the rest.
    int esc_delay_ms = kDefaultEscDelayMs;
    // Typed characters arrive as UTF-8. Otherwise each byte from 128 on is a
    // character of the locale's 8-bit set: its code page 437 code in
    // high_bytes[byte - 128], or -1 when it has none (dropped).
    bool utf8 = true;
    std::array<int16_t, 128> high_bytes = no_high_bytes();
    // Num Lock is known to be on: the keypad's application codes are its
    // digits and point. Otherwise they are its cursor and editing keys, as
    // on the PC with Num Lock off (a cursor key never types a digit).
    bool keypad_digits = false;
    // The bytes come from the Linux console, whose keypad sends "ESC O P" to
    // "ESC O S" for Num Lock, "/", "*" and "-" (its F1-F4 are "ESC [ [ A"-"D").
    bool linux_console = false;
    // The terminal reports Alt and Ctrl with a key itself (the kitty keyboard
    // protocol or xterm's modifyOtherKeys): Esc is then always Esc. Otherwise
    // Esc and a printable character within the delay are Alt+that key.
    bool keys_reported = false;

    static std::array<int16_t, 128> no_high_bytes() {
        std::array<int16_t, 128> t{};
        t.fill(-1);
        return t;
    }
};

class KeyDecoder {
public:
    explicit KeyDecoder(KeyDecoderMode mode = {}) : mode_(mode) {}

    KeyDecoderMode& mode() { return mode_; }
    void feed(std::string_view bytes, int64_t now_ms);
    // The next complete key, if any; a lone Esc counts once it has waited.
    std::optional<std::string> next(int64_t now_ms);
    // Milliseconds until a waiting Esc or partial sequence resolves; -1 if none.
    int pending_ms(int64_t now_ms) const;
    bool empty() const { return buf_.empty() && ready_.empty(); }

private:
    // Decodes from the front of the buffer: a key, or nothing with *used = 0
    // when more bytes are needed (or *used > 0 for bytes dropped).
    std::optional<std::string> decode(bool timed_out, size_t* used) const;
    std::optional<std::string> decode_escape(bool timed_out, size_t* used) const;
    std::optional<std::string> decode_escape_at(std::string_view b, bool timed_out, size_t* used) const;
    std::optional<std::string> decode_utf8(bool timed_out, size_t* used) const;
    std::string ss3_key(std::string_view digits, char final) const;

    KeyDecoderMode mode_;
    std::string buf_;
    std::vector<std::string> ready_;  // keys decoded when later bytes came
    int64_t last_feed_ms_ = 0;
};

// Every key in bytes that arrived at once, as they decode after the Esc delay
// (a lone Esc at the end included).
std::vector<std::string> decode_keys(std::string_view bytes, const KeyDecoderMode& mode = {});

}  // namespace qvx
