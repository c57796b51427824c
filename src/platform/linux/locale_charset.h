// The locale's character set as the terminal uses it: whether it is UTF-8,
// which characters its 8-bit set holds, and typed bytes as code page 437.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace qvx {

// Takes the character type from the environment (LC_ALL, LC_CTYPE, LANG);
// true when its character set is UTF-8. Only the character type is set:
// numbers in report files must never follow a locale.
bool take_locale_character_type();

// The byte of character u in the current locale's single-byte set, or ""
// when the set has no such printable byte (always "" beyond ASCII in the C
// locale).
std::string locale_byte(char32_t u);

// Bytes 128-255 typed in the current locale's single-byte set -> their code
// page 437 codes (-1 where there is none).
std::array<int16_t, 128> typed_high_bytes();

}  // namespace qvx
