// Code page 437 glyphs: the Unicode character shown for each of the 256 codes
// (the control codes as their PC glyphs) and the way back for typed text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

// The character the PC screen shows for code c; never a control character.
char32_t cp437_glyph(uint8_t c);

// The code page 437 byte of a typed character, or -1 when it has none.
// Printable ASCII maps to itself; the control-code glyphs are not mapped back,
// so typing a glyph can never produce a control key.
int cp437_from_unicode(char32_t u);

// A host name in UTF-8 as code page 437 text: each character as its code,
// the nearest plain letter for a Latin letter code page 437 lacks, "?" for
// any other character, a control character or a byte that is no UTF-8.
std::string cp437_from_utf8(std::string_view name);

// UTF-8 form of one character.
std::string utf8(char32_t u);

}  // namespace qvx
