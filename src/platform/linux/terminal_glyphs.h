// How the terminal shows each code page 437 character under the locale's
// character set: the Unicode glyph in a UTF-8 locale; otherwise the
// character itself where the locale's 8-bit set holds it, boxes, arrows and
// shades from the terminal's own line-drawing set, and the nearest plain
// character for the rest, so no byte reaches the terminal that it cannot show.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qvx {

struct TerminalGlyph {
    char32_t ch = U' ';         // what a screen cell is given
    bool line_drawing = false;  // ch is a key of the line-drawing set ('q' for a line)
    bool reverse = false;       // shown in reverse video (a full block as a blank)
    bool double_line = false;   // a double line drawn single: frames in it are drawn bright
    std::string text;           // the bytes on the normal screen, outside the grid
};

// The key of code c in the terminal's line-drawing set (terminfo acsc), or
// '\0' when the set has no such glyph. Double lines are drawn single.
char cp437_line_drawing(uint8_t c);
// The plain ASCII character nearest to the glyph of code c.
char cp437_plain(uint8_t c);

// The attribute a cell is shown in: a frame (attribute 3) of double lines
// drawn single is drawn bright, so the panel being worked in stays marked.
uint8_t shown_attr(const TerminalGlyph& g, uint8_t attr);

class GlyphTable {
public:
    // A UTF-8 locale: every glyph as it is.
    static GlyphTable unicode();
    // A locale with a single-byte set; byte_of(u) is u's byte in that set,
    // or "" when the set lacks u.
    static GlyphTable single_byte(const std::function<std::string(char32_t)>& byte_of);
    // The table for the current character type (see locale_charset.h).
    static GlyphTable for_locale(bool utf8);

    const TerminalGlyph& operator[](uint8_t c) const { return glyphs_[c]; }

    // Text for the normal terminal: a leading form feed becomes clear, the
    // line ends "\n" and "\r\n" stay, and every other byte is shown as its
    // glyph, so bytes from a file never act on the terminal.
    std::string console_text(std::string_view cp437, std::string_view clear) const;

private:
    std::array<TerminalGlyph, 256> glyphs_;
};

}  // namespace qvx
