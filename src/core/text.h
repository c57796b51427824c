// Code page 437 text helpers: case maps, trimming, padding and the overlay write.
// Every text of the program is a byte string of code page 437 characters.
#pragma once
#include <cstring>
#include <string>
#include <string_view>

namespace qvx {

using Text = std::string;

unsigned char to_upper_char(unsigned char c);
unsigned char to_lower_char(unsigned char c);
Text to_upper(std::string_view s);   // a-z and the seven accented letters
Text to_lower(std::string_view s);

// Trimming removes blanks (code 32) only.
Text trim_left(std::string_view s);
Text trim_right(std::string_view s);
Text trim(std::string_view s);

Text pad(std::string_view s, size_t n);          // cut to n or fill with blanks on the right
Text right_align(std::string_view s, size_t n);  // last n characters of n blanks + s
Text blanks(size_t n);
bool is_blank(std::string_view s);               // empty or only blanks

// Places text at 1-based column col of line without changing its length.
void overlay(Text& line, size_t col, std::string_view text);

// 1-based substring like BASIC MID$: characters from..from+len-1, clipped.
Text mid(std::string_view s, size_t from, size_t len = std::string_view::npos);

// Replaces every non-overlapping occurrence of what by with, scanning left to
// right and never rescanning inserted text.
Text replace_all(std::string_view s, std::string_view what, std::string_view with);

// Copies the n bytes of a field (a few dozen) in fixed-size moves.
inline void copy_field(char* dst, const char* src, size_t n) {
    if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(dst + i, src + i, 16);
        std::memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) dst[i] = src[i];
    }
}

}  // namespace qvx
