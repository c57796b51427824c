// Code page 437 text helpers.
#include "core/text.h"

#include <algorithm>

namespace qvx {

namespace {
// The seven accented letters of code page 437 that have both cases.
constexpr unsigned char kLowerAccents[] = {132, 148, 129, 130, 164, 134, 135};
// Each entry is the upper case of the one at the same index above, as 142 for 132, so both tables
// must keep one order and the length 7 the loops use.
constexpr unsigned char kUpperAccents[] = {142, 153, 154, 144, 165, 143, 128};
}  // namespace

unsigned char to_upper_char(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    for (int i = 0; i < 7; ++i)
        if (c == kLowerAccents[i]) return kUpperAccents[i];
    return c;
}

unsigned char to_lower_char(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    for (int i = 0; i < 7; ++i)
        if (c == kUpperAccents[i]) return kLowerAccents[i];
    return c;
}

Text to_upper(std::string_view s) {
    Text r(s);
    for (auto& c : r) c = static_cast<char>(to_upper_char(static_cast<unsigned char>(c)));
    return r;
}

Text to_lower(std::string_view s) {
    Text r(s);
    for (auto& c : r) c = static_cast<char>(to_lower_char(static_cast<unsigned char>(c)));
    return r;
}

Text trim_left(std::string_view s) {
    size_t i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? Text() : Text(s.substr(i));
}

Text trim_right(std::string_view s) {
    size_t i = s.find_last_not_of(' ');
    return i == std::string_view::npos ? Text() : Text(s.substr(0, i + 1));
}

Text trim(std::string_view s) { return trim_left(trim_right(s)); }

Text pad(std::string_view s, size_t n) {
    Text r(s.substr(0, std::min(s.size(), n)));
    r.resize(n, ' ');
    return r;
}

Text right_align(std::string_view s, size_t n) {
    // Keeps the end when s is too long: "12345" in 3 gives "345", where pad would keep "123".
    if (s.size() >= n) return Text(s.substr(s.size() - n));
    return Text(n - s.size(), ' ') + Text(s);
}

Text blanks(size_t n) { return Text(n, ' '); }

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

void overlay(Text& line, size_t col, std::string_view text) {
    // A column outside the line is ignored, not clipped; column 0 must not reach the subtraction
    // below, which would wrap.
    if (col < 1 || col > line.size()) return;
    size_t start = col - 1;
    // The same n is removed and inserted, so the length holds: "ABC" at column 9 of a 10-character
    // line writes only "AB".
    size_t n = std::min(text.size(), line.size() - start);
    line.replace(start, n, text.substr(0, n));
}

Text mid(std::string_view s, size_t from, size_t len) {
    if (from < 1 || from > s.size()) return Text();
    return Text(s.substr(from - 1, len));
}

Text replace_all(std::string_view s, std::string_view what, std::string_view with) {
    // An empty what would be found at every i without moving i on, and the loop would never end.
    if (what.empty()) return Text(s);
    Text r;
    size_t i = 0;
    for (;;) {
        size_t j = s.find(what, i);
        if (j == std::string_view::npos) break;
        r.append(s.substr(i, j - i));
        r.append(with);
        // Moves on in s past the match, while with went only into r: replacing "aa" by "a" in
        // "aaaa" gives "aa".
        i = j + what.size();
    }
    r.append(s.substr(i));
    return r;
}

}  // namespace qvx
