// Terminal key decoding into the PC encoding.
#include "platform/linux/key_decoder.h"

#include <algorithm>
#include <vector>

#include "platform/linux/cp437.h"

namespace qvx {

namespace {

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Extended keys and their scan codes: plain, Shift, Ctrl, Alt.
struct ExtKey {
    int plain, shift, ctrl, alt;
};
constexpr ExtKey kF[12] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};
constexpr ExtKey kHome{71, 71, 119, 151}, kUp{72, 72, 141, 152}, kPgUp{73, 73, 132, 153},
    kLeft{75, 75, 115, 155}, kRight{77, 77, 116, 157}, kEnd{79, 79, 117, 159},
    kDown{80, 80, 145, 154}, kPgDn{81, 81, 118, 161}, kIns{82, 82, 146, 162},
    kDel{83, 83, 147, 163};
constexpr const ExtKey* kAll[] = {&kF[0], &kF[1], &kF[2], &kF[3], &kF[4],  &kF[5],
                                  &kF[6], &kF[7], &kF[8], &kF[9], &kF[10], &kF[11],
                                  &kHome, &kUp,   &kPgUp, &kLeft, &kRight, &kEnd,
                                  &kDown, &kPgDn, &kIns,  &kDel};

std::string encode(const ExtKey& k, int mods) {
    if (mods & kModCtrl) return ext(k.ctrl);
    if (mods & kModAlt) return ext(k.alt);
    if (mods & kModShift) return ext(k.shift);
    return ext(k.plain);
}

// "CSI n ~" numbers (vt220, Linux console, screen/tmux, rxvt).
const ExtKey* tilde_key(int n) {
    switch (n) {
        case 1: case 7: return &kHome;
        case 2: return &kIns;
        case 3: return &kDel;
        case 4: case 8: return &kEnd;
        case 5: return &kPgUp;
        case 6: return &kPgDn;
        case 11: case 12: case 13: case 14: case 15: return &kF[n - 11];
        case 17: case 18: case 19: case 20: case 21: return &kF[n - 12];
        case 23: case 24: return &kF[n - 13];
        default: return nullptr;
    }
}

// Final letters of "CSI 1;m X" and "SS3 X".
const ExtKey* letter_key(char c) {
    switch (c) {
        case 'A': return &kUp;
        case 'B': return &kDown;
        case 'C': return &kRight;
        case 'D': return &kLeft;
        case 'H': return &kHome;
        case 'F': return &kEnd;
        case 'P': case 'Q': case 'R': case 'S': return &kF[c - 'P'];
        default: return nullptr;
    }
}

// xterm's modifier parameter (1 + bits, 1 when absent) -> KeyMods.
int mods_of(int param) { return param > 1 ? (param - 1) & 7 : 0; }

// Parameters of a control sequence ("5;5" -> {5, 5}); empty ones count as 0
// and the sub-parameters after a ':' (the kitty protocol's event type) are
// left out.
std::vector<int> params_of(std::string_view s) {
    std::vector<int> p(1, 0);
    bool sub = false;
    for (char c : s) {
        if (c == ';') {
            p.push_back(0);
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub) {
            p.back() = std::min(p.back() * 10 + (c - '0'), 0x1FFFFF);
        }
    }
    return p;
}

// Scan codes of Alt with the keys of the typing block, as the PC gives them
// (a US layout; a shifted character is its key's). 0: no such key.
int alt_scan(char32_t c) {
    static constexpr int kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
    switch (c) {
        case '!': return 120; case '@': return 121; case '#': return 122; case '$': return 123;
        case '%': return 124; case '^': return 125; case '&': return 126; case '*': return 127;
        case '(': return 128; case '0': case ')': return 129;
        case '-': case '_': return 130; case '=': case '+': return 131;
        case '[': case '{': return 26; case ']': case '}': return 27;
        case ';': case ':': return 39; case '\'': case '"': return 40;
        case '`': case '~': return 41; case '\\': case '|': return 43;
        case ',': case '<': return 51; case '.': case '>': return 52;
        case '/': case '?': return 53;
        default: return 0;
    }
}

// Alt held with a character key: the digits are F1-F9 (Alt+digit stands in
// for the function keys), Alt+space types a blank as on the PC, the other
// keys are extended keys; "" for a character without a PC key (dropped).
std::string alt_key(char32_t c) {
    if (c >= '1' && c <= '9') return encode(kF[c - '1'], 0);
    if (c == ' ') return " ";
    if (int scan = alt_scan(c)) return ext(scan);
    return "";
}

// A character key reported with its modifiers (the kitty protocol's
// "CSI code ; mods u", xterm's modifyOtherKeys "CSI 27 ; mods ; code ~"):
// Alt as alt_key, Ctrl with a letter as its control character, Esc, Enter,
// Tab and Backspace as themselves; "" to drop it.
std::string reported_key(int code, int mods) {
    const bool alt = mods & kModAlt;
    switch (code) {  // with Alt the PC's extended keys of Esc, Enter, Tab, Backspace
        case 27: return alt ? ext(1) : "\x1b";
        case 13: return alt ? ext(28) : "\r";
        case 9: return alt ? ext(165) : mods & kModShift ? ext(15) : "\t";
        case 8: case 127: return alt ? ext(14) : "\b";
        default: break;
    }
    if (code < 32 || code > 0x10FFFF) return "";
    const auto u = static_cast<char32_t>(code);
    if (mods & kModAlt) return alt_key(u);
    if (mods & kModCtrl) {
        if (u >= '@' && u <= '_') return std::string(1, static_cast<char>(u - '@'));
        if (u >= 'a' && u <= 'z') return std::string(1, static_cast<char>(u - 'a' + 1));
        if (u == ' ') return ext(3);  // Ctrl+Space: the PC's Ctrl+@
        return "";
    }
    const int c = cp437_from_unicode(u);
    return c < 0 ? "" : std::string(1, static_cast<char>(c));
}

// st's keys outside application keypad mode, which reuse editing sequences:
// "ESC [ P" Del, "ESC [ 4 h" Ins, "ESC [ J" Ctrl+End and their Shift and Ctrl
// forms. Empty when the sequence is none of them.
std::string st_key(const std::vector<int>& p, bool bare, char final) {
    switch (final) {
        case 'P': return bare ? encode(kDel, 0) : "";
        case 'h': return p[0] == 4 ? encode(kIns, 0) : "";
        case 'l': return p[0] == 4 ? encode(kIns, kModShift) : "";
        case 'J': return bare ? encode(kEnd, kModCtrl) : p[0] == 2 ? encode(kHome, kModShift) : "";
        case 'K': return bare ? encode(kEnd, kModShift) : p[0] == 2 ? encode(kDel, kModShift) : "";
        case 'L': return bare ? encode(kIns, kModCtrl) : "";
        case 'M': return bare ? encode(kDel, kModCtrl) : "";
        default: return "";
    }
}

// A complete "ESC [ params final" sequence -> key, or "" to drop it.
std::string csi_key(std::string_view params, char final) {
    if (!params.empty() && (params[0] < '0' || params[0] > ';')) return "";  // private forms
    std::vector<int> p = params_of(params);
    const int mods = p.size() > 1 ? mods_of(p[1]) : 0;
    if (final == 'u') return reported_key(p[0], mods);                      // kitty
    if (final == '~' && p[0] == 27 && p.size() > 2) return reported_key(p[2], mods);  // modifyOtherKeys
    // rxvt's Shift+arrows "ESC [ a" ... "d" (Shift with an arrow is the arrow).
    if (params.empty() && final >= 'a' && final <= 'd')
        return encode(*letter_key(static_cast<char>(final - 'a' + 'A')), kModShift);
    switch (final) {
        case '~': if (auto* k = tilde_key(p[0])) return encode(*k, mods); return "";
        case '^': if (auto* k = tilde_key(p[0])) return encode(*k, kModCtrl); return "";  // rxvt
        case '$': if (auto* k = tilde_key(p[0])) return encode(*k, kModShift); return "";
        case '@': if (auto* k = tilde_key(p[0])) return encode(*k, kModCtrl); return "";
        case 'Z': return ext(15);  // Shift+Tab
        default: break;
    }
    if (std::string k = st_key(p, params.empty(), final); !k.empty()) return k;
    if (auto* k = letter_key(final)) return encode(*k, mods);
    return "";
}

// The keypad's application codes "ESC O p" ... "ESC O y" and "ESC O n" as
// the PC keypad gives them with Num Lock off: 7 Home, 8 Up, 9 PgUp, 4 Left,
// 5 nothing, 6 Right, 1 End, 2 Down, 3 PgDn, 0 Ins, the point Del.
const ExtKey* keypad_cursor_key(char c) {
    switch (c) {
        case 'p': return &kIns;
        case 'q': return &kEnd;
        case 'r': return &kDown;
        case 's': return &kPgDn;
        case 't': return &kLeft;
        case 'v': return &kRight;
        case 'w': return &kHome;
        case 'x': return &kUp;
        case 'y': return &kPgUp;
        case 'n': return &kDel;
        default: return nullptr;
    }
}

constexpr size_t kMaxSequence = 32;

// A key, or nothing for "" (a key without a PC form).
std::optional<std::string> ext_or_none(std::string k) {
    if (k.empty()) return std::nullopt;
    return k;
}

}  // namespace

