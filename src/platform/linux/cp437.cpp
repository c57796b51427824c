// Code page 437 glyph table and its reverse.
#include "platform/linux/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qvx {

namespace {

// Codes 0-31: the glyphs of the PC character generator (0 shows as a blank).
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Codes 128-255.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// (Unicode, code) pairs of codes 128-255, sorted by Unicode for the way back.
std::array<std::pair<char32_t, uint8_t>, 128> reverse_table() {
    std::array<std::pair<char32_t, uint8_t>, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = {kHigh[i], static_cast<uint8_t>(128 + i)};
    // Pairs compare by character first, the order the binary search in cp437_from_unicode relies
    // on.
    std::sort(t.begin(), t.end());
    return t;
}

}  // namespace

char32_t cp437_glyph(uint8_t c) {
    if (c < 32) return kLow[c];
    // Code 127 lies in neither table and would otherwise come out as the DEL control character.
    if (c == 127) return 0x2302;  // ⌂
    if (c < 128) return c;
    return kHigh[c - 128];
}

int cp437_from_unicode(char32_t u) {
    // DEL (127) is left out here and is not in the table either, so it ends as -1 like the other
    // control characters.
    if (u >= 32 && u < 127) return static_cast<int>(u);
    // Built on the first call that gets past ASCII, then shared by later ones.
    static const auto table = reverse_table();
    // Codes in the table start at 128, so a probe with code 0 sorts just before the entry of the
    // same character: (0xE9, 0) lands on (0xE9, 130).
    auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(u, uint8_t{0}));
    if (it != table.end() && it->first == u) return it->second;
    return -1;
}

namespace {

// The plain letter of U+00C0 to U+017F (Latin-1 letters, Latin Extended-A).
constexpr std::string_view kPlainLatin =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// One letter for each of the 192 characters; a shorter string would let the index in
// cp437_or_plain run past its end.
static_assert(kPlainLatin.size() == 0x180 - 0xC0);

// The exact code is tried before the plain letter, so U+00E9 keeps its accent as code 130, while
// U+0160, which has no code, becomes "S".
char cp437_or_plain(char32_t u) {
    if (u < 32 || u == 127) return '?';
    if (int c = cp437_from_unicode(u); c >= 0) return static_cast<char>(c);
    if (u >= 0xC0 && u < 0x180) return kPlainLatin[u - 0xC0];
    return '?';
}

}  // namespace

std::string cp437_from_utf8(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<uint8_t>(name[i]);
        // Length from the lead byte; 0 marks a byte that can't start a character: a continuation
        // byte, 0xC0 and 0xC1 (overlong forms only), or 0xF5 and up (beyond U+10FFFF).
        size_t len = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
        char32_t u = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        // A sequence cut off by the end of the name fails here, before the loop could read past
        // it.
        bool ok = len > 0 && i + len <= name.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<uint8_t>(name[i + k]);
            ok = (cc & 0xC0) == 0x80;
            // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 0xE9.
            u = (u << 6) | (cc & 0x3F);
        }
        if (!ok) {  // no UTF-8: one "?" per byte
            out += '?';
            // Only one byte is skipped, so a good character right after a broken lead byte is
            // still decoded: 0xC3 followed by "A" gives "?A".
            ++i;
            continue;
        }
        out += cp437_or_plain(u);
        i += len;
    }
    return out;
}

// Picks the shortest form that holds the value; there is no check for surrogates or values above
// U+10FFFF, so the caller must pass a real character.
std::string utf8(char32_t u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        // The top four bits go into the lead byte, then six and six: U+2588 becomes 0xE2 0x96
        // 0x88.
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

}  // namespace qvx
