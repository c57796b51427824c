// Code page 437 on the terminal: Unicode, or the locale's own bytes, the
// line-drawing set and plain stand-ins.
#include "platform/linux/terminal_glyphs.h"

#include "platform/linux/cp437.h"
#include "platform/linux/locale_charset.h"

namespace qvx {

namespace {

// Plain stand-ins for codes 0-31 and 128-255 (32-126 are themselves).
constexpr std::string_view kPlainLow = " oo*****#o#o+dd*><|!PS_|^v><L-^v";
constexpr std::string_view kPlainHigh =
    "CueaaaaceeeiiiAA"   // 128 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // 144 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--%%!<>"   // 160 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "::#|++++++|+++++"   // 176 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++=++"   // 192 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#_[]\""  // 208 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBGnEoutOOOd8oen"   // 224 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><||/~o..vn2# ";  // 240 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ (no-break space)
static_assert(kPlainLow.size() == 32 && kPlainHigh.size() == 128);

// Line-drawing keys of the box characters 179-218, single and double alike.
constexpr std::string_view kBoxKeys = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kBoxKeys.size() == 40);

constexpr uint8_t kFullBlock = 219;

// The box characters with a double line in them: 181-190 and 198-216.
bool has_double_line(uint8_t c) { return (c >= 181 && c <= 190) || (c >= 198 && c <= 216); }

}  // namespace

char cp437_line_drawing(uint8_t c) {
    if (c >= 179 && c <= 218) return kBoxKeys[c - 179];
    switch (c) {
        case 16: case 26: return '+';            // ► →
        case 17: case 27: return ',';            // ◄ ←
        case 24: case 30: return '-';            // ↑ ▲
        case 25: case 31: return '.';            // ↓ ▼
        case 176: case 177: case 178: return 'a';  // shades: the checker board
        case 4: return '`';                      // ♦
        case 7: case 249: case 250: return '~';  // • ∙ ·
        case 156: return '}';                    // £
        case 227: return '{';                    // π
        case 241: return 'g';                    // ±
        case 242: return 'z';                    // ≥
        case 243: return 'y';                    // ≤
        case 248: return 'f';                    // °
        default: return '\0';
    }
}

char cp437_plain(uint8_t c) {
    if (c < 32) return kPlainLow[c];
    if (c == 127) return '^';  // ⌂
    if (c < 128) return static_cast<char>(c);
    return kPlainHigh[c - 128];
}

uint8_t shown_attr(const TerminalGlyph& g, uint8_t attr) {
    return g.double_line && attr == 3 ? attr | 8 : attr;
}

GlyphTable GlyphTable::unicode() {
    GlyphTable t;
    for (int c = 0; c < 256; ++c) {
        TerminalGlyph& g = t.glyphs_[c];
        g.ch = cp437_glyph(static_cast<uint8_t>(c));
        g.text = utf8(g.ch);
    }
    return t;
}

GlyphTable GlyphTable::single_byte(const std::function<std::string(char32_t)>& byte_of) {
    GlyphTable t;
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<uint8_t>(c);
        TerminalGlyph& g = t.glyphs_[c];
        const char32_t u = cp437_glyph(code);
        if (std::string b = byte_of(u); b.size() == 1) {
            g.ch = u;
            g.text = b;
            continue;
        }
        const char plain = cp437_plain(code);
        g.text = std::string(1, plain);
        if (code == kFullBlock) {
            g.ch = U' ';
            g.reverse = true;
        } else if (const char key = cp437_line_drawing(code)) {
            g.ch = static_cast<unsigned char>(key);
            g.line_drawing = true;
            g.double_line = has_double_line(code);
        } else {
            g.ch = static_cast<unsigned char>(plain);
        }
    }
    return t;
}

GlyphTable GlyphTable::for_locale(bool utf8) {
    return utf8 ? unicode() : single_byte(locale_byte);
}

std::string GlyphTable::console_text(std::string_view cp437, std::string_view clear) const {
    std::string out;
    if (!cp437.empty() && cp437.front() == '\f') {
        out = clear;
        cp437.remove_prefix(1);
    }
    for (size_t i = 0; i < cp437.size(); ++i) {
        const char c = cp437[i];
        if (c == '\n' || (c == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n'))
            out += c;
        else
            out += glyphs_[static_cast<uint8_t>(c)].text;
    }
    return out;
}

}  // namespace qvx