int esc_delay_from(const char* escdelay) {
    if (escdelay == nullptr || *escdelay == '\0') return kDefaultEscDelayMs;
    int ms = 0;
    for (const char* p = escdelay; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return kDefaultEscDelayMs;
        ms = ms * 10 + (*p - '0');
        if (ms > 10000) return kDefaultEscDelayMs;
    }
    return ms;
}

std::string modified_key(const std::string& plain, int mods) {
    if (mods == 0 || plain.size() != 2 || plain[0] != '\0') return plain;
    const int scan = static_cast<uint8_t>(plain[1]);
    for (const ExtKey* k : kAll)
        if (k->plain == scan) return encode(*k, mods);
    return plain;
}

void KeyDecoder::feed(std::string_view bytes, int64_t now_ms) {
    if (bytes.empty()) return;
    // Bytes that waited out the Esc delay before these came are decoded as
    // they stood: an Esc read alone and a letter read later are two keys.
    if (!buf_.empty() && now_ms - last_feed_ms_ >= mode_.esc_delay_ms)
        while (!buf_.empty()) {
            size_t used = 0;
            auto key = decode(true, &used);
            if (used == 0) break;
            buf_.erase(0, used);
            if (key) ready_.push_back(*key);
        }
    buf_.append(bytes);
    last_feed_ms_ = now_ms;
}

int KeyDecoder::pending_ms(int64_t now_ms) const {
    if (!ready_.empty()) return 0;
    if (buf_.empty()) return -1;
    size_t used = 0;
    if (decode(false, &used) || used > 0) return 0;
    return static_cast<int>(std::max<int64_t>(0, last_feed_ms_ + mode_.esc_delay_ms - now_ms));
}

std::optional<std::string> KeyDecoder::next(int64_t now_ms) {
    if (!ready_.empty()) {
        std::string k = std::move(ready_.front());
        ready_.erase(ready_.begin());
        return k;
    }
    const bool timed_out = now_ms - last_feed_ms_ >= mode_.esc_delay_ms;
    while (!buf_.empty()) {
        size_t used = 0;
        auto key = decode(timed_out, &used);
        if (used == 0) return std::nullopt;  // waiting for the rest
        buf_.erase(0, used);
        if (key) return key;
    }
    return std::nullopt;
}

std::optional<std::string> KeyDecoder::decode(bool timed_out, size_t* used) const {
    const auto c = static_cast<uint8_t>(buf_[0]);
    if (c == 0x1B) return decode_escape(timed_out, used);
    if (c >= 0x80 && mode_.utf8) return decode_utf8(timed_out, used);
    *used = 1;
    if (c >= 0x80) {
        const int code = mode_.high_bytes[c - 0x80];
        if (code < 0) return std::nullopt;  // no code page 437 form: dropped
        return std::string(1, static_cast<char>(code));
    }
    if (c == 0x7F) return std::string(1, '\b');  // Backspace as most terminals send it
    if (c == 0) return ext(3);                    // Ctrl+@
    return std::string(1, static_cast<char>(c));
}

std::optional<std::string> KeyDecoder::decode_escape(bool timed_out, size_t* used) const {
    return decode_escape_at(buf_, timed_out, used);
}

std::optional<std::string> KeyDecoder::decode_escape_at(std::string_view b, bool timed_out,
                                                        size_t* used) const {
    if (b.size() == 1) {
        if (!timed_out) return std::nullopt;
        *used = 1;
        return std::string(1, '\x1B');
    }
    const char c1 = b[1];
    if (c1 == '[' || c1 == 'O') {
        // Find the final byte; '[' right after CSI is the Linux console's F1-F5.
        size_t i = 2;
        if (c1 == '[' && b.size() > 2 && b[2] == '[') {
            if (b.size() < 4) {
                if (!timed_out) return std::nullopt;
                *used = b.size();
                return std::nullopt;
            }
            *used = 4;
            if (b[3] >= 'A' && b[3] <= 'E') return encode(kF[b[3] - 'A'], 0);
            return std::nullopt;
        }
        while (i < b.size() && i < kMaxSequence && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
        if (i >= kMaxSequence) {
            *used = i;  // runaway sequence: dropped
            return std::nullopt;
        }
        if (i == b.size()) {
            if (!timed_out) return std::nullopt;
            if (i == 2 && !mode_.keys_reported) {  // Alt+[ or Alt+O, nothing after it
                *used = 2;
                return ext_or_none(alt_key(static_cast<unsigned char>(c1)));
            }
            *used = 1;  // cut off: the Esc stands alone, the rest are ordinary keys
            return std::string(1, '\x1B');
        }
        *used = i + 1;
        std::string k = c1 == '[' ? csi_key(b.substr(2, i - 2), b[i]) : ss3_key(b.substr(2, i - 2), b[i]);
        if (k.empty()) return std::nullopt;
        return k;
    }
    if (c1 == '\x1B' && !mode_.keys_reported) {
        // rxvt's Alt with a key that sends a sequence: "ESC ESC [ 11 ~" is Alt+F1.
        if (b.size() == 2) {
            if (!timed_out) return std::nullopt;
        } else if (b[2] == '[' || b[2] == 'O') {
            size_t inner = 0;
            auto key = decode_escape_at(b.substr(1), timed_out, &inner);
            if (inner == 0) return std::nullopt;  // the rest has yet to come
            if (inner > 1 || !key) {
                *used = 1 + inner;
                if (!key) return std::nullopt;
                return key->size() == 2 && (*key)[0] == '\0' ? modified_key(*key, kModAlt) : *key;
            }
        }
        *used = 1;  // Esc Esc: two Esc keys
        return std::string(1, '\x1B');
    }
    if (c1 >= '1' && c1 <= '9') {  // Esc and a digit together: F1-F9
        *used = 2;
        return encode(kF[c1 - '1'], 0);
    }
    // Esc and a printable character in one burst: a held Alt (no person types
    // Esc and then a key that fast). Where the terminal reports Alt itself,
    // Esc is always Esc.
    if (mode_.keys_reported) {
        *used = 1;
        return std::string(1, '\x1B');
    }
    const auto u1 = static_cast<uint8_t>(c1);
    if (u1 >= 0x20 && u1 < 0x7F) {
        *used = 2;
        return ext_or_none(alt_key(u1));
    }
    if (u1 >= 0x80) {  // Alt with a character outside ASCII: no PC key, dropped
        size_t len = 1;
        if (mode_.utf8) {
            len = u1 >= 0xF0 ? 4 : u1 >= 0xE0 ? 3 : u1 >= 0xC0 ? 2 : 1;
            for (size_t k = 1; k < len; ++k) {
                if (1 + k >= b.size()) {
                    if (!timed_out) return std::nullopt;
                    len = k;
                    break;
                }
                if ((static_cast<uint8_t>(b[1 + k]) & 0xC0) != 0x80) {
                    len = k;
                    break;
                }
            }
        }
        *used = 1 + len;
        return std::nullopt;
    }
    // Esc before a control key (Tab, Enter, Backspace): Esc, then that key.
    *used = 1;
    return std::string(1, '\x1B');
}

std::optional<std::string> KeyDecoder::decode_utf8(bool timed_out, size_t* used) const {
    const auto c = static_cast<uint8_t>(buf_[0]);
    size_t len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (c >= 0xF8) len = 0;
    if (len == 0) {
        *used = 1;  // not a lead byte: dropped
        return std::nullopt;
    }
    char32_t u = c & (0x3F >> (len - 1));
    for (size_t i = 1; i < len; ++i) {
        if (i >= buf_.size()) {
            if (timed_out) *used = i;  // cut off: dropped
            return std::nullopt;
        }
        const auto cc = static_cast<uint8_t>(buf_[i]);
        if ((cc & 0xC0) != 0x80) {
            *used = i;  // broken sequence: dropped up to the next lead byte
            return std::nullopt;
        }
        u = (u << 6) | (cc & 0x3F);
    }
    *used = len;
    const int code = cp437_from_unicode(u);
    if (code < 0) return std::nullopt;  // no code page 437 form: dropped
    return std::string(1, static_cast<char>(code));
}

// "ESC O [digits] final": application cursor keys, F1-F4 and the keypad in
// application mode.
std::string KeyDecoder::ss3_key(std::string_view digits, char final) const {
    if (mode_.linux_console) {
        switch (final) {
            case 'P': return ext(kNumLockScan);
            case 'Q': return "/";
            case 'R': return "*";
            case 'S': return "-";
            case 'l': return "+";
            default: break;
        }
    }
    const int mods = digits.empty() ? 0 : mods_of(params_of(digits)[0]);
    if (auto* k = letter_key(final)) return encode(*k, mods);
    if (final >= 'a' && final <= 'd')  // rxvt's Ctrl+arrows
        return encode(*letter_key(static_cast<char>(final - 'a' + 'A')), kModCtrl);
    if ((final >= 'p' && final <= 'y') || final == 'n') {
        if (mode_.keypad_digits) return std::string(1, final == 'n' ? '.' : final - 'p' + '0');
        if (auto* k = keypad_cursor_key(final)) return encode(*k, 0);
        return "";  // the middle key, 5: nothing
    }
    switch (final) {
        case 'M': return "\r";
        case 'j': return "*";
        case 'k': return "+";
        case 'l': return ",";
        case 'm': return "-";
        case 'o': return "/";
        case 'X': return "=";
        default: return "";
    }
}

std::vector<std::string> decode_keys(std::string_view bytes, const KeyDecoderMode& mode) {
    KeyDecoder d(mode);
    d.feed(bytes, 0);
    std::vector<std::string> keys;
    const int64_t later = static_cast<int64_t>(mode.esc_delay_ms) + 1;
    while (auto k = d.next(later)) keys.push_back(*k);
    return keys;
}

}  // namespace qvx
